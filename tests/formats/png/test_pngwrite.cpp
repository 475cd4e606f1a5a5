// PNG writing: files saved from Gray and RGB planes of 8 and 16 bits, with and without Alpha,
// plain and interlaced, pass pngcheck, carry their chunks in the written order and decode to the
// saved samples with an independent decoder; the save options decide pHYs and the profile.

#include "formats/png/filesaveoptionspng.h"
#include "formats/png/pngfilestruct.h"
#include "support/planefixtures.h"
#include "support/pngload.h"
#include "support/pngoracle.h"

#include "cmm/xform/managercmm.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>

#include <zlib.h>

namespace test_pngwrite {

using namespace Nuvra;
using namespace Nuvra::Test;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

// The plane gets an Alpha channel whether or not a test will save it, and Alpha is as random as
// the colours. Mixing it up with a colour, or dropping the wrong sample, therefore changes the
// result.
PixelPlane RandomPlane(ColorSpace space, ChannelType type, int width, int height, unsigned seed)
{
    PixelPlane plane(ChannelSet::standardChannels(space, true), type, SizeT<int>(width, height));
    const PixelFormat format(ChannelSet::standardChannels(space, true), type);
    std::mt19937 random(seed);
    // This counts samples, not bytes: a 3 x 3 RGB plane with Alpha has 36 at either depth.
    const size_t count = size_t(width) * height * format.count();
    // The element type has to match the channel type, because setData is told the layout by the
    // format and the row stride. The casts keep the low bits of each random number, so the full
    // range of values can occur.
    if (type == TypeU16) {
        std::vector<uint16_t> v(count);
        for (auto& e : v)
            e = uint16_t(random());
        setData(plane, plane.rect(), v.data(), unsigned(width * format.pixelSize()), format);
    } else {
        std::vector<uint8_t> v(count);
        for (auto& e : v)
            e = uint8_t(random());
        setData(plane, plane.rect(), v.data(), unsigned(width * format.pixelSize()), format);
    }
    return plane;
}

// The outcome of one save. The bytes are kept after a failure too, so a test can check that a
// refused save wrote nothing.
struct Saved
{
    bool ok = false;
    QByteArray bytes;
    QString error;
};

// Saves through the format's own options into memory. The defaults are the common case: resolution
// written, no metadata, profile used.
Saved Save(const PixelPlane& plane, bool interlaced, bool alphaUsed, bool resolution = true,
    shared_ptr<MetaData> metadata = {}, bool profileUsed = true)
{
    FileFormatPNG format;
    // Alpha and profile are declared present for every plane; the two SetUsed calls below then
    // choose what is kept.
    const BaseCaps present = CapAlpha | CapProfile;
    SaveOptionsPtr options = format.CreateNativeSaveOptions(
        plane.channelSet(FilterColor).colorSpace(), plane.colorChannelType(), plane.size(), present, LostFeatures());
    auto* png = dynamic_cast<FileSaveOptionsPNG*>(options.get());
    png->interlaced = interlaced;
    png->resolution = resolution;
    png->SetUsedAlpha(alphaUsed);
    png->SetUsedProfile(profileUsed);
    png->data = plane;
    png->metadata = metadata;
    Saved saved;
    // The buffer writes directly into saved.bytes. It is declared after saved and so is destroyed
    // first.
    QBuffer device(&saved.bytes);
    device.open(QIODevice::WriteOnly);
    png->targetDevice = &device;
    saved.ok = format.Save(options, nullptr);
    // The error text lives in the format object, so it is fetched before that object goes out of
    // scope.
    saved.error = format.LastError();
    return saved;
}

// The chunk types of a file in order.
std::vector<std::string> ChunkOrder(const QByteArray& file)
{
    std::vector<std::string> types;
    // The walk starts behind the 8-byte signature. Each chunk has 12 bytes besides its data
    // (length, type and CRC), so IHDR with 13 data bytes leads from 8 to 33. The condition keeps
    // the length and type inside the file, and an empty file gives an empty list.
    for (qsizetype at = 8; at + 8 <= file.size();) {
        const uint32_t length = qFromBigEndian<uint32_t>(file.constData() + at);
        types.push_back(file.mid(at + 4, 4).toStdString());
        at += 12 + qsizetype(length);
    }
    return types;
}

void ExpectPngcheckPasses(const QByteArray& bytes, const std::string& name)
{
    const QString pngcheck = QStandardPaths::findExecutable(QStringLiteral("pngcheck"));
    // Without the tool this check passes silently, so a test that depends on it has to skip by
    // itself beforehand.
    if (pngcheck.isEmpty())
        return;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the data, which must be on disk before the other process opens the file.
    file.close();
    QProcess process;
    process.start(pngcheck, { QStringLiteral("-v"), path });
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << name << ": " << process.readAllStandardOutput().toStdString();
}

// Runs 48 planes through three checks: pngcheck judges the file's structure, libpng its samples,
// and LoadPng the way back into a plane.
TEST(PngWrite, PlanesRoundTripThroughPngcheckAndLibpng)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pngcheck")).isEmpty())
        GTEST_SKIP() << "pngcheck is not installed";
    unsigned seed = 11;
    for (ColorSpace space : { CsGray, CsRGB }) {
        for (ChannelType type : { TypeU8, TypeU16 }) {
            for (bool alpha : { false, true }) {
                for (bool interlaced : { false, true }) {
                    // With interlacing, 1x1 leaves six of the seven passes empty and 3x3 leaves
                    // the second and third empty. The 131x70 image has pixels in all of them.
                    for (const auto& size : { SizeT<int>(1, 1), SizeT<int>(3, 3), SizeT<int>(131, 70) }) {
                        const std::string name = "space " + std::to_string(space) + " type " + std::to_string(type)
                            + " alpha " + std::to_string(alpha) + " interlaced " + std::to_string(interlaced) + " size "
                            + std::to_string(size.width) + "x" + std::to_string(size.height);
                        const PixelPlane plane = RandomPlane(space, type, size.width, size.height, seed++);
                        const Saved saved = Save(plane, interlaced, alpha);
                        ASSERT_TRUE(saved.ok) << name << ": " << saved.error.toStdString();
                        ExpectPngcheckPasses(saved.bytes, name);
                        std::vector<std::string> order = ChunkOrder(saved.bytes);
                        // Five leading chunks, at least one IDAT and IEND make seven. The check
                        // also keeps begin() + 5 within the vector.
                        ASSERT_GE(order.size(), 7u) << name;
                        const std::vector<std::string> head(order.begin(), order.begin() + 5);
                        EXPECT_EQ(head, (std::vector<std::string> { "IHDR", "tIME", "tEXt", "pHYs", "iCCP" })) << name;
                        EXPECT_EQ(order.back(), "IEND") << name;
                        // IEND is left out by i + 1. Everything between the leading chunks and
                        // IEND has to be IDAT, as PNG demands that these follow each other without
                        // a break.
                        for (size_t i = 5; i + 1 < order.size(); ++i)
                            EXPECT_EQ(order[i], "IDAT") << name;
                        // Colour adds 2 and alpha adds 4, so RGB with Alpha is 6 and plain grey is
                        // 0.
                        const int colorType = (space == CsRGB ? 2 : 0) | (alpha ? 4 : 0);
                        // IHDR comes first, so its fields have fixed places: 8 bytes of signature,
                        // 8 of length and type and 8 of width and height put the depth at 24, the
                        // colour type at 25 and the interlace method at 28.
                        EXPECT_EQ(int(uint8_t(saved.bytes[25])), colorType) << name;
                        EXPECT_EQ(int(uint8_t(saved.bytes[24])), type == TypeU16 ? 16 : 8) << name;
                        EXPECT_EQ(int(uint8_t(saved.bytes[28])), interlaced ? 1 : 0) << name;

                        const OracleImage oracle = DecodeWithLibpng(saved.bytes);
                        ASSERT_TRUE(oracle.ok) << name;
                        std::vector<uint16_t> expected = PlaneSamples(plane);
                        if (!alpha) {
                            // The file holds the colour samples only.
                            const int c = space == CsRGB ? 3 : 1;
                            std::vector<uint16_t> colour;
                            for (size_t i = 0; i < expected.size(); ++i) {
                                // Alpha is the last of each c + 1 samples. For RGB, c is 3, so
                                // indices 3, 7, 11 and so on are dropped.
                                if (i % (c + 1) != size_t(c))
                                    colour.push_back(expected[i]);
                            }
                            expected.swap(colour);
                        }
                        EXPECT_EQ(oracle.samples, expected) << name;
                        // And our own reader gives the plane back.
                        const PngLoadResult back = LoadPng(saved.bytes);
                        ASSERT_TRUE(back.ok) << name;
                        // Without Alpha in the file the plane's random Alpha is lost, so the whole
                        // planes can be compared only when it was saved.
                        if (alpha) {
                            EXPECT_EQ(PlaneSamples(back.plane), PlaneSamples(plane)) << name;
                        }
                    }
                }
            }
        }
    }
}

