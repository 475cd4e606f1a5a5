// DataUtils: the mixing map built from the strokes, and the mixing of a mode's result with the
// unprocessed picture by that map. Runs on a mode filter's job thread.

#include "filtercores/strokes/datautils.h"

#include "datastorage/blur/gaussblur.h"
#include "datastorage/interpolation/anisotropicinterpolation.h"
#include "datastorage/processing/processinginvert.h"
#include "datastorage/processing/processingipol.h"
#include "datastorage/processing/processingmul.h"
#include "filtercores/framework/converttoy.h"
#include "filtercores/strokes/fillencircled.h"
#include "filtercores/strokes/strokeseeds.h"

#include <cstdint>
#include <vector>

namespace Nuvra {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;
using DataStorage::RectT;

namespace {

// Progress weights of the mixing steps.
constexpr double WeightMapUniform = 0.1;
constexpr double WeightMapStrokes = 3.0;
constexpr double WeightDefocus = 1.5;
constexpr double WeightBlur = 9.0;
constexpr double WeightBlend = 0.5;
// ... and of the map's build.
constexpr double WeightLuma = 0.1;
constexpr double WeightFill = 0.2;
constexpr double WeightSeeds = 0.1;
constexpr double WeightSolve = 0.8;

bool canceled(const ProgressData* progress)
{
    return progress && progress->isCanceled();
}

// The value is handed over as raw float, so the map must be a float channel; buildMap sees to that
// before it fills.
void fillWhole(DataChannel& map, float value)
{
    map.fillRect(map.rect(), &value);
}

// The map of codes that are one value everywhere: red gives 0, anything else (no strokes, blue) 1.
void fillUniformMap(DataChannel& map, std::uint8_t code)
{
    fillWhole(map, code == DataUtils::CodeRed ? 0.0f : 1.0f);
}

bool isUniform(const DataChannel& channel)
{
    std::uint8_t value[8] = {};
    return channel.isMonotone(value);
}

// Whether the alpha over the region is one fully opaque value (a double alpha always counts).
bool opaqueAlpha(const DataChannel& alpha, const DataStorage::tRegion<int>& region)
{
    // isMonotone writes one element in the channel's own type, so the member to read follows
    // channelType.
    union {
        std::uint8_t u8;
        std::uint16_t u16;
        float f;
        double d;
    } value {};
    if (!alpha.isMonotone(region, &value))
        return false;
    switch (alpha.channelType()) {
    case DataStorage::TypeU8:
        return value.u8 == 255;
    case DataStorage::TypeU16:
        return value.u16 == 65535;
    case DataStorage::TypeFloat:
        return value.f == 1.0f;
    default:
        return false;
    }
}

template <class T> void blurPlane(PixelPlane& plane, float radius, ProgressData* progress)
{
    const RectT<int> whole = plane.rect();
    DataStorage::Bluring_CLT<T>(&plane, &plane, DataStorage::PointT<float>(radius, radius), whole,
        plane.channelSet(DataStorage::FilterAll), whole, progress, true, true);
}

// The defocus blur in place, by the plane's element type.
bool defocusBlur(PixelPlane& plane, float radius, ProgressData* progress)
{
    switch (plane.commonType()) {
    case DataStorage::TypeU8:
        blurPlane<unsigned char>(plane, radius, progress);
        return true;
    case DataStorage::TypeU16:
        blurPlane<unsigned short>(plane, radius, progress);
        return true;
    case DataStorage::TypeFloat:
        blurPlane<float>(plane, radius, progress);
        return true;
    case DataStorage::TypeDouble:
        blurPlane<double>(plane, radius, progress);
        return true;
    default:
        return false;
    }
}

// One channel over one rectangle, with three (ipol3) or five (ipol5) arguments at offset 0.
void runOp(const DataStorage::ProcessingPtr& op, DataChannel* result, const RectT<int>& rect,
    const std::vector<const DataChannel*>& arguments, ProgressData* progress)
{
    // Offset 0 lines each argument up with the result, which may itself be one of the arguments.
    // Any count other than 3 is handled as 5, so callers pass exactly one of the two.
    DataStorage::DataProcessingResult out;
    out.channel = result;
    out.region = rect;
    const DataStorage::PointT<int> origin;
    if (arguments.size() == 3) {
        DataStorage::DataProcessing(
            *op, out, { arguments[0], origin }, { arguments[1], origin }, { arguments[2], origin }, progress);
    } else {
        DataStorage::DataProcessing(*op, out, { arguments[0], origin }, { arguments[1], origin },
            { arguments[2], origin }, { arguments[3], origin }, { arguments[4], origin }, progress);
    }
}

} // namespace

bool DataUtils::calcStrokes(const PixelPlane& src, DataChannel& luma, DataChannel& map, ProgressData* progress)
{
    const DataChannel strokes = strokeSnapshot(nullptr);
    return buildMap(strokes, src, luma, map, progress);
}

// Turns sparse marks into a weight for each pixel. The fill and the seed pass rewrite a copy of
// the marks, then the solver spreads the seed values with the luma as its guide. Maps of a single
// code skip the solver. An empty snapshot returns true and leaves `map` as it was; false means a
// size mismatch, a failed step or a cancelled run.
bool DataUtils::buildMap(
    const DataChannel& snapshot, const PixelPlane& src, DataChannel& luma, DataChannel& map, ProgressData* progress)
{
    DataStorage::ProgressDataIsolation isolation(progress);
    if (snapshot.width() <= 0 || snapshot.height() <= 0)
        return true;
    if (!(snapshot.size() == src.size())) {
        qCritical("The stroke map (%d x %d) does not match the picture (%d x %d).", snapshot.width(), snapshot.height(),
            src.width(), src.height());
        return false;
    }
    // A copy: the fill and the seeds rewrite it, the published state stays as it was.
    DataChannel strokes = snapshot;
    // A fitting channel is reused and overwritten in place, so after a cancelled build its content
    // must not be used.
    if (!(map.size() == src.size()) || map.channelType() != DataStorage::TypeFloat)
        map = DataChannel(src.size(), DataStorage::TypeFloat);
    std::uint8_t code = 0;
    if (strokes.isMonotone(&code)) {
        fillUniformMap(map, code);
        return true;
    }

    // The luma is judged by size alone, so whoever keeps it between calls has to empty it when the
    // picture changes, as initUndo does.
    const bool newLuma = !(luma.size() == src.size());
    const double total = (newLuma ? WeightLuma : 0.0) + WeightFill + WeightSeeds + WeightSolve;
    // With a new luma the weights add up to 0.1 + 0.2 + 0.1 + 0.8 = 1.2, so the fill gets a sixth
    // of the progress; with a kept luma the sum is 1.1.
    ProgressData::setShare(progress, WeightFill / total);
    {
        FillEncircled<std::uint8_t> fill(&strokes, progress);
        if (!fill.Do() || canceled(progress))
            return false;
    }
    // The fill can leave one code everywhere; then there is nothing to interpolate, and the luma
    // and the solver are saved.
    if (strokes.isMonotone(&code)) {
        fillUniformMap(map, code);
        return true;
    }
    if (newLuma) {
        ProgressData::setShare(progress, WeightLuma / total);
        // Converted apart and handed over only when complete: a half-written luma of the right
        // size would pass the size test on the next call and be taken as finished.
        DataChannel fresh(src.size(), DataStorage::TypeU8);
        ProcessConvertToY(src.commonType(), src.rect(), progress, src, fresh);
        if (canceled(progress))
            return false;
        luma = fresh;
    }
    ProgressData::setShare(progress, WeightSeeds / total);
    CalcStrokeAndParvex<float> seeds;
    seeds.marks = &strokes;
    seeds.values = &map;
    // Unmarked pixels get the same 0 as red ones, so the value alone does not tell a seed from a
    // gap; the solver is given the marks as well.
    seeds.noneValue = 0.0f;
    seeds.redValue = 0.0f;
    seeds.blueValue = 1.0f;
    if (!seeds.process(strokes.rect(), progress))
        return false;
    ProgressData::setShare(progress, WeightSolve / total);
    DataStorage::anisotropicBuildPyramidAndSolve<float, unsigned char>(&map, &luma, &strokes, progress);
    return !canceled(progress);
}

bool DataUtils::rebuildMap(const DataChannel& strokes, int serial, const PixelPlane& src, ProgressData* progress)
{
    // The build writes into m_Parvex itself, so the old serial is withdrawn first and the new one
    // set only after success. After a cancelled build the -1 makes the next mixByMap start again
    // instead of using a half-built map.
    m_ParvexSerial = -1;
    if (!buildMap(strokes, src, m_LumaCache, m_Parvex, progress) || canceled(progress))
        return false;
    m_ParvexSerial = serial;
    return true;
}

// Scales the alpha by (1 - map), so pixels under blue lose their weight. With a map value of 0.25,
// an 8-bit alpha of 200 becomes 150. A plane without alpha gets one holding (1 - map) alone, about
// 191 for the same value; callers put the original alpha back afterwards.
bool DataUtils::maskDataByAlpha(PixelPlane& plane, ProgressData* progress)
{
    const bool hadAlpha = plane.hasChannel(DataStorage::ChAlpha);
    if (!hadAlpha)
        plane.addChannel(DataStorage::ChAlpha, plane.colorChannelType());
    DataChannel* alpha = plane.channelReadWrite(DataStorage::ChAlpha);
    if (!alpha || !(m_Parvex.size() == plane.size()))
        return !canceled(progress);
    const int type = alpha->channelType();
    DataStorage::DataProcessingResult out;
    out.channel = alpha;
    out.region = alpha->rect();
    if (hadAlpha) {
        const DataStorage::ProcessingPtr op
            = DataStorage::GetDataProcessing_invert_mul(type, type, m_Parvex.channelType());
        if (op)
            DataStorage::DataProcessing(*op, out, { alpha, {} }, { &m_Parvex, {} }, progress);
    } else {
        const DataStorage::ProcessingPtr op = DataStorage::GetDataProcessing_invert(type, m_Parvex.channelType());
        if (op)
            DataStorage::DataProcessing(*op, out, { &m_Parvex, {} }, progress);
    }
    return !canceled(progress);
}

// Mixes in place: `dst` is both an input and the output, so a second run over the same pixels
// would mix them twice. The map picks p at 0 and q at 1. For a source of 100 and a result of 200,
// swapPlanes false gives 100 under red and 200 under blue; swapPlanes true gives the reverse. A
// cancelled run leaves `dst` partly mixed.
bool DataUtils::interpolateByMap(const DataStorage::tRegion<int>& region, const PixelPlane& src, PixelPlane& dst,
    bool swapPlanes, ProgressData* progress)
{
    DataStorage::ProgressDataIsolation isolation(progress);
    if (region.isEmpty())
        return true;
    if (!(m_Parvex.size() == src.size())) {
        qCritical("The mixing map does not match the picture.");
        return false;
    }
    // `dst` is written only inside the region; its other tiles stay shared.
    const PixelPlane srcView = src;
    const DataStorage::ChannelSet colours = src.channelSet(DataStorage::FilterColor);
    const DataChannel* srcAlpha = src.channelReadOnly(DataStorage::ChAlpha);
    // Alpha takes part only when both planes have it and the source's is not fully opaque over the
    // region; otherwise the colours are mixed by the map alone and the alpha of `dst` stays.
    const bool withAlpha = srcAlpha && dst.hasChannel(DataStorage::ChAlpha) && !opaqueAlpha(*srcAlpha, region);
    const double regionArea = double(region.area());
    const int channelsWritten = colours.count() + (withAlpha ? 1 : 0);

    for (const RectT<int>& rect : region) {
        // A rectangle of 100 x 50 in a region of 20000 pixels has a share of 0.25, divided evenly
        // among the channels written.
        const double share = regionArea > 0 ? double(rect.width()) * rect.height() / regionArea : 1.0;
        for (const DataStorage::Channel code : colours) {
            DataChannel* out = dst.channelReadWrite(rect, code);
            const DataChannel* in = srcView.channelReadOnly(code);
            if (!out || !in)
                continue;
            const DataChannel* p = swapPlanes ? out : in;
            const DataChannel* q = swapPlanes ? in : out;
            ProgressData::setShare(progress, share / channelsWritten);
            if (withAlpha) {
                const DataChannel* outAlpha = dst.channelReadOnly(DataStorage::ChAlpha);
                const DataChannel* pa = swapPlanes ? outAlpha : srcAlpha;
                const DataChannel* qa = swapPlanes ? srcAlpha : outAlpha;
                const DataStorage::ProcessingPtr op = DataStorage::GetDataProcessing_ipol5(
                    out->channelType(), p->channelType(), q->channelType(), m_Parvex.channelType());
                if (op)
                    runOp(op, out, rect, { p, pa, q, qa, &m_Parvex }, progress);
            } else {
                const DataStorage::ProcessingPtr op = DataStorage::GetDataProcessing_ipol3(
                    out->channelType(), p->channelType(), q->channelType(), m_Parvex.channelType());
                if (op)
                    runOp(op, out, rect, { p, q, &m_Parvex }, progress);
            }
            if (canceled(progress))
                return false;
        }
        // The alpha comes after all colours of the rectangle, because their five-argument mix
        // reads the alpha of `dst` as it was before mixing.
        if (withAlpha) {
            DataChannel* out = dst.channelReadWrite(rect, DataStorage::ChAlpha);
            const DataChannel* p = swapPlanes ? out : srcAlpha;
            const DataChannel* q = swapPlanes ? srcAlpha : out;
            ProgressData::setShare(progress, share / channelsWritten);
            const DataStorage::ProcessingPtr op = DataStorage::GetDataProcessing_ipol3(
                out->channelType(), p->channelType(), q->channelType(), m_Parvex.channelType());
            if (op)
                runOp(op, out, rect, { p, q, &m_Parvex }, progress);
            if (canceled(progress))
                return false;
        }
    }
    return true;
}

bool DataUtils::rebuildDefocused(const PixelPlane& src, int defocus, int serial, ProgressData* progress)
{
    PixelPlane defocused = src;
    // A uniform map has no border for colours to bleed across, so the mask and the return of the
    // alpha are skipped.
    const bool uniformMap = isUniform(m_Parvex);
    if (!uniformMap) {
        // Each pixel weighs (1 - map) in the blur: the blue area does not bleed into the background.
        maskDataByAlpha(defocused, nullptr);
        if (canceled(progress))
            return false;
    }
    // A defocus of 10 blurs with a radius of about 3.3.
    if (!defocusBlur(defocused, float(defocus) / 3.0f, progress) || canceled(progress))
        return false;
    // The mask served only as a weight for the blur. The source's alpha replaces it, or it is
    // dropped when the source had none.
    if (!uniformMap) {
        if (const DataChannel* alpha = src.channelReadOnly(DataStorage::ChAlpha))
            defocused.addChannel(DataStorage::ChAlpha, *alpha);
        else
            defocused.dropChannel(DataStorage::ChAlpha);
        if (canceled(progress))
            return false;
    }
    // The copy and the two values that describe it change together and only after success, so a
    // cancelled run leaves the earlier copy with its matching keys.
    m_Defocused = defocused;
    m_DefocusUsed = defocus;
    m_DefocusSerial = serial;
    return true;
}

bool DataUtils::mixByMap(const DataStorage::tRegion<int>& region, const PixelPlane& src, PixelPlane& dst,
    bool swapPlanes, ProgressData* progress)
{
    DataStorage::ProgressDataIsolation isolation(progress);
    int serial = 0;
    // Strokes and serial come from one call, so a state committed meanwhile cannot be recorded
    // against this map; the next call sees a new serial and rebuilds.
    const DataChannel strokes = strokeSnapshot(&serial);
    const bool sharpening = m_SharpeningMode.load();
    const int defocus = m_Defocus.load();
    const bool mapCurrent = m_ParvexSerial == serial && m_Parvex.size() == src.size();
    // The defocused copy was masked by the map, so a new stroke state makes it outdated just as a
    // new amount or picture size does.
    const bool newDefocus = sharpening && defocus > 0
        && (defocus != m_DefocusUsed || serial != m_DefocusSerial || !(m_Defocused.size() == src.size()));

    const double mapWeight = mapCurrent ? 0.0 : (isUniform(strokes) ? WeightMapUniform : WeightMapStrokes);
    const double defocusWeight = newDefocus ? WeightDefocus : 0.0;
    // For a region of a quarter of the picture this is 0.125. With a map to rebuild from strokes
    // and no defocus the total is 3.125, and the map takes 0.96 of the progress.
    const double blendWeight = double(region.area()) * WeightBlend / (double(src.width()) * src.height());
    const double total = mapWeight + defocusWeight + blendWeight;

    // The map comes before the defocused copy, which is masked by m_Parvex.
    if (!mapCurrent) {
        ProgressData::setShare(progress, total > 0 ? mapWeight / total : 0.0);
        if (!rebuildMap(strokes, serial, src, progress))
            return false;
    }
    if (newDefocus) {
        ProgressData::setShare(progress, total > 0 ? defocusWeight / total : 0.0);
        if (!rebuildDefocused(src, defocus, serial, progress))
            return false;
    }
    // The total is 0 when the map is current, no defocus is due and the region is empty; the test
    // avoids dividing by it.
    ProgressData::setShare(progress, total > 0 ? blendWeight / total : 1.0);
    const PixelPlane& from = sharpening && defocus > 0 ? m_Defocused : src;
    return interpolateByMap(region, from, dst, swapPlanes, progress) && !canceled(progress);
}

bool DataUtils::mixByMap(const DataStorage::tRegion<int>& region, const PixelPlane& src, PixelPlane& dst,
    bool swapPlanes, ProgressData* progress, BlurFunction blur)
{
    DataStorage::ProgressDataIsolation isolation(progress);
    int serial = 0;
    const DataChannel strokes = strokeSnapshot(&serial);
    const bool mapCurrent = m_ParvexSerial == serial && m_Parvex.size() == src.size();
    const double mapWeight = mapCurrent ? 0.0 : (isUniform(strokes) ? WeightMapUniform : WeightMapStrokes);
    const double blendWeight = double(region.area()) * WeightBlend / (double(src.width()) * src.height());
    const double total = mapWeight + WeightBlur + blendWeight;

    if (!mapCurrent) {
        ProgressData::setShare(progress, mapWeight / total);
        if (!rebuildMap(strokes, serial, src, progress))
            return false;
    }
    // The mask goes into a copy because `src` is needed unmasked for the final mix.
    PixelPlane masked = src;
    const bool uniformMap = isUniform(m_Parvex);
    if (!uniformMap && !maskDataByAlpha(masked, nullptr))
        return false;
    if (canceled(progress))
        return false;
    ProgressData::setShare(progress, WeightBlur / total);
    // Under a mixed map the effect sees blue pixels with a reduced alpha; under a uniform map it
    // sees the picture as it is.
    blur(masked, dst, region);
    if (canceled(progress))
        return false;
    // This has to precede the mix, which may weigh the colours by the alpha of `dst` and would
    // otherwise use the masked one.
    if (!uniformMap) {
        // The blur's alpha came from the masked copy.
        if (const DataChannel* alpha = src.channelReadOnly(DataStorage::ChAlpha))
            dst.addChannel(DataStorage::ChAlpha, *alpha);
        if (canceled(progress))
            return false;
    }
    ProgressData::setShare(progress, blendWeight / total);
    // Mixed with the picture itself; the defocus amount plays no part in this form.
    return interpolateByMap(region, src, dst, swapPlanes, progress) && !canceled(progress);
}

} // namespace Nuvra
