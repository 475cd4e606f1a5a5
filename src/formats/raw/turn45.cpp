// The 45-degree turn of staggered planes onto square pixels: each input row yields two
// intermediate rows (the diagonal joining it to the row above, and the mean of its two half-rows),
// resampled across by cubic Lagrange weights; output rows interpolate the intermediate rows the
// same way. One pass: every input row is read once and every output row written once.

#include "formats/raw/camerasensor.h"

#include "base/progressdata.h"
#include "datastorage/plane/channelset.h"
#include "formats/progresshelper.h"
#include "formats/raw/rawrows.h"

#include <algorithm>
#include <array>

namespace Nuvra::Document::FileFormat {

using namespace Nuvra::DataStorage;
using namespace RawRows;

namespace {

constexpr int MinRows = 6;
constexpr int InputRing = 3;
constexpr int IntermediateRing = 8;

// Lagrange weights through the nodes -1, 0, 1, 2 at t in [0, 1); they sum to 1.
std::array<float, 4> lagrange(float t) noexcept
{
    return { t * (1.0f - t) * (2.0f - t) / -6.0f, (t + 1.0f) * (1.0f - t) * (2.0f - t) * 0.5f,
        (2.0f - t) * t * (t + 1.0f) * 0.5f, t * (t + 1.0f) * (1.0f - t) / -6.0f };
}

inline RGBf weighted(const std::array<float, 4>& w, const RGBf& a, const RGBf& b, const RGBf& c, const RGBf& d)
{
    return { w[0] * a.red + w[1] * b.red + w[2] * c.red + w[3] * d.red,
        w[0] * a.green + w[1] * b.green + w[2] * c.green + w[3] * d.green,
        w[0] * a.blue + w[1] * b.blue + w[2] * c.blue + w[3] * d.blue };
}

inline RGBf mean(const RGBf& a, const RGBf& b)
{
    return { (a.red + b.red) / 2.0f, (a.green + b.green) / 2.0f, (a.blue + b.blue) / 2.0f };
}

class Turn
{
public:
    Turn(const PixelPlane& plane, int width)
        : m_plane(plane)
        , m_w(plane.width())
        , m_h(plane.height())
        , m_outW(width)
        , m_input(InputRing, BorderRow<RGBf>(m_w, 0))
        , m_middle(m_w, 0)
        , m_inter(IntermediateRing, BorderRow<RGBf>(width, 0))
        , m_out(width, 0)
        , m_index(size_t(width))
        , m_weights(size_t(width))
    {
        buildColumnTable();
    }

    void run(PixelPlane& target, ProgressData* progress);

private:
    void buildColumnTable();
    void readInput(int j);
    void resample(BorderRow<RGBf>& to);
    void produce(int j);
    int clampColumn(int c) const noexcept { return std::clamp(c, 0, m_w - 1); }

    const PixelPlane& m_plane;
    const int m_w, m_h, m_outW;
    RowRing<BorderRow<RGBf>> m_input;
    BorderRow<RGBf> m_middle;
    RowRing<BorderRow<RGBf>> m_inter;
    BorderRow<RGBf> m_out;
    std::vector<int> m_index;
    std::vector<std::array<float, 4>> m_weights;
    int m_produced = 0; // intermediate rows made so far
};

void Turn::buildColumnTable()
{
    // Planes narrower than three columns have no inner span: their columns all read column 0.
    const float q = float(m_outW - 1) / float(std::max(m_w - 2, 1));
    for (int i = 0; i < m_outW; ++i) {
        if (i == m_outW - 1) {
            m_index[size_t(i)] = std::max(m_w - 3, 0);
            m_weights[size_t(i)] = { 0.0f, 0.0f, 1.0f, 0.0f };
            continue;
        }
        const float e = float(i) / q;
        const int idx = int(e);
        m_index[size_t(i)] = idx;
        m_weights[size_t(i)] = lagrange(e - float(idx));
    }
}

// Input row j: rows above the image are row 0, rows below repeat the row two above them.
void Turn::readInput(int j)
{
    BorderRow<RGBf>& row = m_input[j];
    if (j < m_h)
        readRow(m_plane, j, row);
    else
        row = m_input[j - 2];
}

void Turn::resample(BorderRow<RGBf>& to)
{
    for (int i = 0; i < m_outW; ++i) {
        const int idx = m_index[size_t(i)];
        to.at(i) = weighted(m_weights[size_t(i)], m_middle.at(clampColumn(idx - 1)), m_middle.at(clampColumn(idx)),
            m_middle.at(clampColumn(idx + 1)), m_middle.at(clampColumn(idx + 2)));
    }
}

// Intermediate rows 2j (the diagonal of rows j - 1 and j) and 2j + 1 (the mean of row j).
void Turn::produce(int j)
{
    readInput(j);
    const BorderRow<RGBf>& c = m_input[j];
    const BorderRow<RGBf>& p = j == 0 ? c : m_input[j - 1];
    if (m_w == 1) {
        m_middle.at(0) = mean(p.at(0), c.at(0));
    } else {
        for (int k = 0; k + 1 < m_w; ++k)
            m_middle.at(k) = (k & 1) ? mean(p.at(k), c.at(k + 1)) : mean(p.at(k + 1), c.at(k));
        m_middle.at(m_w - 1) = m_middle.at(m_w - 2);
    }
    resample(m_inter[2 * j]);
    if (m_w == 1) {
        m_middle.at(0) = c.at(0);
    } else {
        for (int k = 0; k + 1 < m_w; ++k)
            m_middle.at(k) = mean(c.at(k), c.at(k + 1));
        m_middle.at(m_w - 1) = m_middle.at(m_w - 2);
    }
    resample(m_inter[2 * j + 1]);
    m_produced = 2 * j + 2;
}

void Turn::run(PixelPlane& target, ProgressData* progress)
{
    const int outH = target.height();
    const float step = (float(outH - 1) / float(m_h - 1)) * 0.5f;
    ProgressDataIsolation isolation(progress);
    const ProgressHelper helper(progress);
    helper.setEstimate(outH);
    for (int r = 0; r < outH; ++r) {
        const float p = float(r) / step;
        const int n = std::max(int(p), 0);
        while (m_produced < n + 4)
            produce(m_produced / 2);
        const std::array<float, 4> u = lagrange(p - float(n));
        const BorderRow<RGBf>&i0 = m_inter[n], &i1 = m_inter[n + 1], &i2 = m_inter[n + 2], &i3 = m_inter[n + 3];
        for (int x = 0; x < m_outW; ++x) {
            RGBf v = weighted(u, i0.at(x), i1.at(x), i2.at(x), i3.at(x));
            // Cubic overshoot below 0 is cut; NaN passes.
            v.red = v.red < 0.0f ? 0.0f : v.red;
            v.green = v.green < 0.0f ? 0.0f : v.green;
            v.blue = v.blue < 0.0f ? 0.0f : v.blue;
            m_out.at(x) = v;
        }
        writeRow(target, r, m_out);
        helper.NextStep();
    }
}

} // namespace

void CameraSensor::Turn45(PixelPlane& plane, ProgressData* progress)
{
    if (plane.height() < MinRows || plane.width() <= 0)
        return;
    const int width = int(float(plane.width()) * 0.70710677f + 0.5f);
    const int height = int(float(plane.height()) * 1.4142135f + 0.5f);
    PixelPlane turned(ChannelSet::standardChannels(CsRGB, true), TypeFloat, SizeT<int>(width, height));
    Turn(plane, width).run(turned, progress);
    plane.swap(turned);
}

} // namespace Nuvra::Document::FileFormat
