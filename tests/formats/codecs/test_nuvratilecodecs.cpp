// The tile codecs of the native layered format: the two lossless zlib codecs against Python's
// zlib, and the lossy DCT codec against scipy's transforms.

#include "formats/basereadwrite.h"
#include "formats/codecs/nuvralossycodec.h"
#include "formats/codecs/nuvrazipcodec.h"
#include "formats/fileformaterror.h"

#include "formats/codecs/codecreference.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace test_nuvratilecodecs {

using namespace Nuvra::Document::FileFormat;
using Codecs::BaseCodec;
using Codecs::NuvraLossyCodec;
using Codecs::NuvraZipCodec;
using Codecs::NuvraZipPredCodec;

constexpr int Tile = NuvraZipCodec::TileElements;

struct Memory : Nuvra::Test::CodecMemory
{
    explicit Memory(const QByteArray& bytes = {}, unsigned short order = BaseReadWrite::LittleEndian)
        : CodecMemory(bytes, order)
    {
    }
};

enum Kind { Zip, ZipPredictor, Lossy };

// The codec keeps working through `owner`, so the Memory behind it has to outlive the returned
// object; the callers declare it first for that reason.
std::unique_ptr<BaseCodec> makeCodec(Kind kind, BaseReadWrite* owner)
{
    switch (kind) {
    case Zip:
        return std::make_unique<NuvraZipCodec>(owner);
    case ZipPredictor:
        return std::make_unique<NuvraZipPredCodec>(owner);
    default:
        return std::make_unique<NuvraLossyCodec>(owner);
    }
}

// Copies the elements in the machine's own byte order, so comparing the result with little-endian
// streams presumes a little-endian host.
template <class T> QByteArray asBytes(const std::vector<T>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size() * sizeof(T)));
}

using Nuvra::Test::zlibInflated;

// A smooth tile with some texture, on the nominal scale of the type.
template <class T> std::vector<T> smoothTile(unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<T> tile(Tile);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The level stays between 0.15 and about 0.853, so scaling to the full range of an
            // integer type cannot overflow or clip.
            const double level = 0.5 + 0.35 * std::sin(x / 23.0 + seed) * std::cos(y / 31.0) + (random() % 7) / 2000.0;
            if constexpr (std::is_floating_point_v<T>)
                tile[std::size_t(y * 64 + x)] = T(level);
            else
                tile[std::size_t(y * 64 + x)] = T(std::lround(level * std::numeric_limits<T>::max()));
        }
    return tile;
}

template <class T> QByteArray encodeTile(Kind kind, const std::vector<T>& tile, unsigned short order, int* result)
{
    // Encodes into an empty stream that this function owns. The bytes are copied out before the
    // codec is destroyed and without a call to FlushData, so a codec has to finish its stream
    // within EncodeRow.
    Memory memory({}, order);
    std::unique_ptr<BaseCodec> codec = makeCodec(kind, &memory.owner);
    *result = codec->EncodeRow(tile.data(), int(tile.size()));
    return memory.data;
}

// Two tiles of each type written one after the other read back one after the other: the reader
// stands on the first byte of the second stream after the first tile, whatever it read ahead.
template <class T> void checkTilesInSequence(Kind kind, unsigned short order)
{
    const std::vector<T> first = smoothTile<T>(1), second = smoothTile<T>(2);
    int a = 0, b = 0;
    const QByteArray one = encodeTile(kind, first, order, &a), two = encodeTile(kind, second, order, &b);
    const std::string name = std::to_string(kind) + "/" + std::to_string(sizeof(T)) + "/" + std::to_string(order);
    EXPECT_EQ(a, one.size()) << name << ": the result is the stream's size";
    // The extra text gives the codec something to read ahead into after the second tile as well,
    // so the position check there is not met just by reaching the end of the data.
    Memory memory(one + two + "next", order);
    std::unique_ptr<BaseCodec> codec = makeCodec(kind, &memory.owner);
    std::vector<T> tile(Tile);
    ASSERT_EQ(codec->DecodeRow(tile.data(), Tile), Tile) << name;
    // The lossy codec does not give the samples back exactly, so for it this checks the counts and
    // positions alone.
    if (kind != Lossy) {
        EXPECT_EQ(tile, first) << name;
    }
    EXPECT_EQ(memory.owner.Position(), one.size()) << name;
    ASSERT_EQ(codec->DecodeRow(tile.data(), Tile), Tile) << name;
    if (kind != Lossy) {
        EXPECT_EQ(tile, second) << name;
    }
    EXPECT_EQ(memory.owner.Position(), one.size() + two.size()) << name;
    EXPECT_EQ(codec->FlushData(), 0) << name;
}

