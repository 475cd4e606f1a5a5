/*
 * Tests the 8-bit plane blur and its kernel builder against slow double-precision models and exact
 * invariants. A seeded byte pattern feeds both sides of the comparison: the model filters rows,
 * then columns, by recursion or by direct convolution, and the blurred bytes may differ from it by
 * one code. Further cases need no model, because a disabled or zero-sigma blur must copy, a flat
 * plane must stay flat and a cancelled run must leave its target alone.
 */
#include "datastorage/blur/fastblur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace test_fastblur {

using namespace Nuvra::DataStorage;
using namespace Nuvra::DataStorage::ns_FastBlur;

namespace {

// The fixed seed gives identical bytes on every run, so a failure can be reproduced. Unsigned
// arithmetic wraps by definition, and bits 16 to 23 of the state are taken; with 32-bit unsigned
// the first byte is 133.
std::vector<std::uint8_t> pattern(int w, int h)
{
    std::vector<std::uint8_t> v(size_t(w) * size_t(h));
    unsigned seed = 11;
    for (auto& b : v) {
        seed = seed * 1103515245u + 12345u;
        b = std::uint8_t((seed >> 16) & 255);
    }
    return v;
}

// The recursive filter of one line in double precision, written from its definition.
std::vector<double> referenceLine(const std::vector<double>& x, double sigma)
{
    // The square root needs sigma below about 3.72, so switching at 2.5 keeps its argument
    // positive. Sigma 1.5 gives q of about 0.77, sigma 6 about 4.96; the test cases reach both
    // branches.
    const double q = sigma >= 2.5 ? 0.98711 * sigma - 0.9633 : 3.97156 - 4.14554 * std::sqrt(1 - 0.26891 * sigma);
    const double b0 = 1.57825 + 2.44413 * q + 1.4281 * q * q + 0.422205 * q * q * q;
    const double d1 = (2.44413 * q + 2.85619 * q * q + 1.26661 * q * q * q) / b0;
    const double d2 = (-1.4281 * q * q - 1.26661 * q * q * q) / b0;
    const double d3 = (0.422205 * q * q * q) / b0;
    // Makes the gain one: for a constant input c, B * c + (d1 + d2 + d3) * c is c again.
    const double B = 1 - (d1 + d2 + d3);
    const int n = int(x.size());
    // Repeats the last sample for about three sigma, 5 extra samples at sigma 1.5 and 18 at sigma
    // 6, so the backward pass starts beyond the real data. The line must not be empty, since
    // x.back() is read.
    const int s = int(std::floor(3 * sigma + 0.5));
    std::vector<double> in(x);
    in.resize(size_t(n + s), x.back());
    const int m = n + s;
    std::vector<double> w(static_cast<size_t>(m));
    auto at = [&](int i) { return i < 0 ? in[0] : w[size_t(i)]; };
    for (int i = 0; i < m; ++i)
        w[size_t(i)] = i == 0 ? in[0] : B * in[size_t(i)] + d1 * at(i - 1) + d2 * at(i - 2) + d3 * at(i - 3);
    std::vector<double> f(w);
    auto bt = [&](int i) { return i >= m ? w[size_t(m - 1)] : f[size_t(i)]; };
    // Runs downwards because each output needs the three after it. f[m - 1] keeps its forward
    // value, and bt repeats that value past the end.
    for (int i = m - 2; i >= 0; --i)
        f[size_t(i)] = B * w[size_t(i)] + d1 * bt(i + 1) + d2 * bt(i + 2) + d3 * bt(i + 3);
    f.resize(size_t(n));
    return f;
}

} // namespace

TEST(FastBlur, GaussKernelLengths)
{
    const struct
    {
        float sigma;
        int maxLength;
        // A limit of 20 still yields 21 taps: the length stays odd so that a centre tap exists.
        size_t length;
    } cases[] = { { 1.5f, 255, 11 }, { 0.4f, 255, 3 }, { 0.1f, 255, 3 }, { 10.0f, 20, 21 }, { 100.0f, 255, 255 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sigma);
        std::vector<float> k;
        BuildGaussKernel1D(k, c.sigma, c.maxLength);
        ASSERT_EQ(k.size(), c.length);
        double sum = 0;
        for (size_t i = 0; i < k.size(); ++i) {
            sum += k[i];
            EXPECT_EQ(k[i], k[k.size() - 1 - i]);
        }
        EXPECT_NEAR(sum, 1.0, 1e-6);
    }
}

