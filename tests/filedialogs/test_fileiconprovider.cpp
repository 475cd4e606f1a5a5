/*
 * Checks which cached thumbnail an icon paints and how thumbnails are decoded in the background.
 * The engine test fills records by hand and probes single pixels of the painted result. The
 * fixture's tests attach a provider to a file system model: listing a folder creates pending
 * records, a request for paths starts the decoding, and the pixmaps land in those same records
 * before the icons draw them. The model keeps a pointer to the provider, so the two have to be
 * separated or destroyed in the right order.
 */
#include "filedialogs/fileiconprovider.h"
#include "filedialogs/nuvrafilesystemmodel.h"

#include "dialogtestutil.h"
#include "support/isolatedhome.h"

#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace test_fileiconprovider {

using namespace Nuvra::Document::FileFormat;
using Nuvra::Test::processUntil;

namespace {

QPixmap filled(int width, int height, Qt::GlobalColor color)
{
    QPixmap pixmap(width, height);
    pixmap.fill(color);
    return pixmap;
}

// Paints the record's icon into a white square of `side` pixels.
QImage paintIcon(const PIconPropertyes& record, int side)
{
    // White marks the pixels that the engine left alone, which the cases below rely on.
    QImage canvas(side, side, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    FileIconEngine(record).paint(&painter, QRect(0, 0, side, side), QIcon::Normal, QIcon::Off);
    return canvas;
}

TEST(FileIconEngine, DrawsTheBestCachedThumbnail)
{
    Nuvra::Test::ensureGuiApplication();
    const QColor grey(Qt::lightGray);
    // The target is 200 pixels wide. A 160 pixel thumbnail is centred with a margin of (200 - 160)
    // / 2 = 20, so (10, 10) stays white, and a blue pixel at (100, 3) proves that the 256 pixel
    // one was chosen and scaled down. The 200 by 100 thumbnail covers rows 50 to 149, so (1, 52)
    // lies just inside it, next to the outline, where its transparency lets the checker through.
    const struct
    {
        const char* name;
        std::map<int, QPixmap> pixmaps;
        QPoint probe;
        QColor expected;
    } cases[] = {
        { "larger one scaled to fit", { { 160, filled(160, 160, Qt::red) }, { 256, filled(256, 256, Qt::blue) } },
            QPoint(100, 3), Qt::blue },
        { "only a smaller one: drawn at its size, centred", { { 160, filled(160, 160, Qt::red) } }, QPoint(100, 100),
            Qt::red },
        { "outside the centred smaller one", { { 160, filled(160, 160, Qt::red) } }, QPoint(10, 10), Qt::white },
        { "the outline", { { 160, filled(160, 160, Qt::red) } }, QPoint(0, 100), grey },
        { "checker behind a wide thumbnail", { { 200, filled(200, 100, Qt::transparent) } }, QPoint(1, 52),
            QColor(0xC0, 0xC0, 0xC0) },
    };
    for (const auto& c : cases) {
        auto record = std::make_shared<IconPropertyes>();
        record->pixmaps = c.pixmaps;
        EXPECT_EQ(QColor(paintIcon(record, 200).pixel(c.probe)), c.expected) << c.name;
    }
    // Below 96 pixels the system icon is drawn: with none, nothing at all.
    auto record = std::make_shared<IconPropertyes>();
    // The thumbnail would fit exactly, yet the centre must stay white, because the size decides
    // before the cache is looked at.
    record->pixmaps[64] = filled(64, 64, Qt::red);
    EXPECT_EQ(QColor(paintIcon(record, 64).pixel(32, 32)), QColor(Qt::white));
}

class Thumbnails : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::ensureIsolatedGuiApplication();
        ASSERT_TRUE(dir.isValid());
        path = dir.path();
    }
    QTemporaryDir dir;
    QString path;
    DialogTest::TestDialogHost host;
};

