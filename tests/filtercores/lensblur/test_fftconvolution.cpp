#include "filtercores/lensblur/fftconvolution.h"

#include "filtercores/lensblur/fftworkallocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace test_fftconvolution {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::Filters;

namespace {

// A square kernel of side 2h + 1 with distinct positive weights summing to 1, lopsided so that a
// mirrored kernel would give a different result.
MatrixDynamic<float> lopsidedKernel(int h, unsigned seed)
{
    const int side = 2 * h + 1;
    MatrixDynamic<float> k(side, side);
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> d(0.1f, 1.0f);
    double sum = 0;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            k(r, c) = d(gen) * float(1 + r + 2 * c);
            sum += k(r, c);
        }
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            k(r, c) = float(k(r, c) / sum);
    return k;
}

// out(x, y) = sum of kernel(i, k) x E(x + i - s / 2, y + k - s / 2): matrix rows go with x, the
// area extended by repeating its edge samples.
template <class T>
double directCorrelation(
    const std::vector<T>& samples, const RectT<int>& area, const MatrixDynamic<float>& kernel, int x, int y)
{
    const int s = kernel.columns();
    double sum = 0;
    for (int i = 0; i < s; ++i)
        for (int k = 0; k < s; ++k) {
            const int sx = std::clamp(x + i - s / 2, area.left, area.right - 1) - area.left;
            const int sy = std::clamp(y + k - s / 2, area.top, area.bottom - 1) - area.top;
            sum += double(kernel(i, k)) * double(samples[size_t(sy) * size_t(area.width()) + size_t(sx)]);
        }
    return sum;
}

template <class T> std::vector<T> randomSamples(const RectT<int>& area, double top, unsigned seed)
{
    std::vector<T> v(size_t(area.width()) * size_t(area.height()));
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> d(0.0, top);
    for (T& s : v)
        s = T(d(gen));
    return v;
}

struct Case
{
    const char* name;
    RectT<int> area; // the tile with its margins, in plane coordinates
    RectT<int> tile;
    int kernelHalf; // of the kernel used
    int boxHalf; // of the kernel box given to Create
};

const Case Cases[] = {
    { "tile in the middle of its area", { 100, 200, 160, 250 }, { 105, 205, 155, 245 }, 5, 5 },
    { "area at the plane's corner: the border repeats", { 0, 0, 40, 30 }, { 0, 0, 35, 25 }, 5, 5 },
    { "tile reaching the area's edges", { 7, 9, 47, 33 }, { 7, 9, 47, 33 }, 6, 6 },
    { "kernel smaller than its box is centred", { 0, 0, 48, 40 }, { 4, 4, 44, 36 }, 3, 8 },
    { "one-pixel kernel", { 3, 3, 20, 11 }, { 3, 3, 20, 11 }, 0, 0 },
    { "single sample", { 5, 5, 6, 6 }, { 5, 5, 6, 6 }, 2, 2 },
};

// poison: the work arrays start full of NaN, as fresh unset memory may, so that an element the
// code reads without having written shows in the results.
template <class T> void checkAgainstDirect(double top, double tolerance, bool poison = false)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        const MatrixDynamic<float> kernel = lopsidedKernel(c.kernelHalf, 3);
        const std::vector<T> samples = randomSamples<T>(c.area, top, 5);
        fftChacheData cache;
        const int box = 2 * c.boxHalf + 1;
        cache.Create(c.area.size(), SizeT<int>(box, box));
        if (poison)
            for (fftChacheData::Spectrum* v : { &cache.matrixData, &cache.kernelData, &cache.productData })
                std::fill(v->begin(), v->end(), std::numeric_limits<double>::quiet_NaN());
        Get_FFT_of_Matrix(samples.data(), c.area, cache);
        Get_FFT_of_Kernel(kernel, cache);
        std::vector<T> out(size_t(c.tile.width()) * size_t(c.tile.height()));
        Convolution_via_FFT(out.data(), c.tile, c.area, cache);
        for (int y = c.tile.top; y < c.tile.bottom; ++y)
            for (int x = c.tile.left; x < c.tile.right; ++x) {
                const double want = directCorrelation(samples, c.area, kernel, x, y);
                const double got
                    = double(out[size_t(y - c.tile.top) * size_t(c.tile.width()) + size_t(x - c.tile.left)]);
                ASSERT_NEAR(got, want, tolerance) << "at " << x << ", " << y;
            }
    }
}

} // namespace

