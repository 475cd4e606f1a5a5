// Tiles, data channels and pixel planes of the native format, against the Python reference.

#include "formats/nuvra/blockfilestruct.h"
#include "formats/nuvra/nuvrafilestruct.h"

#include "formats/nuvra/nuvratestfile.h"

#include "base/progressdata.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QSaveFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace test_nuvrachannels {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;
using Nuvra::Test::MemoryReader;
using Nuvra::Test::MemoryWriter;

// A channel's elements, row by row, little-endian.
QByteArray channelBytes(const DataChannel& channel)
{
    // The cast to qsizetype comes first, so the whole product is computed in that type and not in
    // int. The rows are packed without padding, which lets two channels be compared, or hashed, as
    // plain byte strings.
    QByteArray bytes(qsizetype(channel.width()) * channel.height() * channel.elementSize(), '\0');
    getData(channel, channel.rect(), bytes.data(), unsigned(channel.width() * channel.elementSize()));
    return bytes;
}

// Fills a channel of any numeric type: noise in the first tile column, a constant in the second,
// a ramp elsewhere, so that a plane holds encoded, uniform and partly covered tiles.
void fillChannel(DataChannel& channel, unsigned seed)
{
    // The generator depends on the seed alone, so the same seed, size and type give the same bytes
    // in each run.
    std::mt19937 random(seed);
    const int size = channel.elementSize();
    QByteArray bytes(qsizetype(channel.width()) * channel.height() * size, '\0');
    for (int y = 0; y < channel.height(); ++y) {
        for (int x = 0; x < channel.width(); ++x) {
            // A random number is drawn only for x < 64. The ramp stays below 1 for the sizes used
            // here: at 200 x 70 its largest value is (199 + 69) / 512, about 0.52, so the scaling
            // to integers below cannot overflow. The constant 0.25 becomes 63 in 8 bits and 16383
            // in 16 bits, as the casts cut off the fraction.
            double v = x < 64 ? double(random() % 1000) / 1000.0 : x < 128 ? 0.25 : double(x + y) / 512.0;
            unsigned char* e
                = reinterpret_cast<unsigned char*>(bytes.data()) + (qsizetype(y) * channel.width() + x) * size;
            switch (channel.channelType()) {
            case TypeU8: {
                const unsigned char b = (unsigned char)(v * 255);
                std::memcpy(e, &b, 1);
                break;
            }
            case TypeU16: {
                const unsigned short w = (unsigned short)(v * 65535);
                std::memcpy(e, &w, 2);
                break;
            }
            case TypeFloat: {
                const float f = float(v);
                std::memcpy(e, &f, 4);
                break;
            }
            default:
                // Whatever is not one of the three types above gets eight bytes, so the element
                // size has to be 8 here. A narrower type would have its neighbours overwritten
                // and, at the last element, the end of the buffer.
                std::memcpy(e, &v, 8);
                break;
            }
        }
    }
    setData(channel, channel.rect(), bytes.constData(), unsigned(channel.width() * size));
}

PixelPlane rgbPlane(int type, int width, int height)
{
    PixelPlane plane(ChannelSet::standardChannels(CsRGB, true), type, SizeT<int>(width, height));
    unsigned seed = 1;
    // Each channel gets its own seed, so the noise tiles of two channels differ. The constant and
    // the ramp do not depend on the seed and are equal in all channels.
    for (Channel c : plane.channelSet(FilterAll))
        fillChannel(*plane.channelWriteOnly(c), seed++);
    return plane;
}

// The reference's channel lines for a plane: "channel 800001 <code> <w> <h> <type> <sha256>".
QByteArray expectedLines(const PixelPlane& plane)
{
    QByteArray lines;
    for (Channel c : plane.channelSet(FilterAll)) {
        const DataChannel& ch = *plane.channelReadOnly(c);
        // The lines follow the order of the channel set and are compared as one text, so the
        // reference has to list the channels in that same order.
        lines += "channel 800001 " + QByteArray::number(int(c)) + ' ' + QByteArray::number(ch.width()) + ' '
            + QByteArray::number(ch.height()) + ' ' + QByteArray::number(ch.channelType()) + ' '
            + QCryptographicHash::hash(channelBytes(ch), QCryptographicHash::Sha256).toHex() + '\n';
    }
    return lines;
}

