#pragma once

// DNG files on the registry, read only: recognises a TIFF whose first directory has DNGVersion,
// reports the developed size, develops the raw image into a 16-bit RGB plane with an opaque alpha
// channel, the sRGB profile, the metadata and a thumbnail, reads the metadata alone or the
// linearised sensor data. Every call builds its own reader record and metadata tree and works on
// planes of its own, which reach the caller's only when the call succeeds; nothing but the last
// error text (kept per thread by the base) stays between calls.

#include "formats/fileformatbase.h"

namespace Nuvra::Document::FileFormat {

class FileFormatDng : public FileFormatBase
{
public:
    // Side of the thumbnail a full load delivers.
    static constexpr int RawThumbnailSize = 160;

    ~FileFormatDng() override;

    const char* DefaultExtension() const override { return "dng"; }
    const char* FilterString() const override { return "Adobe Digital Negative(*.dng)"; }
    bool CanLoadFile(QIODevice* device) const override;
    BaseCaps FormatCaps() const override { return CapExif; }
    int FormatNumber() const override { return 7; }
    bool LoadPlane(QIODevice* device, PixelPlane& plane, ProfilePtr& profile, shared_ptr<MetaData>& metadata,
        QImage* thumbnail, ProgressData* progress) const override;
    bool LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const override;
    bool GetImageInfo(QIODevice* device, ImageInfoStruct& info) const override;
    QList<QSize> GetThumbnailSizes(QIODevice* device) const override;
    bool LoadThumbnail(QIODevice* device, QImage& image, unsigned size, ProgressData* progress) const override;
    bool LoadRawData(QIODevice* device, PixelPlane& plane, ProfilePtr& profile, shared_ptr<MetaData>& metadata,
        ProgressData* progress) const override;
    SaveOptionsPtr CreateNativeSaveOptions(
        ColorSpace space, ChannelType type, const SizeT<int>& size, BaseCaps present, LostFeatures lost) const override;
    SaveOptionsPtr CreateSaveOptions(
        ColorSpace space, ChannelType type, const SizeT<int>& size, BaseCaps present, LostFeatures lost) const override;
    bool Save(const SaveOptionsPtr& options, ProgressData* progress) const override;

private:
    // Runs an operation with a critical log line for a failure: a matrix fault or other standard
    // exception is the file's damage ("Damaged file!"), exhausted memory "Memory insufficient.".
    bool loud(const char* where, const std::function<bool()>& operation) const;
    // Runs an operation that keeps a failure's text as the last error without a log line.
    bool quiet(const std::function<bool()>& operation) const;
};

} // namespace Nuvra::Document::FileFormat
