#pragma once

// The real main window for the benchmarks that time what a user waits for in it: an isolated home
// (the user's settings are never read or written), the application and the window, photos written
// through the window's own format registry, and the frames of the image window's views.
//
// Needs an X server; the set-up picks Qt's xcb platform itself:
//   xvfb-run -a -s "-screen 0 2560x1600x24" build/release/bench/<benchmark>

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Nuvra {
class PluginUI;
class NuvraApplication;
} // namespace Nuvra

namespace Nuvra::GPU {
class FastViewport;
}
namespace Nuvra::DataView {
class ImageWindow;
}

namespace Nuvra::Bench {

// How the window starts: its size, and the settings stored before the program's start.
struct WindowStart
{
    // The image view's size, the window sized around it (when the screen has room)...
    QSize view;
    // ...or, when set, the window's own size; neither set: the size the program gives itself.
    QSize window;
    // The interface scale stored before the start, as choosing it in Preferences stores it. Below
    // 0: none is stored. Either way the program's style is installed, as the program does at its
    // start (at the stored scale, else at the automatic one).
    double storedScale = -1;
};

class WindowBench
{
public:
    // The window is sized so that its image view is `view` (when the screen has room).
    WindowBench(const char* program, QSize view);
    WindowBench(const char* program, const WindowStart& start);
    ~WindowBench();

    PluginUI& window() const { return *m_window; }
    DataView::ImageWindow& imageWindow() const;
    QString folder() const { return m_home.path(); }

    // The 24-megapixel photo (photoPlane) saved under the name, in the format of its suffix;
    // empty when the save failed.
    QString writePhoto(const QString& name) const;
    // Opens the file and waits (event loop turning) for the load's end; false on failure.
    bool load(const QString& path, int timeoutMs);

    // The image window's views, those made since included.
    QList<GPU::FastViewport*> views() const;
    // Every visible view has drawn all it shows: no full repaint pending, no repaint scheduled and
    // no image item with textures still to fill.
    bool viewsComplete() const;
    // What keeps the visible views from being complete, one line a view ("" when nothing does).
    std::string viewsPending() const;
    // Runs the event loop until done() or the timeout; false on the timeout.
    static bool processUntil(const std::function<bool()>& done, int timeoutMs);

private:
    QTemporaryDir m_home;
    std::unique_ptr<NuvraApplication> m_app;
    std::unique_ptr<PluginUI> m_window;
};

// Calls a function with each frame that a view of the image window presents, from construction
// to destruction; a view the window makes meanwhile is watched from its polish, before its first
// frame.
class FrameWatch : public QObject
{
public:
    FrameWatch(DataView::ImageWindow& window, std::function<void(GPU::FastViewport*)> onFrame);
    ~FrameWatch() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void watch(GPU::FastViewport* view);

    DataView::ImageWindow& m_window;
    std::function<void(GPU::FastViewport*)> m_onFrame;
    QList<GPU::FastViewport*> m_watched;
};

bool initializeBenchmarks(int& argc, char** argv);
void runBenchmarks();
void shutdownBenchmarks();

// The fixture of a window benchmark, made on first use. runWindowBenchmarks destroys it before
// main returns: destroyed among the static objects after it, the window and the application would
// outlive the libraries' own statics that they still use.
template <class Fixture> Fixture*& windowFixtureSlot()
{
    static Fixture* fixture = nullptr;
    return fixture;
}
template <class Fixture> Fixture& windowFixture()
{
    Fixture*& fixture = windowFixtureSlot<Fixture>();
    if (!fixture)
        fixture = new Fixture;
    return *fixture;
}
// The benchmark's main: runs the benchmarks, then drops the fixture.
template <class Fixture> int runWindowBenchmarks(int argc, char** argv)
{
    if (!initializeBenchmarks(argc, argv))
        return 1;
    runBenchmarks();
    delete windowFixtureSlot<Fixture>();
    windowFixtureSlot<Fixture>() = nullptr;
    shutdownBenchmarks();
    return 0;
}

// The median of the values; 0 for none.
double median(std::vector<double> values);

} // namespace Nuvra::Bench