TEST(NuvraTileCodecs, TilesReadInSequence)
{
    for (Kind kind : { Zip, ZipPredictor, Lossy })
        for (unsigned short order : { BaseReadWrite::LittleEndian, BaseReadWrite::BigEndian }) {
            checkTilesInSequence<unsigned char>(kind, order);
            checkTilesInSequence<unsigned short>(kind, order);
            checkTilesInSequence<float>(kind, order);
            checkTilesInSequence<double>(kind, order);
        }
}

TEST(NuvraZipCodec, StoredBytes)
{
    const std::vector<unsigned char> flat(Tile, 77);
    int result = 0;
    const QByteArray stream = encodeTile(Zip, flat, BaseReadWrite::LittleEndian, &result);
    EXPECT_LT(stream.size(), 64) << "a uniform tile takes a few bytes";
    EXPECT_EQ(result, stream.size());

    // The predictor codec puts a header byte before a whole tile, and nothing before other rows.
    std::vector<unsigned short> deep(Tile);
    // The product passes 65535 from i = 1772 on and wraps, which gives both bytes of the elements
    // varied values.
    for (int i = 0; i < Tile; ++i)
        deep[std::size_t(i)] = static_cast<unsigned short>(i * 37);
    // The elements follow the zero byte unchanged, so no differences are taken between them. Only
    // a full tile gets the byte: the row of 100 elements below must match the plain codec's output
    // exactly.
    EXPECT_EQ(zlibInflated(encodeTile(ZipPredictor, deep, BaseReadWrite::LittleEndian, &result)), '\0' + asBytes(deep));
    const std::vector<unsigned short> hundred(deep.begin(), deep.begin() + 100);
    EXPECT_EQ(encodeTile(ZipPredictor, hundred, BaseReadWrite::LittleEndian, &result),
        encodeTile(Zip, hundred, BaseReadWrite::LittleEndian, &result));

    // A big-endian owner stores each element most significant byte first; the caller's row stays.
    const std::vector<float> ones(3, 1.0f);
    // 1.0f is 0x3F800000. The swap to big-endian must work on a copy, which the comparison after
    // it checks.
    EXPECT_EQ(zlibInflated(encodeTile(Zip, ones, BaseReadWrite::BigEndian, &result)),
        QByteArray::fromHex("3f8000003f8000003f800000"));
    EXPECT_EQ(ones, std::vector<float>(3, 1.0f));
}

TEST(NuvraZipCodec, DamagedAndShortStreams)
{
    for (Kind kind : { Zip, ZipPredictor }) {
        const std::vector<unsigned short> tile = smoothTile<unsigned short>(3);
        int result = 0;
        const QByteArray stream = encodeTile(kind, tile, BaseReadWrite::LittleEndian, &result);
        std::vector<unsigned short> out(Tile);
        // Cut: a short count, no exception; the reader calls it a read error.
        for (qsizetype keep : { stream.size() / 2, stream.size() - 1, qsizetype(0) }) {
            Memory memory(stream.left(keep));
            std::unique_ptr<BaseCodec> codec = makeCodec(kind, &memory.owner);
            EXPECT_LT(codec->DecodeRow(out.data(), Tile), Tile) << kind << " kept " << keep;
        }
        // Damaged: zlib's text.
        for (qsizetype at : { qsizetype(3), stream.size() - 1 }) {
            QByteArray damaged = stream;
            damaged[at] = char(damaged[at] ^ 0x21);
            Memory memory(damaged);
            std::unique_ptr<BaseCodec> codec = makeCodec(kind, &memory.owner);
            try {
                const int got = codec->DecodeRow(out.data(), Tile);
                ADD_FAILURE() << kind << ": damage at " << at << " gave " << got;
            } catch (const FileFormatError& error) {
                EXPECT_FALSE(error.message().isEmpty());
            }
        }
    }
}

