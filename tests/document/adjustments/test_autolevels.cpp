// The automatic levels against numpy: the histogram of the samples and the first bins at which the
// cumulative count from each end reaches the clipped share, and the monochromatic combinations.

#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"
#include "document/adjustments/autolevelsparam.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace test_autolevels {

using namespace Nuvra::DataStorage;
using Nuvra::Document::AutoLevelsParam;
using Count = HistogramData::Count;

// numpy's dark and light bin of the samples for one pair of clips (percent), counted as the
// automatic correction counts: thresholds in single precision, the dark search ends before the
// last bin.
bool numpyBins(const std::vector<std::uint8_t>& samples, float shadows, float highlights, int& dark, int& light)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("samples")));
    if (!file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size())) != qint64(samples.size()))
        return false;
    // Closing flushes what QFile still buffers; otherwise the script could read a shortened file
    // and count fewer samples.
    file.close();
    // The script truncates each threshold to a whole count and takes the first bin whose running
    // sum is at least that. A threshold of 0 is met by the first bin looked at, even an empty one,
    // which gives 0 and 255. The dark search covers bins 0 to 254 and falls back to 255; the light
    // search covers all 256 bins and answers -1 when the count is not reached.
    const QString script = QStringLiteral(R"(
import sys, numpy as np
s = np.fromfile(sys.argv[1], dtype=np.uint8)
h, _ = np.histogram(s, bins=256, range=(0, 256))
t = h.sum()
def thr(c):
    return int(np.float32(c) * (np.float32(t) * np.float32(0.01)))
c = np.cumsum(h)
d = np.nonzero(c[:255] >= thr(float(sys.argv[2])))[0]
d = int(d[0]) if d.size else 255
r = np.cumsum(h[::-1])
l = np.nonzero(r >= thr(float(sys.argv[3])))[0]
l = 255 - int(l[0]) if l.size else -1
print(d, l)
)");
    QProcess python;
    // Nine significant digits are enough to carry a float through text unchanged, so numpy's
    // float32 of the clip is the value the C++ side uses.
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"), script, file.fileName(), QString::number(shadows, 'g', 9),
            QString::number(highlights, 'g', 9) });
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << "python3 with numpy is needed: " << python.readAllStandardError().toStdString();
        return false;
    }
    const QStringList parts = QString::fromLatin1(python.readAllStandardOutput()).split(QLatin1Char(' '));
    if (parts.size() != 2)
        return false;
    dark = parts[0].trimmed().toInt();
    light = parts[1].trimmed().toInt();
    return true;
}

// The statistic our histogram counts over a Gray plane of the samples.
HistogramData::Statistic grayStatistic(const std::vector<std::uint8_t>& samples, int width)
{
    ChannelSet gray;
    gray.addChannel(ChGray);
    // The sample count has to be a multiple of the width: a remainder would be dropped here and
    // the histogram would count fewer samples than numpy does.
    const int height = int(samples.size()) / width;
    PixelPlane plane(gray, TypeU8, SizeT<int>(width, height));
    setData(*plane.channelReadWrite(ChGray), RectT<int>(0, 0, width, height), samples.data(), unsigned(width));
    HistogramData histogram;
    histogram.Init(gray, false);
    histogram.Validate(plane, nullptr);
    return histogram.GetByIndex(0);
}

// One clip setting with its samples. The marker for no written answer is -2 because -1 is a real
// result, the light bin when the threshold is out of reach.
struct Case
{
    const char* name;
    std::vector<std::uint8_t> samples;
    int width;
    float shadows, highlights;
    int expectDark, expectLight; // -2: only numpy's answer
};

std::vector<std::uint8_t> noise(std::size_t n, int lo, int hi, unsigned seed)
{
    // The fixed seed repeats the same samples on each run. The distribution works in int because
    // the standard does not define it for 8-bit types.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> d(lo, hi);
    std::vector<std::uint8_t> out(n);
    for (auto& v : out)
        v = std::uint8_t(d(random));
    return out;
}

