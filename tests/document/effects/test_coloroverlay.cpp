/*
 * Runs a colour overlay over a small plane of middle values and checks which pixels it writes and
 * with what codes. A helper builds the plane, the layer's alpha and the pending change, applies
 * the effect once and hands back the plane with the content rectangle; the tests then read single
 * pixels as 8-bit codes. RGB results are compared with the colour that was set, CMYK and Lab
 * results with figures from an external transicc process. The first test also covers the effect's
 * dirty area, source bounds and parameter comparison.
 */
#include "document/effects/coloroverlay.h"
#include "document/effects/effecttestutil.h"
#include "support/testpaths.h"

#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtGui/QColor>

#include <cmath>
#include <string>
#include <vector>

namespace test_coloroverlay {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;
using Nuvra::DataStorage::ColorExchange;

constexpr int Side = 70; // two tiles across, so the fill crosses a tile border

// lcms2's own conversion of 8-bit sRGB values (perceptual, as the colour engine's default) into
// the output profile, as printed by transicc: percentages of ink for CMYK, L* a* b* for Lab.
std::vector<float> transicc(const QString& output, const QColor& c)
{
    QProcess tool;
    tool.start(QStringLiteral("transicc"),
        { QStringLiteral("-t0"), QStringLiteral("-i"), QStringLiteral("*sRGB"), QStringLiteral("-o"), output,
            QStringLiteral("-n") });
    if (!tool.waitForStarted()) {
        ADD_FAILURE() << "transicc does not start (scripts/setup.sh installs liblcms2-utils)";
        return {};
    }
    tool.write(
        QByteArray::number(c.red()) + ' ' + QByteArray::number(c.green()) + ' ' + QByteArray::number(c.blue()) + '\n');
    // The end of input tells transicc that no more colours follow; without it the tool could keep
    // waiting until the 30 seconds below run out.
    tool.closeWriteChannel();
    tool.waitForFinished(30000);
    std::vector<float> out;
    // Only the last output line is parsed, so anything printed before it is ignored. A token that
    // is no number becomes 0, as toFloat() does not stop on it.
    const QList<QByteArray> lines = tool.readAllStandardOutput().trimmed().split('\n');
    const QList<QByteArray> figures = lines.isEmpty() ? QList<QByteArray>() : lines.last().simplified().split(' ');
    for (const QByteArray& t : figures)
        if (!t.isEmpty())
            out.push_back(t.toFloat());
    // The failure is recorded without ending the test; the caller's ASSERT on the number of
    // figures then stops on an empty result.
    if (tool.exitCode() != 0 || out.empty())
        ADD_FAILURE() << "transicc failed: " << tool.readAllStandardError().toStdString();
    return out;
}

struct Painted
{
    PixelPlane plane;
    RectT<int> content;
};

// Applies the effect once at scale 1. The plane starts at code 128, so an untouched pixel can be
// told from a painted one. Apply receives the result's own copy of the content rectangle, and
// callers can check what the effect left in it.
Painted paint(
    const ColorOverlay& effect, const ChannelSet& channels, const RectT<int>& dirtyRect, const RectT<int>& content)
{
    Painted p { PixelPlane(channels, TypeU8, SizeT<int>(Side, Side)), content };
    fillMid(p.plane);
    ChannelsDirty dirty;
    // An empty rectangle leaves the change set empty, which is how a caller asks for a run with
    // nothing pending.
    if (!dirtyRect.isEmpty())
        dirty.Include(channels, dirtyRect);
    const Fixture f(Side, RectT<int>(10, 10, 60, 60), TypeU8);
    BufferMgr buffers;
    std::atomic<unsigned> cancel { 0 };
    effect.Apply(dirty, f.alpha, 1.0f, p.plane, p.content, cancel, buffers);
    return p;
}

// The plane must be Side pixels wide, as the index is y * Side + x. A sample of 0.2 gives 51.
int at(const PixelPlane& plane, Channel c, int x, int y)
{
    return int(std::lround(samples(*plane.channelReadOnly(c))[std::size_t(y * Side + x)] * 255.0f));
}

TEST(ColorOverlay, FillsTheChangeInsideTheContentWithTheColourAndItsAlpha)
{
    ColorOverlay effect;
    QColor colour(51, 102, 204);
    colour.setAlphaF(0.5f);
    effect.rwParams().color = ColorExchange(colour);
    const ChannelSet rgba { ChRed, ChGreen, ChBlue, ChAlpha };
    // The change covers x 0 to 65 and the content 10 to 59, so only their overlap may be painted.
    // Right and bottom edges are exclusive: (59, 59) is filled, while x 62, though changed, and y
    // 60 keep 128.
    const Painted p = paint(effect, rgba, RectT<int>(0, 0, 66, Side), RectT<int>(10, 10, 60, 60));
    EXPECT_EQ(p.content, RectT<int>(10, 10, 60, 60));
    EXPECT_EQ(at(p.plane, ChRed, 10, 10), 51);
    EXPECT_EQ(at(p.plane, ChGreen, 59, 59), 102);
    EXPECT_EQ(at(p.plane, ChGreen, 62, 30), 128);
    EXPECT_EQ(at(p.plane, ChBlue, 30, 30), 204);
    // Half of 255 is 127.5, so the codes on both sides of it are accepted.
    EXPECT_NEAR(at(p.plane, ChAlpha, 30, 30), 128, 1);
    EXPECT_EQ(at(p.plane, ChRed, 9, 30), 128);
    EXPECT_EQ(at(p.plane, ChRed, 30, 60), 128);
    // Empty content bounds or no pending change: nothing is written.
    for (const Painted& q : { paint(effect, rgba, RectT<int>(0, 0, Side, Side), RectT<int>()),
             paint(effect, rgba, RectT<int>(), RectT<int>(0, 0, Side, Side)) })
        EXPECT_EQ(at(q.plane, ChRed, 30, 30), 128);
    // The layer's change adds nothing around it, and the source needs no margin.
    ChannelsDirty dirty;
    dirty.Include(rgba, RectT<int>(20, 20, 30, 30));
    effect.EvalLayerDirty(RectT<int>(0, 0, Side, Side), rgba, dirty);
    EXPECT_EQ(dirty.TotalDirty().BoundsBox(), RectT<int>(20, 20, 30, 30));
    EXPECT_EQ(effect.ExpandSourceBounds(RectT<int>(20, 20, 30, 30), 0.5f), RectT<int>(20, 20, 30, 30));
    ColorOverlay other;
    EXPECT_FALSE(other.IsEqualParameters(&effect));
    // Copying this one parameter is enough to make the two effects equal.
    other.rwParams().color = effect.Params().color;
    EXPECT_TRUE(other.IsEqualParameters(&effect));
}

TEST(ColorOverlay, CmykAndLabDocumentsGetTheColourConvertedAsLcms2Does)
{
    struct Space
    {
        const char* name;
        ChannelSet channels;
        QString profile;
        // A plane's 8-bit code from transicc's figure of that channel.
        float (*code)(int channel, float figure);
    };
    // Full ink of 100 % becomes 255, as does L* 100; a* and b* are shifted by 128, so a neutral 0
    // is code 128.
    const Space spaces[] = {
        { "CMYK", ChannelSet { ChCyan, ChMagenta, ChYellow, ChBlack, ChAlpha },
            Nuvra::Test::testPath("data", u"/../../resources/profile/cmyk.icc"),
            [](int, float percent) { return percent * 2.55f; } },
        { "Lab", ChannelSet { ChL, ChA, ChB, ChAlpha }, QStringLiteral("*Lab"),
            [](int channel, float v) { return channel == 0 ? v * 2.55f : v + 128.0f; } },
    };
    const QColor colours[] = { QColor(255, 0, 0), QColor(30, 160, 220), QColor(250, 240, 10), QColor(90, 90, 90) };
    for (const Space& s : spaces)
        for (const QColor& c : colours) {
            SCOPED_TRACE(std::string(s.name) + " " + c.name().toStdString());
            ColorOverlay effect;
            effect.rwParams().color = ColorExchange(c);
            const Painted p = paint(effect, s.channels, RectT<int>(0, 0, Side, Side), RectT<int>(0, 0, Side, Side));
            const std::vector<float> want = transicc(s.profile, c);
            const PixelFormat format = p.plane.pixelFormat(FilterColor);
            // Figures and colour channels are paired by position, so the counts must agree before
            // want is indexed; alpha is checked separately below.
            ASSERT_EQ(want.size(), std::size_t(format.count()));
            for (int i = 0; i < format.count(); ++i) {
                const Channel ch = format.descriptor(i).channel;
                EXPECT_NEAR(float(at(p.plane, ch, 40, 40)), s.code(i, want[std::size_t(i)]), 1.0f) << "channel " << ch;
            }
            EXPECT_EQ(at(p.plane, ChAlpha, 40, 40), 255);
        }
}

} // namespace test_coloroverlay
