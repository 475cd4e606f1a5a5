// Runs the raw development on small planes with levels, patterns, matrices, neutrals, mosaic
// types, scales and orientations taken from the input: every step must stay inside its planes,
// rows and tables, and refuse bad matrices with MatrixError rather than crash.

#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "formats/fileformaterror.h"
#include "formats/metadatatree.h"
#include "formats/raw/camerasensor.h"

#include <cstdint>
#include <cstring>
#include <vector>

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::FileFormat;

namespace {

// A cursor over the input. It is passed by reference, so each take continues where the last one
// ended; the order of the takes is therefore the input layout, and adding or moving one changes
// what existing inputs mean.
struct Reader
{
    const std::uint8_t* data;
    size_t size;

    template <class T> T take()
    {
        // Starting from zero lets a short input work: with one byte left, a two-byte value gets
        // that byte and a zero, and after the end every value is 0. That is why the harness needs
        // no minimum size.
        T v {};
        const size_t n = std::min(size, sizeof(T));
        std::memcpy(&v, data, n);
        data += n;
        size -= n;
        return v;
    }
};

// Sides run from 1 to 40 (byte 40 gives 1, byte 45 gives 6), so a plane holds at most 1600 pixels
// and a run stays quick.
constexpr int MaxSide = 40;

// Each element is a signed byte over 64, from -2 to about 1.98, with 64 giving exactly 1. An
// exhausted input yields an all-zero matrix, which has no inverse.
Nuvra::MatrixDynamic<double> matrix(Reader& in, int rows, int columns)
{
    Nuvra::MatrixDynamic<double> m(rows, columns);
    for (int i = 0; i < rows * columns; ++i)
        m.data()[i] = double(in.take<std::int8_t>()) / 64.0;
    return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    Reader in { data, size };
    const int w = 1 + in.take<std::uint8_t>() % MaxSide;
    const int h = 1 + in.take<std::uint8_t>() % MaxSide;
    const std::uint8_t flags = in.take<std::uint8_t>();
    CameraSensor s;
    s.m_MosaicType = in.take<std::uint8_t>() % 6;
    // The colour count, matrix sizes and channel set below all follow from this flag, so they
    // agree with each other whatever the input.
    s.m_FourColor = s.m_MosaicType == CameraSensor::MosaicCYGM;
    s.m_ColorCount = s.m_FourColor ? 4 : 3;
    // Set independently of the mosaic type, so the two may disagree.
    s.m_SixBySix = flags & 1;
    s.m_CFALayout = (flags & 2) ? 2 : 1;
    s.m_WhiteLevel = in.take<std::uint16_t>();
    s.m_ColorimetricReference = flags & 4 ? 1 : 0;
    s.m_BaselineExposure = double(in.take<std::int8_t>()) / 16.0;
    s.m_Orientation = in.take<std::uint8_t>() % 10;
    s.m_MarginTop = in.take<std::uint8_t>();
    s.m_MarginLeft = in.take<std::uint8_t>();
    // From 0 to 39 entries, each 0 to 7: the pattern may be empty, or name colours beyond the
    // sensor's three or four.
    const int patternLength = in.take<std::uint8_t>() % 40;
    for (int i = 0; i < patternLength; ++i)
        s.m_CFAPattern.append(char(in.take<std::uint8_t>() % 8));
    for (unsigned k = 0; k < s.m_ColorCount; ++k) {
        // Black is kept below 4096 but white is any 16-bit value, so black may lie above white, as
        // with 4000 against 100.
        s.m_BlackLevel.push_back(in.take<std::uint16_t>() % 4096);
        s.m_AsShotNeutral.push_back(double(in.take<std::uint8_t>()) / 255.0);
    }
    s.m_ColorMatrix1 = matrix(in, int(s.m_ColorCount), 3);
    s.m_ColorMatrix2 = matrix(in, int(s.m_ColorCount), 3);
    s.m_Temperature1 = 2000.0 + 100.0 * in.take<std::uint8_t>();
    s.m_Temperature2 = 2000.0 + 100.0 * in.take<std::uint8_t>();
    if (flags & 8)
        s.m_ReductionMatrix1 = matrix(in, 3, int(s.m_ColorCount));
    // From 0 to about 3.98; a zero byte gives a scale of zero.
    const float scaleH = float(in.take<std::uint8_t>()) / 64.0f;
    const float scaleV = float(in.take<std::uint8_t>()) / 64.0f;

    const ChannelSet channels = s.m_FourColor ? ChannelSet { ChGreen, ChCyan, ChMagenta, ChYellow, ChAlpha }
                                              : ChannelSet::standardChannels(CsRGB, true);
    PixelPlane plane(channels, TypeU16, SizeT<int>(w, h));
    std::vector<std::uint16_t> samples(size_t(w) * size_t(h) * size_t(channels.count()));
    for (auto& v : samples)
        v = in.take<std::uint16_t>();
    // The stride is in bytes, two per sample: 10 pixels of 5 channels take 100.
    setData(plane, plane.rect(), samples.data(), unsigned(w * channels.count() * 2), PixelFormat(channels, TypeU16));

    // A FileFormatError is an accepted refusal and ends the run normally; an exception of an
    // unrelated type escapes and is reported as a crash.
    try {
        s.MovingMosaic();
        s.BuildLinearizationTable();
        s.Linearize(plane, nullptr);
        try {
            s.PreTransform();
        } catch (const Nuvra::MatrixError&) {
            // A file whose matrices cannot be inverted fails its load; development goes on here
            // to reach the later steps.
        }
        CameraSensor::SetWhiteBalance(plane, s.m_WhiteBalance.data(), nullptr);
        switch (s.m_MosaicType) {
        case CameraSensor::MosaicCYGM:
            CameraSensor::GCMYDeMosaic(plane, s.m_CFAPattern, nullptr);
            break;
        case CameraSensor::MosaicStaggered:
            CameraSensor::FujiDeMosaic(plane, s.m_CFAPattern, nullptr);
            CameraSensor::Turn45(plane, nullptr);
            break;
        case CameraSensor::MosaicEXR:
            CameraSensor::FujiDeMosaicEXR(plane, s.m_CFAPattern, nullptr);
            CameraSensor::Turn45(plane, nullptr);
            break;
        case CameraSensor::MosaicSixBySix:
            CameraSensor::FujiDeMosaic6x6(plane, s.m_CFAPattern, nullptr);
            break;
        case CameraSensor::MosaicBayer:
            CameraSensor::DeMosaic(plane, s.m_CFAPattern, nullptr);
            break;
        default:
            break;
        }
        if (flags & 16)
            CameraSensor::AdjustToScale(plane, scaleH, scaleV);
        CameraSensor::Rotate(plane, s.m_Orientation);
        // Caught here so that the tone curve and the metadata still run after a refused matrix.
        try {
            CameraSensor::Transform(plane, s.m_CameraToPCS);
        } catch (const Nuvra::MatrixError&) {
        }
        CameraSensor::SetToneCurve(plane, s.m_ToneCurve, nullptr);
        const PContainerNode root("root");
        s.SetRawMetaData(root, (flags & 32) != 0);
    } catch (const FileFormatError&) {
    }
    return 0;
}
