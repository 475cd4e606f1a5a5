// The DNG reader's per-sample maths against numpy (dng_reference.py beside this file): the
// MapPolynomial opcode with its grid and plane selection, the hue/saturation/value map, the
// white-level estimate; the parsing of opcode-list bytes; the blending of the two profile maps.

#include "formats/raw/dng/dngfixtures.h"

#include "formats/raw/dng/hsvmap.h"
#include "formats/raw/sensorcolor.h"

#include <QtCore/QDataStream>
#include <QtCore/QThreadPool>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>

namespace test_dngmaths {

using namespace Nuvra::Test;
using namespace Nuvra::Test::Dng;

// Compares the DNG reader's sample arithmetic with independent results, from a numpy script or
// from a slower path through the same reader. The numpy tests write random samples to the scratch
// folder, run the script through runTool and compare its output with what the reader computed in
// place. The opcode tests build list bytes with OpcodeBytes, parse them with CreateOpcodeList, and
// check the parsed fields, the work budget, the progress steps and the folding into the
// linearisation table. Random seeds are fixed, so a failing sample comes back on the next run with
// the same library.
QString reference()
{
    // The script is looked up in the generator's own folder. A generator path without a slash
    // gives lastIndexOf -1, so left(0) is empty and the bare file name remains.
    return generator().left(generator().lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("dng_reference.py");
}

// Opcode-list bytes, big-endian as the format stores them.
class OpcodeBytes
{
public:
    // QDataStream writes big-endian unless told otherwise, which gives the byte order of the
    // format. Returning the object lets a whole list be chained on one temporary, which lives
    // until bytes() has returned.
    OpcodeBytes& u32(quint32 v)
    {
        m_stream << v;
        return *this;
    }
    // A double goes out as eight bytes, the stream's default floating-point precision.
    OpcodeBytes& f64(double v)
    {
        m_stream << v;
        return *this;
    }
    // Writes a 16-byte header of id, version, flags and parameter size, then the parameters. The
    // size is taken from the array, so a test that needs a header that lies about its size writes
    // the words with u32 instead.
    OpcodeBytes& opcode(quint32 id, quint32 version, const QByteArray& parameters)
    {
        u32(id).u32(version).u32(0).u32(quint32(parameters.size()));
        // writeRawData adds nothing of its own. Streaming the QByteArray with << would put another
        // length word before the bytes and shift every parameter.
        m_stream.writeRawData(parameters.constData(), int(parameters.size()));
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }

private:
    // Must stay declared before m_stream, which takes its address when the members are initialised
    // in declaration order.
    QByteArray m_bytes;
    QDataStream m_stream { &m_bytes, QIODevice::WriteOnly };
};

// Lays out the parameters of a MapPolynomial: the fields, the degree, then the coefficients. At
// least one coefficient is needed, because the degree is the count less one and an empty list
// would wrap to 0xFFFFFFFF. Eight fields and two coefficients take 32 + 4 + 16 = 52 bytes.
QByteArray polynomial(std::initializer_list<quint32> fields, std::initializer_list<double> coefficients)
{
    OpcodeBytes p;
    for (quint32 f : fields)
        p.u32(f);
    p.u32(quint32(coefficients.size() - 1));
    for (double c : coefficients)
        p.f64(c);
    return p.bytes();
}

TEST(DngOpcodeList, ParsesOnlyWhatItCanApply)
{
    // The fields are top, left, bottom, right, first plane, plane count, row pitch and column
    // pitch, in that order.
    const QByteArray area = polynomial({ 1, 2, 30, 40, 0, 3, 1, 1 }, { 0.0, 1.0 });
    const QByteArray nanCoefficient = polynomial({ 0, 0, 8, 8, 0, 1, 1, 1 }, { 0.5, std::nan(""), 2.0 });
    struct Case
    {
        const char* name;
        QByteArray bytes;
        size_t kept;
    };
    // The kept counts show where parsing stops and where it only skips. An opcode with another id,
    // a newer version or a zero pitch is passed over and the next one is still read, while bytes
    // that run out end the list and keep what came before. In CutInsideTheThird the last opcode
    // has 30 bytes, fewer than the 32 its eight fields need. DegreeBeyondTheBytes is written word
    // by word: 36 bytes of parameters follow, yet the degree asks for more than four billion
    // coefficients.
    const Case cases[] = {
        { "EmptyList", OpcodeBytes().u32(0).bytes(), 0 },
        { "NoBytes", QByteArray(), 0 },
        { "OneMapPolynomial", OpcodeBytes().u32(1).opcode(8, 0x01030000, area).bytes(), 1 },
        { "NewerVersionSkipped", OpcodeBytes().u32(1).opcode(8, 0x01040001, area).bytes(), 0 },
        { "OtherIdsSkipped",
            OpcodeBytes()
                .u32(4)
                .opcode(1, 0x01030000, QByteArray(12, 'x'))
                .opcode(9, 0x01030000, QByteArray(3, 'y'))
                .opcode(14, 0x01030000, QByteArray())
                .opcode(8, 0x01030000, area)
                .bytes(),
            1 },
        { "CountBeyondTheBytes", OpcodeBytes().u32(3).opcode(8, 0x01030000, area).opcode(8, 0x01030000, area).bytes(),
            2 },
        { "CutInsideTheThird",
            OpcodeBytes()
                .u32(3)
                .opcode(8, 0x01030000, area)
                .opcode(8, 0x01030000, area)
                .opcode(8, 0x01030000, area.left(30))
                .bytes(),
            2 },
        { "SkipPastTheEnd",
            OpcodeBytes().u32(2).opcode(8, 0x01030000, area).u32(5).u32(0x01030000).u32(0).u32(1000).bytes(), 1 },
        { "ZeroPitchDropped",
            OpcodeBytes()
                .u32(2)
                .opcode(8, 0x01030000, polynomial({ 0, 0, 8, 8, 0, 1, 0, 1 }, { 1.0 }))
                .opcode(8, 0x01030000, area)
                .bytes(),
            1 },
        { "DegreeBeyondTheBytes",
            OpcodeBytes()
                .u32(1)
                .u32(8)
                .u32(0x01030000)
                .u32(0)
                .u32(40)
                .u32(0)
                .u32(0)
                .u32(8)
                .u32(8)
                .u32(0)
                .u32(1)
                .u32(1)
                .u32(1)
                .u32(0xFFFFFFF0)
                .bytes(),
            0 },
        { "NotANumberStoredAsZero", OpcodeBytes().u32(1).opcode(8, 0x01030000, nanCoefficient).bytes(), 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OpcodeList list = CreateOpcodeList(c.bytes, false);
        EXPECT_EQ(list.size(), c.kept);
    }
    // The counts above do not show what was stored, so one opcode is parsed again and its fields
    // are read back, this time with the four-colour flag set.
    const OpcodeList list = CreateOpcodeList(OpcodeBytes().u32(1).opcode(8, 0x01030000, area).bytes(), true);
    // Fatal on purpose, since front() on an empty list is undefined.
    ASSERT_EQ(list.size(), 1u);
    const auto* op = dynamic_cast<const MapPolynomial*>(list.front().data.get());
    ASSERT_NE(op, nullptr);
    // The bytes hold top, left, bottom, right as 1, 2, 30, 40. RectT takes left, top, right,
    // bottom, so the same area reads 2, 1, 40, 30.
    EXPECT_EQ(op->area, Nuvra::Detail::RectT<int>(2, 1, 40, 30));
    EXPECT_EQ(op->planes, 3u);
    EXPECT_TRUE(op->fourColorOrder);
    const OpcodeList withNan
        = CreateOpcodeList(OpcodeBytes().u32(1).opcode(8, 0x01030000, nanCoefficient).bytes(), false);
    const auto* nanOp = dynamic_cast<const MapPolynomial*>(withNan.front().data.get());
    ASSERT_NE(nanOp, nullptr);
    // The coefficient that was not a number becomes 0 and keeps its place, so 2.0 is still the
    // factor of the square. A NaN left in the list would fail this comparison, as it equals
    // nothing.
    EXPECT_EQ(nanOp->coefficients, (std::vector<double> { 0.5, 0.0, 2.0 }));
}

// One channel of a plane mapped by one opcode against numpy over the same samples.
TEST(DngMapPolynomial, MatchesNumpy)
{
    // One opcode and the plane it runs on. For integer samples scale is the value that stands for
    // 1.0, and a floating plane is compared with a scale of 1.
    struct Case
    {
        const char* name;
        bool floating;
        unsigned scale;
        Nuvra::Detail::RectT<int> area;
        unsigned rowPitch, colPitch;
        std::vector<double> coefficients;
    };
    // Larger than the 130 x 70 plane, so these cases also rely on the area being cut to the
    // picture.
    const Nuvra::Detail::RectT<int> all(0, 0, 1000, 1000);
    const Case cases[] = {
        { "HalfOf12Bit", false, 4095, all, 1, 1, { 0.0, 0.5 } },
        { "GainClippedAtWhite", false, 4095, all, 1, 1, { 0.0, 1.1 } },
        { "NegativeConstant", false, 4095, all, 1, 1, { -0.1 } },
        { "CubicOn16Bit", false, 65535, all, 1, 1, { 0.01, 0.8, 0.3, -0.1 } },
        { "IdentityWithWhite10000", false, 10000, all, 1, 1, { 0.0, 1.0 } },
        { "ZeroScale", false, 0, all, 1, 1, { 0.0, 1.0 } },
        { "FloatAffine", true, 1, all, 1, 1, { 0.1, 0.5 } },
        { "FloatAboveOne", true, 1, all, 1, 1, { 1.2 } },
        { "FloatBelowZeroKept", true, 1, all, 1, 1, { -0.2, 1.0 } },
        { "GridOddRowsEvenColumns", true, 1, Nuvra::Detail::RectT<int>(0, 1, 130, 70), 2, 2, { 0.0, 0.5 } },
        { "GridAnchoredInsideTiles", false, 4095, Nuvra::Detail::RectT<int>(3, 5, 100, 66), 3, 5, { 0.0, 0.5 } },
        { "AreaPastThePlane", false, 4095, Nuvra::Detail::RectT<int>(70, 60, 5000, 5000), 1, 1, { 0.0, 0.25 } },
    };
    // Neither side is a multiple of the 64-element tile. The plane has three tile columns and two
    // tile rows, the last column 2 elements wide and the last row 6 high.
    const int w = 130, h = 70;
    // One generator runs through all the cases, so a case inserted in the middle changes the
    // samples of those after it.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelPlane plane(ChannelSet { ChRed }, c.floating ? TypeFloat : TypeU16, SizeT<int>(w, h));
        // The file for the script starts with a text line of height and width, here 70 130, and
        // the raw samples follow directly.
        QByteArray input = QByteArray::number(h) + ' ' + QByteArray::number(w) + '\n';
        std::vector<float> fvalues(size_t(w * h));
        std::vector<std::uint16_t> uvalues(size_t(w * h));
        for (size_t i = 0; i < fvalues.size(); ++i) {
            fvalues[i] = std::uniform_real_distribution<float>(-0.1f, 1.1f)(random);
            // Both kinds of sample are drawn whichever one the case uses. The maximum with 1 gives
            // the ZeroScale case samples of 0 and 1 instead of zeros alone.
            uvalues[i] = std::uint16_t(std::uniform_int_distribution<int>(0, int(std::max(c.scale, 1u)))(random));
        }
        // A uniform tile must come out as the element pass would leave it.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                fvalues[size_t(y * w + x)] = 0.25f;
                uvalues[size_t(y * w + x)] = 1000;
            }
        if (c.floating) {
            setData(plane, plane.rect(), fvalues.data(), unsigned(w * 4), PixelFormat(ChannelSet { ChRed }, TypeFloat));
            input.append(reinterpret_cast<const char*>(fvalues.data()), qsizetype(fvalues.size() * 4));
        } else {
            setData(plane, plane.rect(), uvalues.data(), unsigned(w * 2), PixelFormat(ChannelSet { ChRed }, TypeU16));
            input.append(reinterpret_cast<const char*>(uvalues.data()), qsizetype(uvalues.size() * 2));
        }
        // Has to run after the samples are set and before Apply, so that the flat block at the top
        // left can be recognised as a uniform tile and take that path.
        CheckMonotone(plane);
        MapPolynomial op;
        op.area = c.area;
        op.plane = 0;
        op.planes = 1;
        op.rowPitch = c.rowPitch;
        op.colPitch = c.colPitch;
        op.coefficients = c.coefficients;
        // The plane is changed in place. The script therefore gets the samples saved in input
        // beforehand, not the plane.
        op.Apply(plane, static_cast<unsigned short>(c.scale));

        const QString in = scratch().filePath(QString::fromLatin1(c.name) + ".in"), out = in + ".out";
        ASSERT_TRUE(writeFile(in, input));
        QStringList arguments { reference(), "poly", in, out, c.floating ? "f32" : "u16",
            QString::number(c.floating ? 1 : c.scale), QString::number(c.area.top), QString::number(c.area.left),
            QString::number(c.area.bottom), QString::number(c.area.right), QString::number(c.rowPitch),
            QString::number(c.colPitch) };
        // Seventeen significant digits bring a double back exactly, so the script computes with
        // the same coefficients as the opcode.
        for (double k : c.coefficients)
            arguments << QString::number(k, 'g', 17);
        const ToolRun run = runTool(python(), arguments);
        ASSERT_TRUE(run.ok) << run.err.toStdString();
        const QByteArray expected = readFile(out);
        // The result has a text line of its own before the samples. The search stops at the first
        // line break, so bytes of the same value among the samples do no harm.
        const char* data = expected.constData() + expected.indexOf('\n') + 1;
        const auto got = channels(plane);
        int mismatches = 0;
        for (int i = 0; i < w * h; ++i) {
            // A double holds any float or 16-bit integer exactly, so one exact comparison serves
            // both sample types.
            double want;
            if (c.floating) {
                float f;
                // The samples start wherever the text line ends, which need not be a multiple of
                // four, so they are copied out and not read through a cast pointer.
                memcpy(&f, data + 4 * i, 4);
                want = f;
            } else {
                std::uint16_t u;
                memcpy(&u, data + 2 * i, 2);
                want = u;
            }
            // The count goes up at each mismatch, but only the first three are printed. The check
            // after the loop still reports the total.
            if (got[0][size_t(i)] != want && ++mismatches < 4)
                ADD_FAILURE() << "element " << i % w << "," << i / w << ": " << got[0][size_t(i)] << " vs " << want;
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(DngMapPolynomial, PlanesSelectColourChannels)
{
    struct Case
    {
        const char* name;
        bool fourColour;
        unsigned plane, planes;
        std::vector<Channel> mapped;
    };
    // The second sample of a four-colour file is magenta and the third is cyan, although the
    // channel set lists cyan first. The huge counts guard the sum of plane and planes: 1 +
    // 0xFFFFFFFF wraps to 0 in 32 bits, and an end computed that way would map nothing instead of
    // green and blue.
    const Case cases[] = {
        { "GreenAndBlue", false, 1, 2, { ChGreen, ChBlue } },
        { "PastTheColours", false, 3, 1, {} },
        { "NoPlanes", false, 0, 0, {} },
        { "AllFour", true, 0, 4, { ChGreen, ChCyan, ChMagenta, ChYellow } },
        { "SampleOneIsMagenta", true, 1, 1, { ChMagenta } },
        { "SampleTwoIsCyan", true, 2, 1, { ChCyan } },
        { "CountClaimsEveryPlane", false, 1, 0xFFFFFFFFu, { ChGreen, ChBlue } },
        { "FourColourCountClaimsEveryPlane", true, 3, 0xFFFFFFFFu, { ChYellow } },
        { "FirstPlanePastTheRange", false, 0xFFFFFFFFu, 0xFFFFFFFFu, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sets carry alpha, which no case lists as mapped, so it has to come out unchanged
        // even when the count claims every plane.
        const ChannelSet set = c.fourColour ? ChannelSet { ChGreen, ChCyan, ChMagenta, ChYellow, ChAlpha }
                                            : ChannelSet::standardChannels(CsRGB, true);
        PixelPlane plane(set, TypeFloat, SizeT<int>(8, 8));
        const float half = 0.5f;
        for (Channel ch : set)
            plane.channelWriteOnly(ch)->fillRect(plane.rect(), &half);
        MapPolynomial op;
        op.area = plane.rect();
        op.plane = c.plane;
        op.planes = c.planes;
        op.coefficients = { 0.0, 0.5 };
        op.fourColorOrder = c.fourColour;
        op.Apply(plane, 65535);
        for (Channel ch : set) {
            float v;
            getData(plane, Nuvra::Detail::RectT<int>(3, 3, 4, 4), &v, 4, PixelFormat(ChannelSet { ch }, TypeFloat));
            // A mapped channel goes from 0.5 to 0.5 * 0.5 = 0.25. Both values are exact in binary,
            // so they can be compared with ==.
            const bool mapped = std::find(c.mapped.begin(), c.mapped.end(), ch) != c.mapped.end();
            EXPECT_EQ(v, mapped ? 0.25f : 0.5f) << "channel " << int(ch);
        }
    }
}

// The table of a 16-bit map holds what the sum gives for every sample up to the scale; samples
// above it are still summed.
TEST(DngMapPolynomial, TableGivesTheSumForEverySample)
{
    const struct
    {
        const char* name;
        unsigned scale;
        std::vector<double> coefficients;
    } cases[] = {
        { "IdentityOf12Bit", 4095, { 0.0, 1.0 } },
        { "GainClippedAtWhite", 4095, { 0.0, 1.1 } },
        { "NegativeConstant", 16383, { -0.1 } },
        { "DegreeEight", 65535, { 0.01, 0.9, 0.3, -0.2, 0.05, -0.01, 0.002, 0.001, -0.0005 } },
        { "ScaleOne", 1, { 0.2, 0.7 } },
        { "NoCoefficients", 1000, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same polynomial twice. The third argument asks for the table, and the object without
        // it serves as the reference.
        const ProcessingMapPolynomial<TypeU16> summed(&c.coefficients, double(c.scale));
        const ProcessingMapPolynomial<TypeU16> tabulated(&c.coefficients, double(c.scale), true);
        int mismatches = 0;
        // The counter is wider than a sample because a 16-bit one would wrap from 65535 to 0 and
        // the loop would not end. Running to 65535 also covers samples above the scale, such as
        // 4096 and up for a scale of 4095.
        for (unsigned v = 0; v <= 65535; ++v)
            if (tabulated.Map(static_cast<unsigned short>(v)) != summed.Map(static_cast<unsigned short>(v))
                && ++mismatches < 4)
                ADD_FAILURE() << "sample " << v;
        EXPECT_EQ(mismatches, 0);
    }
}

// A run of elements maps each as Map does, to the bit: the float runs compute eight elements side
// by side, for runs of any length up to a tile's row and values of every kind.
TEST(DngMapPolynomial, RunsMapAsSingleElementsDo)
{
    const std::vector<std::vector<double>> polynomials = {
        {},
        { 0.3 },
        { 0.1, 0.5 },
        { -0.2, 1.0 },
        { 0.01, 0.9, 0.3, -0.2, 0.05, -0.01, 0.002, 0.001, -0.0005 },
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Values where a side-by-side version could part from the single one: both zeros, the float
    // just above 1, NaN, the infinities, a subnormal and a value near the largest float.
    const float specials[] = { 0.0f, -0.0f, 1.0f, 1.0000001f, -1.5f, 7.0f, nan, inf, -inf, 1e-40f, 3e38f };
    std::mt19937 random(5);
    for (size_t p = 0; p < polynomials.size(); ++p) {
        SCOPED_TRACE(testing::Message() << "polynomial " << p);
        // With groups of eight, 1 and 7 are remainders only, 8 is one full group, 13 is a group
        // and 5 left over, 63 leaves 7 over, and 64 is a full tile row.
        for (int count : { 1, 7, 8, 13, 63, 64 }) {
            std::vector<float> values(static_cast<size_t>(count));
            // Every third element is a special value, and the polynomial's index shifts which one
            // comes first. A run of 64 has 22 such places and so meets each of the 11 values
            // twice, while a run of 1 sees just one.
            for (size_t i = 0; i < values.size(); ++i)
                values[i] = i % 3 == 0 ? specials[(i / 3 + p) % std::size(specials)]
                                       : std::uniform_real_distribution<float>(-0.5f, 1.5f)(random);
            const ProcessingMapPolynomial<TypeFloat> f(&polynomials[p], 1.0);
            const ProcessingMapPolynomial<TypeFloat> scaled(&polynomials[p], 3.0);
            for (const auto* map : { &f, &scaled }) {
                // MapRun overwrites its input, so it works on a copy and values stays available
                // for Map.
                std::vector<float> run = values;
                map->MapRun(run.data(), count);
                for (int i = 0; i < count; ++i) {
                    const float single = map->Map(values[size_t(i)]);
                    // Compared as bytes because == would fail on two equal NaNs and would accept
                    // -0 for 0.
                    EXPECT_EQ(std::memcmp(&run[size_t(i)], &single, sizeof(float)), 0)
                        << "element " << i << " of " << count << ": " << values[size_t(i)] << " -> " << run[size_t(i)]
                        << " vs " << single;
                }
            }
            std::vector<std::uint16_t> samples(static_cast<size_t>(count));
            for (auto& s : samples)
                s = std::uint16_t(random());
            // The samples span all 16 bits while the scale is 4095, so a run mixes samples the
            // table covers with samples that are summed.
            const ProcessingMapPolynomial<TypeU16> u(&polynomials[p], 4095.0, true);
            std::vector<std::uint16_t> run = samples;
            u.MapRun(run.data(), count);
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(run[size_t(i)], u.Map(samples[size_t(i)])) << "sample " << samples[size_t(i)];
        }
    }
}

// The work of a file's opcode lists against the budget, on a 256 x 192 plane of 12 whole tiles:
// an opcode over the whole picture and one plane is one pass, and MaxOpcodeWorkPerPixel passes are
// the most the lists may ask for. Every tile an opcode touches counts whole, however few of its
// elements the opcode's grid maps; planes count only when they name a channel that is mapped.
TEST(DngOpcodeWork, ListsBeyondTheBudgetAreRefused)
{
    constexpr int Passes = int(MaxOpcodeWorkPerPixel);
    // Top, left, bottom, right, plane, planes, row pitch, column pitch.
    using Fields = std::array<quint32, 8>;
    // The plane is 4 by 3 tiles, so this opcode costs 12 tiles for one plane, which is exactly one
    // pass.
    const Fields whole { 0, 0, 192, 256, 0, 1, 1, 1 };
    const Fields threePlanes { 0, 0, 192, 256, 0, 3, 1, 1 };
    const Fields alpha { 0, 0, 192, 256, 3, 1, 1, 1 };
    // Starts on the row and column just past the last ones, so it touches no tile and costs
    // nothing however often it is repeated.
    const Fields outside { 192, 256, 400, 500, 0, 3, 1, 1 };
    // Only 2 by 2 elements, but they lie across the tile border at 64 in both directions and so
    // touch four of the 12 tiles. Three of these opcodes make one pass.
    const Fields fourTiles { 63, 63, 65, 65, 0, 1, 1, 1 }; // a third of the picture's tiles
    // Pitches of 64 pick one element in each tile, 12 in all, and the cost is still that of the
    // whole plane.
    const Fields sparseGrid { 0, 0, 192, 256, 0, 1, 64, 64 };
    // The counts are derived from Passes, so they follow a change of the budget.
    // SpreadOverTheLists needs an even budget: 100 gives 50 + 50 + 1 = 101, one too many, but 101
    // would give 101 and stay within it. The three-plane cases work for any budget, as Passes / 3
    // rounds down and one more opcode goes past it.
    const struct
    {
        const char* name;
        ChannelType type;
        Fields fields;
        int counts[3]; // opcodes in lists 1, 2 and 3
        bool refused;
    } cases[] = {
        { "NoOpcodes", TypeU16, whole, { 0, 0, 0 }, false },
        { "AtTheBudget", TypeU16, whole, { Passes, 0, 0 }, false },
        { "OnePassBeyond", TypeU16, whole, { Passes + 1, 0, 0 }, true },
        { "SpreadOverTheLists", TypeU16, whole, { Passes / 2, Passes / 2, 1 }, true },
        { "ThreePlanesWithin", TypeFloat, threePlanes, { Passes / 3, 0, 0 }, false },
        { "ThreePlanesBeyond", TypeFloat, threePlanes, { 0, 0, Passes / 3 + 1 }, true },
        { "AlphaIsNoPlane", TypeU16, alpha, { 2 * Passes, 0, 0 }, false },
        { "AreaOutsideThePicture", TypeU16, outside, { 2 * Passes, 0, 0 }, false },
        { "SmallAreaWithinItsTiles", TypeU16, fourTiles, { 3 * Passes, 0, 0 }, false },
        { "SmallAreaCountsItsTiles", TypeU16, fourTiles, { 3 * Passes + 1, 0, 0 }, true },
        { "SparseGridCountsEveryTile", TypeU16, sparseGrid, { Passes + 1, 0, 0 }, true },
        { "EightBitPlaneMapsNothing", TypeU8, whole, { 2 * Passes, 0, 0 }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpcodeList lists[3];
        for (int l = 0; l < 3; ++l) {
            OpcodeBytes parameters;
            for (quint32 f : c.fields)
                parameters.u32(f);
            // Degree 1 with coefficients 0 and 1, the identity. What the opcode would do to the
            // samples plays no part in this test, which only counts work.
            parameters.u32(1).f64(0.0).f64(1.0);
            OpcodeBytes bytes;
            bytes.u32(quint32(c.counts[l]));
            for (int i = 0; i < c.counts[l]; ++i)
                bytes.opcode(8, 0x01030000, parameters.bytes());
            lists[l] = CreateOpcodeList(bytes.bytes(), false);
            // Makes sure the parser dropped nothing, since a shorter list would cost less than the
            // case intends.
            ASSERT_EQ(lists[l].size(), size_t(c.counts[l]));
        }
        const PixelPlane plane(ChannelSet::standardChannels(CsRGB, true), c.type, SizeT<int>(256, 192));
        bool refused = false;
        try {
            // All three lists go in together because the budget is shared between them. The plane
            // is const, so checking cannot change a sample.
            CheckOpcodeWork({ &lists[0], &lists[1], &lists[2] }, plane);
        } catch (const FileFormatError& error) {
            refused = true;
            EXPECT_EQ(error.message(), QStringLiteral("Damaged file!"));
        }
        EXPECT_EQ(refused, c.refused);
    }
}

// A file whose lists ask a pass too much is refused when its first list would start: the plane
// the first list would map comes back as it was. Each repeat of the lists on the 64 x 48 picture
// (one tile) maps one plane in list 1 and three in list 3.
TEST(DngOpcodeWork, RefusedBeforeAnyPassRuns)
{
    // One repeat costs four whole tiles, one plane in list 1 and three in list 3, although the
    // picture fills only 48 of the tile's 64 rows. The division rounds down, so one repeat more is
    // sure to pass the budget.
    const unsigned long long repeatsInBudget = MaxOpcodeWorkPerPixel * 64 * 48 / (4 * TileElements);
    const QString path = makeDng(QStringLiteral("opcodework"),
        { "--opcode1", "0,0,48,64,0,1,1,1,0.1,0.5", "--opcode3", "0,0,48,64,0,3,1,1,0,1", "--opcode-repeat",
            QString::number(repeatsInBudget + 1) });
    ASSERT_FALSE(path.isEmpty());
    OpenRecord r = openRecord(path);
    ASSERT_TRUE(r.read);
    PixelPlane plane(ChannelSet::standardChannels(CsRGB, true), TypeU16, SizeT<int>(64, 48));
    const std::uint16_t sample = 1000;
    for (Channel c : plane.channelSet(FilterAll))
        plane.channelWriteOnly(c)->fillRect(plane.rect(), &sample);
    // List 1 alone holds a quarter of the work and would fit. The exception therefore shows that
    // the other lists are counted before the first one starts.
    EXPECT_THROW(r.dng->ApplyOpcodes(r.dng->opcodeList1, plane), FileFormatError);
    for (Channel c : plane.channelSet(FilterColor)) {
        std::uint16_t value = 0;
        // Still uniform and still 1000. A single pass of the first list's polynomial, 0.1 + 0.5x,
        // would have changed the value.
        EXPECT_TRUE(plane.channelReadOnly(c)->isMonotone(&value));
        EXPECT_EQ(value, sample) << "channel " << int(c);
    }
    // The same file through the normal load must end in the ordinary error and not in an escaped
    // exception.
    const LoadResult load = loadDng(path);
    EXPECT_FALSE(load.ok);
    EXPECT_EQ(load.error, QStringLiteral("Damaged file!"));
}

// A progress record that notes the fraction each time a step is counted, from whichever thread.
class RecordingProgress : public ProgressData
{
public:
    void addDone() override
    {
        // The base class counts first, so the fraction recorded next already includes this step.
        ProgressData::addDone();
        record();
    }
    void addDone(int n) override
    {
        ProgressData::addDone(n);
        record();
    }
    // Returns a copy made under the lock, so the caller can walk through it without holding the
    // lock.
    std::vector<double> fractions() const
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_fractions;
    }

private:
    void record()
    {
        // The lock covers reading the fraction as well as storing it. Were it read outside, one
        // thread could store a larger value before another stored its smaller one, and the rising
        // order the test checks would be lost.
        const std::lock_guard<std::mutex> lock(m_lock);
        m_fractions.push_back(fraction());
    }
    // Mutable so that the const fractions() can lock it.
    mutable std::mutex m_lock;
    std::vector<double> m_fractions;
};

// The progress of an opcode list moves through the step its caller gave it, opcode by opcode and
// band by band, and ends at that step's end: a list that fills the budget on a 64 x 512 picture
// (eight tile rows, four bands) counts every band of every plane, rising from 0.2 to 0.7.
TEST(DngOpcodeWork, ProgressMovesThroughTheListsStep)
{
    constexpr double Start = 0.2, Share = 0.5;
    using Fields = std::array<quint32, 8>; // top, left, bottom, right, plane, planes, row and column pitch
    // A band here is two tile rows, or 128 rows, and each opcode counts one step per band and
    // plane. In the second case three opcodes cover one band of one plane, two cover four bands of
    // three planes, and the last, from row 500 and cut at 512, touches one band: 3 + 24 + 1 = 28.
    const struct
    {
        const char* name;
        std::vector<std::pair<Fields, int>> opcodes; // fields, repeats
        size_t steps;
    } cases[] = {
        { "a list that fills the budget", { { { 0, 0, 512, 64, 0, 3, 1, 1 }, int(MaxOpcodeWorkPerPixel / 3) } },
            size_t(MaxOpcodeWorkPerPixel / 3) * 3 * 4 },
        { "opcodes of unequal areas",
            { { { 0, 0, 128, 64, 0, 1, 1, 1 }, 3 }, { { 0, 0, 512, 64, 0, 3, 1, 1 }, 2 },
                { { 500, 0, 600, 64, 1, 1, 1, 1 }, 1 } },
            3 * 1 + 2 * 3 * 4 + 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpcodeBytes bytes;
        int count = 0;
        for (const auto& op : c.opcodes)
            count += op.second;
        bytes.u32(quint32(count));
        for (const auto& [fields, repeats] : c.opcodes) {
            OpcodeBytes parameters;
            for (quint32 f : fields)
                parameters.u32(f);
            parameters.u32(1).f64(0.01).f64(0.98);
            for (int i = 0; i < repeats; ++i)
                bytes.opcode(8, 0x01030000, parameters.bytes());
        }
        const OpcodeList list = CreateOpcodeList(bytes.bytes(), false);
        ASSERT_EQ(list.size(), size_t(count));
        PixelPlane plane(ChannelSet::standardChannels(CsRGB, true), TypeU16, SizeT<int>(64, 512));
        const std::uint16_t sample = 30000;
        for (Channel ch : plane.channelSet(FilterColor))
            plane.channelWriteOnly(ch)->fillRect(plane.rect(), &sample);

        // One finished step with a share of 0.2 puts the fraction at 0.2 before the list starts.
        // The share set next is the span from 0.2 to 0.7 that the list has to fill.
        RecordingProgress progress;
        progress.setShare(Start);
        progress.setEstimate(1);
        progress.addDone();
        progress.setShare(Share);
        ApplyOpcodeList(list, plane, 65535, &progress);
        const std::vector<double> f = progress.fractions();
        // The extra entry is the step counted before the list ran, which is also why the loop
        // below starts at 1.
        ASSERT_EQ(f.size(), 1 + c.steps) << "a step per band of each plane of each opcode";
        for (size_t i = 1; i < f.size(); ++i) {
            ASSERT_GE(f[i], f[i - 1]) << "step " << i;
            ASSERT_GT(f[i], Start) << "step " << i;
            ASSERT_LE(f[i], Start + Share + 1e-9) << "step " << i;
        }
        EXPECT_NEAR(f.back(), Start + Share, 1e-9);
        // The steps after the list start where its step ends.
        progress.setShare(1.0);
        // A share of 1.0 here means all that is left, 0.3. One step of two then gives 0.7 + 0.15 =
        // 0.85.
        progress.setEstimate(2);
        progress.addDone();
        EXPECT_NEAR(progress.fraction(), Start + Share + (1.0 - Start - Share) / 2, 1e-9);
    }
}

// Opcodes of list 2 that map every sample by its value are folded into the linearisation's table;
// the samples must come out as linearising and then running the list over the plane leaves them,
// bit for bit, whichever of the list's opcodes fold and whichever run after.
TEST(DngOpcodeFolding, SamplesComeOutAsTheStepsOneAfterTheOtherLeaveThem)
{
    struct Case
    {
        const char* name;
        QStringList options;
        bool reduced;
        int folded; // -1: not looked at (float samples are linearised without a table)
    };
    // The case's options are appended after these, so a case can repeat --bits, --width or
    // --content with its own value.
    const QStringList picture { "--width", "128", "--height", "96", "--bits", "12", "--content", "noise" };
    const QString whole = QStringLiteral("0,0,96,128,");
    // The folded count shows where folding stops. An opcode over part of the picture or with a
    // pitch depends on position, so it and everything after it run as passes.
    // PartOfThePictureFirst thus folds none, although its second opcode alone would qualify. At 16
    // bits a table would need 65536 entries for a picture of 128 * 96 = 12288 elements, and
    // nothing is folded. ReducedRead has an area of half the file's sides, the size of the plane
    // it reads.
    const Case cases[] = {
        { "PolynomialPerColour",
            { "--opcode2", whole + "0,1,1,1,0.002,0.97,0.02,-0.004", "--opcode2", whole + "1,1,1,1,0,1.1", "--opcode2",
                whole + "2,1,1,1,0.01,0.9,0,0,0.05" },
            false, 3 },
        { "NegativeAndClippedResults", { "--opcode2", whole + "0,3,1,1,-0.3,2.5" }, false, 1 },
        { "AreaBeyondThePicture", { "--opcode2", "0,0,100000,100000,0,3,1,1,0.1,0.8" }, false, 1 },
        { "PlanesBeyondTheColours", { "--opcode2", whole + "1,9,1,1,0,0.5" }, false, 1 },
        { "PartOfThePictureFirst", { "--opcode2", "0,0,40,128,0,3,1,1,0,0.5", "--opcode2", whole + "0,3,1,1,0.2,0.7" },
            false, 0 },
        { "PitchAfterWhole", { "--opcode2", whole + "0,3,1,1,0,1.2", "--opcode2", whole + "0,3,2,3,0.1,0.5" }, false,
            1 },
        { "BlackLevels", { "--black", "200", "--black-deltas", "--opcode2", whole + "0,3,1,1,0.05,0.9,0.1" }, false,
            1 },
        { "FlatTiles", { "--content", "flat", "--opcode2", whole + "0,3,1,1,0.05,0.9" }, false, 1 },
        { "FourColour",
            { "--layout", "cygm", "--opcode2", whole + "1,2,1,1,0.1,0.8", "--opcode2", whole + "3,1,1,1,0,2" }, false,
            2 },
        { "TableLargerThanThePicture", { "--bits", "16", "--opcode2", whole + "0,3,1,1,0.05,0.9" }, false, 0 },
        { "FloatSamples", { "--float", "32", "--opcode2", whole + "0,3,1,1,0.05,0.9" }, false, -1 },
        { "ReducedRead", { "--width", "256", "--height", "192", "--opcode2", "0,0,96,128,0,3,1,1,0.05,0.9,0.1" }, true,
            1 },
    };
    // The float samples after list 2, one vector per colour channel.
    const auto linear = [](const QString& path, bool reduced, bool fold, int* folded) {
        // The file is opened anew on each call, so the stepwise run and the folded run share no
        // state.
        OpenRecord r = openRecord(path);
        // The lambda returns a value, which rules out ASSERT here, as that macro returns without
        // one.
        EXPECT_TRUE(r.read);
        DngFileStruct& dng = *r.dng;
        // From here the stages of a load are run by hand in their order: check, codec, read, list
        // 1. Both runs are the same up to the linearisation.
        dng.CheckImage();
        dng.SetCodec();
        PixelPlane plane;
        if (reduced)
            dng.ReadReducedImage(plane, nullptr);
        else
            dng.ReadImage(plane, nullptr);
        dng.ApplyOpcodes(dng.opcodeList1, plane);
        // Asked before the samples are linearised, with the plane in the state LinearizeAndMap is
        // about to receive.
        if (folded)
            *folded = int(LeadingValueMaps(dng.opcodeList2, plane, dng.m_LinearizationTable.size()).size());
        if (fold) {
            dng.LinearizeAndMap(plane, nullptr);
        } else {
            // The reference path: linearise first, then run all of list 2 over the plane.
            dng.LinearizeSamples(plane, nullptr);
            dng.ApplyOpcodes(dng.opcodeList2, plane);
        }
        std::vector<std::vector<float>> out;
        for (Channel c : plane.channelSet(FilterColor)) {
            std::vector<float> values(size_t(plane.width()) * size_t(plane.height()));
            getData(plane, plane.rect(), values.data(), unsigned(plane.width() * sizeof(float)),
                PixelFormat(ChannelSet { c }, TypeFloat));
            out.push_back(std::move(values));
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeDng(QStringLiteral("fold") + c.name, picture + c.options);
        ASSERT_FALSE(path.isEmpty());
        int folded = 0;
        const auto steps = linear(path, c.reduced, false, nullptr);
        const auto together = linear(path, c.reduced, true, &folded);
        if (c.folded >= 0) {
            EXPECT_EQ(folded, c.folded);
        }
        ASSERT_EQ(steps.size(), together.size());
        for (size_t k = 0; k < steps.size(); ++k) {
            // The sizes have to match before memcmp, which reads as many bytes from both sides.
            ASSERT_EQ(steps[k].size(), together[k].size());
            // Compares the bit patterns, so even a zero of the other sign counts as a difference.
            EXPECT_EQ(std::memcmp(steps[k].data(), together[k].data(), steps[k].size() * sizeof(float)), 0)
                << "colour " << k;
        }
    }
}

TEST(DngHueSatMap, MatchesNumpy)
{
    struct Case
    {
        const char* name;
        HueSatMapDims dims;
    };
    const Case cases[]
        = { { "TwoDimensional", { 6, 4, 1 } }, { "ThreeDimensional", { 8, 4, 3 } }, { "OneHueDivision", { 1, 3, 1 } } };
    std::mt19937 random(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One entry for each combination of divisions: 6 * 4 * 1 = 24 for the first case and 8 * 4
        // * 3 = 96 for the second.
        std::vector<HSBModify> table(size_t(c.dims.hue * c.dims.sat * c.dims.val));
        for (HSBModify& e : table)
            e = { std::uniform_real_distribution<float>(-40.0f, 40.0f)(random),
                std::uniform_real_distribution<float>(0.6f, 1.4f)(random),
                std::uniform_real_distribution<float>(0.8f, 1.2f)(random) };
        std::vector<float> rgb;
        // 300 values are 100 colours, some with components below 0 or above 1.
        for (int i = 0; i < 300; ++i)
            rgb.push_back(std::uniform_real_distribution<float>(-0.1f, 1.3f)(random));
        // Greys have no hue and no saturation, and for black the largest component is 0 too, so
        // these three points reach the divisions that need a guard.
        for (float grey : { 0.0f, 0.3f, 1.0f })
            rgb.insert(rgb.end(), { grey, grey, grey });
        const QString in = scratch().filePath(QString::fromLatin1(c.name) + ".rgb"), out = in + ".out",
                      tableFile = in + ".table";
        ASSERT_TRUE(writeFile(in, QByteArray(reinterpret_cast<const char*>(rgb.data()), qsizetype(rgb.size() * 4))));
        // The table is written as it lies in memory, 12 bytes for the three floats of an entry.
        // Another member in HSBModify would break both this size and the layout the script reads.
        ASSERT_TRUE(writeFile(
            tableFile, QByteArray(reinterpret_cast<const char*>(table.data()), qsizetype(table.size() * 12))));
        const ToolRun run = runTool(python(),
            { reference(), "hsv", in, out, QString::number(c.dims.hue), QString::number(c.dims.sat),
                QString::number(c.dims.val), tableFile });
        ASSERT_TRUE(run.ok) << run.err.toStdString();
        const QByteArray expected = readFile(out);
        // Three floats are copied from this array for each point, so its length is checked first.
        ASSERT_EQ(size_t(expected.size()), rgb.size() * 4);
        // IsUsable is asked before the map is built, the order a caller has to keep as well.
        ASSERT_TRUE(ProcessingHueSatMap::IsUsable(c.dims, table.size()));
        const ProcessingHueSatMap map(c.dims, table);
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
            float r = rgb[i], g = rgb[i + 1], b = rgb[i + 2];
            map.processPoint(r, g, b);
            float want[3];
            memcpy(want, expected.constData() + 4 * i, 12);
            // A small tolerance, unlike the polynomial tests, since the two sides need not round
            // alike on the way through hue and saturation.
            EXPECT_NEAR(r, want[0], 1e-5) << i / 3;
            EXPECT_NEAR(g, want[1], 1e-5) << i / 3;
            EXPECT_NEAR(b, want[2], 1e-5) << i / 3;
        }
    }
    // The table has the right length here, 6 * 1 * 1 = 6, so the single saturation division is the
    // only reason for the refusal. In the next check 6 * 4 * 1 = 24 entries are needed and 23 are
    // given.
    EXPECT_FALSE(ProcessingHueSatMap::IsUsable({ 6, 1, 1 }, 6)) << "one saturation division cannot be interpolated";
    EXPECT_FALSE(ProcessingHueSatMap::IsUsable({ 6, 4, 1 }, 23)) << "a table shorter than its divisions";
}

TEST(DngWhiteLevel, MatchesNumpy)
{
    struct Case
    {
        const char* name;
        std::uint32_t whiteLevel;
        bool estimate;
    };
    // The flag sets whether the estimate may replace the neutral stored in the file. A white level
    // of 1 leaves the smallest histogram, two bins.
    const Case cases[] = { { "TwelveBits", 4095, true }, { "SixteenBits", 65535, false }, { "TwoBins", 1, true } };
    std::mt19937 random(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int w = 70, h = 40;
        // A default file serves only to obtain a filled record. The fields that matter to the
        // estimate are overwritten below.
        OpenRecord record = openRecord(makeDng("whiteRecord", {}));
        ASSERT_TRUE(record.read);
        DngFileStruct& dng = *record.dng;
        dng.m_WhiteLevel = c.whiteLevel;
        // The length is given because the pattern starts with a zero byte, at which a constructor
        // without a length would stop.
        dng.m_CFAPattern = QByteArray("\x00\x01\x01\x02\x00\x01\x01\x02\x00\x01\x01\x02\x00\x01\x01\x02", 16);
        dng.estimateAsShotNeutral = c.estimate;
        // A recognisable neutral, so the end of the test can tell whether it was replaced or kept.
        dng.m_AsShotNeutral = { 0.5, 1.0, 0.5 };
        PixelPlane plane(ChannelSet::standardChannels(CsRGB, true), TypeFloat, SizeT<int>(w, h));
        std::vector<float> pixels(size_t(w * h) * 3, 0.0f);
        std::vector<float> pairs;
        const SensorColor pattern(dng.m_CFAPattern);
        // Each colour has its own upper end, so the three estimates differ and a mix-up of
        // channels shows. Green goes above 1, past the white level.
        const float top[3] = { 0.7f, 1.05f, 0.4f };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int colour = pattern(unsigned(x), unsigned(y));
                const float v = std::uniform_real_distribution<float>(-0.05f, top[colour])(random);
                // Only the colour the pattern puts at this site gets a sample, and the other two
                // stay 0. At x = 2, y = 1 with colour 1 the index is (70 + 2) * 3 + 1 = 217.
                pixels[size_t(y * w + x) * 3 + size_t(colour)] = v;
                // The script gets each sample with its colour number, so it needs no knowledge of
                // the pattern.
                pairs.insert(pairs.end(), { v, float(colour) });
            }
        setData(plane, plane.rect(), pixels.data(), unsigned(w * 12),
            PixelFormat(ChannelSet { ChRed, ChGreen, ChBlue }, TypeFloat));
        dng.FindWhiteLevel<3, SensorColor, 1>(plane);
        const QString in = scratch().filePath(QString::fromLatin1(c.name) + ".white"), out = in + ".out";
        ASSERT_TRUE(
            writeFile(in, QByteArray(reinterpret_cast<const char*>(pairs.data()), qsizetype(pairs.size() * 4))));
        const ToolRun run = runTool(python(), { reference(), "white", in, out, QString::number(c.whiteLevel), "3" });
        ASSERT_TRUE(run.ok) << run.err.toStdString();
        const QStringList expected = QString::fromLatin1(readFile(out)).split(' ');
        // Fatal, because the loop below indexes three entries.
        ASSERT_EQ(dng.m_AutoNeutral.size(), 3u);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(dng.m_AutoNeutral[size_t(k)], expected[k].toDouble(), 1e-9);
        // The estimate is stored in m_AutoNeutral in either case, but it replaces m_AsShotNeutral
        // only when the flag is set.
        if (c.estimate)
            EXPECT_EQ(dng.m_AsShotNeutral, dng.m_AutoNeutral);
        else
            EXPECT_EQ(dng.m_AsShotNeutral, (std::vector<double> { 0.5, 1.0, 0.5 }));
    }
}

// The white-level histograms are counted in bands of rows on several threads: they and the
// neutral equal one pass, on a plane many tile rows tall with sides off the tile grid.
TEST(DngWhiteLevel, BandsEqualOnePass)
{
    // Three tile columns and eleven tile rows, the last column 22 elements wide and the last row
    // 60 high, so the bands cannot all be alike.
    const int w = 150, h = 700;
    PixelPlane plane(ChannelSet::standardChannels(CsRGB, true), TypeFloat, SizeT<int>(w, h));
    std::vector<float> pixels(size_t(w * h) * 3, 0.0f);
    std::mt19937 random(11);
    for (float& v : pixels)
        v = std::uniform_real_distribution<float>(-0.05f, 1.1f)(random);
    setData(plane, plane.rect(), pixels.data(), unsigned(w * 12),
        PixelFormat(ChannelSet { ChRed, ChGreen, ChBlue }, TypeFloat));
    // The pool is shared by the whole process, so its thread count is saved here and put back
    // after the two runs.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int saved = pool->maxThreadCount();
    std::vector<std::vector<std::uint32_t>> histograms[2];
    std::vector<double> neutral[2];
    const int threads[2] = { 8, 1 };
    for (int k = 0; k < 2; ++k) {
        // A fresh record for each run, so the second count does not start from the histograms of
        // the first.
        OpenRecord record = openRecord(makeDng("bandRecord", {}));
        ASSERT_TRUE(record.read);
        DngFileStruct& dng = *record.dng;
        dng.m_WhiteLevel = 4095;
        dng.m_CFAPattern = QByteArray("\x00\x01\x01\x02\x00\x01\x01\x02\x00\x01\x01\x02\x00\x01\x01\x02", 16);
        pool->setMaxThreadCount(threads[k]);
        dng.FindWhiteLevel<3, SensorColor, 1>(plane);
        // Copied out because the record goes away at the end of the iteration.
        histograms[k] = dng.m_Histograms;
        neutral[k] = dng.m_AutoNeutral;
    }
    pool->setMaxThreadCount(saved);
    // Compared inside EXPECT_TRUE so that a failure does not print the full histograms.
    EXPECT_TRUE(histograms[0] == histograms[1]);
    EXPECT_EQ(neutral[0], neutral[1]);
}

// The two profile maps blend by the white point's temperature between the illuminants', in
// whichever order the file lists them.
TEST(DngHueSatMap, BlendFollowsTheIlluminants)
{
    struct Case
    {
        const char* name;
        QStringList options;
        double weightOfFirst; // of ProfileHueSatMapData1; < 0: strictly between 0 and 1
    };
    // The weight belongs to the map listed first, so the same white point gives 0 with 17,21 and 1
    // with 21,17. With equal illuminants there is no temperature span to interpolate over, and the
    // first map is expected alone.
    const Case cases[] = {
        { "DaylightShotIsTheDaylightMap", { "--whitexy", "0.3127,0.329", "--illuminants", "17,21" }, 0.0 },
        { "DaylightListedFirst", { "--whitexy", "0.3127,0.329", "--illuminants", "21,17" }, 1.0 },
        { "WarmerThanTungsten", { "--whitexy", "0.5,0.41", "--illuminants", "17,21" }, 1.0 },
        { "BetweenTheTwo", { "--whitexy", "0.38,0.38", "--illuminants", "17,21" }, -1.0 },
        { "EqualTemperaturesTakeTheFirst", { "--whitexy", "0.38,0.38", "--illuminants", "21,21" }, 1.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenRecord r
            = openRecord(makeDng(QStringLiteral("blend") + c.name, QStringList { "--hsmap", "4,3,1" } + c.options));
        ASSERT_TRUE(r.read);
        DngFileStruct& d = *r.dng;
        // The blended hueSatMap is computed here from the two profile maps, so it is read only
        // after this call.
        d.PreTransform();
        ASSERT_EQ(d.hueSatMap.size(), d.profileHueSatMapData1.size());
        // Entry 1 (hue 0, saturation 1) differs between the two maps in its saturation scale.
        const float a = d.profileHueSatMapData1[1].satScale, b = d.profileHueSatMapData2[1].satScale;
        // The difference of the two is the divisor below.
        ASSERT_NE(a, b);
        // Solves blend = w * a + (1 - w) * b for w. With a = 1.2, b = 0.8 and a blended 0.9 the
        // weight is 0.1 / 0.4 = 0.25.
        const double w = (double(d.hueSatMap[1].satScale) - b) / (double(a) - b);
        if (c.weightOfFirst >= 0.0) {
            EXPECT_NEAR(w, c.weightOfFirst, 1e-6);
        } else {
            // Margins well inside 0 and 1, so a result that merely rounds away from one of the
            // maps does not pass as a blend.
            EXPECT_GT(w, 0.05);
            EXPECT_LT(w, 0.95);
        }
    }
}

} // namespace test_dngmaths