// The rows of a file's image data as stored: each row's filter byte, then the filtered bytes.
std::vector<QByteArray> StoredRows(const QByteArray& file, unsigned rowBytes, unsigned height)
{
    // The IDAT chunks are pieces of a single zlib stream, cut at arbitrary places, so they are
    // joined before anything is inflated.
    QByteArray deflated;
    for (qsizetype at = 8; at + 8 <= file.size();) {
        const uint32_t length = qFromBigEndian<uint32_t>(file.constData() + at);
        if (file.mid(at + 4, 4) == "IDAT")
            deflated += file.mid(at + 8, qsizetype(length));
        at += 12 + qsizetype(length);
    }
    // Each row has one filter byte ahead of its data. This size holds for files that are not
    // interlaced, since interlacing stores separate rows for each pass.
    QByteArray inflated(qsizetype(rowBytes + 1) * height, '\0');
    uLongf size = uLongf(inflated.size());
    // A stream that is damaged or too long fails in uncompress, and one that is too short leaves a
    // smaller size. Both return no rows, which the caller notices by the count.
    if (uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
            reinterpret_cast<const Bytef*>(deflated.constData()), uLong(deflated.size()))
            != Z_OK
        || size != uLongf(inflated.size()))
        return {};
    std::vector<QByteArray> rows;
    for (unsigned y = 0; y < height; ++y)
        rows.push_back(inflated.mid(qsizetype(y) * (rowBytes + 1), rowBytes + 1));
    return rows;
}

