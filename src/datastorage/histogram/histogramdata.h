#pragma once

// One channel's histogram as the panels draw it: its bins, the channel it counts, and the
// display maximum that keeps a few tall bins from flattening the rest.

#include "datastorage/base/types.h"

#include <cstdint>
#include <vector>

namespace Nuvra::DataStorage {

class HistogramData
{
public:
    class Statistic
    {
    public:
        Statistic() = default;
        Statistic(Channel id, std::vector<int> bins);

        Channel id() const { return m_id; }
        const std::vector<int>& bins() const { return m_bins; }

        // This histogram over n bins, same id: a copy for the same count; for more bins each
        // takes the count of the source bin at its scaled-down index; for fewer, each source
        // bin's count is split linearly between the target bins its scaled extent touches (the
        // total kept up to rounding). n <= 0 gives no bins.
        void GetResampled(Statistic& out, int n) const;

        // The smaller of 4 x the integer mean of the non-empty bins and the largest bin; 0 when
        // every bin is 0 or there are none. Computed once.
        int MaxShow() const;

    private:
        Channel m_id = ChNone;
        std::vector<int> m_bins;
        mutable int64_t m_maxShow = -1;
    };
};

} // namespace Nuvra::DataStorage
