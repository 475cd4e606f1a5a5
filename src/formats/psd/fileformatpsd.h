#pragma once

// The PSD and PSB format objects: recognition, the image summary, the merged image as one plane,
// the layered document, thumbnails and metadata. Each object reads both versions; every call
// builds its own PsdFileStruct on the device it is given.

#include "formats/fileformatbase.h"
#include "formats/metadatatree.h"

namespace Nuvra::Document::FileFormat {

class PsdFileStruct;
class PSDLayerStruct;

// One layer record from a flat plane: the opacity bounds of its Alpha (the whole plane without
// one), the Alpha and colour channels over them.
void VisitPixelPlane(PSDLayerStruct& record, const PixelPlane& plane);

// The snapshot a save works on: the active one, the last one for an index out of range; null for
// an empty list.
const SnapshotInfo* SavedSnapshot(const snapshots_t& snapshots);

class FileFormatPSD : public FileFormatBase
{
public:
    // Keeps text and shape layer records as such when reading, instead of their pixels.
    static constexpr unsigned KeepLayerKinds = 0x02;

    const char* DefaultExtension() const override { return "psd"; }
    const char* FilterString() const override { return "PSD Format (*.psd)"; }
    bool CanLoadFile(QIODevice* device) const override;
    BaseCaps FormatCaps() const override;
    unsigned MaxImageSize() const override { return 30000; }
    int FormatNumber() const override { return 5; }
    ColorSpace TrueColorSpace(ColorSpace space) const override;
    ChannelType TrueChannelType(ChannelType type) const override;
    ChannelSet TrueChannelSet(const ChannelSet& set) const override;

    bool LoadData(QIODevice* device, snapshots_t& snapshots, ProgressData* progress) const override;
    bool LoadPlane(QIODevice* device, PixelPlane& plane, ProfilePtr& profile, shared_ptr<MetaData>& metadata,
        QImage* thumbnail, ProgressData* progress) const override;
    bool LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const override;
    bool GetImageInfo(QIODevice* device, ImageInfoStruct& info) const override;
    QList<QSize> GetThumbnailSizes(QIODevice* device) const override;
    bool LoadThumbnail(QIODevice* device, QImage& image, unsigned size, ProgressData* progress) const override;

    // Beyond the common collection: every metadata section that the file's resources do not carry
    // is program-specific data, which the file loses.
    void CollectFeatures(const PixelPlane& plane, const ProfilePtr& profile, const shared_ptr<MetaData>& metadata,
        BaseCaps& present, LostFeatures& lost) const override;
    // Beyond the common collection: a document of one layer keeps it as a layer record unless the
    // merged image is all of it (an opaque Normal raster over the whole canvas outside any group),
    // as its name, opacity, mode, mask, groups and transparency live in the record.
    void CollectFeatures(
        const snapshots_t& snapshots, const PixelPlane& plane, BaseCaps& present, LostFeatures& lost) const override;
    // A document's layer records from its active snapshot, when layers or transparency are kept;
    // text and shapes layers keep their kinds with KeepLayerKinds.
    void FinalizeSaveOptions(
        SaveOptionsPtr& options, const snapshots_t& snapshots, const PixelPlane& plane) const override;
    // A plane with transparency kept is saved as one layer record as well.
    void FinalizeSaveOptions(SaveOptionsPtr& options, const PixelPlane& plane, const ProfilePtr& profile,
        const shared_ptr<MetaData>& metadata) const override;

    SaveOptionsPtr CreateNativeSaveOptions(
        ColorSpace space, ChannelType type, const SizeT<int>& size, BaseCaps present, LostFeatures lost) const override;
    SaveOptionsPtr CreateSaveOptions(
        ColorSpace space, ChannelType type, const SizeT<int>& size, BaseCaps present, LostFeatures lost) const override;
    // The header, colour-mode data, image resources, layer and mask section and merged image (PSD
    // for 8-bit, ZIP with prediction in 'Lr16'/'Lr32' for deeper records); a colour space without a
    // PSD mode is refused before anything is written.
    bool Save(const SaveOptionsPtr& options, ProgressData* progress) const override;

    unsigned OptionFlags = 0;

protected:
    virtual unsigned short Version() const { return 1; }

private:
    // Header, colour-mode data and image resources into `root`, then the layer and mask section.
    void readSections(PsdFileStruct& file, const PContainerNode& root) const;
    // The standard profile of the file's colour space where the file has none that loads.
    static void readProfile(PsdFileStruct& file, ProfilePtr& profile);
    static void addHints(PsdFileStruct& file, const PContainerNode& root);
};

class FileFormatPSB : public FileFormatPSD
{
public:
    const char* DefaultExtension() const override { return "psb"; }
    const char* FilterString() const override { return "Large Document PSD Format (*.psb)"; }
    unsigned MaxImageSize() const override { return 300000; }
    int FormatNumber() const override { return 19; }

protected:
    unsigned short Version() const override { return 2; }
};

} // namespace Nuvra::Document::FileFormat