QByteArray channelLines(const QByteArray& reference)
{
    QByteArray lines;
    // The split takes the line ends away, and each kept line gets its own back to match
    // expectedLines. The empty piece after a final line end fails the prefix test and is dropped.
    for (const QByteArray& line : reference.split('\n'))
        if (line.startsWith("channel "))
            lines += line + '\n';
    return lines;
}

TEST(NuvraPlanes, RoundTripOfEveryTypeWithUniformAndSharedTiles)
{
    // With tiles of 64 x 64 the sizes reach different edges: 200 x 70 gives 4 x 2 tiles, the last
    // column 8 wide and the last row 6 high; 131 x 129 gives 3 x 3 with edges of 3 and 1; 65 x 200
    // has a column one pixel wide; 190 x 64 is exactly one tile high. The 1 x 1 plane has channels
    // of a single value and therefore no tile records.
    const struct
    {
        int type;
        int width, height;
        eCodecType codec;
    } cases[] = {
        { TypeU8, 200, 70, CodecZipPredictor },
        { TypeU16, 131, 129, CodecZipPredictor },
        { TypeFloat, 65, 200, CodecZip },
        { TypeDouble, 190, 64, CodecNone },
        { TypeU16, 1, 1, CodecZipPredictor },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " " << c.width << " x " << c.height);
        PixelPlane plane = rgbPlane(c.type, c.width, c.height);
        // Alpha shares every tile of Red: one record per tile for both.
        plane.addChannel(ChAlpha, *plane.channelReadOnly(ChRed));
        const QByteArray file = Nuvra::Test::writeFile([&](NuvraFileStruct& f, TagEntries& entries) {
            // The codec has to be set before the plane is written, since it applies to the tiles
            // that the plane hands over.
            f.SetWriteCodec(c.codec);
            entries.emplace_back(NuvraFormat::TagFlatImage, f.WritePixelPlane(plane));
        });
        const Nuvra::Test::FileContents back = Nuvra::Test::readFile(file);
        ASSERT_EQ(back.error, QString());
        ASSERT_EQ(back.planes.size(), 1u);
        const PixelPlane& read = back.planes[0];
        // Four and not five: the standard set already has an Alpha channel, and addChannel put
        // Red's tiles in its place.
        EXPECT_EQ(read.channelSet(FilterAll).count(), 4);
        EXPECT_EQ(read.size(), plane.size());
        EXPECT_EQ(read.commonType(), c.type);
        for (Channel ch : plane.channelSet(FilterAll))
            EXPECT_EQ(channelBytes(*read.channelReadOnly(ch)), channelBytes(*plane.channelReadOnly(ch))) << int(ch);
        // The distinct tiles of Red, Green and Blue are written once each (a channel of one value
        // has none); a shared tile is read back as one tile object.
        std::set<const TileDescriptor*> distinct;
        // The set holds tile addresses, so a tile used at several places counts once, while equal
        // tiles in separate objects count separately. At 1 x 1 the channels are all monotone, the
        // set stays empty and zero records are expected.
        for (Channel ch : { ChRed, ChGreen, ChBlue })
            for (int i = 0;
                 !plane.channelReadOnly(ch)->isMonotone(nullptr) && i < plane.channelReadOnly(ch)->tileCount(); ++i)
                distinct.insert(plane.channelReadOnly(ch)->pointer_by_number(i));
        EXPECT_EQ(back.tileRecords, distinct.size());
        // This compares addresses and not contents: equal pixels in two separate tile objects
        // would fail.
        for (int i = 0; i < read.channelReadOnly(ChRed)->tileCount(); ++i)
            EXPECT_EQ(
                read.channelReadOnly(ChRed)->pointer_by_number(i), read.channelReadOnly(ChAlpha)->pointer_by_number(i));
        // The independent reader walks every table, checks every CRC and decodes the same planes
        // (codec 2 and the others but the lossy one).
        const QByteArray reference = Nuvra::Test::referenceRead(file);
        EXPECT_EQ(channelLines(reference), expectedLines(plane));
        EXPECT_TRUE(reference.contains("tilerecords " + QByteArray::number(qulonglong(distinct.size())) + '\n'));
    }
}