// Ours read by Python's zlib and Python's zlib read by ours, for every element type.
TEST(NuvraZipCodec, AgreesWithPythonZlib)
{
    // The functions hide the element type, so tiles of four types fit in one list. `theirs` and
    // `ours` are the job numbers the reference returns, used to fetch the results after the run.
    struct Case
    {
        Kind kind;
        QByteArray plain; // the elements' bytes, little-endian
        std::function<QByteArray(const QByteArray&, int*)> decode;
        std::function<QByteArray(int*)> encode;
        int theirs = -1, ours = -1;
    };
    std::vector<Case> cases;
    // Captures the tile by value in the encoder, because the argument is gone by the time the jobs
    // are built.
    auto add = [&]<class T>(Kind kind, std::vector<T> tile) {
        cases.push_back({ kind, asBytes(tile),
            [kind](const QByteArray& stream, int* got) {
                Memory memory(stream);
                std::vector<T> out(Tile);
                *got = makeCodec(kind, &memory.owner)->DecodeRow(out.data(), Tile);
                return asBytes(out);
            },
            [kind, tile](int* result) { return encodeTile(kind, tile, BaseReadWrite::LittleEndian, result); } });
    };
    for (Kind kind : { Zip, ZipPredictor }) {
        add(kind, smoothTile<unsigned char>(4));
        add(kind, smoothTile<unsigned short>(5));
        add(kind, smoothTile<float>(6));
        add(kind, smoothTile<double>(7));
    }
    Nuvra::Test::CodecReference reference;
    for (Case& c : cases) {
        int result = 0;
        // Jobs are first collected for all cases and then run together, so results can be read
        // only after run() below. This one hands our stream to Python; the next asks Python for a
        // stream that our codec will read.
        c.theirs = reference.add(QStringLiteral("zlib-decompress"), {}, c.encode(&result));
        // The reader skips the header byte whatever its value.
        c.ours
            = reference.add(QStringLiteral("zlib-compress"), {}, c.kind == ZipPredictor ? '\x07' + c.plain : c.plain);
    }
    ASSERT_TRUE(reference.run()) << reference.error();
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.kind) + "/" + std::to_string(c.plain.size());
        // The plain bytes are compared, not the compressed ones: two zlib encoders may write
        // different valid streams for the same data.
        EXPECT_EQ(reference.result(c.theirs), c.kind == ZipPredictor ? '\0' + c.plain : c.plain) << name;
        int got = 0;
        EXPECT_EQ(c.decode(reference.result(c.ours), &got), c.plain) << name;
        EXPECT_EQ(got, Tile) << name;
    }
}

// zlib's own stream of the bytes at its default level.
QByteArray zlibDeflated(const QByteArray& plain)
{
    // compressBound gives the worst-case size, so compress2 has room whatever the data. `size`
    // goes in as that capacity and comes out as the length used, to which the array is then cut.
    QByteArray out(qsizetype(compressBound(uLong(plain.size()))), '\0');
    uLongf size = uLongf(out.size());
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.constData()),
            uLong(plain.size()), Z_DEFAULT_COMPRESSION)
        != Z_OK)
        return {};
    out.resize(qsizetype(size));
    return out;
}

// Whole tiles as units in memory, one object for a run of tiles of changing sizes and contents:
// the same bytes as the codec writes for each tile alone, read back to the same elements.
TEST(NuvraZipUnits, SameUnitsAsTheCodecs)
{
    std::mt19937 random(11);
    // Copies elements from about half their own index, so matches occur at many distances. The
    // source index is at most i / 2 + 3 and stays inside the tile.
    auto noisy = [&]<class T>(std::vector<T> tile) {
        // Repeats throughout and up to the end, where zlib looks past the data for its longest match.
        for (std::size_t i = 0; i < tile.size(); ++i)
            if (random() % 3 == 0 || i > tile.size() - 300)
                tile[i] = tile[i / 2 + random() % 4];
        return tile;
    };
    for (Kind kind : { Zip, ZipPredictor }) {
        // The tile's bytes and the stream a fresh codec wrote for it, which serves as the expected
        // unit.
        struct Unit
        {
            QByteArray plain;
            QByteArray codec;
        };
        std::vector<Unit> run;
        auto add = [&]<class T>(const std::vector<T>& tile) {
            int result = 0;
            run.push_back({ asBytes(tile), encodeTile(kind, tile, BaseReadWrite::LittleEndian, &result) });
        };
        add(noisy(smoothTile<unsigned short>(1)));
        add(noisy(smoothTile<unsigned char>(2)));
        add(noisy(smoothTile<unsigned char>(3)));
        add(smoothTile<float>(4));
        add(noisy(smoothTile<unsigned short>(5)));
        add(noisy(smoothTile<double>(6)));
        add(noisy(smoothTile<double>(7)));
        // A flat tile shrinks to a few bytes. Between larger ones it would show state or output
        // left behind by the previous unit.
        add(std::vector<unsigned short>(Tile, 9));
        add(noisy(smoothTile<unsigned short>(8)));
        add(noisy(smoothTile<float>(9)));
        // One object serves the whole run on purpose: a new one per tile would not exercise its
        // reuse.
        Codecs::NuvraZipUnits units;
        for (std::size_t i = 0; i < run.size(); ++i) {
            const std::string name = std::to_string(kind) + "/" + std::to_string(i);
            const QByteArray& plain = run[i].plain;
            QByteArray unit;
            ASSERT_TRUE(units.Encode(kind == ZipPredictor, reinterpret_cast<const unsigned char*>(plain.constData()),
                int(plain.size()), unit))
                << name;
            EXPECT_EQ(unit, run[i].codec) << name;
            // The fill makes output that was not written fail the comparison below.
            QByteArray back(plain.size(), '\x55');
            EXPECT_TRUE(units.Decode(kind == ZipPredictor, reinterpret_cast<const unsigned char*>(unit.constData()),
                int(unit.size()), reinterpret_cast<unsigned char*>(back.data()), int(back.size())))
                << name;
            EXPECT_EQ(back, plain) << name;
        }
    }
}

