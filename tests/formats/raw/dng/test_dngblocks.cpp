// The raw image decoded block by block on several threads: the plane and the progress steps are
// those of one thread for every compression and sample layout the generator writes, a damaged
// strip or tile fails the load with the error of the first damaged block whatever the thread
// count, and a cancel during the decode fails it.

#include "base/progressdata.h"
#include "formats/fileformaterror.h"
#include "formats/raw/dng/dngfixtures.h"
#include "support/cancelatstep.h"

#include <QtCore/QThreadPool>

#include <functional>
#include <optional>

namespace test_dngblocks {

using namespace Nuvra::Test;
using namespace Nuvra::Test::Dng;

// More threads than a block walk takes, so that the walk runs at its cap.
constexpr int ManyThreads = 12;

// The raw plane of the file with its colour channels as values, and the progress steps counted;
// the error text instead when the read fails.
struct BlockRead
{
    std::vector<std::vector<double>> values;
    int steps = 0;
    std::optional<QString> error;
};

class DngBlocks : public ::testing::Test
{
protected:
    void TearDown() override { QThreadPool::globalInstance()->setMaxThreadCount(m_saved); }

    static BlockRead read(const QString& path, int threads, ProgressData* progress = nullptr)
    {
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        BlockRead result;
        OpenRecord r = openRecord(path);
        EXPECT_TRUE(r.read);
        if (!r.read)
            return result;
        CancelAtStep counter(0);
        try {
            r.dng->CheckImage();
            r.dng->SetCodec();
            PixelPlane plane;
            r.dng->ReadImage(plane, progress ? progress : &counter);
            result.values = channels(plane);
        } catch (const FileFormatError& e) {
            result.error = e.message();
        }
        result.steps = counter.steps();
        return result;
    }

private:
    int m_saved = QThreadPool::globalInstance()->maxThreadCount();
};

struct LayoutCase
{
    const char* name;
    QStringList options;
};

TEST_F(DngBlocks, ThreadsReadTheOneThreadPlane)
{
    // Sizes and margins that do not fall on the plane's 64-site tiles, so that blocks meet inside them.
    const QStringList big { "--width", "200", "--height", "150" };
    const QStringList area { "--active", "3,5,141,187" };
    const LayoutCase cases[] = {
        { "Plain16Tiles", QStringList { "--bits", "16", "--tile", "32x32" } + big + area },
        { "Plain16ManyStrips", QStringList { "--bits", "16", "--rows-per-strip", "3" } + big + area },
        { "Plain12TilesMM", QStringList { "--bits", "12", "--tile", "48x16", "--order", "MM" } + big },
        { "Plain14Strips", { "--bits", "14", "--rows-per-strip", "7", "--pattern", "BGGR" } },
        { "Plain10Tiles", { "--bits", "10", "--tile", "16x16" } },
        { "Plain8Strips", { "--bits", "8", "--rows-per-strip", "4" } },
        { "LosslessJpegTiles",
            QStringList { "--compression", "ljpeg", "--tile", "32x32", "--bits", "12" } + big + area },
        { "LosslessJpegStripsMM", { "--compression", "ljpeg", "--rows-per-strip", "8", "--order", "MM" } },
        { "LosslessJpegDeltas",
            QStringList { "--compression", "ljpeg", "--tile", "16x16", "--black-deltas", "--black", "300" } + big
                + area },
        { "LinearRawLosslessTiles", { "--layout", "linear", "--compression", "ljpeg", "--tile", "16x16" } },
        { "LinearRawStrips", { "--layout", "linear", "--bits", "16", "--rows-per-strip", "9" } },
        { "Monochrome", { "--layout", "mono", "--bits", "14", "--rows-per-strip", "5" } },
        { "FourColour", { "--layout", "cygm", "--tile", "16x16" } },
        { "SixBySix", { "--layout", "sixbysix", "--rows-per-strip", "6" } },
        { "Staggered", { "--layout", "staggered", "--tile", "16x16" } },
        { "Float16Tiles", { "--float", "16", "--tile", "16x16" } },
        { "Float24StripsMM", { "--float", "24", "--order", "MM", "--rows-per-strip", "5" } },
        { "Float32Linear", { "--float", "32", "--layout", "linear", "--tile", "16x16" } },
        { "DeflateTiles", QStringList { "--compression", "deflate", "--tile", "32x32" } + big + area },
        { "DeflateHorizontalStrips", { "--compression", "deflate", "--predictor", "2", "--rows-per-strip", "6" } },
        { "DeflateHorizontalEightBits",
            { "--compression", "deflate", "--predictor", "2", "--bits", "8", "--tile", "16x16" } },
        { "DeflateFloat32Strips", { "--compression", "deflate", "--float", "32", "--rows-per-strip", "7" } },
        { "DeflateFloat16Tiles", { "--compression", "deflate", "--float", "16", "--tile", "32x16" } },
        { "PackBits16TilesMM", { "--compression", "packbits", "--tile", "16x32", "--order", "MM" } },
        { "PackBits8Strips", { "--compression", "packbits", "--bits", "8", "--rows-per-strip", "3" } },
        { "LossyJpegLinearTiles",
            { "--compression", "lossy", "--layout", "linear", "--bits", "8", "--tile", "16x16", "--content", "flat" } },
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeDng(QStringLiteral("blocks") + c.name, c.options);
        ASSERT_FALSE(path.isEmpty());
        const BlockRead single = read(path, 1);
        const BlockRead threaded = read(path, ManyThreads);
        ASSERT_FALSE(single.error.has_value()) << single.error->toStdString();
        ASSERT_FALSE(threaded.error.has_value()) << threaded.error->toStdString();
        ASSERT_FALSE(single.values.empty());
        EXPECT_TRUE(threaded.values == single.values);
        EXPECT_EQ(threaded.steps, single.steps);
        EXPECT_GT(single.steps, 0);
    }
}

// The file with blocks damaged from `first` (-1: the last block) on: `first` by one patch, every
// later block by another that gives another text, so that only the first damaged block's text is right.
QString damagedFile(const QString& name, const QStringList& options, int first,
    const std::function<void(char*)>& firstPatch, const std::function<void(char*)>& laterPatch)
{
    const QString path = makeDng(name, options);
    if (path.isEmpty())
        return QString();
    OpenRecord r = openRecord(path);
    EXPECT_TRUE(r.read);
    QByteArray bytes = readFile(path);
    const std::vector<unsigned>& offsets = r.dng->offsets;
    const int blocks = int(offsets.size());
    first = first < 0 ? blocks - 1 : first;
    for (int i = first; i < blocks; ++i)
        (i == first ? firstPatch : laterPatch)(bytes.data() + offsets[size_t(i)]);
    const QString damaged = scratch().filePath(name + QStringLiteral("-damaged.dng"));
    QFile out(damaged);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    return damaged;
}

TEST_F(DngBlocks, DamagedBlockFailsWithTheFirstDamagedBlocksError)
{
    // A zlib stream with a broken header, and one whose first block has the reserved type.
    const auto brokenHeader = [](char* at) { at[0] = at[1] = 0; };
    const auto reservedBlock = [](char* at) { at[2] = char(0xFF); };
    // A lossless JPEG stream without its start marker.
    const auto noStart = [](char* at) { at[0] = at[1] = 0; };
    struct DamageCase
    {
        const char* name;
        QStringList options;
        int first; // the first damaged block; -1 for the last
        std::function<void(char*)> firstPatch;
        std::function<void(char*)> laterPatch;
        const char* error;
    };
    const QStringList tiles { "--compression", "deflate", "--tile", "16x16" };
    const QStringList strips { "--compression", "deflate", "--rows-per-strip", "4" };
    const QStringList jpegTiles { "--compression", "ljpeg", "--tile", "16x16" };
    const DamageCase cases[] = {
        { "DeflateTileMiddleHeader", tiles, 5, brokenHeader, reservedBlock, "unknown compression method" },
        { "DeflateTileMiddleBlock", tiles, 5, reservedBlock, brokenHeader, "invalid block type" },
        { "DeflateTileLast", tiles, -1, reservedBlock, reservedBlock, "invalid block type" },
        { "DeflateStripMiddle", strips, 4, brokenHeader, reservedBlock, "unknown compression method" },
        { "DeflateStripLast", strips, -1, brokenHeader, brokenHeader, "unknown compression method" },
        { "LosslessJpegTileMiddle", jpegTiles, 5, noStart, noStart, "Damaged file!" },
        { "LosslessJpegTileLast", jpegTiles, -1, noStart, noStart, "Damaged file!" },
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = damagedFile(c.name, c.options, c.first, c.firstPatch, c.laterPatch);
        ASSERT_FALSE(path.isEmpty());
        for (const int threads : { 1, ManyThreads }) {
            SCOPED_TRACE(threads);
            const BlockRead r = read(path, threads);
            ASSERT_TRUE(r.error.has_value());
            EXPECT_EQ(r.error->toStdString(), c.error);
            QThreadPool::globalInstance()->setMaxThreadCount(threads);
            const LoadResult load = loadDng(path);
            EXPECT_FALSE(load.ok);
            EXPECT_EQ(load.error.toStdString(), c.error);
            EXPECT_EQ(load.plane.width(), 0);
        }
    }
}

TEST_F(DngBlocks, CancelDuringTheDecodeFails)
{
    const QString path = makeDng("blocksCancel", { "--tile", "16x16", "--width", "256", "--height", "128" });
    ASSERT_FALSE(path.isEmpty());
    // Every step checks the cancel before it counts, so a cancel met with more blocks to go than
    // threads always fails the decode.
    const int blocks = read(path, 1).steps;
    ASSERT_GT(blocks, 4 * ManyThreads);
    for (const int step : { 1, blocks / 2 }) {
        SCOPED_TRACE(step);
        CancelAtStep progress(step);
        const BlockRead r = read(path, ManyThreads, &progress);
        ASSERT_TRUE(r.error.has_value());
        EXPECT_EQ(*r.error, QString::fromLatin1(CanceledText));
    }
}

} // namespace test_dngblocks