// The PNG predictor of filter f for byte i of a row below `up` (empty above the first row), from
// the row's own earlier bytes.
int Predictor(int f, const QByteArray& row, const QByteArray& up, qsizetype i, unsigned bpp)
{
    // The left neighbour is the same byte of the previous pixel, bpp bytes back, and counts as
    // zero in the first pixel. The row must already hold unfiltered values there.
    const int a = i >= qsizetype(bpp) ? uint8_t(row[i - bpp]) : 0;
    const int b = up.isEmpty() ? 0 : uint8_t(up[i]);
    const int c = !up.isEmpty() && i >= qsizetype(bpp) ? uint8_t(up[i - bpp]) : 0;
    // Paeth takes the neighbour closest to a + b - c, preferring a, then b, when distances are
    // equal. With a = 50, b = 60 and c = 52, p is 58, the distances are 8, 2 and 6, and b is
    // chosen.
    const int p = a + b - c;
    const int paeth = std::abs(p - a) <= std::abs(p - b) && std::abs(p - a) <= std::abs(p - c) ? a
        : std::abs(p - b) <= std::abs(p - c)                                                   ? b
                                                                                               : c;
    // The average is formed in int, so the sum does not wrap at 256: 200 and 101 give 150. Filter
    // 0 predicts zero.
    return f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : f == 4 ? paeth : 0;
}

// The filter that the least-entropy rule takes for a row below `up`: each of the five (two for
// the first row) applied in turn, the first of equals kept.
int LeastEntropyFilter(const QByteArray& row, const QByteArray& up, unsigned bpp)
{
    // With nothing above, Up would equal None and Paeth would equal Sub. The rule tries just None
    // and Sub there, leaving Average out too.
    const int filters = up.isEmpty() ? 2 : 5;
    int best = 0;
    double bestEntropy = 0;
    for (int f = 0; f < filters; ++f) {
        std::vector<unsigned> counts(256, 0);
        // The difference wraps modulo 256, as the stored byte does: 3 minus 252 is counted as 7.
        for (qsizetype i = 0; i < row.size(); ++i)
            ++counts[uint8_t(uint8_t(row[i]) - Predictor(f, row, up, i, bpp))];
        // The sum is formed in float and in order of byte value. Another type or order could round
        // differently and so change which of two nearly equal filters wins.
        float entropy = 0.0f;
        for (const unsigned count : counts)
            if (count) {
                // The divisor is the row with its filter byte, although that byte is not counted.
                // A row of 150 equal bytes thus has the share 150/151 and an entropy slightly
                // above zero.
                const float share = float(count) / float(row.size() + 1);
                entropy -= share * std::log(share);
            }
        // The strict comparison keeps the lower filter number when two entropies are equal.
        if (f == 0 || entropy < bestEntropy) {
            best = f;
            bestEntropy = entropy;
        }
    }
    return best;
}

