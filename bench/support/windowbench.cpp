/*
 * Starts the program's real main window inside a temporary home folder, then lets a benchmark load
 * photos into it and wait until its views have finished drawing. Set-up goes from environment to
 * application, style and window, and the window is torn down before the application. Waiting goes
 * through one polling helper that turns the event loop, so painting and timers proceed on the
 * calling thread meanwhile. A separate watcher reports presented frames, and thin wrappers hold
 * the Google Benchmark calls.
 */
#include "support/windowbench.h"

#include "app/mainwindow/pluginui.h"
#include "app/nuvraapplication.h"
#include "dataview/imagewindow.h"
#include "document/metadata.h"
#include "formats/fileformatmanager.h"
#include "formats/filesaveoptionsbase.h"
#include "gpu/fastviewport.h"
#include "gpu/virtualimage.h"
#include "platform/applicationsettings.h"
#include "style/stylehost.h"
#include "style/stylemanager.h"
#include "support/photoimage.h"
#include "support/qtplatform.h"
#include "support/viewsurface.h"

#include "ui_pluginui.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QEvent>
#include <QtCore/QEventLoop>
#include <QtCore/QSettings>
#include <QtCore/QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace Nuvra::Bench {

WindowBench::WindowBench(const char* program, QSize view)
    : WindowBench(program, WindowStart { view, {}, -1 })
{
}

WindowBench::WindowBench(const char* program, const WindowStart& start)
{
    // The environment is changed before the application exists, so that whatever looks up these
    // folders while it is constructed already finds the temporary ones.
    const QByteArray root = m_home.path().toUtf8();
    qputenv("HOME", root);
    for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
        qputenv(name, root + "/" + name);
    // The image window draws through OpenGL: an X server, not the offscreen platform.
    useXcbPlatform();
    // Qt's application classes keep references to argc and argv for their whole life, hence the
    // statics.
    static int argc = 1;
    static char* argv[] = { const_cast<char*>(program), nullptr };
    m_app = std::make_unique<NuvraApplication>(argc, argv);
    if (start.storedScale >= 0)
        Platform::ApplicationSettings::store().setValue(QLatin1String(Style::UIScaleSettingKey), start.storedScale);
    // The program installs its style at every start; Qt's own style paints differently (its
    // scroll bars split each fill across Qt's thread pool), so a window without it is not the
    // program's.
    Style::StyleManager::applyStyle(Style::StyleManager::createStyle(QStringLiteral("NuvraStyle")));
    m_window = std::make_unique<PluginUI>();
    const QSize view = start.view;
    if (start.window.isValid())
        m_window->resize(start.window);
    else if (view.isValid())
        m_window->resize(view.width() + 400, view.height() + 200);
    m_window->show();
    processUntil([&] { return m_window->isVisible() && imageWindow().MasterViewport()->isVisible(); }, 10000);
    // The window's frame around the view is fixed: grow or shrink it by what the view lacks.
    for (int attempt = 0; attempt < 4 && view.isValid() && !start.window.isValid(); ++attempt) {
        const QSize now = imageWindow().MasterViewport()->size();
        if (now == view)
            break;
        // For a wanted view of 1000 x 800 the window starts at 1400 x 1000; if the view then
        // measures 1100 x 850, the window becomes 1300 x 950.
        m_window->resize(m_window->size() + view - now);
        // The condition is never true, so this turns the event loop for the full 100 ms and lets
        // the resize reach the layout before the next measurement.
        processUntil([] { return false; }, 100);
    }
}

WindowBench::~WindowBench()
{
    // Widgets must be gone before the application object. The temporary home, a member declared
    // before both, is removed last.
    m_window.reset();
    m_app.reset();
}

DataView::ImageWindow& WindowBench::imageWindow() const
{
    return *m_window->form().mainView;
}

QString WindowBench::writePhoto(const QString& name) const
{
    const QString path = m_home.filePath(name);
    const DataStorage::PixelPlane plane = photoPlane();
    const Document::shared_ptr<Document::MetaData> metadata(new Document::MetaData());
    auto* registry = m_window->formatManager();
    const auto options = registry->GetNativeSaveOptions(path, plane, metadata);
    if (!options || !registry->Save(options, nullptr))
        return QString();
    return path;
}