TEST_F(Thumbnails, DecodesTheOfferedSizesOfVisibleFiles)
{
    ASSERT_TRUE(DialogTest::writePng(path + "/large.png", 600, 400));
    ASSERT_TRUE(DialogTest::writePng(path + "/small.png", 100, 50));
    ASSERT_TRUE(DialogTest::writeBytes(path + "/broken.png", DialogTest::PngHeaderOnly()));
    QDir(path).mkdir(QStringLiteral("folder"));

    // Declared before the model, so that the model, which points to it, is destroyed first.
    FileIconProvider provider(&host);
    NuvraFileSystemModel model;
    model.setIconProvider(&provider);
    const QModelIndex root = model.setRootPath(path);
    // The three image files and the folder.
    ASSERT_TRUE(processUntil([&] { return model.rowCount(root) == 4; }));
    // Disabled until the view first asks: the records wait.
    const PIconPropertyes large = provider.pendingRecord(path + "/large.png");
    const PIconPropertyes small = provider.pendingRecord(path + "/small.png");
    const PIconPropertyes broken = provider.pendingRecord(path + "/broken.png");
    ASSERT_TRUE(large && small && broken);
    // A folder has nothing to decode and gets no pending record.
    EXPECT_FALSE(provider.pendingRecord(path + "/folder"));

    QStringList updated;
    QObject::connect(&provider, &FileIconProvider::UpdateThumbnail, [&](const QString& file) { updated << file; });
    provider.OnChangePath(path);
    provider.OnGetPaths({ path + "/small.png", path + "/large.png", path + "/broken.png" });
    // Both conditions are needed: the provider could be idle before work has begun, and two
    // updates could arrive while the third file is still in hand. Two suffice because the file
    // with just a header yields no image.
    ASSERT_TRUE(processUntil([&] { return provider.IsIdle() && updated.size() >= 2; }));

    EXPECT_FALSE(updated.contains(path + "/broken.png"));
    EXPECT_TRUE(broken->pixmaps.empty());
    ASSERT_EQ(large->pixmaps.size(), 1u);
    EXPECT_EQ(large->pixmaps.begin()->first, FileDialogMaxThumbnailSize);
    // 600 by 400 is reduced to a width of 256, and 400 * 256 / 600 = 170.7 is rounded to 171. The
    // 100 by 50 image below is smaller than the limit and is not enlarged.
    EXPECT_EQ(large->pixmaps.begin()->second.size(), QSize(256, 171));
    ASSERT_EQ(small->pixmaps.size(), 1u);
    EXPECT_EQ(small->pixmaps.begin()->second.size(), QSize(100, 50));
    // Every file whose sizes are all cached leaves the pending records.
    EXPECT_FALSE(provider.pendingRecord(path + "/large.png"));
    EXPECT_GE(host.logLines, 3);

    // The thumbnail shows when the icon is drawn large enough.
    const QModelIndex index = model.index(path + "/large.png");
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    QImage canvas(256, 256, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    icon.paint(&painter, canvas.rect());
    // Painting has to be finished before the canvas is read.
    painter.end();
    EXPECT_EQ(QColor(canvas.pixel(128, 128)), QColor(Qt::black));
}

TEST_F(Thumbnails, StoppingWhileDecodingEndsCleanly)
{
    // Forty larger images keep the worker busy, so that the first update normally arrives while
    // others are still waiting.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(DialogTest::writePng(QStringLiteral("%1/p%2.png").arg(path).arg(i), 900, 700));
    // Held by pointer so that the test can destroy it while the model still exists.
    auto provider = std::make_unique<FileIconProvider>(&host);
    NuvraFileSystemModel model;
    model.setIconProvider(provider.get());
    const QModelIndex root = model.setRootPath(path);
    ASSERT_TRUE(processUntil([&] { return model.rowCount(root) == 40; }));
    int updates = 0;
    QObject::connect(provider.get(), &FileIconProvider::UpdateThumbnail, [&] { ++updates; });
    // The request names no paths, yet updates are expected for the files listed in the folder.
    provider->OnGetPaths({});
    ASSERT_TRUE(processUntil([&] { return updates > 0; }));
    // Another folder cancels the decode in hand; destruction waits for the worker.
    provider->OnChangePath(QStringLiteral("/elsewhere"));
    // The model must let go of its pointer before the provider is destroyed.
    model.setIconProvider(nullptr);
    provider.reset();
}

} // namespace

} // namespace test_fileiconprovider
