#pragma once

#include "filtercores/lensblur/lensparams.h"

namespace Nuvra::Document::Filters {

// The per-pixel blur weight of the lens blur. The core and its workers call WeightAt from several
// threads at once, so implementations answer from read-only state.
class MarkupValHelper
{
public:
    // Not in the interface's contract, but a helper deleted through this type must not leak.
    virtual ~MarkupValHelper() = default;

    // Blur weight of the pixel (x, y) of the planes worked on: 0 or less sharp, 1 or more the full
    // radius, linear in between. Must be a number, never NaN. The plain helper blurs everything fully.
    virtual float WeightAt(int x, int y) const;
    // The weights of pixels x0 .. x1 - 1 of row y into out: WeightAt's, however they are found.
    virtual void WeightsOfRow(int y, int x0, int x1, float* out) const;

    // How many of the largest soft-kernel levels are convolved by FFT; 0 leaves the full radius alone.
    virtual int MaxKernelSize(const LensBlurParams& params, int shift) const;
};

} // namespace Nuvra::Document::Filters
