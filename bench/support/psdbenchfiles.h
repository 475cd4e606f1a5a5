#pragma once

// The files of the layered PSD benchmarks: the fixture script's file of ten RGB layers with RLE
// rows, and an ImageMagick policy that lifts Debian's pixel-cache caps (256 MiB of memory, 1 GiB of
// disk), which ten 6000 x 4000 layers pass.

#include <QtCore/QString>

namespace Nuvra::Bench {

// Ten layers of width x height written by tests/formats/psd/psd_reference.py; false when it fails.
bool writeLayeredPsd(const QString& path, int width, int height);
// A policy.xml in `folder`; the folder for MAGICK_CONFIGURE_PATH, or empty when it cannot be written.
QString writeMagickPolicy(const QString& folder);

} // namespace Nuvra::Bench
