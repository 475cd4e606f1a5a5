// Throughput of the element conversions and sample fills over buffers far larger than the caches.
// Conversions run over 16 Mi elements (the float buffer is 64 MB); bytes processed count the source
// read plus the destination written. Fills write 64 MB.

#include "datastorage/tiles/convertmemory.h"
#include "datastorage/tiles/fillsample.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace Nuvra::DataStorage;

namespace {

// 16,777,216 elements. The count fits an int, but byte sizes are computed in size_t because
// TypeDouble needs 128 MiB.
constexpr int kElements = 16 << 20;
// 67,108,864 bytes, a multiple of every sample size registered for BM_Fill, so each size fills the
// buffer to its last byte.
constexpr std::size_t kFillBytes = std::size_t(64) << 20;

// A buffer of kElements elements of the type, holding in-range values that vary along the run.
std::vector<unsigned char> makeSource(ChannelType type)
{
    std::vector<unsigned char> buf(std::size_t(kElements) * elementSize(type));
    for (int i = 0; i < kElements; ++i) {
        // Multiplying by an odd constant modulo 2^32 gives each index a different h. The high bits
        // depend on all lower bits of i, so each case takes its value from the top: i = 1 gives h
        // = 0x9E3779B1, hence 0x9E for 8-bit, 0x9E37 for 16-bit and about 0.618 for the floating
        // types.
        const std::uint32_t h = std::uint32_t(i) * 2654435761u;
        switch (type) {
        case TypeU8:
            buf[i] = static_cast<unsigned char>(h >> 24);
            break;
        case TypeU16: {
            const auto v = static_cast<std::uint16_t>(h >> 16);
            // memcpy stores the value's bytes without accessing the byte buffer through a pointer
            // of another type.
            std::memcpy(&buf[i * 2], &v, 2);
            break;
        }
        case TypeFloat: {
            // Only 24 bits are kept because a float holds them exactly, so the quotient stays
            // below 1 with no rounding.
            const float v = float(h >> 8) / float(1 << 24);
            std::memcpy(&buf[i * 4], &v, 4);
            break;
        }
        case TypeDouble: {
            // A double holds all 32 bits of h exactly, so nothing needs shifting out; the range is
            // again 0 up to but excluding 1.
            const double v = double(h) / 4294967296.0;
            std::memcpy(&buf[i * 8], &v, 8);
            break;
        }
        }
    }
    return buf;
}

std::vector<unsigned char> makeTarget(ChannelType type)
{
    // Writing the zeros here touches the memory before the timed loop starts.
    return std::vector<unsigned char>(std::size_t(kElements) * elementSize(type), 0);
}

void BM_Convert(benchmark::State& state, ChannelType dstType, ChannelType srcType)
{
    const auto src = makeSource(srcType);
    auto dst = makeTarget(dstType);
    for (auto _ : state) {
        convertMemory(dst.data(), src.data(), dstType, srcType, kElements);
        // Makes the compiler treat the target as read, so the stores of each pass must really
        // happen.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(
        state.iterations() * std::int64_t(kElements) * (elementSize(srcType) + elementSize(dstType)));
    state.SetItemsProcessed(state.iterations() * std::int64_t(kElements));
}

// Two conversions through an intermediate type, as 8-bit data reaches float processing and comes back.
void BM_ConvertChain(benchmark::State& state, ChannelType dstType, ChannelType midType, ChannelType srcType)
{
    const auto src = makeSource(srcType);
    auto mid = makeTarget(midType);
    auto dst = makeTarget(dstType);
    for (auto _ : state) {
        convertMemory(mid.data(), src.data(), midType, srcType, kElements);
        convertMemory(dst.data(), mid.data(), dstType, midType, kElements);
        benchmark::ClobberMemory();
    }
    // The middle buffer counts twice, written by the first conversion and read by the second:
    // 8-bit through 16-bit to float is 1 + 2 * 2 + 4 = 9 bytes per element.
    state.SetBytesProcessed(state.iterations() * std::int64_t(kElements)
        * (elementSize(srcType) + 2 * elementSize(midType) + elementSize(dstType)));
    // An element counts once although it is converted twice, so the item rate is that of the whole
    // chain.
    state.SetItemsProcessed(state.iterations() * std::int64_t(kElements));
}

// One 8-bit channel of 4-byte pixels, in 64-element tile rows, gathered into a float plane.
void BM_GatherChannelToFloat(benchmark::State& state)
{
    constexpr int columns = 64;
    constexpr int rows = kElements / columns;
    std::vector<unsigned char> pixels(std::size_t(kElements) * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 37);
    auto dst = makeTarget(TypeFloat);
    for (auto _ : state) {
        // The offset of 1 selects the second byte of each pixel. Source pixels and floats both
        // take 4 bytes, so the steps are equal, and rows of 64 * 4 = 256 bytes follow each other
        // without gaps.
        convertMemory2D(
            dst.data(), pixels.data() + 1, TypeFloat, TypeU8, columns, rows, 4, 4, columns * 4, columns * 4);
        benchmark::ClobberMemory();
    }
    // The source counts as 4 bytes per element, the whole pixel stepped over, though one byte of
    // it is converted.
    state.SetBytesProcessed(state.iterations() * std::int64_t(kElements) * (4 + 4));
    state.SetItemsProcessed(state.iterations() * std::int64_t(kElements));
}

void BM_Fill(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    // Eight different bytes, enough for the largest registered size; a larger argument would need
    // a longer array.
    const unsigned char sample[8] = { 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0 };
    std::vector<unsigned char> buf(kFillBytes);
    // The count shrinks as the sample grows (size 8 gives 8,388,608), so every size writes the
    // same 64 MiB and the byte rates compare directly.
    const int count = static_cast<int>(kFillBytes / size);
    for (auto _ : state) {
        Nuvra::fillBySample(buf.data(), sample, size, count);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kFillBytes));
}

} // namespace

// The captured types follow the parameter order, target first, so they read in reverse of the
// name.
BENCHMARK_CAPTURE(BM_Convert, u8_to_u16, TypeU16, TypeU8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, u16_to_u8, TypeU8, TypeU16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, u8_to_float, TypeFloat, TypeU8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, float_to_u8, TypeU8, TypeFloat)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, u16_to_float, TypeFloat, TypeU16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, float_to_u16, TypeU16, TypeFloat)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, float_to_double, TypeDouble, TypeFloat)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, double_to_u16, TypeU16, TypeDouble)->Unit(benchmark::kMillisecond);
// Equal types on both sides: a baseline without any change of representation.
BENCHMARK_CAPTURE(BM_Convert, float_copy, TypeFloat, TypeFloat)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertChain, u8_to_u16_to_float, TypeFloat, TypeU16, TypeU8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertChain, float_to_u16_to_u8, TypeU8, TypeU16, TypeFloat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GatherChannelToFloat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