TEST(NuvraPlanes, UniformChannelsAreSingleValues)
{
    // The record length is 4 + 4 bytes for the size, 1 for the type, 1 for 'M' and then the
    // element: 10 + 1, 2, 4 or 8. The values are raw little-endian elements; both floating point
    // ones are 0.75.
    const struct
    {
        int type;
        QByteArray value;
        int record;
    } cases[] = {
        { TypeU8, QByteArray::fromHex("7f"), 11 },
        { TypeU16, QByteArray::fromHex("3412"), 12 },
        { TypeFloat, QByteArray::fromHex("0000403f"), 14 },
        { TypeDouble, QByteArray::fromHex("000000000000e83f"), 18 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        PixelPlane plane(ChannelSet { ChGray }, c.type, SizeT<int>(300, 100));
        plane.channelWriteOnly(ChGray)->fillRect(plane.rect(), c.value.constData());
        MemoryWriter out;
        // The plane is its 4-byte channel mask, the channel record and a 16-byte table with one
        // entry, so the 8-bit case comes to 4 + 11 + 16 = 31 bytes.
        EXPECT_EQ(out.file->WritePixelPlane(plane), 4 + c.record + 16);
        // Mask, then width, height, type, 'M' and the value; no tile was numbered.
        EXPECT_EQ(out.bytes.mid(4, c.record).toHex(),
            (QByteArray::fromHex("2c01000064000000") + char(c.type) + 'M' + c.value).toHex());
        EXPECT_EQ(out.file->PendingTileCount(), 0u);
        Nuvra::Test::keepSeed(3, out.bytes.mid(4, c.record));
        const Nuvra::Test::FileContents back = Nuvra::Test::readFile(Nuvra::Test::writePlaneFile(plane));
        ASSERT_EQ(back.error, QString());
        const DataChannel& read = *back.planes[0].channelReadOnly(ChGray);
        // The single value has to come back in all of the 5 x 2 tiles, the partly covered ones at
        // the right and bottom included.
        for (int i = 0; i < read.tileCount(); ++i)
            EXPECT_TRUE(read.isTileMonotone(i));
        EXPECT_EQ(channelBytes(read), channelBytes(*plane.channelReadOnly(ChGray)));
    }
}

TEST(NuvraTiles, RecordsNumbersAndBlocks)
{
    // A uniform tile of an 8-bit channel is 01 00 and its byte; of a float channel 04 00 and four.
    DataChannel bytes(SizeT<int>(64, 64), TypeU8);
    const unsigned char b = 9;
    bytes.fillRect(bytes.rect(), &b);
    DataChannel floats(SizeT<int>(64, 64), TypeFloat);
    const float f = 0.5f;
    floats.fillRect(floats.rect(), &f);
    MemoryWriter out;
    // WriteTile returns the bytes written: a two-byte word and the element, 2 + 1 here and 2 + 4
    // for the float.
    EXPECT_EQ(out.file->WriteTile(TilePtr(bytes.pointer_by_number(0))), 3u);
    EXPECT_EQ(out.file->WriteTile(TilePtr(floats.pointer_by_number(0))), 6u);
    EXPECT_EQ(out.bytes.toHex(),
        QByteArray("010009"
                   "04000000003f"));

    // Tile numbers as varints.
    const struct
    {
        unsigned number;
        const char* bytes;
    } numbers[] = { { 0, "00" }, { 127, "7f" }, { 128, "8001" }, { 16384, "808001" }, { 0xFFFFFFFFu, "ffffffff0f" } };
    // Seven bits go into each byte, lowest first, and the high bit says that more follow. 128 has
    // seven zero bits and then a 1, giving 80 01; 16384 is 1 shifted by 14, giving 80 80 01. The
    // largest number fills four bytes with 28 bits and leaves four bits, 0f, for a fifth.
    for (const auto& n : numbers) {
        MemoryWriter v;
        // The expected bytes are hex digits, two to a byte, hence the division.
        EXPECT_EQ(v.file->WriteVarint(n.number), long(std::strlen(n.bytes) / 2));
        EXPECT_EQ(v.bytes.toHex(), QByteArray(n.bytes));
    }
}

TEST(NuvraTiles, HighTileNumbersReadBack)
{
    // 16385 uniform tile records, tile i holding i mod 251; a channel of three tiles lists the
    // numbers 127, 128 and 16384.
    Nuvra::Test::MemoryWriter out;
    NuvraFileStruct& f = *out.file;
    f.WriteBuffer(reinterpret_cast<const unsigned char*>(NuvraFormat::Signature), 8);
    f.WriteWord(0);
    // The mask has one bit per channel number. The write calls return the bytes they wrote; these
    // are added up because each table follows its contents and lists their lengths.
    const long mask = f.WriteLong(1u << ChGray);
    long channel = f.WriteLong(192) + f.WriteLong(64);
    channel += f.PutChar(0xFF) + f.PutChar(0);
    // These numbers take one, two and three bytes: 7f, 80 01 and 80 80 01.
    for (unsigned n : { 127u, 128u, 16384u })
        channel += f.WriteVarint(n);
    const long plane = mask + channel + long(f.WriteTagsTable({ { NuvraFormat::TagChannel, channel } }));
    // A tile block opens with the byte of its codec, and the records follow without a gap. A
    // record carries no number of its own; its position in the block, counted from 0, is its
    // number.
    long tiles = f.PutChar(CodecZipPredictor);
    // The bound is inclusive, as tile 16384 must exist. With modulo 251 the tiles 0, 128 and 16384
    // hold 0, 128 and 69; with modulo 256 tile 16384 would hold 0 like tile 0, and a number cut
    // short could go unnoticed.
    for (unsigned i = 0; i <= 16384; ++i)
        tiles += f.WriteWord(1) + f.PutChar((unsigned char)(i % 251));
    f.WriteTagsTable({ { NuvraFormat::TagFlatImage, plane }, { NuvraFormat::TagTiles, tiles } });
    const Nuvra::Test::FileContents back = Nuvra::Test::readFile(out.bytes);
    ASSERT_EQ(back.error, QString());
    EXPECT_EQ(back.tileRecords, 16385u);
    const DataChannel& read = *back.planes[0].channelReadOnly(ChGray);
    unsigned char v[3] = {};
    for (int i = 0; i < 3; ++i)
        read.getTileMonotoneValue(i, &v[i]);
    EXPECT_EQ(v[0], 127);
    EXPECT_EQ(v[1], 128);
    EXPECT_EQ(v[2], 16384 % 251);
}

TEST(NuvraTiles, OneBlockPerRunOfACodec)
{
    // The image with codec 2, then the thumbnail with codec 3: two blocks with code bytes 2 and
    // 3; with codec 3 for both, one block.
    for (eCodecType image : { CodecZipPredictor, CodecLossy }) {
        SCOPED_TRACE(int(image));
        // Both planes are narrow enough to contain noise, so their channels are not single values
        // and each plane contributes tiles. A uniform plane would add no block to look at.
        PixelPlane plane = rgbPlane(TypeU8, 70, 70);
        PixelPlane thumbnail = rgbPlane(TypeU8, 20, 20);
        const QByteArray file = Nuvra::Test::writeFile([&](NuvraFileStruct& f, TagEntries& entries) {
            f.SetWriteCodec(image);
            entries.emplace_back(NuvraFormat::TagFlatImage, f.WritePixelPlane(plane));
            f.SetWriteCodec(CodecLossy);
            entries.emplace_back(NuvraFormat::TagThumbnail, f.WritePixelPlane(thumbnail));
        });
        MemoryReader in(file);
        // The outermost table belongs to the part of the file after the 8-byte signature, so the
        // range starts at 8 and is 8 shorter than the file.
        BlockFileStruct top(in.file.get(), 8, qulonglong(file.size() - 8));
        const BlockFileStruct::Table table = top.ReadTable();
        QByteArray codes;
        for (const auto& e : table)
            if (e.tag == NuvraFormat::TagTiles)
                codes += file.at(10 + int(e.offset));
        EXPECT_EQ(codes, image == CodecLossy ? QByteArray("\x03") : QByteArray("\x02\x03"));
        const Nuvra::Test::FileContents back = Nuvra::Test::readFile(file);
        ASSERT_EQ(back.error, QString());
        ASSERT_EQ(back.planes.size(), 2u);
        EXPECT_EQ(back.planes[1].size(), thumbnail.size());
        // Only the codec without loss gives back equal bytes. For planes written with CodecLossy
        // the test goes no further than reading without error and the right thumbnail size.
        if (image == CodecZipPredictor) {
            EXPECT_EQ(
                channelBytes(*back.planes[0].channelReadOnly(ChRed)), channelBytes(*plane.channelReadOnly(ChRed)));
        }
    }
}

// A progress record that asks to cancel once `after` units are done.
class CancelAfter : public ProgressData
{
public:
    explicit CancelAfter(int after)
        : m_after(after)
    {
    }
    void addDone() override
    {
        ProgressData::addDone();
        // The comparison stays true after the limit, so units finished later set the flag again.
        // With a limit of 1 the first finished unit already cancels.
        if (++m_count >= m_after)
            setCanceled();
    }

private:
    int m_after;
    int m_count = 0;
};

int runningThreads()
{
    // Linux keeps one directory per thread of the process here. Where the path does not exist the
    // list is empty and the result is 0.
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

TEST(NuvraTiles, CancelWhileWritingTiles)
{
    // 10 x 8 tiles in each of four channels, cancelled at the first, in the middle and near the
    // last: the save ends with the cancel text, stops there, leaves the target as it was and no
    // encoding thread behind.
    PixelPlane plane(ChannelSet::standardChannels(CsRGB, true), TypeU16, SizeT<int>(640, 512));
    std::mt19937 random(5);
    for (Channel c : plane.channelSet(FilterAll)) {
        // Full 16-bit noise keeps the tiles from being uniform, so all 4 x 80 tiles need records
        // of their own.
        std::vector<unsigned short> noise(640 * 512);
        for (unsigned short& v : noise)
            v = static_cast<unsigned short>(random());
        setData(*plane.channelWriteOnly(c), plane.rect(), noise.data(), 640 * 2);
    }
    // The complete file serves as the upper limit for the length of a cancelled one.
    const QByteArray whole = Nuvra::Test::writePlaneFile(plane);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("picture.nuvra"));
    {
        // The inner scope closes the file, so its text is on disk before a save opens the same
        // path.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the picture before");
    }
    // The count is taken after the complete save above, so threads which that save may have left
    // running belong to the baseline.
    const int before = runningThreads();
    for (int after : { 1, 160, 319 }) {
        SCOPED_TRACE(after);
        CancelAfter progress(after);
        // QSaveFile writes to a temporary file and replaces the target only in a successful
        // commit.
        QSaveFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        NuvraFileStruct out(&file);
        out.WriteBuffer(reinterpret_cast<const unsigned char*>(NuvraFormat::Signature), 8);
        out.WriteWord(0);
        TagEntries entries;
        entries.emplace_back(NuvraFormat::TagFlatImage, out.WritePixelPlane(plane));
        // WritePixelPlane only numbers the tiles and keeps them pending; WriteTiles encodes them.
        // The number confirms that the cancel points 1, 160 and 319 lie before the last tile.
        ASSERT_EQ(out.PendingTileCount(), 320u);
        const QString error = Nuvra::Test::errorOf([&] { out.WriteTiles(entries, &progress); });
        EXPECT_EQ(error, QStringLiteral("Canceled by user"));
        EXPECT_TRUE(progress.isCanceled());
        EXPECT_LT(out.Position(), whole.size()) << "the tiles after the cancel are not written";
        EXPECT_LE(runningThreads(), before);
        // After cancelWriting the commit fails and discards the temporary file. Without this call
        // it would put the shortened file in place of the picture.
        file.cancelWriting();
        EXPECT_FALSE(file.commit());
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("the picture before"));
    }
}

