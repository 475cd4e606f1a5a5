#pragma once

// Rendering one pyramid level into a QImage for display outside the GPU viewport.

#include <QtGui/QImage>

namespace Nuvra::DataStorage {

class PyramidLevel;

// Renders the level's colour, Alpha, Mask, Selection and Extra channels, computing what is not yet
// current first. Without forceRGB: Indexed8 with the palette for an indexed level, Indexed8 with
// the grey ramp for a grey level (whose Alpha, when it holds one value, is dropped) or a level of
// one channel; otherwise, and always with forceRGB, RGB32, or ARGB32 when there is an Alpha.
// Colours are converted to the standard profile of the image's colour space where needed. Every
// byte of the image is defined: with forceRGB an indexed level shows its palette colours and a
// level without colour channels shows its first channel as grey. An empty level gives a null image.
// Always true.
bool DataStorage2QImage(QImage& image, const PyramidLevel& level, bool forceRGB);

} // namespace Nuvra::DataStorage