// Recursive results within one code of the double-precision line filter applied to rows then
// columns; the direct path against the renormalised convolution.
TEST(FastBlur, AgainstReferences)
{
    const struct
    {
        const char* name;
        int w, h;
        float sigma;
    } cases[] = {
        { "recursive 1.5", 40, 30, 1.5f },
        { "recursive large sigma", 33, 20, 6.0f },
        { "four columns use the recursion", 4, 100, 1.5f },
        { "three columns use the convolution", 3, 100, 1.5f },
        { "small sigma uses the convolution", 20, 20, 0.4f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> src = pattern(c.w, c.h);
        std::vector<std::uint8_t> dst(src.size());
        const bool on = true;
        Bluring_fast(c.w, c.h, src.data(), c.w, dst.data(), c.w, &on, nullptr, c.sigma, nullptr);
        std::vector<double> rows(src.size());
        // Has to match the blur's own choice of path, otherwise the wrong model is compared.
        const bool direct = c.w < 4 || c.h < 4 || c.sigma < 0.5f;
        std::vector<float> kernel;
        BuildGaussKernel1D(kernel, c.sigma, 255);
        const int kc = int(kernel.size()) / 2;
        auto convolve = [&](const std::vector<double>& line) {
            std::vector<double> out(line.size());
            const int n = int(line.size());
            for (int i = 0; i < n; ++i) {
                double s = 0, ws = 0;
                for (int k = std::max(0, i - kc); k <= std::min(n - 1, i + kc); ++k) {
                    s += line[size_t(k)] * kernel[size_t(k - i + kc)];
                    ws += kernel[size_t(k - i + kc)];
                }
                // Dividing by the weights actually used keeps the border from darkening. With
                // three taps, sample 0 sees only the centre and right weights.
                out[size_t(i)] = s / ws;
            }
            return out;
        };
        for (int y = 0; y < c.h; ++y) {
            std::vector<double> line(src.begin() + y * c.w, src.begin() + (y + 1) * c.w);
            const std::vector<double> f = direct ? convolve(line) : referenceLine(line, c.sigma);
            for (int x = 0; x < c.w; ++x)
                rows[size_t(y * c.w + x)] = f[size_t(x)];
        }
        for (int x = 0; x < c.w; ++x) {
            std::vector<double> line;
            for (int y = 0; y < c.h; ++y)
                line.push_back(rows[size_t(y * c.w + x)]);
            const std::vector<double> f = direct ? convolve(line) : referenceLine(line, c.sigma);
            // The row results stay unrounded doubles, so the model rounds only once, here.
            for (int y = 0; y < c.h; ++y)
                ASSERT_NEAR(dst[size_t(y * c.w + x)], std::clamp(std::round(f[size_t(y)]), 0.0, 255.0), 1.0)
                    << x << "," << y;
        }
        // In place, with a work buffer of the caller.
        std::vector<std::uint8_t> inPlace(src);
        std::vector<float> work(src.size());
        // Exact equality, not a tolerance: neither aliasing source and target nor supplying w * h
        // floats of scratch may change a byte.
        Bluring_fast(c.w, c.h, inPlace.data(), c.w, inPlace.data(), c.w, &on, work.data(), c.sigma, nullptr);
        EXPECT_EQ(inPlace, dst);
    }
}

TEST(FastBlur, CopiesUniformSourcesAndProgress)
{
    const int w = 30, h = 20;
    const std::vector<std::uint8_t> src = pattern(w, h);
    const bool on = true, off = false;
    const struct
    {
        const char* name;
        float sigma;
        const bool* channel;
    } copies[] = { { "sigma zero", 0.0f, &on }, { "negative sigma", -2.0f, &on }, { "switch off", 1.5f, &off },
        { "switch off, direct path", 0.3f, &off } };
    for (const auto& c : copies) {
        SCOPED_TRACE(c.name);
        // The target stride is 33 against a source stride of 30, so mixing up the two shifts every
        // row after the first.
        std::vector<std::uint8_t> dst(size_t(w + 3) * size_t(h), 1);
        ProgressData progress;
        Bluring_fast(w, h, src.data(), w, dst.data(), w + 3, c.channel, nullptr, c.sigma, &progress);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(dst[size_t(y * (w + 3) + x)], src[size_t(y * w + x)]);
        EXPECT_EQ(progress.isolationDepth(), 0);
        // A switched-off channel with positive sigma still reports completion, while sigma of zero
        // or less leaves the progress at 0.
        EXPECT_DOUBLE_EQ(progress.fraction(), c.sigma > 0 ? 1.0 : 0.0);
    }
    // Sigma 0.3 takes the convolution, the other two the recursion; both must return 173 exactly.
    for (float sigma : { 0.3f, 1.5f, 7.0f }) {
        SCOPED_TRACE(sigma);
        std::vector<std::uint8_t> flat(size_t(w * h), 173), out(flat.size());
        Bluring_fast(w, h, flat.data(), w, out.data(), w, &on, nullptr, sigma, nullptr);
        EXPECT_EQ(out, flat);
    }
    // A record cancelled before the call: the row pass stops after its first row, nothing written.
    std::vector<std::uint8_t> dst(src.size(), 5);
    ProgressData canceled;
    canceled.setCanceled();
    Bluring_fast(w, h, src.data(), w, dst.data(), w, &on, nullptr, 2.0f, &canceled);
    EXPECT_EQ(dst, std::vector<std::uint8_t>(src.size(), 5));
}

} // namespace test_fastblur