TEST(NuvraChannels, OlderRecordForms)
{
    // Tag 2 records: no marker; uniform exactly when 9 + the element size long.
    const QByteArray uniform = QByteArray::fromHex("0a00000005000000ff2a");
    MemoryWriter tiles;
    TagEntries entries;
    tiles.file->WriteBuffer(reinterpret_cast<const unsigned char*>(NuvraFormat::Signature), 8);
    tiles.file->WriteWord(0);
    // The mask 2 has only bit 1 set, which makes this channel number 1. The record is 10 wide, 5
    // high, type ff and value 2a: 9 bytes and one element, thus uniform.
    const QByteArray planeRecord = QByteArray::fromHex("02000000") + uniform;
    tiles.file->WriteBuffer(reinterpret_cast<const unsigned char*>(planeRecord.constData()), planeRecord.size());
    tiles.file->WriteTagsTable({ { NuvraFormat::TagChannelOld, uniform.size() } });
    // The plane's length includes its own table of one entry: 4 + 10 + 16 = 30 bytes. No tile
    // block is needed, as a uniform record refers to no tiles.
    entries.emplace_back(NuvraFormat::TagFlatImage, planeRecord.size() + 16);
    tiles.file->WriteTagsTable(entries);
    const Nuvra::Test::FileContents back = Nuvra::Test::readFile(tiles.bytes);
    ASSERT_EQ(back.error, QString());
    const DataChannel& read = *back.planes[0].channelReadOnly(1);
    EXPECT_EQ(read.size(), SizeT<int>(10, 5));
    EXPECT_EQ(channelBytes(read), QByteArray(50, char(0x2a)));
}

} // namespace test_nuvrachannels

