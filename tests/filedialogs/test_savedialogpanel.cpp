#include "filedialogs/filedialogwrappers.h"
#include "filedialogs/nuvrafiledialog.h"
#include "formats/fileformatmanager.h"
#include "formats/filesaveoptionsbase.h"
#include "document/snapshots.h"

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

// The save dialog places the chosen format's panel and shows what the panel reports as lost.
TEST(SaveDialogPanel, FormatPanelSitsInTheDialogAndReportsLostFeatures)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FileFormatManager registry;
    registry.SetSilentMode(true);
    Nuvra::Document::snapshots_t snapshots;
    const PixelPlane plane(ChannelSet::standardChannels(CsRGB, false), TypeU8, SizeT<int>(64, 48));
    for (const char* extension : { "jpg", "png", "tif", "bmp" }) {
        const FileFormatBase* format
            = registry.GetCodec(QString::fromLatin1(extension), FileFormatManager::ActionSave, 64, true);
        ASSERT_TRUE(format) << extension;
        NuvraSaveFileDialog save(
            nullptr, &registry, format, dir.path(), QStringLiteral("photo.") + extension, snapshots, plane);
        ASSERT_TRUE(save.saveOptions()) << extension;
        QPointer<QWidget> panel = save.saveOptions()->optionsWidget.data();
        ASSERT_TRUE(panel) << extension;

        save.window()->show();
        save.ShowOptionsPanel();
        EXPECT_TRUE(save.window()->isAncestorOf(panel)) << extension;
        EXPECT_TRUE(panel->isVisible()) << extension;
        ASSERT_TRUE(QMetaObject::invokeMethod(panel, "Attention", Q_ARG(int, int(LostExif)))) << extension;
        EXPECT_TRUE(save.window()->form()->labelAttention->isVisible()) << extension;
        if (QLatin1String(extension) == QLatin1String("tif")) {
            QDir().mkpath(Nuvra::Test::testPath("screenshots"));
            EXPECT_TRUE(
                save.window()->grab().save(Nuvra::Test::testPath("screenshots", u"/savedialog-tiff-panel.png")));
        }

        save.HideOptionPanel();
        EXPECT_EQ(panel->parentWidget(), nullptr) << extension;
        save.window()->hide();
    }
}

} // namespace test_savedialogpanel
