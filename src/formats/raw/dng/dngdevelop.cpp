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
    startListStep(1, progress);
    ApplyOpcodes(
        OpcodeList(std::next(opcodeList2.begin(), std::ptrdiff_t(folded)), opcodeList2.end()), plane, progress);
}

void DngFileStruct::planShares(bool on)
{
    m_shares = StepShares();
    if (!on)
        return;
    m_shares.on = true;
    // The raw plane's shape (its tiles are shared until written): what the lists' work is counted on.
    const PixelPlane shape(
        rawChannelSet(), sampleFormat == 3 ? TypeFloat : TypeU16, SizeT<int>(int(width), int(height)));
    const OpcodeList* lists[3] = { &opcodeList1, &opcodeList2, &opcodeList3 };
    double work[3] = {};
    double total = 0.0;
    for (int i = 0; i < 3; ++i) {
        for (const Opcode& op : *lists[i])
            work[i] += double(op.data->Work(shape));
        total += work[i];
    }
    if (!(total > 0.0))
        return;
    // The development without opcodes costs about as much as this many elements of opcode work per
    // pixel: a list that fills the budget takes about nine times as long as the rest of the load.
    constexpr double DevelopWorkPerPixel = 120.0;
    const double whole = total + DevelopWorkPerPixel * double(width) * double(height);
    for (int i = 0; i < 3; ++i)
        m_shares.lists[i] = work[i] / whole;
    m_shares.others = 1.0 - total / whole;
}

void DngFileStruct::startListStep(int index, ProgressData* progress) const
{
    if (m_shares.on)
        ProgressHelper(progress).setComplexity(m_shares.lists[index]);
}

void DngFileStruct::ReadLinear(PixelPlane& plane, ProgressData* progress, bool shares)
{
    const ProgressHelper helper(shares ? progress : nullptr);
    planShares(shares && progress);
    helper.setComplexity(otherShare(m_MosaicType != MosaicNone ? 0.41 : 0.91));
    ReadImage(plane, progress);
    startListStep(0, progress);
    ApplyOpcodes(opcodeList1, plane, progress);
    helper.setComplexity(otherShare(0.03));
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
        helper.setComplexity(otherShare(0.47));
        GCMYDeMosaic(plane, m_CFAPattern, progress);
        break;
    case MosaicStaggered:
    case MosaicEXR:
        helper.setComplexity(otherShare(0.24));
        if (m_MosaicType == MosaicStaggered)
            FujiDeMosaic(plane, m_CFAPattern, progress);
        else
            FujiDeMosaicEXR(plane, m_CFAPattern, progress);
        startListStep(2, progress);
        ApplyOpcodes(opcodeList3, plane, progress);
        helper.setComplexity(otherShare(0.23));
        Turn45(plane, progress);
        return;
    case MosaicSixBySix:
        helper.setComplexity(otherShare(0.47));
        FujiDeMosaic6x6(plane, m_CFAPattern, progress);
        break;
    case MosaicBayer:
        helper.setComplexity(otherShare(0.47));
        DeMosaic(plane, m_CFAPattern, progress);
        break;
    default:
        return;
    }
    startListStep(2, progress);
    ApplyOpcodes(opcodeList3, plane, progress);
}

void DngFileStruct::Develop(PixelPlane& plane, ProgressData* progress)
{
    ReadLinear(plane, progress, true);
    if (!noColorMatrix) {
        ProgressHelper(progress).setComplexity(otherShare(0.03));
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
