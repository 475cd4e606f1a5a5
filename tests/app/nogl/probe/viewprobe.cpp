// A Qt generic plugin that the start tests load into the real program (QT_QPA_GENERIC_PLUGINS=
// nuvraviewprobe:<folder>): once the program shows an image view it writes what the window holds
// into <folder> (report.txt, window.png and view.png of the first view) and closes the windows, so
// that the program ends as a user's close ends it. It names the program's classes only by their
// names and links nothing of it.

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QGenericPlugin>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

constexpr int PollMs = 100;
// Time the view is given to settle once shown, and the most the probe waits for one.
constexpr int SettleMs = 1500;
constexpr int GiveUpMs = 60000;

bool isImageView(const QWidget* w)
{
    return w->inherits("Nuvra::GPU::GPUWidget") && w->objectName() != QLatin1String("NavigatorViewport")
        && w->isVisible() && w->width() > 0 && w->height() > 0;
}

class ViewProbe : public QObject
{
public:
    explicit ViewProbe(const QString& folder)
        : m_folder(folder)
    {
        m_clock.start();
        connect(&m_timer, &QTimer::timeout, this, &ViewProbe::poll);
        m_timer.start(PollMs);
    }

private:
    void poll()
    {
        QWidget* view = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            for (QWidget* w : top->findChildren<QWidget*>())
                if (!view && isImageView(w))
                    view = w;
        if (view && !m_seen.isValid())
            m_seen.start();
        const bool settled = m_seen.isValid() && m_seen.elapsed() >= SettleMs;
        if (!settled && m_clock.elapsed() < GiveUpMs)
            return;
        m_timer.stop();
        write(view);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                top->close();
    }

    void write(QWidget* view) const
    {
        QDir().mkpath(m_folder);
        // The windows that draw with OpenGL: the views' surfaces, or a window composing an OpenGL widget.
        int openGLSurfaces = 0;
        for (const QWindow* window : QGuiApplication::allWindows())
            openGLSurfaces += window->surfaceType() == QSurface::OpenGLSurface ? 1 : 0;
        QFile report(m_folder + QStringLiteral("/report.txt"));
        if (!report.open(QIODevice::WriteOnly))
            return;
        report.write("view=" + QByteArray(view ? view->metaObject()->className() : "") + "\n");
        report.write("opengl-surfaces=" + QByteArray::number(openGLSurfaces) + "\n");
        report.write("platform=" + QApplication::platformName().toUtf8() + "\n");
        if (!view)
            return;
        view->grab().save(m_folder + QStringLiteral("/view.png"));
        view->window()->grab().save(m_folder + QStringLiteral("/window.png"));
    }

    QString m_folder;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QElapsedTimer m_seen;
};

} // namespace

class ViewProbePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "viewprobe.json")

public:
    QObject* create(const QString& key, const QString& arguments) override
    {
        if (key.compare(QLatin1String("nuvraviewprobe"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return new ViewProbe(arguments);
    }
};

#include "viewprobe.moc"
