// The model on folders a user may really browse: damaged and hostile image files beside good
// ones, and a large folder of images while the event loop must keep turning.

#include "filedialogs/fileiconprovider.h"
#include "filedialogs/nuvrafilesystemmodel.h"

#include "dialogtestutil.h"
#include "support/isolatedhome.h"
#include "support/testpaths.h"

#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace test_browsedfolders {

using namespace Nuvra::Document::FileFormat;
using Model = NuvraFileSystemModel;
using Nuvra::Test::processUntil;

namespace {

// Records the longest gap between turns of the event loop while it runs.
class GapMeter
{
public:
    GapMeter()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { longest = std::max(longest, clock.restart()); });
        clock.start();
        timer.start(10);
    }
    qint64 longest = 0;

private:
    QTimer timer;
    QElapsedTimer clock;
};

// Copies of the format tests' seed files under image names, each also cut short and with bytes
// flipped, plus files built to mislead a reader.
int writeHostileFolder(const QString& folder)
{
    int count = 0;
    const QString corpus = Nuvra::Test::testPath("fuzz-corpus");
    for (const char* format : { "jpeg", "png", "tiff", "bmp", "hdr", "fileformat", "losslessjpeg" }) {
        const QString extension = QString::fromLatin1(format) == "losslessjpeg" ? "jpg" : QString::fromLatin1(format);
        QDirIterator it(corpus + "/" + format, QDir::Files);
        while (it.hasNext()) {
            QFile source(it.next());
            if (!source.open(QIODevice::ReadOnly) || it.fileName() == QLatin1String("README"))
                continue;
            const QByteArray bytes = source.readAll();
            const QString base = QStringLiteral("%1/%2-%3").arg(folder, format, it.fileInfo().completeBaseName());
            DialogTest::writeBytes(base + "." + extension, bytes);
            DialogTest::writeBytes(base + "-cut." + extension, bytes.left(bytes.size() / 2));
            QByteArray flipped = bytes;
            for (qsizetype i = 7; i < flipped.size(); i += 61)
                flipped[i] = char(~flipped[i]);
            DialogTest::writeBytes(base + "-flipped." + extension, flipped);
            count += 3;
        }
    }
    // A header that promises an image far beyond any limit, an empty file, text under an image
    // name, a folder and a pipe named as images, and a link to itself.
    Nuvra::Test::PngImage huge;
    huge.width = 0x7FFFFFFF;
    huge.height = 0x7FFFFFFF;
    const QByteArray header = Nuvra::Test::PngSignature()
        + Nuvra::Test::PngChunk("IHDR", Nuvra::Test::PngHeaderData(huge.width, huge.height, 16, 6, 0));
    DialogTest::writeBytes(folder + "/huge.png", header);
    DialogTest::writeBytes(folder + "/empty.jpg", QByteArray());
    DialogTest::writeBytes(folder + "/text.tif", "II*\0 this is not a directory");
    QDir(folder).mkdir(QStringLiteral("folder.jpg"));
    mkfifo(QFile::encodeName(folder + "/pipe.jpg").constData(), 0600);
    QFile::link(folder + "/loop.png", folder + "/loop.png");
    return count + 6;
}

TEST(BrowsedFolders, HostileFilesNeverBringTheModelDown)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    QTemporaryDir dir;
    const QString path = dir.path();
    const int entries = writeHostileFolder(path);
    ASSERT_GT(entries, 60);
    const QString good = path + "/zz-good.png";
    ASSERT_TRUE(DialogTest::writePng(good, 21, 13));

    DialogTest::TestDialogHost host;
    FileIconProvider thumbnails(&host);
    Model model;
    model.setIconProvider(&thumbnails);
    model.setFilter(model.filter() | QDir::System);
    const QModelIndex root = model.setRootPath(path);
    ASSERT_TRUE(processUntil([&] { return model.rowCount(root) == entries + 1; }, 30000)) << model.rowCount(root);
    // Every file's thumbnails are tried.
    thumbnails.OnChangePath(path);
    thumbnails.OnGetPaths({ good });
    ASSERT_TRUE(processUntil([&] { return thumbnails.IsIdle(); }, 60000));
    EXPECT_FALSE(thumbnails.pendingRecord(good)) << "the good file's thumbnail is cached";
    EXPECT_TRUE(thumbnails.pendingRecord(path + "/huge.png"));
    EXPECT_TRUE(thumbnails.pendingRecord(path + "/huge.png")->pixmaps.empty());

    // Summaries are read in request order: the good file asked for last comes after every other.
    bool goodRead = false;
    QObject::connect(&model.gatherer(), &NuvraFileInfoGatherer::UpdateFile,
        [&](const QString& updated) { goodRead = goodRead || updated == good; });
    const PFileExtInfo goodRecord = model.gatherer().getInfo(QFileInfo(good));
    ASSERT_TRUE(processUntil([&] { return goodRead; }, 60000));
    EXPECT_EQ(goodRecord->imageInfo()->width, 21);
    EXPECT_EQ(model.index(path + "/huge.png", Model::ImageColumn).data().toString(), QStringLiteral("0 x 0 x 0"));
    EXPECT_EQ(model.index(path + "/pipe.jpg", Model::ImageColumn).data().toString(), QStringLiteral("0 x 0 x 0"));
}

TEST(BrowsedFolders, LargeFolderKeepsTheEventLoopTurning)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    QTemporaryDir dir;
    constexpr int Images = 2000;
    for (int i = 0; i < Images; ++i)
        ASSERT_TRUE(DialogTest::writePng(
            QStringLiteral("%1/img%2.png").arg(dir.path()).arg(i, 4, 10, QLatin1Char('0')), 16 + i % 7, 16));

    DialogTest::TestDialogHost host;
    FileIconProvider thumbnails(&host);
    Model model;
    model.setIconProvider(&thumbnails);
    int summaries = 0;
    QObject::connect(&model, &Model::UpdateIndex, [&] { ++summaries; });
    GapMeter meter;
    const QModelIndex root = model.setRootPath(dir.path());
    thumbnails.OnChangePath(dir.path());
    ASSERT_TRUE(processUntil([&] { return model.rowCount(root) == Images; }, 60000));
    // The view shows the first rows.
    QStringList shown;
    for (int row = 19; row >= 0; --row)
        shown << model.filePath(model.index(row, 0, root));
    thumbnails.OnGetPaths(shown);
    ASSERT_TRUE(processUntil([&] { return summaries == Images; }, 120000)) << summaries;
    ASSERT_TRUE(processUntil([&] { return thumbnails.IsIdle(); }, 120000));
    RecordProperty("LongestEventLoopGapMs", int(meter.longest));
    EXPECT_LT(meter.longest, 100);
    EXPECT_EQ(model.index(0, Model::ImageColumn, root).data().toString(), QStringLiteral("16 x 16 x 24"));
}

} // namespace

} // namespace test_browsedfolders
