#pragma once

// The Windows BMP format object: recognises BMP files by "BM", loads 1-, 4-, 8-, 16-, 24- and
// 32-bit files (palette, run-length and bit-field forms, bottom-up or top-down) into 8-bit Gray or
// RGB planes with Alpha, with their profile and resolution, makes previews and thumbnails by
// reduced reads, and saves 8-bit Gray (optionally run-length coded), 24-bit RGB and 32-bit RGB
// with alpha under a 40-byte info header.
//
// Each call builds its own BmpFileStruct over the device it is given; the object keeps nothing but
// its last error text, so it serves any thread.

#include "formats/fileformatbase.h"

namespace Nuvra::Document::FileFormat {

class BmpFileStruct;

class FileFormatBMP : public FileFormatBase
{
public:
    static constexpr int ThumbnailSize = 256;
    // Bytes before the pixels of a saved file: the headers, and for Gray the 256-entry table.
    static constexpr unsigned RgbDataOffset = 54;
    static constexpr unsigned GrayDataOffset = 1078;

    const char* DefaultExtension() const override { return "bmp"; }
    const char* FilterString() const override { return "Windows Bitmap (*.bmp)"; }
    bool CanLoadFile(QIODevice* device) const override;
    BaseCaps FormatCaps() const override { return CapSave | CapAlpha; }
    int FormatNumber() const override { return 1; }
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
    bool quietly(const std::function<bool()>& operation) const;
    static void storeMetadata(const BmpFileStruct& file, MetaData& metadata);
};

} // namespace Nuvra::Document::FileFormat
