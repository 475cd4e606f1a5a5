// The development state: its defaults, the mosaic shift, the pixel-aspect resampling, the
// metadata record, and the whole pipeline on a synthetic Bayer sensor.

#include "formats/raw/camerasensor.h"

#include "base/progressdata.h"
#include "formats/fileformaterror.h"
#include "formats/metadatatree.h"
#include "rawfixtures.h"

#include <gtest/gtest.h>

#include <QtCore/QVariant>

#include <cstdint>

namespace test_rawstate {

using namespace rawfixtures;
using namespace Nuvra::Document::FileFormat;
using M = Nuvra::MatrixDynamic<double>;

// The comparisons are exact because each default is expected to be the very literal written here.
// 2.22 has no exact binary form, so the gamma check also fails if the field is narrowed to float:
// 2.22f widened to double differs from 2.22.
TEST(RawState, Defaults)
{
    const CameraSensor s;
    EXPECT_EQ(s.m_Orientation, 1);
    EXPECT_EQ(s.m_Width, 64u);
    EXPECT_EQ(s.m_Height, 64u);
    for (float m : s.m_WhiteBalance)
        EXPECT_EQ(m, 1.0f);
    EXPECT_EQ(s.m_Temperature1, 5000.0);
    EXPECT_EQ(s.m_Temperature2, 5000.0);
    EXPECT_EQ(s.m_Gamma, 2.22);
    EXPECT_EQ(s.m_Shadows, 5.0);
    EXPECT_EQ(s.m_ShadowScale, 1.0);
    EXPECT_EQ(s.m_ExposureGain, 1.0);
    EXPECT_EQ(s.m_DefaultScaleH, 1.0f);
    EXPECT_EQ(s.m_DefaultScaleV, 1.0f);
    EXPECT_EQ(s.m_CFALayout, 1);
    EXPECT_EQ(s.m_MosaicType, 0);
    EXPECT_EQ(s.m_AsShotWhiteXY, std::make_pair(0.3324, 0.3474));
    EXPECT_TRUE(s.m_ToneCurve.empty() && s.m_LinearizationTable.empty() && s.m_CFAPattern.isEmpty());
    EXPECT_EQ(s.m_CameraToPCS.rows(), 0);
}

TEST(RawState, MovingMosaic)
{
    CameraSensor s;
    // Each cell holds its own index, so the value found after a shift names the cell it came from.
    QByteArray p(16, 0);
    for (int i = 0; i < 16; ++i)
        p[i] = char(i);
    s.m_CFAPattern = p;
    s.m_MarginTop = 1;
    s.m_MarginLeft = 1;
    // Sixteen cells are eight rows of two columns. With both margins 1, cell (r, c) takes the
    // value at ((r + 1) mod 8, (c + 1) mod 2): cell 0 reads 1 * 2 + 1 = 3, and cell 15 wraps round
    // in both directions to 0.
    s.MovingMosaic();
    EXPECT_EQ(s.m_CFAPattern.at(0), 3) << "row 1, column 1 moves to cell 0";
    EXPECT_EQ(s.m_CFAPattern.at(15), 0) << "row 0, column 0 moves to row 7, column 1";

    CameraSensor six;
    six.m_SixBySix = true;
    QByteArray q(36, 0);
    for (int i = 0; i < 36; ++i)
        q[i] = char(i);
    six.m_CFAPattern = q;
    // Margins of 6 and 12 are whole periods of a six by six pattern, so the shift has to leave it
    // as it was. The next call relies on that, as it starts from the same pattern: margins 1 and 2
    // bring 1 * 6 + 2 = 8 to cell 0.
    six.m_MarginTop = 6;
    six.m_MarginLeft = 12;
    six.MovingMosaic();
    EXPECT_EQ(six.m_CFAPattern, q);
    six.m_MarginTop = 1;
    six.m_MarginLeft = 2;
    six.MovingMosaic();
    EXPECT_EQ(six.m_CFAPattern.at(0), 8);

    CameraSensor four;
    // Layout 2 reads the same sixteen bytes as rows of four. A left margin of 3 brings cell 3 to
    // the front and wraps cell 1 to (1 + 3) mod 4 = 0; rows of two would have put 1 in cell 0.
    four.m_CFALayout = 2;
    four.m_CFAPattern = p;
    four.m_MarginLeft = 3;
    four.MovingMosaic();
    EXPECT_EQ(four.m_CFAPattern.at(0), 3);
    EXPECT_EQ(four.m_CFAPattern.at(1), 0);

    // A short pattern from a damaged file is read as zeros past its end, never beyond it.
    CameraSensor shortOne;
    shortOne.m_SixBySix = true;
    shortOne.m_CFAPattern = bytes({ 1, 2 });
    shortOne.m_MarginLeft = 1;
    shortOne.MovingMosaic();
    EXPECT_EQ(shortOne.m_CFAPattern.size(), 36);
    EXPECT_EQ(shortOne.m_CFAPattern.at(0), 2);
}

TEST(RawState, AdjustToScale)
{
    PixelPlane plane(ChannelSet::standardChannels(CsRGB, true), TypeFloat, SizeT<int>(40, 30));
    plane.addChannel(ChMask, TypeFloat);
    // The mask is left out here and keeps its initial zeros, which the check on it below expects.
    // A flat 0.5 has to stay 0.5 wherever the taps fall, borders included, as long as the
    // interpolation weights sum to 1.
    for (Channel c : { ChRed, ChGreen, ChBlue, ChAlpha })
        setChannel(plane, c, std::vector<float>(1200, 0.5f));
    CameraSensor::AdjustToScale(plane, 0.70710677f, 1.4142135f);
    EXPECT_EQ(plane.width(), 28); // 28.28 + 0.5 truncates
    EXPECT_EQ(plane.height(), 42); // 42.43 + 0.5 truncates
    for (float v : channelOf(plane, ChGreen))
        ASSERT_NEAR(v, 0.5f, 1e-5);
    EXPECT_EQ(channelOf(plane, ChMask)[0], 0.0f) << "channels after alpha are not resampled";
    // Scales from a damaged file leave the plane alone.
    for (float bad : { 0.0f, -2.0f, std::nanf(""), 1e9f }) {
        // Only the horizontal scale is bad, so a width still at 8 shows the call was refused as a
        // whole. For 1e9 the new width would be 8e9, more than an int can hold.
        PixelPlane same(ChannelSet { ChRed }, TypeFloat, SizeT<int>(8, 8));
        CameraSensor::AdjustToScale(same, bad, 1.0f);
        EXPECT_EQ(same.width(), 8) << bad;
    }
}

QVariant valueOf(const PContainerNode& section, const char* name, int index = 0)
{
    return section.GetDataNode(QByteArray(name)).GetValue(index);
}

// Walks the list of nodes itself, so asking for an absent name cannot add a node and spoil the
// later checks.
bool hasNode(const PContainerNode& section, const char* name)
{
    for (const PDataNode& n : section->dataNodes)
        if (n->name == name)
            return true;
    return false;
}

TEST(RawState, MetadataRecord)
{
    CameraSensor s;
    s.m_MosaicType = CameraSensor::MosaicBayer;
    s.m_CFAPattern = bytes({ 0, 1, 1, 2 });
    s.m_CFARepeatRows = 2;
    s.m_CFARepeatCols = 2;
    s.m_TintAsShot = -12;
    s.m_ColorTempAsShot = 6500;
    s.m_ExposureTime = 0.125f;
    s.m_CameraToPCS = M(3, 3);
    s.m_ToneCurve = { 0.0f, 1.0f };
    s.m_ColorMatrix1 = M(3, 3);
    const PContainerNode root("root");
    s.SetRawMetaData(root, false);
    // The section is looked up once and used again after the later calls. This works because the
    // handle shares its container and each call writes into that same container instead of
    // replacing it.
    const PContainerNode section = root.FindContainer("/TMP/FILTER_Raw");
    EXPECT_EQ(valueOf(section, "Type").toString(), "Nuvra::Document::Filters::PostProcessing");
    EXPECT_EQ(valueOf(section, "MosaicType").toInt(), 5);
    EXPECT_EQ(valueOf(section, "CFARepeatPatternDIM", 1).toUInt(), 2u);
    EXPECT_EQ(valueOf(section, "TintAsShot"), QVariant(-12));
    EXPECT_EQ(valueOf(section, "ColorTempAsShot"), QVariant(6500));
    EXPECT_EQ(valueOf(section, "ExposureTime").metaType().id(), QMetaType::Float);
    // A matrix is stored as two nodes: its dimensions under the name with _Size, and its elements
    // as one flat list, here 3 * 3 = 9 values.
    EXPECT_EQ(valueOf(section, "CameraToPCS_Size", 1).toInt(), 3);
    EXPECT_EQ(section.GetDataNode(QByteArray("CameraToPCS"))->values.size(), 9u);
    // The tone curve and first colour matrix are filled in above, so their absence comes from the
    // false argument and not from empty fields.
    for (const char* absent : { "ToneCurve", "ColorMatrix1", "Temperature1", "TintAuto", "WhiteBalance3",
             "ShutterCount", "LensInfo", "DefaultCropOrigin", "DefaultCropSize" })
        EXPECT_FALSE(hasNode(section, absent)) << absent;

    // With the raw plane stored the curve and matrices come too; a second call keeps one node per name.
    s.m_FourColor = true;
    s.m_ShutterCount = 7;
    s.SetRawMetaData(root, true);
    s.SetRawMetaData(root, true);
    for (const char* present :
        { "ToneCurve", "ColorMatrix1", "Temperature2", "ColorTempAuto", "WhiteBalance3", "ShutterCount" })
        EXPECT_TRUE(hasNode(section, present)) << present;
    EXPECT_FALSE(hasNode(section, "ColorMatrix2")) << "an empty matrix is not recorded";
    int types = 0;
    // The comparison counts as 0 or 1. Three calls have written to this section by now, so
    // appending instead of replacing would give 3.
    for (const PDataNode& n : section->dataNodes)
        types += n->name == "Type";
    EXPECT_EQ(types, 1);
    EXPECT_EQ(root->subContainers.size(), 1u);

    // A linear sensor records no pattern.
    CameraSensor linear;
    const PContainerNode other("root");
    linear.SetRawMetaData(other, false);
    EXPECT_FALSE(hasNode(other.FindContainer("/TMP/FILTER_Raw"), "CFAPattern"));
    EXPECT_FALSE(hasNode(other.FindContainer("/TMP/FILTER_Raw"), "CameraToPCS_Size"));
}

// A stand-in reader: decoded 12-bit Bayer samples of a grey card under a warm light run through
// every step in the readers' order and come out grey, upright and 16-bit with opaque alpha.
TEST(RawPipeline, GreyCardDevelopsToGrey)
{
    // The white balance, camera matrix and tone curve are deliberately not set here. They start as
    // ones and empty, so a grey result depends on the earlier pipeline calls filling them in.
    CameraSensor s;
    s.m_WhiteLevel = 4095;
    s.m_BlackLevel = { 128, 128, 128 };
    s.m_ColorCount = 3;
    s.m_MosaicType = CameraSensor::MosaicBayer;
    s.m_CFAPattern = repeated(bytes({ 0, 1, 1, 2 }), 16);
    s.m_Orientation = CameraSensor::OrientRotate90CW;
    s.m_ColorMatrix1 = M(3, 3);
    const double cm[9] = { 0.9, -0.3, -0.1, -0.4, 1.2, 0.2, -0.05, 0.15, 0.6 };
    std::copy(cm, cm + 9, s.m_ColorMatrix1.data());
    // With both matrices equal, blending between them by colour temperature gives the same matrix,
    // whatever the weight.
    s.m_ColorMatrix2 = s.m_ColorMatrix1;
    // The camera's neutral under the shot's light: red weaker, blue much weaker than green.
    s.m_AsShotNeutral = { 0.6, 1.0, 0.45 };
    const int w = 24, h = 16;
    PixelPlane plane(ChannelSet::standardChannels(CsRGB, true), TypeU16, SizeT<int>(w, h));
    std::vector<std::uint16_t> c[3];
    for (auto& v : c)
        v.assign(size_t(w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows repeat every 8 and columns every 2, matching the sixteen-cell pattern. At y =
            // 9, x = 5 the index is 1 * 2 + 1 = 3, a blue site. Samples are 128 + 900 = 1028 for
            // red, 1628 for green and 803 for blue; the two other colours stay 0 at each site.
            const int k = s.m_CFAPattern.at((y & 7) * 2 + (x & 1));
            c[k][size_t(y * w + x)] = std::uint16_t(128 + std::lround(1500.0 * s.m_AsShotNeutral[size_t(k)]));
        }
    const Channel codes[3] = { ChRed, ChGreen, ChBlue };
    for (int k = 0; k < 3; ++k)
        setData(plane, plane.rect(), c[k].data(), unsigned(w * 2), PixelFormat(ChannelSet { codes[k] }, TypeU16));

    ProgressData progress;
    // The order matters. The table must exist before samples are linearized, PreTransform comes
    // before the steps that use the balance and matrix, and demosaicing precedes rotation because
    // the pattern is indexed by unrotated coordinates.
    s.BuildLinearizationTable();
    s.Linearize(plane, &progress);
    s.PreTransform();
    CameraSensor::SetWhiteBalance(plane, s.m_WhiteBalance.data(), &progress);
    CameraSensor::DeMosaic(plane, s.m_CFAPattern, &progress);
    CameraSensor::Rotate(plane, s.m_Orientation);
    const float opaque = 1.0f;
    plane.channelWriteOnly(ChAlpha)->fillRect(plane.rect(), &opaque);
    CameraSensor::Transform(plane, s.m_CameraToPCS);
    CameraSensor::SetToneCurve(plane, s.m_ToneCurve, &progress);

    // The quarter turn swaps the sides, so rows are now h pixels long and the reads below use a
    // stride of h * 2 = 32 bytes.
    ASSERT_EQ(plane.width(), h);
    ASSERT_EQ(plane.height(), w);
    ASSERT_EQ(plane.channelType(ChRed), TypeU16);
    std::vector<std::uint16_t> out[3], alpha(size_t(w * h));
    for (int k = 0; k < 3; ++k) {
        out[k].resize(size_t(w * h));
        getData(plane, plane.rect(), out[k].data(), unsigned(h * 2), PixelFormat(ChannelSet { codes[k] }, TypeU16));
    }
    getData(plane, plane.rect(), alpha.data(), unsigned(h * 2), PixelFormat(ChannelSet { ChAlpha }, TypeU16));
    for (size_t i = 0; i < alpha.size(); ++i) {
        EXPECT_NEAR(out[0][i], out[1][i], 80) << i;
        EXPECT_NEAR(out[2][i], out[1][i], 80) << i;
        EXPECT_GT(out[1][i], 20000) << i;
        EXPECT_EQ(alpha[i], 65535);
    }
    // The range is wide, 500 to 5500, but still rules out a daylight estimate such as 6500.
    EXPECT_NEAR(s.m_ColorTempAsShot, 3000, 2500) << "a warm light";
    const PContainerNode root("root");
    s.SetRawMetaData(root, false);
    // The record holds the temperature as a whole number, cut off and not rounded, hence the same
    // int conversion on the expected side.
    EXPECT_EQ(valueOf(root.FindContainer("/TMP/FILTER_Raw"), "ColorTempAsShot").toInt(), int(s.m_ColorTempAsShot));
}

} // namespace test_rawstate
