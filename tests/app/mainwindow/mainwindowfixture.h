#pragma once

// The main window driven as a user would: the program's own application object on the X server
// (the image window draws through OpenGL), HOME and the XDG folders in a temporary folder, and a
// dialog factory that answers the open and save dialogs without showing them.

#include "app/mainwindow/pluginui.h"
#include "app/nuvraapplication.h"
#include "document/fileformat/filedialogs.h"
#include "document/fileformat/fileformatmanager.h"
#include "document/fileformat/filesaveoptionsbase.h"
#include "document/fileformat/jpeg/filesaveoptionsjpeg.h"
#include "style/stylemanager.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <functional>

namespace Nuvra::Test {

inline NuvraApplication* mainWindowApplication()
{
    static NuvraApplication* app = [] {
        static QTemporaryDir home;
        const QByteArray path = home.path().toUtf8();
        for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
            qputenv(name, path + "/" + name);
        qputenv("HOME", path);
        static int argc = 1;
        static char name[] = "test_mainwindow";
        static char* argv[] = { name, nullptr };
        auto* application = new NuvraApplication(argc, argv);
        // As the program does: the window's icons and colours come from the program style.
        Style::StyleManager::applyStyle(Style::StyleManager::createStyle(QStringLiteral("NuvraStyle")));
        return application;
    }();
    return app;
}

// Answers the registry's dialogs: the open dialog with `openPath`, the save dialog with a JPEG
// record of `quality` aimed at `savePath` (none when that is empty: cancelled).
class ScriptedDialogs : public Document::FileFormat::FileDialogFactory
{
public:
    QString openPath;
    QString savePath;
    unsigned quality = 95;
    int saveDialogs = 0;

    std::unique_ptr<Document::FileFormat::LoadFileDialog> CreateLoadDialog(
        QWidget*, const Document::FileFormat::FileFormatManager*, const QString&, bool) override
    {
        struct Load : Document::FileFormat::LoadFileDialog
        {
            QString path;
            bool exec() override { return !path.isEmpty(); }
            QStringList selectedFiles() const override { return { path }; }
        };
        auto dialog = std::make_unique<Load>();
        dialog->path = openPath;
        return dialog;
    }

    std::unique_ptr<Document::FileFormat::SaveFileDialog> CreateSaveDialog(QWidget*,
        const Document::FileFormat::FileFormatManager* registry, const Document::FileFormat::FileFormatBase*,
        const QString&, const QString&, Document::snapshots_t* snapshots, const DataStorage::PixelPlane& plane) override
    {
        ++saveDialogs;
        struct Save : Document::FileFormat::SaveFileDialog
        {
            Document::FileFormat::SaveOptionsPtr options;
            bool exec() override { return bool(options); }
            Document::FileFormat::SaveOptionsPtr saveOptions() const override { return options; }
        };
        auto dialog = std::make_unique<Save>();
        if (savePath.isEmpty())
            return dialog;
        using namespace Document::FileFormat;
        const FileFormatBase* jpeg = registry->GetCodec(QStringLiteral("jpg"), FileFormatManager::ActionSave,
            unsigned(std::max(plane.size().width, plane.size().height)), true);
        BaseCaps present;
        LostFeatures lost;
        jpeg->CollectFeatures(*snapshots, plane, present, lost);
        SaveOptionsPtr options = jpeg->CreateNativeSaveOptions(
            plane.channelSet(DataStorage::ChannelFilter(DataStorage::FilterColor | DataStorage::FilterExtra))
                .colorSpace(),
            plane.colorChannelType(), plane.size(), present, lost);
        static_cast<FileSaveOptionsJpeg*>(options.get())->quality = quality;
        jpeg->FinalizeSaveOptions(options, *snapshots, plane);
        options->targetPath = savePath;
        dialog->options = options;
        return dialog;
    }
};

// Runs `act` on the next modal window that appears (a message box or a question).
inline void onNextModal(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

// The longest time between two turns of the event loop while it runs, less the time the GUI
// thread spent waiting for a processor (its run-queue time from /proc/thread-self/schedstat):
// what remains is the thread's own work and its waiting on locks, which is what blocks the
// window, and not the scheduler's choices on a loaded machine. Where the kernel keeps no such
// record the wall time counts whole.
class LoopGapMeter : public QObject
{
public:
    static constexpr int TickMs = 10;
    LoopGapMeter()
    {
        m_timer.setInterval(TickMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 queued = runQueueNs();
            const qint64 gapNs = m_clock.nsecsElapsed() - (queued - m_queued);
            m_clock.restart();
            m_queued = queued;
            m_longest = std::max(m_longest, gapNs / 1000000);
        });
        m_queued = runQueueNs();
        m_clock.start();
        m_timer.start();
    }
    qint64 longestMs() const { return m_longest; }

private:
    // Nanoseconds this thread has waited on a run queue so far, or 0 without a record.
    static qint64 runQueueNs()
    {
        QFile file(QStringLiteral("/proc/thread-self/schedstat"));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = file.readAll().simplified().split(' ');
        bool ok = false;
        const qint64 waited = fields.size() >= 2 ? fields[1].toLongLong(&ok) : 0;
        return ok ? waited : 0;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_queued = 0;
    qint64 m_longest = 0;
};

} // namespace Nuvra::Test
