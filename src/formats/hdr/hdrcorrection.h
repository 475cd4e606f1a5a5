#pragma once

// The per-element mapping of a Radiance image's unbounded floats into 0..1: q = max(x - offset,
// 0) / range, 1 unless q is below 1 (a quotient that is no number included), raised to exponent.
// Run by the channel-processing engine over each colour channel in place.

#include "datastorage/processing/baseprocessing.h"

namespace Nuvra::Document::FileFormat {

template <int Type> class HdrCorrection : public DataStorage::BaseDataProcessing
{
public:
    HdrCorrection(float offset, float range, float exponent)
        : offset(offset)
        , range(range)
        , exponent(exponent)
    {
    }

    int ArgumentType(unsigned) const override { return Type; }
    void Process(void* r, const void* a1, const Nuvra::Detail::SizeT<int>& size, int tile) const override;

    float offset;
    float range;
    float exponent;
};

extern template class HdrCorrection<DataStorage::TypeFloat>;

} // namespace Nuvra::Document::FileFormat