TEST(NuvraZipUnits, RefusedUnits)
{
    const std::vector<unsigned short> tile = smoothTile<unsigned short>(12);
    const int bytes = Tile * 2;
    for (Kind kind : { Zip, ZipPredictor }) {
        // The units are built with zlib directly, so the header byte of the predictor form has to
        // be added by hand.
        const QByteArray plain = (kind == ZipPredictor ? QByteArray(1, '\0') : QByteArray()) + asBytes(tile);
        const QByteArray unit = zlibDeflated(plain);
        auto flipped = [&](qsizetype at) {
            QByteArray damaged = unit;
            damaged[at] = char(damaged[at] ^ 0x21);
            return damaged;
        };
        // A unit must hold exactly the expected number of bytes. Bytes after the end of the zlib
        // stream are allowed, but a stream that inflates to one element less or more is refused
        // even though its checksum is right.
        const struct
        {
            const char* what;
            QByteArray unit;
            bool accepted;
        } cases[] = {
            { "whole", unit, true },
            { "with bytes after its end", unit + "tail", true },
            { "cut in half", unit.left(unit.size() / 2), false },
            { "without its last byte", unit.left(unit.size() - 1), false },
            { "a flipped check value", flipped(unit.size() - 1), false },
            { "a flipped byte inside", flipped(unit.size() / 2), false },
            { "one element short", zlibDeflated(plain.left(plain.size() - 2)), false },
            { "one element more", zlibDeflated(plain + "ab"), false },
            { "empty", QByteArray(), false },
        };
        Codecs::NuvraZipUnits units;
        for (const auto& c : cases) {
            // Refilled for each case, so a tile decoded by an earlier case cannot pass for this
            // one's result.
            std::vector<unsigned short> out(Tile, 7);
            EXPECT_EQ(units.Decode(kind == ZipPredictor, reinterpret_cast<const unsigned char*>(c.unit.constData()),
                          int(c.unit.size()), reinterpret_cast<unsigned char*>(out.data()), bytes),
                c.accepted)
                << kind << ": " << c.what;
            if (c.accepted) {
                EXPECT_EQ(out, tile) << kind << ": " << c.what;
            }
            // The codec reading the same bytes agrees.
            Memory memory(c.unit);
            std::unique_ptr<BaseCodec> codec = makeCodec(kind, &memory.owner);
            // The codec may refuse by returning a short count or by throwing. Both leave `got`
            // different from Tile, so the comparison tests agreement and not the manner of
            // refusal.
            int got = 0;
            try {
                got = codec->DecodeRow(out.data(), Tile);
            } catch (const FileFormatError&) {
                got = -1;
            }
            EXPECT_EQ(got == Tile, c.accepted) << kind << ": " << c.what;
        }
    }
}

// The coefficient bytes of a lossy tile.
template <class T> QByteArray lossyCoefficients(const std::vector<T>& tile)
{
    int result = 0;
    // Inflating the stream gives one signed byte per sample whatever the element type, in scan
    // order.
    return zlibInflated(encodeTile(Lossy, tile, BaseReadWrite::LittleEndian, &result));
}

template <class T> std::vector<T> lossyRoundTrip(const std::vector<T>& tile)
{
    int result = 0;
    Memory memory(encodeTile(Lossy, tile, BaseReadWrite::LittleEndian, &result));
    std::vector<T> out(Tile);
    EXPECT_EQ(NuvraLossyCodec(&memory.owner).DecodeRow(out.data(), Tile), Tile);
    return out;
}

