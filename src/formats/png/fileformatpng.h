#pragma once

// The PNG format object: recognises PNG files by their signature, loads them into Gray or RGB
// planes with Alpha (8-bit for depths 1 to 8, 16-bit for 16) with their profile, resolution and
// modification time, upright by the Orientation of an eXIf chunk (camerasensor.h), makes previews
// and thumbnails by reduced reads, and saves Gray and RGB planes of 8 or 16 bits with an embedded
// profile.
//
// Each call builds its own PngFileStruct over the device it is given; the object keeps nothing
// but its last error text, so it serves any thread.

#include "formats/fileformatbase.h"

namespace Nuvra::Document::FileFormat {

class PngFileStruct;

class FileFormatPNG : public FileFormatBase
{
public:
    // Side of the thumbnail made from that preview.
    static constexpr int ThumbnailSize = 256;

    const char* DefaultExtension() const override { return "png"; }
    const char* FilterString() const override { return "Portable Network Graphics (*.png)"; }
    bool CanLoadFile(QIODevice* device) const override;
    BaseCaps FormatCaps() const override { return CapSave | CapAlpha | CapProfile; }
    int FormatNumber() const override { return 2; }
    ColorSpace TrueColorSpace(ColorSpace space) const override;
    ChannelType TrueChannelType(ChannelType type) const override;
    ChannelSet TrueChannelSet(const ChannelSet& set) const override;

    bool LoadPlane(QIODevice* device, PixelPlane& plane, ProfilePtr& profile, shared_ptr<MetaData>& metadata,
        QImage* thumbnail, ProgressData* progress) const override;
    bool LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const override;
    bool GetImageInfo(QIODevice* device, ImageInfoStruct& info) const override;
    QList<QSize> GetThumbnailSizes(QIODevice* device) const override;
    bool LoadThumbnail(QIODevice* device, QImage& image, unsigned size, ProgressData* progress) const override;

    SaveOptionsPtr CreateNativeSaveOptions(
        ColorSpace space, ChannelType type, const SizeT<int>& size, BaseCaps present, LostFeatures lost) const override;
    SaveOptionsPtr CreateSaveOptions(
        ColorSpace space, ChannelType type, const SizeT<int>& size, BaseCaps present, LostFeatures lost) const override;
    bool Save(const SaveOptionsPtr& options, ProgressData* progress) const override;

private:
    // Like guarded, for the questions the file dialogs ask of many files: no log line.
    bool quietly(const std::function<bool()>& operation) const;
    static void storeMetadata(PngFileStruct& file, MetaData& metadata);
};

} // namespace Nuvra::Document::FileFormat
