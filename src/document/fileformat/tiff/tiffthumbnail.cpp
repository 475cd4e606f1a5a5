// The thumbnail of a TIFF-like file: the smallest embedded image that is at least as large as asked.

#include "document/fileformat/tiff/tifffilestruct.h"

#include "cmm/xform/managercmm.h"

#include <algorithm>

namespace Nuvra::Document::FileFormat {

namespace {

// The base orientation: IFD0's, overridden by a camera's own record of how it was held.
unsigned baseOrientation(const PContainerNode& root)
{
    // 1 is TIFF's upright orientation and stands when neither IFD0 nor the camera record supplies
    // a value.
    unsigned orientation = 1;
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    if (TagPresent(ifd0, "Orientation"))
        orientation = ifd0.GetDataNode("Orientation").GetValue(0).toUInt();
    const PContainerNode makerNote = root.FindContainer("/TMP/MakerNote");
    if (!makerNote.isNew()) {
        const PDataNode camera = makerNote.GetSubContainer(QByteArray("CameraInfo")).GetDataNode("CameraOrientation");
        if (!camera->values.empty()) {
            // The camera counts in its own codes, mapped here to TIFF ones: 0 is upright (1), 1
            // and 2 are the two quarter turns (6 and 8). With IFD0 at 1 and a camera code of 2 the
            // result is 8; a code of 3 or more keeps IFD0's value.
            switch (camera.GetValue(0).toUInt()) {
            case 0:
                orientation = 1;
                break;
            case 1:
                orientation = 6;
                break;
            case 2:
                orientation = 8;
                break;
            default:
                break;
            }
        }
    }
    return orientation;
}

} // namespace

// Walks the list from back to front and stops at the first entry that decodes, so the result
// depends on the order GetListOfImages gives. The front entry is tried last and counts as the main
// image; an empty list gives false.
bool TiffFileStruct::LoadThumbnail(
    PContainerNode root, PixelPlane& plane, unsigned kinds, unsigned size, ProgressData* progress)
{
    const std::list<QByteArray> paths = GetListOfImages(root, kinds);
    // Read once from the root and passed to every candidate, whichever entry ends up supplying the
    // pixels.
    const unsigned orientationOfFile = baseOrientation(root);
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
        const bool isMain = std::next(it) == paths.rend();
        if (thumbnailFromEntry(root, *it, isMain, orientationOfFile, plane, size, progress))
            return true;
    }
    return false;
}

bool TiffFileStruct::thumbnailFromEntry(const PContainerNode& root, const QByteArray& path, bool isMain,
    unsigned orientationOfFile, PixelPlane& plane, unsigned size, ProgressData* progress)
{
    const PContainerNode entry = root.FindContainer(path);
    // Entries measured only by an embedded JPEG stream need the JPEG reader, which this reader
    // does not link: they are passed over.
    if (!TagPresent(entry, "ImageWidth") || !TagPresent(entry, "ImageLength"))
        return false;
    if (TagPresent(entry, "JPEGInterchangeFormat") && TagPresent(entry, "JPEGInterchangeFormatLength"))
        return false;
    const unsigned w = entry.GetDataNode("ImageWidth").GetValue(0).toUInt();
    const unsigned h = entry.GetDataNode("ImageLength").GetValue(0).toUInt();
    // The longer side decides: for a size of 200, a 160 x 120 entry is skipped and a 256 x 171 one
    // is taken. The main image is exempt, as nothing is left to try after it, so the result can be
    // smaller than asked.
    if (std::max(w, h) < size && !isMain)
        return false;
    if (!SetDirectory(entry, orientationOfFile))
        return false;
    // Decoding goes into a local plane that is swapped in at the end, so the caller's plane is
    // unchanged whenever this returns false.
    PixelPlane decoded;
    ReadScaledImage(decoded, 1, progress);
    // The colour space comes from the decoded channels, so this has to follow the read. It serves
    // both branches: an embedded profile is checked against it, and without one it selects the
    // registry's profile by name.
    const ColorSpace space = decoded.channelSet(DataStorage::FilterColor | DataStorage::FilterExtra).colorSpace();
    ProfilePtr profile;
    if (LoadICCProfile(root, profile))
        FileFormatBase::VerificationProfile(profile, space);
    else {
        DataStorage::cManagerCMM_Profile* registry = DataStorage::ManagerCMM_Profile();
        profile = registry->Get(registry->ProfileName(space));
    }
    decoded.setProfile(profile);
    plane.swap(decoded);
    return true;
}

} // namespace Nuvra::Document::FileFormat
