/*
 * Maps the elements of one tile into 0..1; rows lie TileSide elements apart, however narrow the
 * processed part is.
 */
#include "formats/hdr/hdrcorrection.h"

#include "datastorage/tiles/tiledescriptor.h"

#include <algorithm>
#include <cmath>

namespace Nuvra::Document::FileFormat {

template <int Type>
void HdrCorrection<Type>::Process(void* r, const void* a1, const Nuvra::Detail::SizeT<int>& size, int) const
{
    auto* out = static_cast<float*>(r);
    const auto* in = static_cast<const float*>(a1);
    constexpr int stride = DataStorage::TileSide;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            // With offset 1, range 4 and exponent 0.5, an input of 2 gives q = 0.25 and the output
            // 0.5.
            float q = std::max(in[y * stride + x] - offset, 0.0f) / range;
            if (!(q < 1.0f))
                q = 1.0f;
            out[y * stride + x] = std::pow(q, exponent);
        }
}

template class HdrCorrection<DataStorage::TypeFloat>;

} // namespace Nuvra::Document::FileFormat
