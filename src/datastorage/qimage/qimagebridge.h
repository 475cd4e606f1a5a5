#pragma once

// Bridges between the system's rasters and Qt's QImage, small previews, and cursor pictures from
// the program's resources. All functions touch only their arguments and run on any thread (cursors
// need the GUI thread, as every QPixmap does).

#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"

#include <QtGui/QColor>
#include <QtGui/QCursor>
#include <QtGui/QImage>

namespace Nuvra::DataStorage {

class DataPyramid;

// Renders the plane's colour, Alpha, Mask, Selection and Extra channels: Indexed8 (palette or gray
// ramp) for indexed, gray and single-channel planes unless forceRGB, else RGB32, or ARGB32 when there
// is an alpha to show. Colour is converted to the standard RGB profile where needed. An empty
// plane gives a null image. Always true.
bool DataStorage2QImage(QImage& image, const PixelPlane& plane, bool forceRGB);

// Fills the plane from the image. keepFormat keeps the plane's channels, types and profile and
// converts into them; otherwise the plane is replaced by one in the image's own layout (8-bit Blue,
// Green, Red, Alpha, or Gray for a grayscale Indexed8 image, with an opaque Alpha when addAlpha).
// Always true.
bool QImage2DataStorage(PixelPlane& plane, const QImage& image, bool keepFormat, bool addAlpha);
// The same for a pyramid, written into its base level. Keeping the format resizes the pyramid to
// the image (new zero contents at another size); otherwise the pyramid is replaced by a new one
// (Recreated). The written pixels are not announced: call NotifyChanges.
bool QImage2DataStorage(DataPyramid& pyramid, const QImage& image, bool keepFormat, bool addAlpha);

// Renders one channel as a ramp from black to the colour: RGB32 when asRGB, else Indexed8 with the
// ramp as colour table. Float elements are clamped to 0..1.
void DataChannel2QImage(QImage& image, const DataChannel* channel, const QColor& colour, bool asRGB);

// A preview whose longer side is at most size (at least 1). Always true.
bool ThumbnailToQImage(QImage& image, const PixelPlane& plane, int size);
bool ThumbnailToQImage(QImage& image, const DataChannel* channel, const QColor& colour, int size);

// Quick reduction averaging four samples per output pixel (at a quarter and three quarters of the
// pixel's span in each direction), alpha averaged like the colours. The result is RGB32 or ARGB32;
// a null or empty image gives a null image.
QImage CheatScaled(const QImage& image, int width, int height);
QImage CheatScaled_ToWidth(const QImage& image, int width);
QImage CheatScaled_ToHeight(const QImage& image, int height);
QImage CheatScaled_FitToSize(const QImage& image, int size);

// The cursor of a picture under ":/cursors/" (or ":/cursors/Resources/") with its hot spot; -1, -1
// is the picture's centre. A missing picture gives the arrow cursor and a critical diagnostic.
QCursor LoadResourceCursor(const char* name, int hotX, int hotY);

} // namespace Nuvra::DataStorage
