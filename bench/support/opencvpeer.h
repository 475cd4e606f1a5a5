#pragma once

// OpenCV as a peer, through the system's python3-opencv (no C++ headers of it are installed). The
// interpreter reads the raw input first and times the OpenCV call alone, on one thread, so that
// its figure is that of an in-process call: no start-up, no file reading.

#include "datastorage/transform/affinetransform.h"

#include <QtCore/QString>

namespace Nuvra::Bench {

// The interleaved samples of a raw file (8-bit, 16-bit or float, `channels` per pixel).
struct RawImage
{
    QString path;
    int width = 0;
    int height = 0;
    int channels = 0;
    const char* dtype = "uint8"; // numpy's name: uint8, uint16, float32
};

// warpAffine with INTER_CUBIC and WARP_INVERSE_MAP through `dstToSrc` (a map of destination pixel
// centres to source positions, shifted by half a pixel into OpenCV's integer centres), constant
// border 0, into outWidth x outHeight: the fastest of `runs` calls in ms, or a negative value
// when python3, numpy or OpenCV is missing.
double openCvWarpCubicMs(
    const RawImage& image, const tAffineTransform<double>& dstToSrc, int outWidth, int outHeight, int runs);

} // namespace Nuvra::Bench