namespace test_nuvrachannels {

TEST(NuvraChannels, PlanesWithoutPixelsAreNotWritten)
{
    // One side of zero is enough. The result 0 means that nothing was written, not even the
    // channel mask.
    for (const SizeT<int> size : { SizeT<int>(0, 0), SizeT<int>(10, 0) }) {
        MemoryWriter out;
        EXPECT_EQ(out.file->WritePixelPlane(PixelPlane(ChannelSet { ChGray }, TypeU8, size)), 0);
        EXPECT_TRUE(out.bytes.isEmpty());
    }
}

TEST(NuvraChannels, OpaqueElementsFailTheSave)
{
    // Three-byte elements have no tile form: neither their tiles nor their single value are
    // written as if they could be read back.
    for (bool uniform : { true, false }) {
        // The type 3 stands for elements of three bytes. A plane that is left unfilled is uniform
        // and takes the path for single values.
        PixelPlane plane(ChannelSet { ChExtra }, 3, SizeT<int>(100, 70));
        if (!uniform) {
            QByteArray bytes(100 * 70 * 3, '\0');
            for (int i = 0; i < bytes.size(); ++i)
                bytes[i] = char(i * 7);
            setData(*plane.channelWriteOnly(ChExtra), plane.rect(), bytes.constData(), 300);
        }
        MemoryWriter out;
        QString error;
        try {
            // The exception has to come from this call, before a tile is encoded; WriteTiles is
            // not reached. If nothing is thrown, the text stays empty and the comparison below
            // fails.
            out.file->WritePixelPlane(plane);
        } catch (const FileFormatError& e) {
            error = e.message();
        }
        EXPECT_EQ(error, QStringLiteral("Channels of this element type cannot be stored.")) << uniform;
    }
}

} // namespace test_nuvrachannels
