#pragma once

// The Radiance HDR format object: recognises "#?RADIANCE" files, loads them into float RGB planes
// with Alpha whose values are mapped into 0..1, with a profile when the file's primaries are not
// the standard ones, metadata and a thumbnail; saves the colour of a float plane as run-length
// RGBE. The registry creates it only where its HDR switch is on.
//
// Each call builds its own HdrFileStruct; the object keeps only its last error text. A resolution
// line that cannot describe an image fails with "Damaged file!".

#include "formats/fileformatbase.h"

namespace Nuvra::Document::FileFormat {

class HdrFileStruct;

class FileFormatHDR : public FileFormatBase
{
public:
    static constexpr int ThumbnailSize = 256;

    const char* DefaultExtension() const override { return "hdr"; }
    const char* FilterString() const override { return "High Dynamic Range Image File (*.hdr)"; }
    bool CanLoadFile(QIODevice* device) const override;
    BaseCaps FormatCaps() const override { return CapSave; }
    int FormatNumber() const override { return 6; }
    unsigned MaxImageSize() const override { return 32767; }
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
};

} // namespace Nuvra::Document::FileFormat