TEST(AutoLevels, DarkAndLightBinsAgreeWithNumpy)
{
    // With clips of 0 the threshold is 0, so the ends are 0 and 255 although the samples lie in 30
    // to 200. A clip of 150 percent of 1600 samples asks for 2400, which no running sum reaches,
    // hence 255 and -1.
    const std::vector<Case> cases = {
        { "clips 0", noise(64 * 64, 30, 200, 1), 64, 0.0f, 0.0f, 0, 255 },
        { "a million samples, clip 0.1", noise(1000 * 1000, 0, 255, 2), 1000, 0.1f, 0.1f, -2, -2 },
        { "all in bin 100", std::vector<std::uint8_t>(50 * 40, 100), 50, 0.1f, 0.1f, 100, 100 },
        { "narrow range, unequal clips", noise(300 * 200, 60, 90, 3), 300, 2.5f, 9.99f, -2, -2 },
        { "clip over 100 percent", noise(40 * 40, 0, 255, 4), 40, 150.0f, 150.0f, 255, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int dark = 0, light = 0;
        ASSERT_TRUE(numpyBins(c.samples, c.shadows, c.highlights, dark, light));
        if (c.expectDark != -2) {
            EXPECT_EQ(dark, c.expectDark);
            EXPECT_EQ(light, c.expectLight);
        }
        const HistogramData::Statistic statistic = grayStatistic(c.samples, c.width);
        ChannelSet gray;
        gray.addChannel(ChGray);
        LevelsParamMap params;
        AutoLevelsParam auto_;
        auto_.Algorithm = AutoLevelsParam::PerChannel;
        auto_.ShadowsClip = c.shadows;
        auto_.HighlightsClip = c.highlights;
        auto_.ToParams(gray, { statistic }, params);
        // The size is checked before the lookups because indexing the map creates missing entries;
        // a single entry also shows that no composite was added.
        ASSERT_EQ(params.size(), 1u);
        // A bin becomes a level by dividing by the bin count, 256 and not 255: bin 100 gives
        // 0.390625. The unreachable light bin -1 is expected as -1/256, so it is not clamped to 0.
        EXPECT_FLOAT_EQ(params[ChGray].SrcDark, float(dark) / 256.0f);
        EXPECT_FLOAT_EQ(params[ChGray].SrcLight, float(light) / 256.0f);
        EXPECT_FLOAT_EQ(params[ChGray].Gamma, 1.0f);
    }
}

TEST(AutoLevels, MillionSamplesClipAThousand)
{
    // 1000 samples in bins 0..9 (100 each), the rest in bin 200: the dark count reaches 1000 at bin 9.
    std::vector<Count> bins(256, 0);
    for (int i = 0; i < 10; ++i)
        bins[size_t(i)] = 100;
    bins[200] = 1000000 - 1000;
    EXPECT_EQ(AutoLevelsParam::Threshold(0.1f, 1000000), 1000u);
    EXPECT_EQ(AutoLevelsParam::DarkIndex(bins, 1000), 9);
    EXPECT_EQ(AutoLevelsParam::LightIndex(bins, 1000), 200);
}

// Ten bins whose only sample sits at the given bin, 1000 samples in all.
HistogramData::Statistic single(Channel id, int darkBin, int lightBin)
{
    // Adding, not assigning, keeps the total at 1000 even if both bins are the same. With ten
    // bins, index k becomes level k / 10.
    std::vector<Count> bins(10, 0);
    bins[size_t(darkBin)] += 500;
    bins[size_t(lightBin)] += 500;
    return HistogramData::Statistic(id, bins);
}

TEST(AutoLevels, MonochromaticCombinationsBySpace)
{
    AutoLevelsParam mono; // monochromatic, clips 0.1: a threshold of one sample
    struct SpaceCase
    {
        const char* name;
        ColorSpace space;
        std::vector<HistogramData::Statistic> statistics;
        std::map<Channel, std::pair<float, float>> expect; // SrcDark, SrcLight
    };
    const float rgbLo = 0.3f * 0.1f + 0.59f * 0.2f + 0.11f * 0.3f;
    const float rgbHi = 0.3f * 0.9f + 0.59f * 0.8f + 0.11f * 0.7f;
    // Ink runs against light, so the weighted sum is taken of 1 minus each ink and turned back:
    // the dark point comes from the light bins, 1 - (0.27 + 0.472 + 0.077) = 0.181.
    const float cmykLo = 1.0f - (0.3f * 0.9f + 0.59f * 0.8f + 0.11f * 0.7f);
    const float cmykHi = 1.0f - (0.3f * 0.1f + 0.59f * 0.2f + 0.11f * 0.3f);
    // Black keeps the points it is given before the call, and a and b get the full range 0 to 1
    // even though statistics for both are passed in.
    const std::vector<SpaceCase> cases = {
        { "RGB", CsRGB, { single(ChRed, 1, 9), single(ChGreen, 2, 8), single(ChBlue, 3, 7) },
            { { ChRed, { rgbLo, rgbHi } }, { ChGreen, { rgbLo, rgbHi } }, { ChBlue, { rgbLo, rgbHi } } } },
        { "CMYK", CsCMYK,
            { single(ChCyan, 1, 9), single(ChMagenta, 2, 8), single(ChYellow, 3, 7), single(ChBlack, 4, 6) },
            { { ChCyan, { cmykLo, cmykHi } }, { ChMagenta, { cmykLo, cmykHi } }, { ChYellow, { cmykLo, cmykHi } },
                { ChBlack, { 0.25f, 0.75f } } } },
        { "Lab", CsLab, { single(ChL, 1, 9), single(ChA, 2, 8), single(ChB, 3, 7) },
            { { ChL, { 0.1f, 0.9f } }, { ChA, { 0.0f, 1.0f } }, { ChB, { 0.0f, 1.0f } } } },
    };
    for (const SpaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        LevelsParamMap params;
        params[ChNone].Gamma = 2.0f;
        if (c.space == CsCMYK)
            params[ChBlack] = LevelsParam { 0.25f, 0.75f, 1.5f, 0.0f, 1.0f };
        mono.ToParams(ChannelSet::standardChannels(c.space, false), c.statistics, params);
        EXPECT_FLOAT_EQ(params[ChNone].Gamma, 2.0f); // the composite is left alone
        for (const auto& [channel, points] : c.expect) {
            SCOPED_TRACE(channelName(channel));
            EXPECT_NEAR(params[channel].SrcDark, points.first, 1e-6f);
            EXPECT_NEAR(params[channel].SrcLight, points.second, 1e-6f);
        }
        if (c.space == CsCMYK) {
            EXPECT_FLOAT_EQ(params[ChBlack].Gamma, 1.5f);
        }
    }
    // The RGB example: per-channel dark points 0.1, 0.2, 0.3 give 0.181.
    EXPECT_NEAR(rgbLo, 0.181f, 1e-6f);
}

TEST(AutoLevels, CmykExchangesTheClips)
{
    // 100 bins, 10000 samples spread evenly: a clip of p percent is p bins.
    const HistogramData::Statistic even(ChCyan, std::vector<Count>(100, 100));
    AutoLevelsParam p;
    p.Algorithm = AutoLevelsParam::PerChannel;
    p.ShadowsClip = 2.0f;
    p.HighlightsClip = 5.0f;
    ChannelSet cyan;
    cyan.addChannel(ChCyan);
    cyan.addChannel(ChBlack);
    LevelsParamMap params;
    p.ToParams(cyan, { even }, params);
    // The dark (ink-free) end takes the highlights clip: 5 bins, reached at index 4.
    EXPECT_FLOAT_EQ(params[ChCyan].SrcDark, 4.0f / 100.0f);
    // From the light end the shadows clip of 2 percent is 200 samples, two bins of 100, reached at
    // index 98.
    EXPECT_FLOAT_EQ(params[ChCyan].SrcLight, 98.0f / 100.0f);
    // Black is in the channel set but has no statistic, so it must get no entry.
    EXPECT_EQ(params.count(ChBlack), 0u);
}

} // namespace test_autolevels
