#pragma once

// The photo-like test images of the benchmarks: 24 megapixels (6000 x 4000) of smooth gradients
// with fine noise and a diagonal pattern, so that every tile varies and the entropy coders have
// work, as in a photograph. Made in code, the same bytes in every run.

#include "datastorage/plane/pixelplane.h"

#include <QtCore/QByteArray>

#include <cstdint>
#include <vector>

namespace Nuvra::Bench {

constexpr int PhotoWidth = 6000;
constexpr int PhotoHeight = 4000;

// Interleaved 8-bit samples, channels per pixel (1..4; a fourth is an opaque-ish alpha ramp).
std::vector<std::uint8_t> photoPixels(int channels = 3, int width = PhotoWidth, int height = PhotoHeight);

// The pixels in an 8-bit plane of the first channels of { red, green, blue, alpha }.
DataStorage::PixelPlane photoPlane(int channels = 3, int width = PhotoWidth, int height = PhotoHeight);

// The 3-channel pixels as a binary PPM file.
QByteArray photoPpm(int width = PhotoWidth, int height = PhotoHeight);

} // namespace Nuvra::Bench
