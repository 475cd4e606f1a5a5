#pragma once

// JPEG files through the format registry: recognition, loading with metadata, colour profile,
// EXIF orientation and thumbnail (fileformatjpeg.cpp), saving as a baseline JPEG with optimised
// tables, JFIF density, an Adobe marker, EXIF with a thumbnail, XMP, IPTC and always an ICC
// profile (fileformatjpegsave.cpp). Every operation builds its own JpegFileStruct, so the
// operations may be called in any order on one device; the object keeps only its last error.

#include "formats/fileformatbase.h"
#include "formats/metadatatree.h"

#include <list>

namespace Nuvra::Document::FileFormat {

class JpegFileStruct;

class FileFormatJpeg : public FileFormatBase
{
public:
    static constexpr int Number = 3;
    // The largest side a JPEG frame header can state.
    static constexpr unsigned MaxSide = 65535;
    // Longer side of the thumbnail a load makes for the document.
    static constexpr int DocumentThumbnailSize = 256;

    const char* DefaultExtension() const override { return "jpg"; }
    const char* FilterString() const override { return "Joint Photographic Experts Group (*.jpg *.jpeg)"; }
    bool CanLoadFile(QIODevice* device) const override;
    BaseCaps FormatCaps() const override { return CapSave | CapProfile | CapExif; }
    unsigned MaxImageSize() const override { return MaxSide; }
    int FormatNumber() const override { return Number; }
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
    // The EXIF profile, else the APP2 profile checked against the stream's colour space, else the
    // registry's standard profile of that space.
    static ProfilePtr streamProfile(JpegFileStruct& jpeg, const PContainerNode& tree);
    // libjpeg's "Not a JPEG file" becomes "Bad File Format", so the registry tries other formats.
    void setReadError(const FileFormatError& error) const;
};

} // namespace Nuvra::Document::FileFormat