// Sixteen DC bytes of value dc in the scan order (each block's first byte), zeros elsewhere.
QByteArray flatCoefficients(int dc)
{
    QByteArray bytes(Tile, '\0');
    // The first part of the scan stores 1 + 2 + ... + 16 = 136 coefficients per block, so the DC
    // bytes stand at 0, 136, ... 2040.
    for (int block = 0; block < 16; ++block)
        bytes[block * 136] = char(dc);
    return bytes;
}

TEST(NuvraLossyCodec, UniformTiles)
{
    // Uniform tiles have no coefficient but the DC. It is expected to be the level on the 8-bit
    // scale less 128, so 77 is stored as -51. The two functions hide the element type so one table
    // covers them all.
    const struct
    {
        const char* name;
        std::function<QByteArray()> coefficients;
        int dc;
        std::function<bool()> roundTrip;
    } cases[] = {
        { "8-bit 0", [] { return lossyCoefficients(std::vector<unsigned char>(Tile, 0)); }, -128,
            [] { return lossyRoundTrip(std::vector<unsigned char>(Tile, 0)) == std::vector<unsigned char>(Tile, 0); } },
        { "8-bit 255", [] { return lossyCoefficients(std::vector<unsigned char>(Tile, 255)); }, 127,
            [] {
                return lossyRoundTrip(std::vector<unsigned char>(Tile, 255)) == std::vector<unsigned char>(Tile, 255);
            } },
        { "8-bit 77", [] { return lossyCoefficients(std::vector<unsigned char>(Tile, 77)); }, 77 - 128,
            [] {
                return lossyRoundTrip(std::vector<unsigned char>(Tile, 77)) == std::vector<unsigned char>(Tile, 77);
            } },
        { "16-bit 65535", [] { return lossyCoefficients(std::vector<unsigned short>(Tile, 65535)); }, 127,
            [] {
                // 16-bit samples map to the 8-bit scale by a factor of 257: 65535 / 257 = 255,
                // stored as 127, and 255 * 257 gives 65535 again.
                return lossyRoundTrip(std::vector<unsigned short>(Tile, 65535))
                    == std::vector<unsigned short>(Tile, 65535);
            } },
        { "16-bit 32896", [] { return lossyCoefficients(std::vector<unsigned short>(Tile, 32896)); }, 0,
            [] {
                // 32896 is 128 * 257, exactly the middle level, so its DC is 0.
                return lossyRoundTrip(std::vector<unsigned short>(Tile, 32896))
                    == std::vector<unsigned short>(Tile, 32896);
            } },
        { "16-bit 1000 keeps the 8-bit scale",
            [] { return lossyCoefficients(std::vector<unsigned short>(Tile, 1000)); }, -124,
            [] {
                // 1000 / 257 is 3.89, and less 128 that rounds to -124, which is level 4. It comes
                // back as 4 * 257 = 1028, so the deeper bits are lost.
                return lossyRoundTrip(std::vector<unsigned short>(Tile, 1000))
                    == std::vector<unsigned short>(Tile, 1028);
            } },
        { "float 0.5 rounds half away from zero", [] { return lossyCoefficients(std::vector<float>(Tile, 0.5f)); }, -1,
            [] {
                // 0.5 * 255 - 128 is -0.5 and rounds to -1, which is level 127. Rounding before
                // the shift would give 128 and a DC of 0.
                return lossyRoundTrip(std::vector<float>(Tile, 0.5f)) == std::vector<float>(Tile, 127.0f / 255.0f);
            } },
        { "double 1", [] { return lossyCoefficients(std::vector<double>(Tile, 1.0)); }, 127,
            [] { return lossyRoundTrip(std::vector<double>(Tile, 1.0)) == std::vector<double>(Tile, 1.0); } },
        // Out of the nominal range: clamped first, never the low byte of a too large coefficient.
        { "float 3 clamps to 1", [] { return lossyCoefficients(std::vector<float>(Tile, 3.0f)); }, 127,
            [] { return lossyRoundTrip(std::vector<float>(Tile, 3.0f)) == std::vector<float>(Tile, 1.0f); } },
        { "float -2 clamps to 0", [] { return lossyCoefficients(std::vector<float>(Tile, -2.0f)); }, -128,
            [] { return lossyRoundTrip(std::vector<float>(Tile, -2.0f)) == std::vector<float>(Tile, 0.0f); } },
        { "NaN is 0", [] { return lossyCoefficients(std::vector<float>(Tile, std::nanf(""))); }, -128,
            [] { return lossyRoundTrip(std::vector<float>(Tile, std::nanf(""))) == std::vector<float>(Tile, 0.0f); } },
        { "double 1e300 clamps to 1", [] { return lossyCoefficients(std::vector<double>(Tile, 1e300)); }, 127,
            [] { return lossyRoundTrip(std::vector<double>(Tile, 1e300)) == std::vector<double>(Tile, 1.0); } },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.coefficients(), flatCoefficients(c.dc)) << c.name;
        EXPECT_TRUE(c.roundTrip()) << c.name;
    }
}

