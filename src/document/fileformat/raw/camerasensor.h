#pragma once

// Orientation of decoded pictures.
//
// The JPEG, TIFF and HDR readers and the raw readers all bring their planes upright through this
// one transform, so an orientation tag means the same everywhere. Codes follow the TIFF/EXIF
// Orientation tag; a code outside 1..8 leaves the picture as stored, as a viewer would.

#include "datastorage/plane/pixelplane.h"

namespace Nuvra::Document::FileFormat {

class CameraSensor
{
public:
    // Orientation codes of the TIFF/EXIF Orientation tag: where row 0 and column 0 of the stored
    // picture lie when it is shown upright.
    enum eOrientation : unsigned short {
        OrientNormal = 1,
        OrientMirrorHorizontal = 2,
        OrientRotate180 = 3,
        OrientMirrorVertical = 4,
        OrientTranspose = 5,
        OrientRotate90CW = 6,
        OrientTransverse = 7,
        OrientRotate90CCW = 8,
    };

    // Replaces the plane by its upright form: 2 mirrors left-right, 3 turns by 180 degrees,
    // 4 mirrors top-bottom, 5 transposes, 6 turns 90 degrees clockwise, 7 transverses, 8 turns
    // 90 degrees counter-clockwise (5 to 8 exchange width and height). Every channel keeps its
    // code and type; profile and palette stay. 1 and unknown codes leave the plane untouched.
    static void Rotate(DataStorage::PixelPlane& plane, unsigned short orientation);

    // Where the stored pixel lies that lands on upright pixel (x, y), for a stored picture of
    // width w and height h; the identity for 1 and unknown codes.
    static Nuvra::Detail::PointT<int> SourceOf(unsigned short orientation, int x, int y, int w, int h) noexcept;
};

} // namespace Nuvra::Document::FileFormat
