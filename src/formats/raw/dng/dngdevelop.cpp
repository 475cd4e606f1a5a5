// The development of a DNG raw image, from the samples to linear RGB, in the order the DNG
// colour model needs: opcode list 1, linearisation, opcode list 2, the white-level estimate, the
// white point, white balance, demosaicing with opcode list 3, pixel aspect, orientation, opaque
// alpha and the colour rendering.

#include "formats/raw/dng/dngfilestruct.h"

#include "base/progressdata.h"
#include "formats/progresshelper.h"

#include <algorithm>
#include <iterator>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

void DngFileStruct::LinearizeAndMap(PixelPlane& plane, ProgressData* progress, eSourceUse use)
{
    size_t folded = 0;
    if (sampleFormat == 3) {
        LinearizeFloat(plane);
    } else {
        const std::vector<OpcodeData::ValueMap> maps
            = LeadingValueMaps(opcodeList2, plane, m_LinearizationTable.size());
        folded = maps.size();
        const ProgressHelper cancel(progress);
        const LinearMap then = [&](Channel c, float* values, size_t count) {
            for (const OpcodeData::ValueMap& m : maps) {
                cancel.ThrowIfCanceled();
                if (std::find(m.channels.begin(), m.channels.end(), c) != m.channels.end())
                    m.map(values, count);
            }
        };
        if (!Linearize(plane, progress, use, folded ? then : LinearMap()))
            folded = 0;
    }
    // The work budget holds for the whole list whether or not its head was folded.
    ApplyOpcodes(
        OpcodeList(std::next(opcodeList2.begin(), std::ptrdiff_t(folded)), opcodeList2.end()), plane, progress);
}

void DngFileStruct::ReadLinear(PixelPlane& plane, ProgressData* progress, bool shares)
{
    const ProgressHelper helper(shares ? progress : nullptr);
    helper.setComplexity(m_MosaicType != MosaicNone ? 0.41 : 0.91);
    ReadImage(plane, progress);
    ApplyOpcodes(opcodeList1, plane, progress);
    helper.setComplexity(0.03);
    // The plane is the one ReadImage just made for this load: a failure discards it.
    LinearizeAndMap(plane, progress, ReleaseSource);
    FindWhiteLevel(plane);
    PreTransform();
}

void DngFileStruct::Demosaic(PixelPlane& plane, ProgressData* progress)
{
    const ProgressHelper helper(progress);
    switch (m_MosaicType) {
    case MosaicCYGM:
        helper.setComplexity(0.47);
        GCMYDeMosaic(plane, m_CFAPattern, progress);
        break;
    case MosaicStaggered:
    case MosaicEXR:
        helper.setComplexity(0.24);
        if (m_MosaicType == MosaicStaggered)
            FujiDeMosaic(plane, m_CFAPattern, progress);
        else
            FujiDeMosaicEXR(plane, m_CFAPattern, progress);
        ApplyOpcodes(opcodeList3, plane, progress);
        helper.setComplexity(0.23);
        Turn45(plane, progress);
        return;
    case MosaicSixBySix:
        helper.setComplexity(0.47);
        FujiDeMosaic6x6(plane, m_CFAPattern, progress);
        break;
    case MosaicBayer:
        helper.setComplexity(0.47);
        DeMosaic(plane, m_CFAPattern, progress);
        break;
    default:
        return;
    }
    ApplyOpcodes(opcodeList3, plane, progress);
}

void DngFileStruct::Develop(PixelPlane& plane, ProgressData* progress)
{
    ReadLinear(plane, progress, true);
    if (!noColorMatrix) {
        ProgressHelper(progress).setComplexity(0.03);
        SetWhiteBalance(plane, m_WhiteBalance.data(), progress);
    }
    Demosaic(plane, progress);
    if (m_MosaicType != MosaicStaggered && m_MosaicType != MosaicEXR
        && (m_DefaultScaleH != 1.0f || m_DefaultScaleV != 1.0f)) {
        AdjustToScale(plane, m_DefaultScaleH, m_DefaultScaleV);
        CheckMonotone(plane);
    }
    Rotate(plane, m_Orientation, ReleaseSource);
    const float opaque = 1.0f;
    plane.channelWriteOnly(ChAlpha)->fillRect(plane.rect(), &opaque);
    Transform(plane, progress);
}

} // namespace Nuvra::Document::FileFormat