// Decodes coefficient bytes (deflated by the zip codec, as the lossy codec stores them).
std::vector<unsigned char> decodeCoefficients(const QByteArray& coefficients)
{
    Memory memory;
    // The zip codec stands in for the lossy codec's last stage, so a test can choose each
    // coefficient byte itself. The buffer is rewound afterwards because the reader starts where
    // the writer stopped.
    NuvraZipCodec(&memory.owner).EncodeRow(reinterpret_cast<const unsigned char*>(coefficients.constData()), Tile);
    memory.buffer.seek(0);
    std::vector<unsigned char> tile(Tile, 1);
    EXPECT_EQ(NuvraLossyCodec(&memory.owner).DecodeRow(tile.data(), Tile), Tile);
    return tile;
}

// Which 16 x 16 blocks differ from the flat mid-grey tile.
std::vector<int> changedBlocks(const std::vector<unsigned char>& tile)
{
    std::vector<int> blocks;
    for (int block = 0; block < 16; ++block) {
        bool changed = false;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                changed |= tile[std::size_t((block / 4 * 16 + y) * 64 + block % 4 * 16 + x)] != 128;
        if (changed)
            blocks.push_back(block);
    }
    return blocks;
}

TEST(NuvraLossyCodec, CoefficientOrder)
{
    // Byte 0 and 135 belong to block 0, 136 to block 1; byte 2,176 is (u = 15, v = 1) of block 0.
    const struct
    {
        int byte;
        std::vector<int> blocks;
    } cases[] = { { 0, { 0 } }, { 135, { 0 } }, { 136, { 1 } }, { 2175, { 15 } }, { 2176, { 0 } }, { 4095, { 15 } } };
    // The first part of the scan ends at 16 * 136 = 2176. Each block then has 256 - 136 = 120
    // bytes left, so 2175 is the last byte of block 15 in the first part and 4095 its last in the
    // second.
    for (const auto& c : cases) {
        QByteArray coefficients(Tile, '\0');
        coefficients[c.byte] = char(3);
        EXPECT_EQ(changedBlocks(decodeCoefficients(coefficients)), c.blocks) << c.byte;
    }
}

// Where coefficient byte k stands in the tile, from the format's description: the anti-diagonals
// 0..15 of every block (blocks row by row), then the anti-diagonals 16..30 of every block, each
// diagonal from its lowest horizontal frequency to its highest.
std::vector<int> scanPositions()
{
    std::vector<int> positions;
    for (int part = 0; part < 2; ++part)
        for (int block = 0; block < 16; ++block)
            for (int d = part * 16; d <= (part ? 30 : 15); ++d)
                for (int v = 0; v < 16; ++v) {
                    // v runs along the tile's rows and u down its columns. On diagonal 16, v = 0
                    // would need u = 16 and is skipped, so the second part starts at u = 15, v =
                    // 1.
                    const int u = d - v;
                    if (u >= 0 && u < 16)
                        positions.push_back((block / 4 * 16 + u) * 64 + block % 4 * 16 + v);
                }
    return positions;
}

