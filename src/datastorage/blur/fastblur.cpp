/*
 * Blurs a byte raster along its rows into a float buffer, then along that buffer's columns into
 * the target, rounding to bytes only at the end. Bluring_fast picks the way: a plain copy, the
 * sampled kernel of Bluring_classic, or the recursive filter run forward and backward over each
 * line. Both blurs count one progress unit for each row and column and stop at the first line that
 * finds the record cancelled. A stop in the row pass leaves the target untouched; one in the
 * column pass leaves it partly written.
 */
#include "datastorage/blur/fastblur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace Nuvra::DataStorage {

namespace {

// The cast cuts toward zero, so the half is added away from it: 2.5 gives 3 and -2.5 gives -3.
int roundHalfAway(float v)
{
    return int(v < 0.0f ? v - 0.5f : v + 0.5f);
}

// Rounds and limits to 0..255 before the cast, which is undefined for values out of range. The
// negated test also sends NaN to 0.
unsigned char toByte(double v)
{
    const double r = v < 0.0 ? v - 0.5 : v + 0.5;
    if (!(r >= 1.0))
        return 0;
    return r >= 255.0 ? 255 : (unsigned char)(r);
}

void copyRows(
    int width, int height, const unsigned char* source, int sourceStride, unsigned char* target, int targetStride)
{
    // One shared buffer is taken to have one stride, so there is nothing to move.
    if (source == target || width <= 0)
        return;
    for (int y = 0; y < height; ++y)
        std::memmove(target + ptrdiff_t(y) * targetStride, source + ptrdiff_t(y) * sourceStride, size_t(width));
}

// Coefficients of the recursive Gaussian (sigma >= 0.5).
struct Recursive
{
    explicit Recursive(double sigma)
    {
        // The square root fit holds only for small sigma: its argument turns negative near 3.72,
        // well past the switch at 2.5.
        const double q = sigma >= 2.5 ? 0.98711 * sigma - 0.9633 : 3.97156 - 4.14554 * std::sqrt(1.0 - 0.26891 * sigma);
        const double q2 = q * q, q3 = q2 * q;
        const double b0 = 1.57825 + 2.44413 * q + 1.4281 * q2 + 0.422205 * q3;
        const double b1 = 2.44413 * q + 2.85619 * q2 + 1.26661 * q3;
        const double b2 = -1.4281 * q2 - 1.26661 * q3;
        const double b3 = 0.422205 * q3;
        d1 = b1 / b0;
        d2 = b2 / b0;
        d3 = b3 / b0;
        // Gain that makes B + d1 + d2 + d3 equal 1, so a constant line comes out unchanged.
        B = 1.0 - (d1 + d2 + d3);
    }
    double d1, d2, d3, B;

    // In place on w[0..n-1] (holding the line, n >= 4), extended to m = n + S values; lastInput
    // is the line's last value, which the forward pass overwrites before the extension reads it.
    void filter(double* w, int n, int m) const
    {
        const double x0 = w[0];
        // With a history equal to x0 the first output is B * x0 + dsum * x0 = x0, so w[0] already
        // holds its result and the pass starts at w[1]. The same holds for w[m - 1] on the way
        // back.
        const double dsum = d1 + d2 + d3;
        // Forward pass; the history before the line is its first value.
        w[1] = B * w[1] + dsum * x0;
        w[2] = B * w[2] + d1 * w[1] + (d2 + d3) * x0;
        for (int i = 3; i < n; ++i)
            w[i] = B * w[i] + d1 * w[i - 1] + d2 * w[i - 2] + d3 * w[i - 3];
        // Feeds the last input on past the end, letting the forward response settle before the
        // backward pass starts from it.
        for (int i = n; i < m; ++i)
            w[i] = B * lastInput + d1 * w[i - 1] + d2 * w[i - 2] + d3 * w[i - 3];
        // Backward pass; the history after the extended line is its last value.
        w[m - 2] = B * w[m - 2] + dsum * w[m - 1];
        w[m - 3] = B * w[m - 3] + d1 * w[m - 2] + (d2 + d3) * w[m - 1];
        for (int i = m - 4; i >= 0; --i)
            w[i] = B * w[i] + d1 * w[i + 1] + d2 * w[i + 2] + d3 * w[i + 3];
    }
    double lastInput = 0.0;
};

// Tests for cancelling before counting, so the line that finds it is not counted. False tells the
// caller to return.
bool stepAndCheck(ProgressData* progress)
{
    if (!progress)
        return true;
    if (progress->isCanceled())
        return false;
    progress->addDone();
    return true;
}

} // namespace