TEST(FftConvolution, FloatEqualsDirectCorrelationWithRepeatedEdges)
{
    checkAgainstDirect<float>(1.0, 1e-6);
}

// The spectra are not cleared by Create: every element read must have been written.
TEST(FftConvolution, UnsetWorkArraysDoNotLeakIntoResults)
{
    checkAgainstDirect<float>(1.0, 1e-6, true);
}

// Integer results are truncated, so they may lie up to one below the exact correlation.
TEST(FftConvolution, IntegerTypesEqualDirectCorrelationTruncated)
{
    checkAgainstDirect<unsigned char>(255.0, 1.0);
    checkAgainstDirect<unsigned short>(65535.0, 1.0);
}

// A constant area under a kernel summing to (almost) 1: the result is the constant up to the
// FFT's rounding, which truncation may take one below; a value clearly below an integer
// truncates to the integer below.
TEST(FftConvolution, ConversionOfConstantAreas)
{
    const RectT<int> area(0, 0, 30, 20), tile(2, 2, 28, 18);
    const struct
    {
        const char* name;
        float weightSum;
        double value;
        int intLow, intHigh;
        float wantFloat; // for the value scaled into 0..1
    } cases[] = {
        { "exact", 1.0f, 200, 199, 200, 200.0f / 255.0f },
        { "just below", 0.999999f, 200, 199, 199, 200.0f / 255.0f * 0.999999f },
        { "zero stays zero", 1.0f, 0, 0, 0, 0.0f },
    };
    for (const auto& c : cases) {
        // Weights 1/2, 1/4, 1/4 sum to 1 exactly in single precision.
        MatrixDynamic<float> kernel(3, 3);
        kernel(1, 1) = c.weightSum * 0.5f;
        kernel(0, 1) = kernel(2, 2) = c.weightSum * 0.25f;
        fftChacheData cache;
        cache.Create(area.size(), SizeT<int>(3, 3));
        auto run = [&](auto sample) {
            using T = decltype(sample);
            std::vector<T> samples(size_t(area.width()) * size_t(area.height()), sample);
            std::vector<T> out(size_t(tile.width()) * size_t(tile.height()));
            Get_FFT_of_Matrix(samples.data(), area, cache);
            Get_FFT_of_Kernel(kernel, cache);
            Convolution_via_FFT(out.data(), tile, area, cache);
            return out;
        };
        for (unsigned char v : run((unsigned char)c.value))
            ASSERT_TRUE(v >= c.intLow && v <= c.intHigh) << c.name << ", 8-bit " << int(v);
        for (unsigned short v : run((unsigned short)c.value))
            ASSERT_TRUE(v >= c.intLow && v <= c.intHigh) << c.name << ", 16-bit " << v;
        for (float v : run(float(c.value / 255.0)))
            ASSERT_NEAR(v, c.wantFloat, 1e-6) << c.name << ", float";
    }
}

// Results outside the sample range are limited, not wrapped: a kernel with weights above 1 or
// below 0 drives the correlation out of range.
TEST(FftConvolution, OutOfRangeResultsAreLimited)
{
    const RectT<int> area(0, 0, 16, 16);
    const struct
    {
        const char* name;
        float weight;
        int want8;
        float wantFloat;
    } cases[] = {
        { "above the top", 2.0f, 255, 1.0f },
        { "below zero", -1.0f, 0, 0.0f },
    };
    for (const auto& c : cases) {
        MatrixDynamic<float> kernel(1, 1);
        kernel(0, 0) = c.weight;
        fftChacheData cache;
        cache.Create(area.size(), SizeT<int>(1, 1));
        std::vector<unsigned char> bytes(256, 200), outBytes(256);
        Get_FFT_of_Matrix(bytes.data(), area, cache);
        Get_FFT_of_Kernel(kernel, cache);
        Convolution_via_FFT(outBytes.data(), area, area, cache);
        std::vector<float> floats(256, 0.75f), outFloats(256);
        Get_FFT_of_Matrix(floats.data(), area, cache);
        Get_FFT_of_Kernel(kernel, cache);
        Convolution_via_FFT(outFloats.data(), area, area, cache);
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(outBytes[size_t(i)], c.want8) << c.name;
            ASSERT_EQ(outFloats[size_t(i)], c.wantFloat) << c.name;
        }
    }
}

