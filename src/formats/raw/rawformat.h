#pragma once

// The format object shared by the camera raw readers of TIFF-like files: recognition helpers, the
// fixed development pipeline of a full load, and the lighter requests (metadata, information,
// thumbnail sizes, thumbnails, undeveloped data).
//
// Each call makes its own file structure (raw/rawfilestruct.h) and metadata tree and destroys them
// when it returns, so one object serves any number of threads; the last error text is kept per
// thread (fileformatbase.h). Every call checks the structure's geometry right after the metadata is
// read and before anything is allocated from it. A full load builds the plane, the profile, the
// thumbnail and the metadata aside and hands them to the caller only when every step succeeded:
// a failure, a cancel included, leaves the caller's arguments as they were.

#include "formats/fileformatbase.h"
#include "formats/metadatatree.h"

#include <memory>

namespace Nuvra::Document::FileFormat {

class RawFileStruct;

class RawFormat : public FileFormatBase
{
public:
    // Longer side of the thumbnail a full load makes.
    static constexpr unsigned LoadThumbnailSize = 160;
    // Bit of loadOptions: keep the developed linear plane as "/TMP/FILTER_Raw" "rawData".
    static constexpr int KeepRawData = 1;
    // Progress shares of a full load: read, linearise, white balance, demosaic, tone curve.
    static constexpr double ReadShare = 0.44;
    static constexpr double LinearizeShare = 0.03;
    static constexpr double WhiteBalanceShare = 0.03;
    static constexpr double DemosaicShare = 0.47;
    static constexpr double ToneCurveShare = 0.03;

    BaseCaps FormatCaps() const override { return BaseCaps(0); }

    bool LoadPlane(QIODevice* device, PixelPlane& plane, ProfilePtr& profile, shared_ptr<MetaData>& metadata,
        QImage* thumbnail, ProgressData* progress) const override;
    bool LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const override;
    bool GetImageInfo(QIODevice* device, ImageInfoStruct& info) const override;
    QList<QSize> GetThumbnailSizes(QIODevice* device) const override;
    bool LoadThumbnail(QIODevice* device, QImage& image, unsigned size, ProgressData* progress) const override;
    bool LoadRawData(QIODevice* device, PixelPlane& plane, ProfilePtr& profile, shared_ptr<MetaData>& metadata,
        ProgressData* progress) const override;

    // Raw files cannot be written: no options, no save.
    SaveOptionsPtr CreateNativeSaveOptions(
        ColorSpace space, ChannelType type, const SizeT<int>& size, BaseCaps present, LostFeatures lost) const override;
    SaveOptionsPtr CreateSaveOptions(
        ColorSpace space, ChannelType type, const SizeT<int>& size, BaseCaps present, LostFeatures lost) const override;
    bool Save(const SaveOptionsPtr& options, ProgressData* progress) const override;

    int loadOptions = 0;

protected:
    // A new structure of the format over the device; throws FileFormatError when it cannot be made.
    virtual std::unique_ptr<RawFileStruct> makeFile(QIODevice* device) const = 0;
    // The "/TMP/FileHints" "FileFormat" text and the class name of the log lines.
    virtual const char* hint() const = 0;
    virtual const char* className() const = 0;

    // Whether the first bytes equal one of the two magics (the device is left at 0).
    static bool startsWith(QIODevice* device, const QByteArray& first, const QByteArray& second);
    // The TIFF test: IFD0's entry `tag` points at text starting with `name`, and the EXIF
    // directory has a MakerNote. Read failures throw.
    static bool tiffWithMakerNote(QIODevice* device, unsigned short tag, const QByteArray& name);

private:
    // The file's structure after ReadMetaData and the geometry check; a false ReadMetaData
    // throws "Damaged file!" so that the caller never reads a stale text.
    std::unique_ptr<RawFileStruct> openFile(QIODevice* device, const PContainerNode& root) const;
    void addHints(const PContainerNode& root) const;
};

} // namespace Nuvra::Document::FileFormat
