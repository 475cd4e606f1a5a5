#pragma once

#include "crop/cropoption.h"

#include "base/progressdata.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/transform/affinetransform.h"

#include <vector>

namespace Nuvra::DataStorage {
class DataPyramid;
}

namespace Nuvra {

// Applies crop requests to the uncropped image and hands the result to its receivers. Every
// request describes a frame on the uncropped image, so crops never compound. The crop geometry is
// that of the cropped image; the crop map takes a crop-geometry position to the image position it
// shows. Runs on the GUI thread, cropPlane on any; the planes and receivers are shared
// copy-on-write.
//
// A turned frame or a fixed output size is resampled bicubically; any other frame is a plain copy,
// exact and sharing the tiles that line up with the source's grid.
class CropTool
{
public:
    CropTool() = default;
    CropTool(const CropTool&) = delete;
    CropTool& operator=(const CropTool&) = delete;
    ~CropTool() = default;

    // Whether the option's frame overlaps the source plane.
    bool checkCrop(const s_CropOption& option) const;
    // Builds the cropped plane and gives it to every receiver. False leaves the receivers and
    // currentOption as they were: a frame without area or outside the image (unturned), an output
    // without area, a channel type other than 8-bit, 16-bit or float, or a cancel.
    bool applyCrop(const s_CropOption& option, DataStorage::ProgressData* progress);
    // The two halves of applyCrop. cropPlane builds the cropped plane of `source` and touches no
    // tool, so it may run on a worker thread while nobody writes `source`; takeCrop makes the
    // option current and hands its plane to the receivers (GUI thread).
    static bool cropPlane(const DataStorage::PixelPlane& source, const s_CropOption& option,
        DataStorage::PixelPlane& result, DataStorage::ProgressData* progress);
    void takeCrop(const s_CropOption& option, const DataStorage::PixelPlane& result);

    // The image-geometry channel `source` into the crop geometry over `rect` of `destination`
    // (same type: 8-bit, 16-bit or float), by nearest sampling or bicubically.
    static void copyToCrop(const s_CropOption& option, Detail::RectT<int> rect, DataStorage::DataChannel& destination,
        const DataStorage::DataChannel& source, bool nearest, DataStorage::ProgressData* progress);
    // The part `rect` of the crop-geometry channel `source` back into the image geometry of
    // `destination`, blended in by the footprint of the frame so that the rest stays.
    static void copyFromCrop(const s_CropOption& option, Detail::RectT<int> rect,
        const DataStorage::DataChannel& source, DataStorage::DataChannel& destination, bool nearest,
        DataStorage::ProgressData* progress);

    // The crop map of an option for an uncropped image of `size` (with no output scaling when
    // `scaled` is false).
    static tAffineTransform<double> cropMap(
        const s_CropOption& option, const Detail::SizeT<int>& size, bool scaled = true);

    DataStorage::PixelPlane sourcePlane;
    std::vector<DataStorage::DataPyramid*> targetPyramids; // not owned
    std::vector<DataStorage::PixelPlane*> targetPlanes; // not owned
    s_CropOption currentOption;
};

} // namespace Nuvra
