#include "datastorage/histogram/histogramdata.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Nuvra::DataStorage {

namespace {
constexpr int64_t MeanFactor = 4;
}

HistogramData::Statistic::Statistic(Channel id, std::vector<int> bins)
    : m_id(id)
    , m_bins(std::move(bins))
{
}

void HistogramData::Statistic::GetResampled(Statistic& out, int n) const
{
    out = Statistic(m_id, {});
    if (n <= 0)
        return;
    const int64_t m = int64_t(m_bins.size());
    if (m == n) {
        out.m_bins = m_bins;
        return;
    }
    out.m_bins.assign(size_t(n), 0);
    if (m == 0)
        return;
    if (n > m) {
        for (int64_t k = 0; k < n; ++k)
            out.m_bins[size_t(k)] = m_bins[size_t(k * m / n)];
        return;
    }
    std::vector<double> sums(size_t(n), 0.0);
    const double scale = double(n) / double(m);
    for (int64_t i = 0; i < m; ++i) {
        const double start = double(i) * scale;
        const double end = double(i + 1) * scale;
        const int64_t first = std::min<int64_t>(int64_t(start), n - 1);
        const double count = m_bins[size_t(i)];
        if (end <= double(first + 1) || first + 1 >= n) {
            sums[size_t(first)] += count;
            continue;
        }
        const double share = (double(first + 1) - start) / (end - start);
        sums[size_t(first)] += count * share;
        sums[size_t(first + 1)] += count * (1.0 - share);
    }
    for (int k = 0; k < n; ++k)
        out.m_bins[size_t(k)] = int(std::min(std::llround(sums[size_t(k)]), (long long)(INT32_MAX)));
}

int HistogramData::Statistic::MaxShow() const
{
    if (m_maxShow >= 0)
        return int(m_maxShow);
    int64_t sum = 0;
    int64_t nonEmpty = 0;
    int64_t largest = 0;
    for (int bin : m_bins) {
        if (bin <= 0)
            continue;
        sum += bin;
        ++nonEmpty;
        largest = std::max<int64_t>(largest, bin);
    }
    m_maxShow = nonEmpty ? std::min(MeanFactor * (sum / nonEmpty), largest) : 0;
    return int(m_maxShow);
}

} // namespace Nuvra::DataStorage