TEST(FftConvolution, TransformSizeIsTheSmallestPowerOfTwoHoldingAreaAndKernel)
{
    const struct
    {
        const char* name;
        int areaWidth, kernelWidth, want;
    } cases[] = {
        { "sum of exactly 2^m", 27, 5, 32 },
        { "sum of 2^m + 1", 28, 5, 64 },
        { "one sample, one-element kernel", 1, 1, 2 },
    };
    for (const auto& c : cases) {
        fftChacheData cache;
        cache.Create(SizeT<int>(c.areaWidth, 3), SizeT<int>(c.kernelWidth, 1));
        EXPECT_EQ(cache.fftWidth, c.want) << c.name;
        EXPECT_EQ(cache.fftHeight, 4) << c.name;
        EXPECT_EQ(cache.matrixData.size(), size_t(c.want) * 4 * 2) << c.name;
    }
}

// A smaller area later in the same cache transforms at its own size and gives the right result.
TEST(FftConvolution, SmallerAreaAfterLargerReusesTheArrays)
{
    fftChacheData cache;
    cache.Create(SizeT<int>(60, 60), SizeT<int>(9, 9));
    const MatrixDynamic<float> kernel = lopsidedKernel(4, 9);
    for (const RectT<int>& area : { RectT<int>(0, 0, 60, 60), RectT<int>(10, 10, 23, 17) }) {
        const std::vector<float> samples = randomSamples<float>(area, 1.0, 2);
        Get_FFT_of_Matrix(samples.data(), area, cache);
        Get_FFT_of_Kernel(kernel, cache);
        std::vector<float> out(size_t(area.width()) * size_t(area.height()));
        Convolution_via_FFT(out.data(), area, area, cache);
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                ASSERT_NEAR(out[size_t(y - area.top) * size_t(area.width()) + size_t(x - area.left)],
                    directCorrelation(samples, area, kernel, x, y), 1e-6)
                    << area.width() << " x " << area.height() << " at " << x << ", " << y;
    }
    cache.Destroy();
    EXPECT_TRUE(cache.matrixData.empty() && cache.kernelRows.empty() && cache.bitTable.empty());
}

// Work arrays on both sides of the huge-page size: large blocks start on a huge-page boundary,
// every element is usable, and each block goes back the way it came (the sanitizer build reports
// a delete whose alignment differs from the allocation's), also when a vector grows across the
// size or shrinks below it.
TEST(FftWorkAllocator, BlocksAroundTheHugePageSize)
{
    constexpr size_t page = FftHugePageBytes / sizeof(double);
    struct Case
    {
        size_t count;
        bool hugeAligned;
    };
    const Case cases[]
        = { { 1, false }, { page - 1, false }, { page, true }, { page + 1, true }, { 3 * page / 2, true } };
    for (const Case& c : cases) {
        std::vector<double, FftWorkAllocator<double>> v;
        v.resize(c.count);
        if (c.hugeAligned) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % FftHugePageBytes, 0u) << c.count;
        }
        v.back() = double(c.count);
        v.front() = 1.0;
        EXPECT_EQ(v.back(), c.count == 1 ? 1.0 : double(c.count)) << c.count;
    }
    std::vector<double, FftWorkAllocator<double>> grown(page / 2, 0.5);
    grown.resize(2 * page, 0.25);
    EXPECT_EQ(grown[page / 2 - 1], 0.5);
    EXPECT_EQ(grown.back(), 0.25);
    grown.resize(page / 4);
    grown.shrink_to_fit();
    EXPECT_EQ(grown.back(), 0.5);
}

// Counts whose byte size, or that size rounded up to whole huge pages, does not fit a size_t are
// refused before anything is allocated.
TEST(FftWorkAllocator, SizesBeyondTheAddressSpaceAreRefused)
{
    FftWorkAllocator<double> allocator;
    const size_t largest = size_t(-1) / sizeof(double);
    for (const size_t count : { largest + 1, largest, largest - FftHugePageBytes / sizeof(double) / 2 })
        EXPECT_THROW((void)allocator.allocate(count), std::bad_alloc) << count;
}

} // namespace test_fftconvolution
