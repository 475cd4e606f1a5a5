#pragma once

// The TIFF format on the registry: recognises TIFF files, loads the main image with its profile,
// metadata and a thumbnail made in the same pass, reports size and layout, and lists and loads
// thumbnails and masks. Every call builds its own TiffFileStruct and metadata tree; nothing but the
// last error text stays between calls. Saving writes one flattened plane with its metadata, profile
// and a thumbnail (TiffFileStruct::WriteData).

#include "formats/fileformatbase.h"

namespace Nuvra::Document::FileFormat {

class FileFormatTiff : public FileFormatBase
{
public:
    // Side of the thumbnail a full load delivers.
    static constexpr int LoadThumbnailSize = 256;
    // The refusal of a TIFF with 64-bit offsets, which the reader does not read.
    static constexpr const char* BigTiffText = "BigTIFF files are not supported";

    ~FileFormatTiff() override;

    const char* DefaultExtension() const override { return "tif"; }
    const char* FilterString() const override { return "Tagged Image File Format (*.tif *.tiff)"; }
    bool CanLoadFile(QIODevice* device) const override;
    BaseCaps FormatCaps() const override;
    int FormatNumber() const override { return 4; }
    ColorSpace TrueColorSpace(ColorSpace space) const override;
    ChannelType TrueChannelType(ChannelType type) const override;
    ChannelSet TrueChannelSet(const ChannelSet& set) const override;

    bool LoadPlane(QIODevice* device, PixelPlane& plane, ProfilePtr& profile, shared_ptr<MetaData>& metadata,
        QImage* thumbnail, ProgressData* progress) const override;
    bool LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const override;
    bool GetImageInfo(QIODevice* device, ImageInfoStruct& info) const override;
    QList<QSize> GetThumbnailSizes(QIODevice* device) const override;
    bool LoadThumbnail(QIODevice* device, QImage& image, unsigned size, ProgressData* progress) const override;
    bool LoadMask(QIODevice* device, SharedPtr<DataStorage::DataChannel>& mask) const override;

    SaveOptionsPtr CreateNativeSaveOptions(
        ColorSpace space, ChannelType type, const SizeT<int>& size, BaseCaps present, LostFeatures lost) const override;
    SaveOptionsPtr CreateSaveOptions(
        ColorSpace space, ChannelType type, const SizeT<int>& size, BaseCaps present, LostFeatures lost) const override;
    bool Save(const SaveOptionsPtr& options, ProgressData* progress) const override;

    // The registry's profile for the colour space a directory's photometric value implies.
    static ProfilePtr DefaultProfile(unsigned photometric, int compression, unsigned samplesPerPixel);
};

} // namespace Nuvra::Document::FileFormat