// Rows like the row above (uniform planes, bands of uniform tiles, repeated rows) are written
// without trying every filter; the filter of each row is still the one the rule gives it, and the
// file decodes to the plane.
TEST(PngWrite, RowsLikeTheRowAboveTakeTheFilterOfTheRule)
{
    // The value function gives a sample between 0 and 1 for a channel and position. With alpha
    // false the file is saved without Alpha.
    struct Case
    {
        const char* name;
        ColorSpace space;
        ChannelType type;
        bool alpha;
        std::function<double(Channel, int, int)> value;
    };
    const Case cases[] = {
        { "one colour", CsRGB, TypeU8, true, [](Channel c, int, int) { return int(c) * 0.2; } },
        { "black", CsGray, TypeU8, false, [](Channel, int, int) { return 0.0; } },
        // Each sample as much above the one before as the first is above zero: Sub gives one value.
        { "steps of the first sample", CsGray, TypeU8, false,
            [](Channel, int x, int) { return ((x + 1) * 7 % 256) / 255.0; } },
        { "uniform tiles of many values", CsRGB, TypeU16, true,
            [](Channel c, int x, int y) { return ((x / 64) * 13 + (y / 64) * 29 + int(c) * 7) % 64 / 63.0; } },
        { "pairs of random rows", CsRGB, TypeU8, false,
            [](Channel c, int x, int y) { return ((y / 2) * 7919 + x * 104729 + int(c) * 31) % 251 / 250.0; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChannelSet set = ChannelSet::standardChannels(c.space, true);
        // Alpha that will not be saved is set to fully opaque instead of being taken from the
        // case's function.
        const PixelPlane plane = makePlane(set, c.type, 150, 140,
            [&](Channel code, int x, int y) { return code == ChAlpha && !c.alpha ? 1.0 : c.value(code, x, y); });
        const Saved saved = Save(plane, false, c.alpha);
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        // Bytes per pixel as stored in the file, not in the plane: RGB of 8 bits without Alpha has
        // 3, RGB of 16 bits with Alpha has 8.
        const unsigned bpp = unsigned(set.count() - (c.alpha ? 0 : 1)) * (c.type == TypeU16 ? 2 : 1);
        const std::vector<QByteArray> rows = StoredRows(saved.bytes, 150 * bpp, 140);
        ASSERT_EQ(rows.size(), 140u);
        // The rows unfiltered, to give the rule its input.
        QByteArray above;
        int repeated = 0;
        for (unsigned y = 0; y < 140; ++y) {
            QByteArray row = rows[y].mid(1);
            const int filter = uint8_t(rows[y][0]);
            // Undoes the filter in place from left to right, because Predictor reads the bytes
            // already restored. The row above must be the unfiltered one as well, which is why it
            // is replaced only at the end of the loop.
            for (qsizetype i = 0; i < row.size(); ++i)
                row[i] = char(uint8_t(uint8_t(row[i]) + Predictor(filter, row, above, i, bpp)));
            repeated += row == above;
            // The rule is given the restored row, so the choice is worked out independently of the
            // filter found in the file.
            EXPECT_EQ(filter, LeastEntropyFilter(row, above, bpp)) << "row " << y;
            above = row;
        }
        // Guards the test data itself. The paired rows repeat 70 times and the tiles 137 times,
        // changing only at rows 64 and 128. The first row never counts, as nothing is above it.
        EXPECT_GT(repeated, 60);
        const OracleImage oracle = DecodeWithLibpng(saved.bytes);
        ASSERT_TRUE(oracle.ok);
        std::vector<uint16_t> expected = PlaneSamples(plane);
        if (!c.alpha) {
            const int colour = set.count() - 1;
            std::vector<uint16_t> kept;
            for (size_t i = 0; i < expected.size(); ++i)
                if (i % size_t(colour + 1) != size_t(colour))
                    kept.push_back(expected[i]);
            expected.swap(kept);
        }
        EXPECT_EQ(oracle.samples, expected);
    }
}

// Reads the first number of the chunk, the horizontal pixels per metre, which follows the four
// letters of the type. Zero stands for a missing chunk.
uint32_t PhysValue(const QByteArray& file)
{
    const qsizetype at = file.indexOf("pHYs");
    return at < 0 ? 0 : qFromBigEndian<uint32_t>(file.constData() + at + 4);
}

TEST(PngWrite, ResolutionFromMetadataOrSetting)
{
    // PNG stores whole pixels per metre. 300 per inch is 300 / 0.0254 = 11811.02, written as
    // 11811, and 100 per centimetre is 10000. A missing unit or a negative value must give the
    // same result as no metadata at all.
    const struct
    {
        const char* name;
        QVariant x, y, unit;
        bool resolutionOption;
        uint32_t expected; // 0: no pHYs
    } cases[] = {
        { "300 per inch", 300.0, 300.0, 2, true, 11811 },
        { "100 per centimetre", 100.0, 100.0, 3, true, 10000 },
        { "no metadata, default setting", QVariant(), QVariant(), QVariant(), true, 2835 },
        { "resolution option off", 300.0, 300.0, 2, false, 0 },
        { "unit missing", 300.0, 300.0, QVariant(), true, 2835 },
        { "negative resolution", -300.0, 300.0, 2, true, 2835 },
    };
    const PixelPlane plane = RandomPlane(CsRGB, TypeU8, 4, 4, 3);
    for (const auto& c : cases) {
        // New metadata for each case, so that no value of the previous one remains.
        shared_ptr<MetaData> metadata(new MetaData);
        MetaDataSection* std = metadata.ExclusiveData()->rwGetSection("/STD").ExclusiveData();
        // An invalid QVariant in the table means that the entry is not set at all, which differs
        // from setting an empty value.
        if (c.x.isValid())
            std->SetValue("XResolution", c.x);
        if (c.y.isValid())
            std->SetValue("YResolution", c.y);
        if (c.unit.isValid())
            std->SetValue("ResolutionUnit", c.unit);
        const Saved saved = Save(plane, false, true, c.resolutionOption, metadata);
        ASSERT_TRUE(saved.ok) << c.name;
        EXPECT_EQ(PhysValue(saved.bytes), c.expected) << c.name;
    }
}

TEST(PngWrite, ProfileAndAlphaChoices)
{
    // A plane without a profile, or with the profile not kept, is saved with the standard profile.
    PixelPlane plane = RandomPlane(CsRGB, TypeU8, 5, 2, 4);
    // Alpha and profile are both switched off here, though the options declare both as present.
    const Saved unused = Save(plane, false, false, true, {}, false);
    ASSERT_TRUE(unused.ok);
    EXPECT_GE(unused.bytes.indexOf("iCCP"), 0);
    EXPECT_EQ(int(uint8_t(unused.bytes[25])), 2) << "alpha present but not used gives colour type 2";
    // Finding the chunk's name is not enough: the reader must also get a profile out of it.
    const PngLoadResult back = LoadPng(unused.bytes);
    ASSERT_TRUE(back.ok);
    ASSERT_TRUE(back.profile);

    const PixelPlane grey16 = RandomPlane(CsGray, TypeU16, 5, 2, 5);
    // The counterpart with Alpha kept: grey with alpha is colour type 4, at the full 16 bits.
    const Saved grey = Save(grey16, false, true);
    ASSERT_TRUE(grey.ok);
    EXPECT_EQ(int(uint8_t(grey.bytes[25])), 4);
    EXPECT_EQ(int(uint8_t(grey.bytes[24])), 16);

    // A Lab plane is not a PNG: refused, nothing written.
    const PixelPlane lab(ChannelSet::standardChannels(CsLab, false), TypeU8, SizeT<int>(2, 2));
    // The empty buffer shows that the refusal comes before even the file signature is sent to the
    // device.
    const Saved refused = Save(lab, false, true);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.bytes.isEmpty());
}

} // namespace test_pngwrite
