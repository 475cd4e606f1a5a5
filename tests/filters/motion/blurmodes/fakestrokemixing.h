#pragma once

// A stroke mixing for the blur modes' tests: a left-to-right map (the blur on the left, the source
// on the right) blended as the stroke map blends, recording what it was asked.

#include "datastorage/tiles/datachannel.h"
#include "filtercores/motion/blurmodes/strokemixing.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Nuvra::Document::Test {

class FakeStrokeMixing : public Filters::StrokeMixing
{
public:
    bool used = true;
    std::atomic<int> mixes { 0 };

    bool Used() const override { return used; }

    bool Mix(const DataStorage::tRegion<int>& region, const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
        DataStorage::ProgressData*, const BlurFn& blur) override
    {
        using namespace DataStorage;
        ++mixes;
        blur(src, dst, region);
        for (const RectT<int>& r : region) {
            std::vector<std::uint8_t> a(size_t(r.width())), b(size_t(r.width()));
            for (Channel code : RGBA) {
                for (int y = r.top; y < r.bottom; ++y) {
                    const RectT<int> line(r.left, y, r.right, y + 1);
                    getData(*src.channelReadOnly(code), line, a.data(), unsigned(a.size()));
                    getData(*dst.channelReadOnly(code), line, b.data(), unsigned(b.size()));
                    for (int x = r.left; x < r.right; ++x) {
                        const double keep = double(x) / double(src.width());
                        const size_t i = size_t(x - r.left);
                        b[i] = std::uint8_t(b[i] * (1.0 - keep) + a[i] * keep + 0.5);
                    }
                    setData(*dst.channelReadWrite(code), line, b.data(), unsigned(b.size()));
                }
            }
        }
        return true;
    }
};

} // namespace Nuvra::Document::Test
