#pragma once

// The native layered format: every snapshot of a document with its layer tree, selections,
// metadata and profile, a flattened plane and a thumbnail. Each call builds its own writer and
// views over the device it is given and shares nothing with other calls but the error text.

#include "formats/fileformatbase.h"
#include "formats/nuvra/nuvrafilestruct.h"

namespace Nuvra::Document::FileFormat {

class FileFormatNuvra : public FileFormatBase
{
public:
    const char* DefaultExtension() const override { return "nuvra"; }
    const char* FilterString() const override { return "NUVRA Document (*.nuvra)"; }
    bool CanLoadFile(QIODevice* device) const override;
    BaseCaps FormatCaps() const override;
    int FormatNumber() const override { return 0; }

    bool LoadData(QIODevice* device, snapshots_t& snapshots, ProgressData* progress) const override;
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
    void FinalizeSaveOptions(
        SaveOptionsPtr& options, const snapshots_t& snapshots, const PixelPlane& plane) const override;
    // A flat image as a document of one raster layer.
    void FinalizeSaveOptions(SaveOptionsPtr& options, const PixelPlane& plane, const ProfilePtr& profile,
        const shared_ptr<MetaData>& metadata) const override;
    bool Save(const SaveOptionsPtr& options, ProgressData* progress) const override;

    // The largest channel or document (width x height) a load makes; larger ones are damage.
    unsigned long long pixelLimit = NuvraFormat::MaxChannelPixels;
};

// The resolution every load reports when the file stores none, and the file hints, into the
// metadata of a loaded image of that size.
void SetNuvraLoadHints(MetaData& metadata, const SizeT<int>& size);

} // namespace Nuvra::Document::FileFormat
