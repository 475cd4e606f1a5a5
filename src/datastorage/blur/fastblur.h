#pragma once

#include "base/progressdata.h"

#include <vector>

namespace Nuvra::DataStorage {

// Gaussian blur of a one-channel 8-bit raster in caller buffers, as the viewport softens the
// alpha mask of its title. Ordinary sizes use the recursive filter of Young and van Vliet, whose
// cost does not depend on sigma; rasters under 4 pixels a side or sigma under 0.5 use a direct
// convolution with a sampled kernel. Source and target may be one buffer with one stride (the
// source is read only in the row pass, the target written only in the column pass). The work
// buffer holds width x height floats; null allocates one. sigma <= 0 or a false channel switch
// copies. A cancelled progress record stops after the current row or column.
// The flag and the integer select nothing in the one-channel form.
void Bluring_fast(int width, int height, const unsigned char* source, int sourceStride, unsigned char* target,
    int targetStride, const bool* channels, float* work, float sigma, ProgressData* progress, bool flag = true,
    int unused = -1);

namespace ns_FastBlur {

// Sampled Gaussian of odd length round(6 sigma) + 1 (at least 3, at most maxLength, plus one
// when that is even), normalised to sum 1.
void BuildGaussKernel1D(std::vector<float>& kernel, float sigma, int maxLength);

// Direct convolution; windows cut at the raster's edge are renormalised over the inside weights.
void Bluring_classic(int width, int height, const unsigned char* source, int sourceStride, unsigned char* target,
    int targetStride, const bool* channels, float* work, const std::vector<float>& kernel, ProgressData* progress,
    int unused = -1);

// Largest kernel the fast blur builds for its direct path.
inline constexpr int MaxKernelLength = 255;

} // namespace ns_FastBlur

} // namespace Nuvra::DataStorage
