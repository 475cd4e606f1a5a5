/*
 * Gives the tests a slow, plain answer to compare with. restore applies up to three guided filters
 * in a row, each guided by the luminance of its own input, and recombines the picture with the two
 * smoothed ones by the fine and coarse gains. Its result is not yet mixed with the source: a
 * caller cuts out its rectangle and applies mix sample by sample. No state is shared between
 * calls.
 */
#pragma once

// The sharpening written straight from its definition in double precision with plain loops:
// clipped-window box means by direct summation, the guided filter, the recombination and the
// darken/lighten mixing. The tests compare the optimised core against it.

#include <algorithm>
#include <cmath>
#include <vector>

namespace Nuvra::Document::Filters::Reference {

struct Picture
{
    int w = 0, h = 0;
    std::vector<double> v; // 3 a pixel, interleaved RGB, 0..1
};

inline std::vector<double> boxMean(const std::vector<double>& in, int w, int h, int r)
{
    std::vector<double> out(in.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Only samples inside the picture count, so the divisor shrinks at the border: with r
            // = 1 a corner of a large picture averages 4 samples, an inner pixel 9.
            double s = 0;
            int n = 0;
            for (int yy = std::max(0, y - r); yy <= std::min(h - 1, y + r); ++yy)
                for (int xx = std::max(0, x - r); xx <= std::min(w - 1, x + r); ++xx) {
                    s += in[size_t(yy) * size_t(w) + size_t(xx)];
                    ++n;
                }
            out[size_t(y) * size_t(w) + size_t(x)] = s / n;
        }
    return out;
}

inline std::vector<double> luminance(const Picture& p)
{
    std::vector<double> y(size_t(p.w) * size_t(p.h));
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = 0.299 * p.v[3 * i] + 0.587 * p.v[3 * i + 1] + 0.114 * p.v[3 * i + 2];
    return y;
}

inline Picture guidedFilter(const Picture& p, const std::vector<double>& guide, int r, double eps)
{
    const int w = p.w, h = p.h;
    const size_t n = size_t(w) * size_t(h);
    std::vector<double> sq(n);
    for (size_t i = 0; i < n; ++i)
        sq[i] = guide[i] * guide[i];
    const std::vector<double> meanI = boxMean(guide, w, h, r);
    const std::vector<double> corrII = boxMean(sq, w, h, r);
    Picture out { w, h, std::vector<double>(n * 3) };
    for (int c = 0; c < 3; ++c) {
        std::vector<double> pc(n), ip(n);
        for (size_t i = 0; i < n; ++i) {
            pc[i] = p.v[3 * i + size_t(c)];
            ip[i] = pc[i] * guide[i];
        }
        const std::vector<double> meanP = boxMean(pc, w, h, r);
        const std::vector<double> corrIp = boxMean(ip, w, h, r);
        std::vector<double> a(n), b(n);
        for (size_t i = 0; i < n; ++i) {
            // Rounding can push the difference slightly below zero, hence the max. On a flat
            // window a comes out near 0 and b near the mean, provided eps is positive to divide
            // by.
            const double var = std::max(corrII[i] - meanI[i] * meanI[i], 0.0) + eps;
            a[i] = (corrIp[i] - meanI[i] * meanP[i]) / var;
            b[i] = meanP[i] - a[i] * meanI[i];
        }
        const std::vector<double> ma = boxMean(a, w, h, r), mb = boxMean(b, w, h, r);
        for (size_t i = 0; i < n; ++i)
            out.v[3 * i + size_t(c)] = std::clamp(ma[i] * guide[i] + mb[i], 0.0, 1.0);
    }
    return out;
}

struct AlgOptions
{
    bool denoise;
    int radius, radiusStep, sigma, fine, coarse;
};

// The restored picture of the whole input (which is the extended area of the rectangle).
inline Picture restore(Picture p, const AlgOptions& o)
{
    if (o.denoise)
        p = guidedFilter(p, luminance(p), 1, 0.0025);
    const double eps = (o.sigma * 0.1) * (o.sigma * 0.1);
    const Picture a = guidedFilter(p, luminance(p), o.radius, eps);
    const Picture b = guidedFilter(a, luminance(a), o.radius + o.radiusStep, eps);
    for (size_t i = 0; i < p.v.size(); ++i) {
        // Gains count in tenths. With fine and coarse both 10 the terms cancel to p; with both 0
        // only b is left.
        const double v = (p.v[i] - a.v[i]) * (o.fine * 0.1) + (a.v[i] - b.v[i]) * (o.coarse * 0.1) + b.v[i];
        p.v[i] = std::clamp(v, 0.0, 1.0);
    }
    return p;
}

inline double mix(double o, double s, double darken, double lighten)
{
    // With o = 100, darken 0.8 and lighten 0.21, s = 80 gives 84 and s = 120 gives 104.2.
    return o + (s - o) * (s < o ? darken : lighten);
}

} // namespace Nuvra::Document::Filters::Reference
