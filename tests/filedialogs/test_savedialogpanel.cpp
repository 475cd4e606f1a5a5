/*
 * Drives a save dialog for four formats in turn. Each pass looks up a codec, builds a dialog
 * around it and takes the panel from that dialog's own save options, then follows the panel
 * through being shown, raising a notice and being detached. The registry, snapshots and pixel
 * plane are shared by the passes and outlive each dialog.
 */
#include "document/snapshots.h"
#include "filedialogs/filedialogwrappers.h"
#include "filedialogs/nuvrafiledialog.h"
#include "filedialogs/saveoptions/savepanels.h"
#include "formats/fileformatmanager.h"
#include "formats/filesaveoptionsbase.h"

#include "support/isolatedhome.h"

#include "support/testpaths.h"
#include "ui_nuvrafiledialog.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>

#include <gtest/gtest.h>

namespace test_savedialogpanel {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::DataStorage;

// The pictures of the dialog with its panel shown, for the formats with the richest panels.
const char* screenshotOf(const char* extension)
{
    const QLatin1String name(extension);
    // The leading slash lets the result be appended to a directory path; "png" and "bmp" give
    // nullptr, which skips the picture.
    return name == QLatin1String("tif") ? "/savedialog-tiff-panel.png"
        : name == QLatin1String("jpg")  ? "/savedialog-jpeg-panel.png"
                                        : nullptr;
}

// The save dialog places the chosen format's panel and shows what the panel reports as lost.
TEST(SaveDialogPanel, FormatPanelSitsInTheDialogAndReportsLostFeatures)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    RegisterSavePanels();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FileFormatManager registry;
    registry.SetSilentMode(true);
    Nuvra::Document::snapshots_t snapshots;
    const PixelPlane plane(ChannelSet::standardChannels(CsRGB, false), TypeU8, SizeT<int>(64, 48));
    for (const char* extension : { "jpg", "png", "tif", "bmp" }) {
        const FileFormatBase* format
            = registry.GetCodec(QString::fromLatin1(extension), FileFormatManager::ActionSave, 64, true);
        // A failed ASSERT leaves the whole test, so later formats are not tried.
        ASSERT_TRUE(format) << extension;
        NuvraSaveFileDialog save(
            nullptr, &registry, format, dir.path(), QStringLiteral("photo.") + extension, snapshots, plane);
        ASSERT_TRUE(save.saveOptions()) << extension;
        // QPointer turns null if the panel is deleted.
        QPointer<QWidget> panel = SavePanelOf(*save.saveOptions());
        ASSERT_TRUE(panel) << extension;

        // The window must be shown first, as isVisible() is false for a child of a hidden window.
        save.window()->show();
        save.ShowOptionsPanel();
        EXPECT_TRUE(save.window()->isAncestorOf(panel)) << extension;
        EXPECT_TRUE(panel->isVisible()) << extension;
        // Called by name, so a renamed method or changed argument type fails here at run time, not
        // in the build.
        ASSERT_TRUE(QMetaObject::invokeMethod(panel, "Attention", Q_ARG(int, int(LostExif)))) << extension;
        EXPECT_TRUE(save.window()->form()->labelAttention->isVisible()) << extension;
        if (const char* shot = screenshotOf(extension)) {
            QDir().mkpath(Nuvra::Test::testPath("screenshots"));
            EXPECT_TRUE(save.window()->grab().save(Nuvra::Test::testPath("screenshots") + QLatin1String(shot)));
        }

        save.HideOptionPanel();
        // Hiding must leave the panel without a parent, so the window no longer owns it.
        EXPECT_EQ(panel->parentWidget(), nullptr) << extension;
        save.window()->hide();
    }
}

} // namespace test_savedialogpanel
