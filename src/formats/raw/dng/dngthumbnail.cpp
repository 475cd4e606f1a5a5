// Previews of a DNG file for the file dialogs: the sizes the file can give and the preview plane,
// taken from an embedded reduced-resolution image when one is large enough, otherwise developed
// from the reduced raw read (no demosaicing: every reduced pixel already holds its colours).

#include "formats/raw/dng/dngfilestruct.h"

#include "datastorage/tiles/datachannel.h"

#include <algorithm>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

// Only the turning orientations exchange the sides; other codes leave the picture as stored.
bool turns(unsigned orientation)
{
    return orientation >= 5 && orientation <= 8;
}

} // namespace

DngFileStruct::SizeList DngFileStruct::GetSizesOfImages(PContainerNode root)
{
    SizeList sizes;
    const bool turned = turns(m_Orientation);
    for (const ImageData_t& image : GetImageDataList(root)) {
        if (!(image.kind & 1) || image.width <= 0 || image.height <= 0)
            continue;
        const auto w = std::uint32_t(image.width);
        const auto h = std::uint32_t(image.height);
        sizes.emplace_back(turned ? h : w, turned ? w : h);
    }
    // The reduced raw read: a pixel per 2 x 2 block, per 4 x 2 block of a staggered layout, of
    // the scaled size.
    const std::uint32_t w = ScaledSide(width, m_DefaultScaleH) / (m_CFALayout == 2 ? 4 : 2);
    const std::uint32_t h = ScaledSide(height, m_DefaultScaleV) / 2;
    sizes.emplace_back(turned ? h : w, turned ? w : h);
    return sizes;
}

bool DngFileStruct::HasPreviewFor(PContainerNode root, unsigned size)
{
    const std::list<ImageData_t> images = GetImageDataList(root);
    return std::any_of(images.begin(), images.end(), [size](const ImageData_t& image) {
        return (image.kind & 1) && unsigned(std::max(std::max(image.width, image.height), 0)) >= size;
    });
}

bool DngFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned size, ProgressData* progress)
{
    if (HasPreviewFor(root, size))
        return TiffFileStruct::LoadThumbnail(root, plane, 1, size, progress);
    LoadReducedThumbnail(plane, progress);
    return true;
}

void DngFileStruct::DevelopReduced(PixelPlane& plane, ProgressData* progress)
{
    planShares(false);
    CheckImage();
    SetCodec();
    PixelPlane work;
    ReadReducedImage(work, progress);
    ApplyOpcodes(opcodeList1, work, progress);
    LinearizeAndMap(work, progress);
    FindReducedWhiteLevel(work);
    PreTransform();
    if (!noColorMatrix)
        SetWhiteBalance(work, m_WhiteBalance.data(), progress);
    ApplyOpcodes(opcodeList3, work, progress);
    Rotate(work, m_Orientation);
    Transform(work, progress);
    const float opaque = 1.0f;
    work.channelWriteOnly(ChAlpha)->fillRect(work.rect(), &opaque);
    plane.swap(work);
}

void DngFileStruct::LoadReducedThumbnail(PixelPlane& plane, ProgressData* progress)
{
    PixelPlane work;
    DevelopReduced(work, progress);
    SetToneCurve(work, m_ToneCurve, progress);
    plane.swap(work);
}

} // namespace Nuvra::Document::FileFormat
