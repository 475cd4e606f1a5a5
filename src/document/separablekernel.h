#pragma once

#include "datastorage/processing/baseprocessing.h"

namespace Nuvra::DataStorage {
class PixelPlane;
} // namespace Nuvra::DataStorage

namespace Nuvra::Document {

// The kernel of a separable blend mode (a LayerCombiner::eMode code) for the channel-type codes
// of the result, x1, a1, x2 and a2, as both the layer combiner and ApplyCombinerFunction blend
// with it. A CMYK lower plane holds inks, so the darkening and lightening modes trade kernels
// there (Darken with Lighten, Multiply with Screen, Color Burn with Color Dodge) and Linear Dodge
// with Difference, Exclusion, Subtract and Divide blends the complements. Null for codes that have
// no kernel (the factory reports those); the caller then leaves the destination as it was.
DataStorage::ProcessingPtr SeparableKernel(int mode, bool cmykLower, int r, int x1, int a1, int x2, int a2);

// Whether the plane's colour channels are CMYK: the lower plane's space decides the kernel.
bool IsCmykPlane(const DataStorage::PixelPlane& plane);

} // namespace Nuvra::Document