// Random coefficient bytes decode as scipy's inverse transform of the dequantised block,
// truncated and clamped to 0..255; values within 1e-3 of a whole number may go either way.
TEST(NuvraLossyCodec, DecodesAsScipyDoes)
{
    std::mt19937 random(17);
    QByteArray coefficients(Tile, '\0');
    std::vector<float> dequantised(Tile);
    const std::vector<int> positions = scanPositions();
    ASSERT_EQ(positions.size(), std::size_t(Tile));
    for (int k = 0; k < Tile; ++k) {
        const int i = positions[std::size_t(k)];
        // Large low frequencies, small high ones, as real tiles have; the extremes clamp.
        const int span = (i / 64 % 16 + i % 16) < 4 ? 120 : 6;
        const int value = int(random() % unsigned(2 * span + 1)) - span;
        coefficients[k] = char(value);
        // The reference receives coefficients already multiplied by the table and in tile layout,
        // while the codec gets the raw bytes in scan order. An error in either the scan or the
        // table therefore shows up.
        dequantised[std::size_t(i)] = float(value) * float(NuvraLossyCodec::Quantizer(i / 64 % 16, i % 16));
    }
    Nuvra::Test::CodecReference reference;
    const int job = reference.add(QStringLiteral("idct"), {}, asBytes(dequantised));
    ASSERT_TRUE(reference.run()) << reference.error();
    const QByteArray idct = reference.result(job);
    ASSERT_EQ(idct.size(), qsizetype(Tile * sizeof(double)));

    const std::vector<unsigned char> tile = decodeCoefficients(coefficients);
    int compared = 0;
    for (int i = 0; i < Tile; ++i) {
        double v = 0;
        // The result is a plain byte array of doubles; memcpy reads them without relying on
        // alignment.
        std::memcpy(&v, idct.constData() + i * 8, 8);
        const double level = v + 128;
        // Truncation jumps at whole numbers: 99.9999 gives 99 and 100.0001 gives 100, so a tiny
        // difference between the two transforms would change the sample by 1.
        if (std::abs(level - std::round(level)) < 1e-3)
            continue;
        const int expected = level <= 0 ? 0 : level >= 255 ? 255 : int(level);
        EXPECT_EQ(int(tile[std::size_t(i)]), expected) << "sample " << i << " from " << level;
        ++compared;
    }
    // Guards against a test that skips nearly everything. The margin should drop about one sample
    // in 500, far less than the tenth allowed here.
    EXPECT_GT(compared, Tile * 9 / 10);
}

TEST(NuvraLossyCodec, ShortStreamsLeaveTheTile)
{
    int result = 0;
    const QByteArray stream = encodeTile(Lossy, smoothTile<unsigned char>(8), BaseReadWrite::LittleEndian, &result);
    // Taking off 4 bytes removes just the checksum. All coefficients can be inflated by then, yet
    // the tile must stay as it was, so nothing may be written before the stream has proved
    // complete.
    for (qsizetype keep : { qsizetype(0), stream.size() / 2, stream.size() - 4 }) {
        Memory memory(stream.left(keep));
        std::vector<unsigned char> tile(Tile, 9);
        EXPECT_LT(NuvraLossyCodec(&memory.owner).DecodeRow(tile.data(), Tile), Tile) << keep;
        EXPECT_EQ(tile, std::vector<unsigned char>(Tile, 9)) << keep << ": no half-decoded tile";
    }
}

// The block transforms beside scipy's orthonormal DCT-II and its inverse, before any rounding. The
// inverse runs on what a tile of in-range samples stores: scipy's coefficients of the samples,
// divided by the table and rounded (single-precision sums over coefficients far outside that, as
// only damaged data holds, drift further).
TEST(NuvraLossyCodec, TransformsAgreeWithScipy)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> sample(-128.0f, 127.0f);
    std::vector<float> samples(Tile);
    for (float& s : samples)
        s = sample(random);

    Nuvra::Test::CodecReference forwardReference;
    const int forward = forwardReference.add(QStringLiteral("dct"), {}, asBytes(samples));
    ASSERT_TRUE(forwardReference.run()) << forwardReference.error();
    const QByteArray dct = forwardReference.result(forward);
    ASSERT_EQ(dct.size(), qsizetype(Tile * sizeof(double)));

    std::vector<float> coefficients(Tile), dequantised(Tile);
    // Builds what the encoder would store for these samples. `coefficients` goes to our inverse,
    // which multiplies by the table itself, and `dequantised` goes to scipy, which does not know
    // the table.
    for (int i = 0; i < Tile; ++i) {
        double f = 0;
        std::memcpy(&f, dct.constData() + i * 8, 8);
        const double q = NuvraLossyCodec::Quantizer(i / 64 % 16, i % 16);
        coefficients[std::size_t(i)] = float(std::round(f / q));
        dequantised[std::size_t(i)] = float(double(coefficients[std::size_t(i)]) * q);
    }
    Nuvra::Test::CodecReference inverseReference;
    const int inverse = inverseReference.add(QStringLiteral("idct"), {}, asBytes(dequantised));
    ASSERT_TRUE(inverseReference.run()) << inverseReference.error();
    const QByteArray idct = inverseReference.result(inverse);
    ASSERT_EQ(idct.size(), qsizetype(Tile * sizeof(double)));

    Memory memory;
    NuvraLossyCodec codec(&memory.owner);
    // Fills the codec's work area directly, so neither the level shift nor rounding takes part in
    // the comparison.
    std::copy(samples.begin(), samples.end(), codec.WorkMatrix());
    codec.EncodeDCT();
    double worstForward = 0, worstInverse = 0;
    for (int i = 0; i < Tile; ++i) {
        double expected = 0;
        std::memcpy(&expected, dct.constData() + i * 8, 8);
        // EncodeDCT leaves its output divided by the table but not rounded, so the reference has
        // to be divided too.
        expected /= NuvraLossyCodec::Quantizer(i / 64 % 16, i % 16);
        worstForward = std::max(worstForward, std::abs(double(codec.WorkMatrix()[i]) - expected));
    }
    std::copy(coefficients.begin(), coefficients.end(), codec.WorkMatrix());
    codec.DecodeDCT();
    for (int i = 0; i < Tile; ++i) {
        double expected = 0;
        std::memcpy(&expected, idct.constData() + i * 8, 8);
        // No 128 is added here: DecodeDCT gives values around zero, before the shift back to
        // sample levels.
        worstInverse = std::max(worstInverse, std::abs(double(codec.WorkMatrix()[i]) - expected));
    }
    EXPECT_LT(worstForward, 1e-4);
    EXPECT_LT(worstInverse, 1e-4);
}

