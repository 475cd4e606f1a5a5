#include "filedialogs/filedialogwrappers.h"
#include "filedialogs/nuvrafiledialog.h"
#include "formats/fileformatmanager.h"
#include "formats/filesaveoptionsbase.h"
#include "document/snapshots.h"

#include "dialogtestutil.h"
#include "support/isolatedhome.h"

#include "ui_nuvrafiledialog.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace test_filedialogwrappers {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::DataStorage;
using Nuvra::Document::snapshots_t;
using Nuvra::Test::processUntil;

namespace {

class Wrappers : public ::testing::Test
{
protected:
    QApplication* app = Nuvra::Test::ensureIsolatedGuiApplication();
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.path();
        registry.SetSilentMode(true);
    }
    const FileFormatBase* formatOf(const char* extension)
    {
        return registry.GetCodec(QString::fromLatin1(extension), FileFormatManager::ActionSave, 1, true);
    }
    // Types `name` into the running window and accepts it.
    void acceptWith(NuvraFileDialog* window, const QString& name)
    {
        QTimer::singleShot(0, [window, name] {
            if (!QTest::qWaitFor([window] { return window->isVisible(); }))
                return;
            window->form()->fileNameEdit->setText(name);
            window->accept();
        });
    }

    QTemporaryDir dir;
    QString path;
    FileFormatManager registry;
    snapshots_t snapshots;
};

TEST_F(Wrappers, OpenOffersEveryFormatAndStartsBesideThePath)
{
    QDir(path).mkdir(QStringLiteral("album"));
    NuvraLoadFileDialog open(nullptr, &registry, path + "/album", true);
    const QStringList filters = open.filters();
    ASSERT_GE(filters.size(), 3);
    EXPECT_TRUE(filters.first().startsWith(QStringLiteral("Image types (")));
    for (const FileFormatBase* format : registry.Formats()) {
        EXPECT_TRUE(filters.contains(QString::fromLatin1(format->FilterString())));
        const QString text = QString::fromLatin1(format->FilterString());
        const QString patterns = text.mid(text.indexOf('(') + 1).chopped(1);
        EXPECT_TRUE(filters.first().contains(patterns)) << patterns.toStdString();
    }
    EXPECT_EQ(filters.last(), QStringLiteral("All files (*)"));
    // An existing folder: its parent opens with the folder's name preselected.
    EXPECT_EQ(open.startFolder(), path);
    EXPECT_EQ(open.preselectedName(), QStringLiteral("album"));

    // Two wrappers alive at once share one window.
    NuvraLoadFileDialog second(nullptr, &registry, QString(), false);
    EXPECT_EQ(open.window(), second.window());
}

TEST_F(Wrappers, OpenReturnsTheChosenFile)
{
    ASSERT_TRUE(DialogTest::writePng(path + "/a.png", 4, 4));
    NuvraLoadFileDialog open(nullptr, &registry, path + "/a.png", true);
    acceptWith(open.window(), QStringLiteral("a.png"));
    ASSERT_TRUE(open.exec());
    EXPECT_EQ(open.selectedFiles(), QStringList { path + "/a.png" });
}

TEST_F(Wrappers, SaveOffersOnlyFormatsThatHoldTheImage)
{
    const PixelPlane wide(ChannelSet::standardChannels(CsRGB, false), TypeU8, SizeT<int>(70000, 1));
    NuvraSaveFileDialog save(nullptr, &registry, formatOf("png"), path, QStringLiteral("wide.png"), snapshots, wide);
    const QStringList offered = save.offeredFilters();
    EXPECT_FALSE(offered.contains(QString::fromLatin1(formatOf("jpg")->FilterString())));
    for (const char* extension : { "png", "tif", "bmp" })
        EXPECT_TRUE(offered.contains(QString::fromLatin1(formatOf(extension)->FilterString()))) << extension;
}

TEST_F(Wrappers, SaveRebuildsTheOptionsWhenTheFormatChanges)
{
    const PixelPlane plane(ChannelSet::standardChannels(CsRGB, false), TypeU8, SizeT<int>(8, 8));
    NuvraSaveFileDialog save(nullptr, &registry, formatOf("png"), path, QStringLiteral("photo.png"), snapshots, plane);
    ASSERT_TRUE(save.saveOptions());
    EXPECT_EQ(save.saveOptions()->format, formatOf("png"));
    EXPECT_EQ(save.window()->defaultSuffix(), QStringLiteral("png"));

    const QString jpeg = QString::fromLatin1(formatOf("jpg")->FilterString());
    emit save.window()->filterSelected(jpeg);
    ASSERT_TRUE(processUntil([&] { return save.currentFormat() == formatOf("jpg"); }));
    ASSERT_TRUE(save.saveOptions());
    EXPECT_EQ(save.saveOptions()->format, formatOf("jpg"));
    EXPECT_EQ(save.window()->defaultSuffix(), QStringLiteral("jpg"));
}

TEST_F(Wrappers, SavedNameAgreesWithTheFormat)
{
    const PixelPlane plane(ChannelSet::standardChannels(CsRGB, false), TypeU8, SizeT<int>(8, 8));
    const struct
    {
        const char* name;
        QString typed;
        QString expectedPath;
        const char* expectedFormat;
    } cases[] = {
        { "no suffix gets the chosen format's", "holiday", "holiday.png", "png" },
        { "a suffix naming no format gets it appended", "holiday.final", "holiday.final.png", "png" },
        { "a suffix naming another format saves in it", "holiday.jpg", "holiday.jpg", "jpg" },
    };
    for (const auto& c : cases) {
        NuvraSaveFileDialog save(nullptr, &registry, formatOf("png"), path, QStringLiteral("x.png"), snapshots, plane);
        acceptWith(save.window(), c.typed);
        ASSERT_TRUE(save.exec()) << c.name;
        ASSERT_TRUE(save.saveOptions()) << c.name;
        EXPECT_EQ(save.saveOptions()->targetPath, path + "/" + c.expectedPath) << c.name;
        EXPECT_EQ(save.saveOptions()->format, formatOf(c.expectedFormat)) << c.name;
    }
}

TEST_F(Wrappers, CancellingTheSaveLeavesNoOptions)
{
    const PixelPlane plane(ChannelSet::standardChannels(CsRGB, false), TypeU8, SizeT<int>(8, 8));
    NuvraSaveFileDialog save(nullptr, &registry, formatOf("png"), path, QStringLiteral("x.png"), snapshots, plane);
    NuvraFileDialog* window = save.window();
    QTimer::singleShot(0, [window] {
        if (!QTest::qWaitFor([window] { return window->isVisible(); }))
            return;
        window->reject();
    });
    EXPECT_FALSE(save.exec());
    EXPECT_FALSE(save.saveOptions());
    EXPECT_EQ(registry.lastError, QStringLiteral("Canceled by user"));
}

} // namespace

} // namespace test_filedialogwrappers