namespace ns_FastBlur {

void BuildGaussKernel1D(std::vector<float>& kernel, float sigma, int maxLength)
{
    // Sigma 1 gives 6 + 1 = 7 samples; sigma 0.5 gives 3 + 1 = 4, made 5 so that there is a middle
    // one. Sigma must be above 0, as its square divides below.
    const int n = roundHalfAway(6.0f * sigma);
    int length = std::min(std::max(n + 1, 3), std::max(maxLength, 3));
    if (length % 2 == 0)
        ++length;
    kernel.assign(size_t(length), 0.0f);
    const int c = length / 2;
    kernel[size_t(c)] = 1.0f;
    const float k = 1.0f / (2.0f * sigma * sigma);
    float sum = 1.0f;
    for (int i = 1; i <= c; ++i) {
        const float v = std::exp(-(float(i * i) * k));
        kernel[size_t(c - i)] = kernel[size_t(c + i)] = v;
        // Each value stands on both sides of the centre, hence twice in the sum.
        sum += 2.0f * v;
    }
    for (float& v : kernel)
        v /= sum;
}

void Bluring_classic(int width, int height, const unsigned char* source, int sourceStride, unsigned char* target,
    int targetStride, const bool* channels, float* work, const std::vector<float>& kernel, ProgressData* progress, int)
{
    std::optional<ProgressDataIsolation> isolation;
    if (progress) {
        isolation.emplace(progress);
        progress->setEstimate(width + height);
    }
    if (width <= 0 || height <= 0)
        return;
    // The whole estimate is counted at once, as no line loop will run.
    if (!channels[0]) {
        copyRows(width, height, source, sourceStride, target, targetStride);
        if (progress && !progress->isCanceled())
            progress->addDone(width + height);
        return;
    }
    // Owns the buffer only when the caller gave none, and frees it on every return.
    std::unique_ptr<float[]> own;
    if (!work) {
        own.reset(new float[size_t(width) * size_t(height)]);
        work = own.get();
    }
    const int c = int(kernel.size()) / 2;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = source + ptrdiff_t(y) * sourceStride;
        for (int x = 0; x < width; ++x) {
            float s = 0.0f, ws = 0.0f;
            // At the left edge a kernel of 0.25, 0.5, 0.25 keeps only 0.75 of its weight; a row of
            // 100s sums to 75, and 75 / 0.75 is 100 again, so edges do not darken.
            for (int k = std::max(0, x - c); k <= std::min(width - 1, x + c); ++k) {
                const float w = kernel[size_t(k - x + c)];
                s += float(row[k]) * w;
                ws += w;
            }
            work[size_t(y) * size_t(width) + size_t(x)] = s / ws;
        }
        if (!stepAndCheck(progress))
            return;
    }
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            float s = 0.0f, ws = 0.0f;
            for (int k = std::max(0, y - c); k <= std::min(height - 1, y + c); ++k) {
                const float w = kernel[size_t(k - y + c)];
                s += work[size_t(k) * size_t(width) + size_t(x)] * w;
                ws += w;
            }
            target[ptrdiff_t(y) * targetStride + x] = toByte(s / ws);
        }
        if (!stepAndCheck(progress))
            return;
    }
}

} // namespace ns_FastBlur

void Bluring_fast(int width, int height, const unsigned char* source, int sourceStride, unsigned char* target,
    int targetStride, const bool* channels, float* work, float sigma, ProgressData* progress, bool, int)
{
    // Written as a negation so that NaN is copied too. This path leaves the progress record alone.
    if (!(sigma > 0.0f)) {
        copyRows(width, height, source, sourceStride, target, targetStride);
        return;
    }
    // The filter sets its first three values apart and needs a line of at least 4.
    if (width < 4 || height < 4 || sigma < 0.5f) {
        std::vector<float> kernel;
        ns_FastBlur::BuildGaussKernel1D(kernel, sigma, ns_FastBlur::MaxKernelLength);
        ns_FastBlur::Bluring_classic(
            width, height, source, sourceStride, target, targetStride, channels, work, kernel, progress, -1);
        return;
    }
    std::optional<ProgressDataIsolation> isolation;
    if (progress) {
        isolation.emplace(progress);
        progress->setEstimate(width + height);
    }
    Recursive rec(sigma);
    // Sigma 2 extends each line by 6 values. One line buffer serves both passes, so it takes the
    // longer side plus this.
    const int extension = roundHalfAway(3.0f * sigma);
    std::vector<double> line(size_t(extension) + size_t(std::max(width, height)));
    if (!channels[0]) {
        copyRows(width, height, source, sourceStride, target, targetStride);
        if (progress && !progress->isCanceled())
            progress->addDone(width + height);
        return;
    }
    std::unique_ptr<float[]> own;
    if (!work) {
        own.reset(new float[size_t(width) * size_t(height)]);
        work = own.get();
    }
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = source + ptrdiff_t(y) * sourceStride;
        for (int x = 0; x < width; ++x)
            line[size_t(x)] = row[x];
        // Must be set for each line before filter(), which overwrites that element.
        rec.lastInput = line[size_t(width - 1)];
        rec.filter(line.data(), width, width + extension);
        for (int x = 0; x < width; ++x)
            work[size_t(y) * size_t(width) + size_t(x)] = float(line[size_t(x)]);
        if (!stepAndCheck(progress))
            return;
    }
    // Starts only when all rows are in `work`, since each column needs values from every row.
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y)
            line[size_t(y)] = work[size_t(y) * size_t(width) + size_t(x)];
        rec.lastInput = line[size_t(height - 1)];
        rec.filter(line.data(), height, height + extension);
        for (int y = 0; y < height; ++y)
            target[ptrdiff_t(y) * targetStride + x] = toByte(line[size_t(y)]);
        if (!stepAndCheck(progress))
            return;
    }
}

} // namespace Nuvra::DataStorage
