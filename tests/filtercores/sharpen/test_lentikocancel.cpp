#include "filtercores/sharpen/lentikocore.h"

#include "datastorage/plane/planeops.h"

#include "support/cancellatency.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace test_lentikocancel {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::Filters;

// A cancel set from another thread while a 24-megapixel plane is sharpened is seen and ends the
// call quickly: about 0.1 s on an idle machine under the sanitizers, seconds on a loaded one, so
// the bound is generous and the latency is printed.
TEST(LentikoCancel, CancelFromAnotherThreadOnTwentyFourMegapixels)
{
    const SizeT<int> size(6000, 4000);
    PixelPlane plane(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8, size);
    std::vector<std::uint8_t> row(size_t(size.width) * 3);
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = std::uint8_t((i * 37) % 251);
    for (int y = 0; y < size.height; y += 64)
        setData(plane, RectT<int>(0, y, size.width, y + 1), row.data(), unsigned(row.size()),
            PixelFormat(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8));
    const PixelPlane before = plane;

    ProgressData progress;
    const s_lentikoOpt options;
    bool finished = true;
    const double latencyMs = Nuvra::Test::cancelLatencyMs(progress, std::chrono::milliseconds(50),
        [&] { finished = LentikoCore(plane.rect(), plane, plane, options, &progress); });
    ASSERT_GE(latencyMs, 0.0) << "the sharpening ended before the cancel";
    EXPECT_FALSE(finished);
    std::printf("cancel latency of the sharpening on 24 megapixels: %.1f ms\n", latencyMs);
    EXPECT_LT(latencyMs, Nuvra::Test::scaledMs(10000));
    EXPECT_EQ(progress.isolationDepth(), 0);
}

} // namespace test_lentikocancel
