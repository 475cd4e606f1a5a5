#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Nuvra::Document::Filters {

class MarkupValHelper;

// The weights of a markup's rows, kept as they are first asked for. A preview whose lens options
// change runs again with the same markup over the same tiles, and weights that cost two powers a
// pixel are then copied instead of computed. What is kept is what WeightAt gave, so the blur sees
// the same numbers either way. Safe from many threads: a row is computed outside the lock, and the
// first to keep it wins. Past MaxKeptWeights the rows kept so far are dropped for the new ones.
class WeightMemo
{
public:
    // 16 MB of weights: the preview of a large screen; a whole photo is computed as it goes.
    static constexpr std::size_t MaxKeptWeights = std::size_t(4) << 20;

    WeightMemo() = default;
    WeightMemo(const WeightMemo&) = delete;
    WeightMemo& operator=(const WeightMemo&) = delete;

    // The weights of pixels x0 .. x1 - 1 of row y into out, from the markup's WeightAt.
    void row(const MarkupValHelper& markup, int y, int x0, int x1, float* out) const;

private:
    using Row = std::vector<float>;
    struct Key
    {
        int y = 0, x0 = 0, x1 = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash
    {
        std::size_t operator()(const Key& k) const noexcept;
    };

    mutable std::mutex m_lock;
    mutable std::unordered_map<Key, std::shared_ptr<const Row>, KeyHash> m_rows;
    mutable std::size_t m_kept = 0; // weights held in m_rows
};

} // namespace Nuvra::Document::Filters
