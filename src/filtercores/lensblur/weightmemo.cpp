/*
 * Serves weight rows from a locked map, computing and keeping those it lacks. The key holds no
 * markup, so a memo must stay with one markup whose weights do not change.
 */
#include "filtercores/lensblur/weightmemo.h"

#include "filtercores/lensblur/markupvalhelper.h"

#include <algorithm>

namespace Nuvra::Document::Filters {

std::size_t WeightMemo::KeyHash::operator()(const Key& k) const noexcept
{
    // The unsigned casts keep a negative x0 from spilling into y's half.
    const std::uint64_t a = std::uint64_t(std::uint32_t(k.y)) << 32 | std::uint32_t(k.x0);
    return std::hash<std::uint64_t>()(a * 0x9E3779B97F4A7C15ull ^ std::uint32_t(k.x1));
}

void WeightMemo::row(const MarkupValHelper& markup, int y, int x0, int x1, float* out) const
{
    if (x1 <= x0)
        return;
    // Only the exact span matches: a kept 0 to 100 does not serve 0 to 50.
    const Key key { y, x0, x1 };
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (const auto found = m_rows.find(key); found != m_rows.end()) {
            std::copy(found->second->begin(), found->second->end(), out);
            return;
        }
    }
    for (int x = x0; x < x1; ++x)
        out[x - x0] = markup.WeightAt(x, y);
    const std::size_t count = std::size_t(x1 - x0);
    std::lock_guard<std::mutex> guard(m_lock);
    // Another thread may have kept this row since the first lookup; counting it twice would spoil
    // m_kept.
    if (count > MaxKeptWeights || m_rows.count(key))
        return;
    if (m_kept + count > MaxKeptWeights) {
        // Another area is being worked on: what was kept for the last one goes.
        m_rows.clear();
        m_kept = 0;
    }
    m_rows.emplace(key, std::make_shared<const Row>(out, out + count));
    m_kept += count;
}

} // namespace Nuvra::Document::Filters
