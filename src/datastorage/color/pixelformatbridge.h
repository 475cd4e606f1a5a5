#pragma once

// Translation between the pixel storage's interleaved PixelFormat and the colour engine's
// 32-bit pixel-format codes (see cmmformat.h for the code layout).

#include "datastorage/plane/pixelformat.h"

#include <cstdint>

// Declared with the raster types, whose callers use it; implemented with the colour engine
// whose codes it speaks.
namespace Nuvra::DataStorage {

// Code of an interleaved format: Gray, RGB, CMYK or Lab colour channels standing consecutively
// (standard order or reversed), all of one numeric type (8-bit, 16-bit or float), with any
// extra channels all before or all after the colour. 0 when the format has no code, also for
// layouts the converters would read differently from the format (two or more extras last with
// reversed colour, or first with standard colour) and for more than seven extras. A format
// mixing element types (or an empty one) writes a critical diagnostic.
std::uint32_t PixelFormat2CMM_PF(const PixelFormat& format);

// Format of a code: the standard channels of the code's colour space, with Alpha when the code
// has exactly one extra channel, arranged by the order bits. An empty format when the code has
// none (flavour bit set, which writes a critical diagnostic; unsupported sample type; colour
// space other than Gray, RGB, CMYK or Lab).
PixelFormat CMM_PF2PixelFormat(std::uint32_t code);

} // namespace Nuvra::DataStorage