// A smooth 8-bit tile comes back within what the quantiser takes: per block, the root mean square
// error is at most that of the rounded coefficients (the transform keeps energy), plus the
// truncation of the result to whole numbers.
TEST(NuvraLossyCodec, SmoothTileWithinTheQuantisersError)
{
    const std::vector<unsigned char> tile = smoothTile<unsigned char>(12);
    std::vector<float> shifted(Tile);
    // The codec transforms samples centred on zero, so the reference needs the same shift;
    // otherwise its DC terms, and the rounding error taken from them, would differ.
    for (int i = 0; i < Tile; ++i)
        shifted[std::size_t(i)] = float(tile[std::size_t(i)]) - 128.0f;
    Nuvra::Test::CodecReference reference;
    const int job = reference.add(QStringLiteral("dct"), {}, asBytes(shifted));
    ASSERT_TRUE(reference.run()) << reference.error();
    const QByteArray dct = reference.result(job);
    ASSERT_EQ(dct.size(), qsizetype(Tile * sizeof(double)));

    const std::vector<unsigned char> back = lossyRoundTrip(tile);
    for (int block = 0; block < 16; ++block) {
        double quantiserEnergy = 0, error = 0;
        for (int u = 0; u < 16; ++u)
            for (int v = 0; v < 16; ++v) {
                const int i = (block / 4 * 16 + u) * 64 + block % 4 * 16 + v;
                double f = 0;
                std::memcpy(&f, dct.constData() + i * 8, 8);
                const double q = NuvraLossyCodec::Quantizer(u, v);
                // Rounds halves away from zero and multiplies back, giving the coefficient the
                // decoder sees. The squared distance from f is the energy lost to the quantiser.
                const double kept = q * (f >= 0 ? std::floor(f / q + 0.5) : std::ceil(f / q - 0.5));
                quantiserEnergy += (f - kept) * (f - kept);
                const double d = double(back[std::size_t(i)]) - double(tile[std::size_t(i)]);
                error += d * d;
            }
        // Each block has 256 samples. The transform is orthonormal, so both sums measure the same
        // energy, and cutting to whole numbers moves a sample by less than 1, which adds at most 1
        // to the root mean square.
        EXPECT_LE(std::sqrt(error / 256), std::sqrt(quantiserEnergy / 256) + 1.0) << "block " << block;
    }
}

TEST(NuvraLossyCodec, InstancesRunOnThreadsAtOnce)
{
    const std::vector<float> tile = smoothTile<float>(13);
    int result = 0;
    const QByteArray expected = encodeTile(Lossy, tile, BaseReadWrite::LittleEndian, &result);
    // Sized before the threads start and not resized after, so the references they hold stay
    // valid. Each thread writes its own element and shares just the constant tile, so no lock is
    // needed.
    std::vector<QByteArray> streams(4);
    std::vector<std::thread> threads;
    for (QByteArray& stream : streams)
        threads.emplace_back([&] {
            int size = 0;
            // Repeating the work makes the threads overlap; a single short encode could finish
            // before the next thread starts. Each pass creates its own codec inside encodeTile.
            for (int i = 0; i < 20; ++i)
                stream = encodeTile(Lossy, tile, BaseReadWrite::LittleEndian, &size);
        });
    // Joining comes before the comparison, as the streams may still be written until then.
    for (std::thread& t : threads)
        t.join();
    for (const QByteArray& stream : streams)
        EXPECT_EQ(stream, expected);
}

} // namespace test_nuvratilecodecs
