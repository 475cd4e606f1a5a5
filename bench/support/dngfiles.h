#pragma once

// DNG files written by the tests' generator (tests/formats/raw/dng/make_dng.py, which needs
// python3-numpy): a Bayer sensor of 14-bit samples, lossless JPEG in 256 x 256 tiles, noise-like
// content.

#include <QtCore/QString>

namespace Nuvra::Bench {

// Writes the file unless it exists; false when the generator failed.
bool writeGeneratedDng(const QString& path, int width, int height);

} // namespace Nuvra::Bench
