#pragma once

// The iterated-box blur written as plain loops over whole columns and rows, in the engine's
// single-precision operation order: with no uniform tile to skip, the engine's result over a
// whole plane equals it bit for bit.

#include "datastorage/blur/gaussblur.h"

#include <cmath>
#include <vector>

namespace Nuvra::DataStorage::BlurReference {

// Three box passes along a line of n samples (stride apart), edge samples repeated.
inline void boxPasses(std::vector<float>& line, const ns_cltBlur::TB_AlgData& alg)
{
    const int n = int(line.size()), r = alg.radius;
    const float a = alg.narrowWeight, l = alg.wideWeight, inner = alg.innerWeight;
    auto at = [&](const std::vector<float>& x, int i) { return x[size_t(i < 0 ? 0 : (i >= n ? n - 1 : i))]; };
    for (int p = 0; p < alg.passes; ++p) {
        const std::vector<float> x = line;
        float acc = (float(r) * inner + l) * at(x, 0);
        for (int m = 0; m <= r - 2; ++m)
            acc = acc + inner * at(x, m);
        acc = l * at(x, r - 1) + acc;
        for (int i = 0; i < n; ++i) {
            acc = (at(x, i + r - 1) - at(x, i - r)) * a + ((at(x, i + r) - at(x, i - r - 1)) * l + acc);
            line[size_t(i)] = acc;
        }
    }
}

// Whole-plane blur of w x h float samples (row-major): columns first, then rows.
inline std::vector<float> blur(std::vector<float> v, int w, int h, float sigmaX, float sigmaY)
{
    const ns_cltBlur::TB_AlgData2D alg(sigmaX, sigmaY, 3);
    for (int x = 0; x < w; ++x) {
        std::vector<float> line(static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            line[size_t(y)] = v[size_t(y) * size_t(w) + size_t(x)];
        boxPasses(line, alg.vertical);
        for (int y = 0; y < h; ++y)
            v[size_t(y) * size_t(w) + size_t(x)] = line[size_t(y)];
    }
    for (int y = 0; y < h; ++y) {
        std::vector<float> line(v.begin() + ptrdiff_t(y) * w, v.begin() + ptrdiff_t(y + 1) * w);
        boxPasses(line, alg.horizontal);
        std::copy(line.begin(), line.end(), v.begin() + ptrdiff_t(y) * w);
    }
    return v;
}

inline float roundHalfAway(float v)
{
    return float(int(v < 0.0f ? v - 0.5f : v + 0.5f));
}

inline float clampUnit(float v)
{
    const float s = std::fabs(v) + v;
    return ((s + 2.0f) - std::fabs(s - 2.0f)) * 0.25f;
}

} // namespace Nuvra::DataStorage::BlurReference