bool WindowBench::load(const QString& path, int timeoutMs)
{
    bool finished = false, ok = false;
    // Connected before the load starts, so that a result signalled from within loadImage is not
    // missed.
    const QMetaObject::Connection c
        = QObject::connect(m_window.get(), &PluginUI::loadFinished, m_window.get(), [&](bool result) {
              finished = true;
              ok = result;
          });
    m_window->loadImage(path);
    processUntil([&] { return finished; }, timeoutMs);
    // The lambda refers to this call's local variables. After a timeout the load may still finish
    // later, and would then write to variables that no longer exist.
    QObject::disconnect(c);
    return ok;
}

QList<GPU::FastViewport*> WindowBench::views() const
{
    return imageWindow().findChildren<GPU::FastViewport*>();
}

bool WindowBench::viewsComplete() const
{
    // Hidden views are skipped, so with no visible view the answer is true.
    for (const GPU::FastViewport* view : views()) {
        if (!view->isVisible())
            continue;
        if (view->FullRepaintPending() || view->IsTimerRunning())
            return false;
        for (const auto* item : view->drawItems())
            if (const auto* image = dynamic_cast<const GPU::VirtualImage*>(item))
                if (image->IsVisible() && image->grid().toFill() > 0)
                    return false;
    }
    return true;
}

std::string WindowBench::viewsPending() const
{
    // Applies the same tests as viewsComplete, but goes through every visible view and sums the
    // unfilled nodes of its visible images instead of stopping at the first.
    std::string text;
    for (const GPU::FastViewport* view : views()) {
        if (!view->isVisible())
            continue;
        int toFill = 0;
        for (const auto* item : view->drawItems())
            if (const auto* image = dynamic_cast<const GPU::VirtualImage*>(item))
                if (image->IsVisible())
                    toFill += image->grid().toFill();
        if (!view->FullRepaintPending() && !view->IsTimerRunning() && toFill == 0)
            continue;
        text += view->objectName().toStdString() + ": full repaint " + (view->FullRepaintPending() ? "pending" : "no")
            + ", timer " + (view->IsTimerRunning() ? "running" : "off") + ", nodes to fill " + std::to_string(toFill)
            + "; ";
    }
    return text;
}

bool WindowBench::processUntil(const std::function<bool()>& done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // timeout of 0. Each pass blocks in the event loop for about 1 ms, which sets how finely the
    // end of a wait is seen.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

FrameWatch::FrameWatch(DataView::ImageWindow& window, std::function<void(GPU::FastViewport*)> onFrame)
    : m_window(window)
    , m_onFrame(std::move(onFrame))
{
    for (GPU::FastViewport* view : window.findChildren<GPU::FastViewport*>())
        watch(view);
    window.installEventFilter(this);
}

FrameWatch::~FrameWatch()
{
    m_window.removeEventFilter(this);
}

bool FrameWatch::eventFilter(QObject* watched, QEvent* e)
{
    // ChildAdded would come too early: it is sent while the child is still under construction,
    // when the cast to its final class fails.
    if (e->type() == QEvent::ChildPolished)
        if (auto* view = qobject_cast<GPU::FastViewport*>(static_cast<QChildEvent*>(e)->child()))
            watch(view);
    return QObject::eventFilter(watched, e);
}

void FrameWatch::watch(GPU::FastViewport* view)
{
    // A second connection to the same view would report each of its frames twice.
    if (m_watched.contains(view))
        return;
    m_watched.append(view);
    connect(view, &GPU::GPUWidget::framePresented, this, [this, view] { m_onFrame(view); });
}

bool initializeBenchmarks(int& argc, char** argv)
{
    // Initialize removes the flags it knows from argv, so whatever is left besides the program
    // name is reported as an error.
    benchmark::Initialize(&argc, argv);
    return !benchmark::ReportUnrecognizedArguments(argc, argv);
}

void runBenchmarks()
{
    benchmark::RunSpecifiedBenchmarks();
}

void shutdownBenchmarks()
{
    benchmark::Shutdown();
}

double median(std::vector<double> values)
{
    // Sorts its own copy; NaN values would break the ordering that std::sort needs. For 4, 1, 3, 2
    // the result is (2 + 3) / 2 = 2.5, for 5, 1, 3 it is 3.
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace Nuvra::Bench
