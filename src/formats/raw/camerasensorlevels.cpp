// Levels, linearisation, white balance and the tone curve of the raw development. The per-sample
// steps run in bands of tile rows on the pool (rawbands.h).

#include "formats/raw/camerasensor.h"

#include "base/progressdata.h"
#include "datastorage/plane/channelset.h"
#include "formats/raw/defaulttonetable.h"
#include "formats/raw/rawbands.h"
#include "formats/raw/rawprocessing.h"
#include "formats/raw/rawrows.h"

#include <algorithm>
#include <cmath>

namespace Nuvra::Document::FileFormat {

using namespace Nuvra::DataStorage;

namespace {

// The running count reaches 1/256 of the total.
bool reachesShare(std::uint64_t sum, std::uint32_t total) noexcept
{
    // Multiplying instead of dividing keeps the test exact: with a total of 1000, a sum of 3 gives
    // 768 and fails, a sum of 4 gives 1024 and passes.
    return sum * 256u >= std::uint64_t(total);
}

// Table entries for a white level: one per raw value up to the capped white level.
size_t tableEntries(std::uint32_t whiteLevel) noexcept
{
    // The 1 is added after the cap and in size_t, so even the largest 32-bit white level cannot
    // wrap to 0.
    return size_t(std::min(whiteLevel, CameraSensor::MaxTableWhiteLevel)) + 1;
}

} // namespace

// Scans up from the dark end, so a few stray dark samples don't set the result. With a total of
// 512 the counts 1, 0, 1 give bin 2. If the counts never reach the share, the result is 0.
std::uint32_t CameraSensor::GetMinimum(const std::vector<std::uint32_t>& histogram, std::uint32_t total)
{
    if (total == 0)
        return 0;
    std::uint64_t sum = 0;
    for (size_t i = 0; i < histogram.size(); ++i) {
        sum += histogram[i];
        if (reachesShare(sum, total))
            return std::uint32_t(i);
    }
    return 0;
}

std::uint32_t CameraSensor::GetMaximum(const std::vector<std::uint32_t>& histogram, std::uint32_t total)
{
    // With a total of 0 the share test would pass at once on the top bin, and an empty histogram
    // would wrap size() - 1.
    if (total == 0 || histogram.size() < 3)
        return 0;
    std::uint64_t sum = 0;
    // Bins 0 and 1 are never examined. If the bins above them hold less than the share, the last
    // index is returned: 255 for 256 bins with all samples in bin 0.
    for (size_t i = histogram.size() - 1; i >= 2; --i) {
        sum += histogram[i];
        if (reachesShare(sum, total))
            return std::uint32_t(i);
    }
    return std::uint32_t(histogram.size() - 1);
}

// Fills both tables from the current levels and curve members, so it must run again when they
// change. Black is not subtracted here; Linearize does that per colour.
void CameraSensor::BuildLinearizationTable()
{
    // A white level of 0 would divide by zero; it counts as 1.
    const float white = float(std::max<std::uint32_t>(m_WhiteLevel, 1));
    m_LinearizationTable.resize(tableEntries(m_WhiteLevel));
    for (size_t i = 0; i < m_LinearizationTable.size(); ++i)
        m_LinearizationTable[i] = float(i) / white;
    if (m_CameraCurve.empty()) {
        BuildToneCurve(m_ToneCurve);
        return;
    }
    // The curve is scaled so that its last entry becomes 1: 0, 50, 200 gives 0, 0.25, 1. A last
    // entry of 0 or less gives all zeros instead of a division by zero.
    const double last = m_CameraCurve.back();
    m_ToneCurve.resize(m_CameraCurve.size());
    for (size_t i = 0; i < m_CameraCurve.size(); ++i)
        m_ToneCurve[i] = last > 0.0 ? float(m_CameraCurve[i] / last) : 0.0f;
}

// Needs BuildLinearizationTable first: with an empty table, or samples neither 16-bit nor float,
// it returns false and leaves the plane as it was. On success the plane holds float samples.
bool CameraSensor::Linearize(PixelPlane& plane, ProgressData* progress, eSourceUse use, const LinearMap& then)
{
    const int type = plane.commonType();
    if ((type != TypeU16 && type != TypeFloat) || m_LinearizationTable.empty())
        return false;
    PixelPlane linear(plane.channelSet(FilterAll), TypeFloat, plane.size());
    const ChannelSet colours = plane.channelSet(FilterColor);
    const int n = colours.count();
    {
        ProgressDataIsolation isolation(progress);
        const float white = float(std::max<std::uint32_t>(m_WhiteLevel, 1));
        std::vector<float> mapped;
        int k = 0;
        for (Channel c : colours) {
            // A colour without a stated black level has none.
            const float black = size_t(k) < m_BlackLevel.size() ? float(m_BlackLevel[size_t(k)]) / white : 0.0f;
            const std::vector<float>* table = &m_LinearizationTable;
            TableEntries entries = TableEntries::Raw;
            // The black level differs by colour, so each channel gets its own copy of the table.
            // Black is subtracted and clipped at 0 before `then` sees the entries: 0.5 with a
            // black of 0.0625 arrives as 0.4375. Finished marks that this has been done.
            if (then) {
                mapped.resize(m_LinearizationTable.size());
                for (size_t i = 0; i < mapped.size(); ++i) {
                    const float v = m_LinearizationTable[i] - black;
                    mapped[i] = v > 0.0f ? v : 0.0f;
                }
                then(c, mapped.data(), mapped.size());
                table = &mapped;
                entries = TableEntries::Finished;
            }
            ProgressData::setShare(progress, 1.0 / n);
            if (plane.channelType(c) == TypeU16)
                RawBands::process(ProcessingLinearize<TypeU16>(table, black, entries), linear.channelWriteOnly(c),
                    plane.channelReadOnly(c), plane.rect(), progress);
            else if (plane.channelType(c) == TypeFloat)
                RawBands::process(ProcessingLinearize<TypeFloat>(table, black, entries), linear.channelWriteOnly(c),
                    plane.channelReadOnly(c), plane.rect(), progress);
            RawRows::releaseChannel(plane, c, use);
            ++k;
        }
    }
    // A cancelled run leaves by exception before the swap, so a partly filled result never reaches
    // the caller.
    RawRows::throwIfCanceled(progress);
    plane.swap(linear);
    // After the swap `linear` holds the old source samples, not the result.
    RawRows::releaseSource(linear, use);
    return true;
}

// Gives a neutral, not multipliers: bright points 1100, 2100 and 1600 with black 100 become 1000,
// 2000, 1500 and then 0.5, 1, 0.75. One colour without a usable bright point empties the whole
// result.
std::vector<double> CameraSensor::GetAutoWhiteBalance(
    const std::vector<std::vector<std::uint32_t>>& histograms, const std::vector<unsigned short>& blackLevels)
{
    std::vector<double> values(histograms.size());
    for (size_t i = 0; i < histograms.size(); ++i) {
        std::uint64_t total = 0;
        for (std::uint32_t count : histograms[i])
            total += count;
        // The count is summed in 64 bits and capped, because a plain cast could wrap a huge total
        // to a small one.
        const std::uint32_t bright
            = GetMaximum(histograms[i], std::uint32_t(std::min<std::uint64_t>(total, 0xFFFFFFFFu)));
        const double black = i < blackLevels.size() ? blackLevels[i] : 0.0;
        values[i] = double(bright) - black;
        // A bright point not above black leaves no neutral to speak of (and no divisor).
        if (!(values[i] > 0.0))
            return {};
    }
    if (values.empty())
        return values;
    const double largest = *std::max_element(values.begin(), values.end());
    for (double& v : values)
        v /= largest;
    return values;
}

// Works in place, so a cancelled run can leave some samples multiplied and others not.
// `multipliers` needs an entry for each colour channel, in channel order.
void CameraSensor::SetWhiteBalance(PixelPlane& plane, const float* multipliers, ProgressData* progress)
{
    const ChannelSet colours = plane.channelSet(FilterColor);
    const int n = colours.count();
    if (n > 4 || n == 0)
        return;
    {
        ProgressDataIsolation isolation(progress);
        int k = 0;
        for (Channel c : colours) {
            ProgressData::setShare(progress, 1.0 / n);
            // The multiplication is defined on float samples only.
            if (plane.channelType(c) == TypeFloat) {
                DataChannel* channel = plane.channelReadWrite(c);
                RawBands::process(ProcessingWhiteBalance(multipliers[k]), channel, channel, plane.rect(), progress);
            }
            // Counts skipped channels too, which keeps each multiplier with its channel.
            ++k;
        }
    }
    RawRows::throwIfCanceled(progress);
}

void CameraSensor::BuildToneCurve(std::vector<float>& curve) const
{
    // Exposure is in stops; dividing the natural logarithm by ln 2 turns the gain into stops, so a
    // gain of 2 takes off one.
    const double exposure = m_BaselineExposure - std::log(m_ExposureGain) / 0.6931471805599453;
    // Positive exposure lowers the input that reaches full output: one stop gives 0.5. Negative
    // exposure leaves it at 1 and is handled by the compression below.
    const double white = 1.0 / std::pow(2.0, std::max(exposure, 0.0));
    // Holding black to 99% of white keeps the divisor of the slope above zero.
    const double black = std::min(0.99 * white, m_Shadows * m_ShadowScale * m_ExposureGain * 0.001);
    const double slope = 1.0 / (white - black);
    const double radius = std::min(0.0625 / slope, 0.5 * black);
    // Makes the parabola around black meet the line in value and slope: at black + radius it gives
    // curvature * (2 * radius)^2 = slope * radius, just as the line does.
    const double curvature = radius > 0.0 ? slope / (4.0 * radius) : 0.0;
    const bool compress = exposure < 0.0;
    double s = 0.0, a = 0.0, b = 0.0, c = 0.0;
    if (compress) {
        // Up to 0.25 the output is scaled by s; above, a parabola joins with the same value and
        // slope and still ends at 1. At -1 stop s is 0.5, and both parts give 0.125 at 0.25.
        s = std::pow(2.0, exposure);
        a = (1.0 - s) * 1.7777777777777777;
        b = s - 0.5 * a;
        c = 1.0 - a - b;
    }
    const double inverseGamma = 1.0 / m_Gamma;
    // At least two entries, so that x = i / (n - 1) is defined.
    curve.resize(std::max<size_t>(tableEntries(m_WhiteLevel), 2));
    const size_t n = curve.size();
    for (size_t i = 0; i < n; ++i) {
        const double x = double(i) / double(n - 1);
        double y;
        if (x <= black - radius)
            y = 0.0;
        else if (x >= black + radius)
            y = std::min(1.0, (x - black) * slope);
        else
            y = curvature * (x - (black - radius)) * (x - (black - radius));
        if (compress)
            y = y <= 0.25 ? y * s : (a * y + b) * y + c;
        if (m_ColorimetricReference == 0) {
            const float f = float(y) * 1024.0f;
            // Truncated and clamped to 0..1023; NaN reads entry 0.
            const int k = f >= 1.0f ? std::min(int(std::min(f, 2048.0f)), DefaultToneTableSize - 2) : 0;
            // Measured from the clamped index, so y = 1 gives k = 1023 and t = 1, which reads the
            // table's last entry exactly.
            const float t = f - float(k);
            y = (1.0f - t) * DefaultToneTable[k] + t * DefaultToneTable[k + 1];
        }
        curve[i] = float(std::pow(y, inverseGamma));
    }
}

void CameraSensor::SetToneCurve(
    PixelPlane& plane, const std::vector<float>& curve, ProgressData* progress, eSourceUse use)
{
    // Without a curve the plane keeps its float samples; otherwise it comes back as 16-bit.
    if (curve.empty())
        return;
    PixelPlane toned(plane.channelSet(FilterAll), TypeU16, plane.size());
    const ChannelSet colours = plane.channelSet(FilterColor);
    const int n = colours.count();
    {
        ProgressDataIsolation isolation(progress);
        const ProcessingToneCurve op(&curve);
        for (Channel c : colours) {
            ProgressData::setShare(progress, 1.0 / n);
            if (plane.channelType(c) == TypeFloat)
                RawBands::process(op, toned.channelWriteOnly(c), plane.channelReadOnly(c), plane.rect(), progress);
            RawRows::releaseChannel(plane, c, use);
        }
        // Alpha is not carried over from the source but set fully opaque.
        if (toned.hasChannel(ChAlpha)) {
            const unsigned short opaque = 0xFFFF;
            toned.channelWriteOnly(ChAlpha)->fillRect(toned.rect(), &opaque);
        }
    }
    RawRows::throwIfCanceled(progress);
    plane.swap(toned);
    RawRows::releaseSource(toned, use);
}

} // namespace Nuvra::Document::FileFormat
