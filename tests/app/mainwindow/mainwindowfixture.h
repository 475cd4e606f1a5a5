#pragma once

// The main window driven as a user would: the program's own application object on the X server
// (the image window draws through OpenGL), HOME and the XDG folders in a temporary folder, and a
// dialog factory that answers the open and save dialogs without showing them.

#include "app/hotkeys.h"
#include "app/mainwindow/pluginui.h"
#include "app/nuvraapplication.h"
#include "dataview/imagewindow.h"
#include "filedialogs/saveoptions/savepanels.h"
#include "formats/filedialogs.h"
#include "formats/fileformatmanager.h"
#include "formats/filesaveoptionsbase.h"
#include "formats/jpeg/filesaveoptionsjpeg.h"
#include "style/stylemanager.h"
#include "workspace/workspace.h"
#include "workspace/workspacefilter.h"

#include "ui_pluginui.h"

#include "support/brokenconnections.h"
#include "support/loopgapmeter.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Nuvra::Test {

// A picture that differs at every pixel: a gradient in red across and green down.
inline QImage gradientImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(255 * x / width, 255 * y / height, 128));
    return image;
}

// Set for a program that a test starts on the same HOME and XDG folders as itself.
inline constexpr const char* KeepHomeVariable = "NUVRA_TEST_KEEP_HOME";

inline NuvraApplication* mainWindowApplication()
{
    static NuvraApplication* app = [] {
        static QTemporaryDir home;
        // A test's second program, started as a restart, reads the folders its parent made.
        if (!qEnvironmentVariableIsSet(KeepHomeVariable)) {
            const QByteArray path = home.path().toUtf8();
            for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
                qputenv(name, path + "/" + name);
            qputenv("HOME", path);
        }
        static int argc = 1;
        static char name[] = "test_mainwindow";
        static char* argv[] = { name, nullptr };
        auto* application = new NuvraApplication(argc, argv);
        failOnBrokenConnections();
        // As the program does: the window's icons and colours come from the program style.
        Style::StyleManager::applyStyle(Style::StyleManager::createStyle(QStringLiteral("NuvraStyle")));
        Document::FileFormat::RegisterSavePanels();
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

// Runs `act` on the next visible modal window of type T; other windows are left alone. The watch
// ends when the returned handle goes, so that none outlives the step it belongs to.
template <class T> std::unique_ptr<QTimer> onNext(std::function<void(T*)> act)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, t, [t, act] {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget()); modal && modal->isVisible()) {
            t->stop();
            act(modal);
        }
    });
    timer->start();
    return timer;
}

inline QAction* hotkeyAction(const s_actionDef& def)
{
    return def.action ? def.action : qobject_cast<QAction*>(def.object);
}

// The hot keys that work although they should not, or do not although they should, while only
// those named `kept` are meant to.
inline QStringList hotkeysWrongWhileOnly(const QStringList& kept)
{
    QStringList wrong;
    for (const s_actionDef& def : hotKeyList) {
        QAction* action = hotkeyAction(def);
        if (!action || def.keys.isEmpty())
            continue;
        const QString name = QString::fromLatin1(def.name);
        if (action->shortcuts().isEmpty() == kept.contains(name))
            wrong << name;
    }
    return wrong;
}

// The hot keys that do not have their own keys.
inline QStringList hotkeysNotRestored()
{
    QStringList wrong;
    for (const s_actionDef& def : hotKeyList)
        if (QAction* action = hotkeyAction(def); action && action->shortcuts() != def.keys)
            wrong << QString::fromLatin1(def.name);
    return wrong;
}

// A shown main window whose registry asks the scripted dialogs, and an open that waits until the
// picture is shown and the current mode is attached to it.
class ShownMainWindow : public ::testing::Test
{
protected:
    static constexpr int OpenTimeoutMs = 600000;

    void SetUp() override
    {
        mainWindowApplication();
        ASSERT_TRUE(dir.isValid());
        dialogs = std::make_shared<ScriptedDialogs>();
        window = std::make_unique<PluginUI>();
        window->formatManager()->SetDialogFactory(dialogs);
        window->formatManager()->SetSilentMode(true);
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override { window.reset(); }

    bool open(const QString& path)
    {
        QSignalSpy finished(window.get(), &PluginUI::loadFinished);
        window->loadImage(path);
        if (finished.isEmpty() && !finished.wait(OpenTimeoutMs))
            return false;
        if (!finished.first().first().toBool())
            return false;
        return QTest::qWaitFor(
            [&] {
                return window->form().mainView->BaseImageExist()
                    && window->workSpace().Filter().get() == window->modeFilter(window->currentMode()).get();
            },
            OpenTimeoutMs);
    }

    QTemporaryDir dir;
    std::shared_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<PluginUI> window;
};

} // namespace Nuvra::Test
