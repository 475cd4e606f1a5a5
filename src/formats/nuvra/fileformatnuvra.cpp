/*
 * Reads and writes the layered file: eight signature bytes, a word with the active snapshot's
 * index, tagged blocks and a table of tags and lengths. A load checks the signature, opens a view
 * that starts at byte 8, reads the table, indexes the tiles and then follows table entries to the
 * thumbnail, the flat image, the metadata and the snapshots. Saving takes two steps: a finalize
 * method fills the options record with snapshots and the flat plane, then Save writes that record
 * out in file order. Tiles go out after the blocks that queued them, and the table goes last
 * because it needs the finished lengths.
 */
#include "formats/nuvra/fileformatnuvra.h"

#include "formats/nuvra/blockfilestruct.h"
#include "formats/nuvra/filesaveoptionsnuvra.h"
#include "formats/nuvra/nuvrafilestruct.h"
#include "formats/nuvra/nuvralayervisitor.h"
#include "formats/nuvra/snapshotstruct.h"

#include "formats/fileformaterror.h"
#include "formats/progresshelper.h"

#include "base/progressdata.h"
#include "datastorage/qimage/qimagebridge.h"
#include "document/documentdata.h"
#include "document/layers/layergroup.h"
#include "document/metadatasection.h"
#include "document/snapshots.h"

#include <QtCore/QByteArray>
#include <QtCore/QIODevice>
#include <QtGui/QImage>

namespace Nuvra::Document::FileFormat {

using namespace NuvraFormat;

namespace {

// Both the side at which Save makes a missing thumbnail and the largest request that LoadThumbnail
// answers from a stored one.
constexpr int ThumbnailSide = 256;
constexpr int JpegThumbnailSide = 160;

// The reader of one call: the signature checked, the view from byte 8 with the top-level table
// and the tile index.
struct OpenFile
{
    // The view is built on the address of file, so file is declared first: it exists before top
    // and is destroyed after it.
    OpenFile(QIODevice* device, unsigned long long pixelLimit)
        : file(device)
    {
        if (!file.ReadSignature())
            throw FileFormatError::translated(BadFileFormatText);
        const long long size = device->size();
        // The subtraction is guarded because the length is unsigned: a file of exactly 8 bytes
        // gives a view of length 0, and a shorter size would otherwise wrap to a huge length.
        top = std::make_unique<BlockFileStruct>(&file, 8, static_cast<unsigned long long>(size > 8 ? size - 8 : 0));
        top->pixelLimit = pixelLimit;
    }
    NuvraFileStruct file;
    std::unique_ptr<BlockFileStruct> top;
};

// Collects pointers into the caller's table, so the table must outlive the result and stay
// unchanged. File order is kept, which lets the stored active index pick a snapshot by position.
std::vector<const BlockFileStruct::TableElement*> snapshotEntries(const BlockFileStruct::Table& table)
{
    std::vector<const BlockFileStruct::TableElement*> entries;
    for (const BlockFileStruct::TableElement& e : table)
        if (e.tag == TagSnapshot)
            entries.push_back(&e);
    return entries;
}

// The thumbnail block into image: the plane thumbnail, else an old JPEG one.
bool readThumbnail(BlockFileStruct& top, const BlockFileStruct::Table& table, TilesDump& dump, QImage& image)
{
    if (const BlockFileStruct::TableElement* e = BlockFileStruct::FindFirst(table, TagThumbnail)) {
        // Entries are laid out from TopLevelBase in the file, but this view already starts at byte
        // 8, hence the subtraction. The same base is used for the other top-level entries read
        // through such a view.
        BlockFileStruct view(top, TopLevelBase - 8, *e);
        view.ReadThumbnail(dump, image, ThumbnailSide);
        return true;
    }
    if (const BlockFileStruct::TableElement* e = BlockFileStruct::FindFirst(table, TagJpegThumbnail)) {
        BlockFileStruct view(top, TopLevelBase - 8, *e);
        view.ReadThumbnailJpeg(image, JpegThumbnailSide);
        return true;
    }
    return false;
}

} // namespace

// Width and Height are overwritten on each call, while the resolution is filled in only where it
// is incomplete. Loaders therefore call this after the snapshot's own metadata has been read.
void SetNuvraLoadHints(MetaData& metadata, const SizeT<int>& size)
{
    shared_ptr<MetaDataSection>& std = metadata.rwGetSection("/STD");
    MetaDataSection& values = *std.ExclusiveData();
    // A resolution stored with the snapshot is already there.
    if (!values.IsExistValue("XResolution") || !values.IsExistValue("YResolution")
        || !values.IsExistValue("ResolutionUnit")) {
        // The three values are replaced as a group even if just one is missing, so that a stored
        // number is not paired with a unit it was not meant for. Unit 2 is the Exif code for
        // inches, which makes the default 72 dots per inch.
        values.SetValue("XResolution", 72.0);
        values.SetValue("YResolution", 72.0);
        values.SetValue("ResolutionUnit", 2);
    }
    values.SetValue("Width", unsigned(size.width));
    values.SetValue("Height", unsigned(size.height));
    shared_ptr<MetaDataSection>& hints = metadata.rwGetSection("/TMP/FileHints");
    hints.ExclusiveData()->SetValue("FileFormat", QStringLiteral("Nuvra"));
}

// ---- the reader's whole-file operations ----------------------------------------------------------

void BlockFileStruct::ReadBlocks(DataStorage::PixelPlane& plane, SmartPtr<CMM::cProfile>& profile,
    shared_ptr<MetaData>& metadata, QImage* thumbnail, DataStorage::ProgressData*)
{
    const Table table = ReadTable();
    const auto snapshots = snapshotEntries(table);
    if (snapshots.empty())
        throw FileFormatError::translated(DamagedFileText);
    // Position 0 of this view is byte 8 of the file, where Save puts the active snapshot's index
    // right behind the signature.
    Seek(0);
    unsigned index = ReadWord();
    // An index past the end falls back to the first snapshot: with 2 snapshots, a stored 5 becomes
    // 0.
    if (index >= snapshots.size())
        index = 0;
    // One dump, indexed once from the table, serves the thumbnail, the flat image and the
    // snapshot.
    TilesDump dump(*this);
    dump.pixelLimit = pixelLimit;
    dump.IndexTiles(table);
    if (thumbnail)
        readThumbnail(*this, table, dump, *thumbnail);
    const TableElement* flat = FindFirst(table, TagFlatImage);
    if (!flat)
        throw FileFormatError::translated(DamagedFileText);
    DataStorage::PixelPlane read;
    {
        BlockFileStruct view(*this, TopLevelBase - 8, *flat);
        view.ReadPixelPlane(dump, read, nullptr);
    }
    BlockFileStruct snapshot(*this, TopLevelBase - 8, *snapshots[index]);
    snapshot.ReadSnapshot(dump, profile, metadata);
    // The caller's plane is exchanged after the last read, so an exception from any block leaves
    // it untouched. The thumbnail, profile and metadata are written to directly and may already
    // have changed by then.
    plane.swap(read);
}

// Loads the snapshots with their layers and appends them to the caller's list. Everything is
// gathered in a local result first, so a block that throws adds nothing to that list.
void BlockFileStruct::ReadBlocks(snapshots_t& snapshots, DataStorage::ProgressData* progress)
{
    const Table table = ReadTable();
    Seek(0);
    const unsigned index = ReadWord();
    const auto entries = snapshotEntries(table);
    if (entries.empty())
        throw FileFormatError::translated(DamagedFileText);
    if (progress)
        progress->startIsolation();
    TilesDump dump(*this);
    dump.pixelLimit = pixelLimit;
    dump.IndexTiles(table);
    QImage thumbnail;
    const bool haveThumbnail = readThumbnail(*this, table, dump, thumbnail);
    snapshots_t result;
    shared_ptr<MetaData> documentMetadata;
    const ProgressHelper helper(progress);
    for (const TableElement& e : table) {
        if (e.tag == TagMetaData) {
            BlockFileStruct view(*this, TopLevelBase - 8, e);
            shared_ptr<MetaData> read(new MetaData);
            view.ReadMetaData(dump, read);
            documentMetadata = read;
        } else if (e.tag == TagSnapshot) {
            BlockFileStruct view(*this, TopLevelBase - 8, e);
            // The snapshots share the progress range equally: with 4 of them, each gets 0.25.
            if (progress)
                helper.setComplexity(1.0 / double(entries.size()));
            view.ReadSnapshot(dump, result, progress);
        }
    }
    (void)documentMetadata; // the framework's snapshot list has no slot for it
    // An index out of range becomes -1 here, not 0 as in the flat load. Users of the list take -1
    // to mean the last snapshot, as the thumbnail step below does.
    result.active = index < result.snapshots.size() ? int(index) : -1;
    if (haveThumbnail && !result.snapshots.empty()) {
        const SnapshotInfo& active
            = result.active < 0 ? result.snapshots.back() : result.snapshots[std::size_t(result.active)];
        // The file has a single thumbnail, and it belongs to the active snapshot's document; the
        // other documents get none from here.
        active.document->UpdateThumbnail(eThumbnailLayer, 0, thumbnail, QString());
    }
    if (progress && !progress->isCanceled())
        progress->endIsolation();
    for (SnapshotInfo& s : result.snapshots)
        snapshots.snapshots.push_back(s);
    // The active index is shifted by what the caller already had: with 2 snapshots before, 3 read
    // and index 1 active, it is 5 - 3 + 1 = 3.
    snapshots.active
        = result.active < 0 ? -1 : int(snapshots.snapshots.size() - result.snapshots.size()) + result.active;
}

// Gets the metadata and size of the active snapshot without reading the flat image or building a
// document. It returns false before touching metadata or size if the file has no snapshot.
bool BlockFileStruct::ReadMetaInfo(shared_ptr<MetaData>& metadata, SizeT<int>& size)
{
    const Table table = ReadTable();
    const auto entries = snapshotEntries(table);
    if (entries.empty())
        return false;
    Seek(0);
    unsigned index = ReadWord();
    if (index >= entries.size())
        index = 0;
    TilesDump dump(*this);
    dump.pixelLimit = pixelLimit;
    dump.IndexTiles(table);
    // ReadSnapshot fills a profile along with the metadata; this one is dropped on return.
    SmartPtr<CMM::cProfile> scratch;
    BlockFileStruct snapshot(*this, TopLevelBase - 8, *entries[index]);
    snapshot.ReadSnapshot(dump, scratch, metadata);
    ImageInfoStruct info;
    snapshot.ReadSnapshotInfo(info);
    size = SizeT<int>(info.width, info.height);
    if (const TableElement* e = FindFirst(table, TagMetaData)) {
        BlockFileStruct view(*this, TopLevelBase - 8, *e);
        shared_ptr<MetaData> document(new MetaData);
        view.ReadMetaData(dump, document);
        if (document) {
            // Of the document-wide metadata just this one section is merged into the snapshot's;
            // the other sections are left out of the result.
            if (const shared_ptr<MetaDataSection>& own = document->GetSection("/NUVRA")) {
                shared_ptr<MetaDataSection>& target = metadata.ExclusiveData()->rwGetSection("/NUVRA");
                CopyMeta(*target.ExclusiveData(), own);
            }
        }
    }
    return true;
}

bool BlockFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    const Table table = ReadTable();
    Seek(0);
    const unsigned index = ReadWord();
    // The lookup takes the stored index as it is, with no fallback to another snapshot, and a
    // missing entry makes the call return false.
    const TableElement* entry = FindNth(table, TagSnapshot, int(index));
    if (!entry)
        return false;
    BlockFileStruct snapshot(*this, TopLevelBase - 8, *entry);
    return snapshot.ReadSnapshotInfo(info);
}

// Tries the stored thumbnails first and otherwise scales down the flat image, which costs a full
// read of that plane. Returns false if that fallback lacks a snapshot or a flat image.
bool BlockFileStruct::LoadThumbnail(QImage& image, int size)
{
    const Table table = ReadTable();
    Seek(0);
    unsigned index = ReadWord();
    TilesDump dump(*this);
    dump.pixelLimit = pixelLimit;
    dump.IndexTiles(table);
    // Stored thumbnails serve requests up to 256: a request for 200 can use one, while 300 goes
    // straight to the flat image so that a small picture is not blown up.
    if (size <= ThumbnailSide) {
        if (const TableElement* e = FindFirst(table, TagThumbnail)) {
            BlockFileStruct view(*this, TopLevelBase - 8, *e);
            view.ReadThumbnail(dump, image, size);
            return true;
        }
        if (const TableElement* e = FindFirst(table, TagJpegThumbnail)) {
            BlockFileStruct view(*this, TopLevelBase - 8, *e);
            view.ReadThumbnailJpeg(image, size);
            return true;
        }
    }
    const auto entries = snapshotEntries(table);
    if (entries.empty())
        return false;
    if (index >= entries.size())
        index = 0;
    SmartPtr<CMM::cProfile> profile;
    shared_ptr<MetaData> metadata(new MetaData);
    {
        BlockFileStruct snapshot(*this, TopLevelBase - 8, *entries[index]);
        // The snapshot is read for its profile, which the flat plane needs before it is converted
        // to a QImage; the metadata is discarded.
        snapshot.ReadSnapshot(dump, profile, metadata);
    }
    const TableElement* flat = FindFirst(table, TagFlatImage);
    if (!flat)
        return false;
    DataStorage::PixelPlane plane;
    BlockFileStruct view(*this, TopLevelBase - 8, *flat);
    view.ReadPixelPlane(dump, plane, nullptr);
    if (profile)
        plane.setProfile(profile);
    return DataStorage::ThumbnailToQImage(image, plane, size);
}

// ---- the format object ----------------------------------------------------------------------------

bool FileFormatNuvra::CanLoadFile(QIODevice* device) const
{
    if (!openForReading(device))
        return false;
    return hasSignature(device, QByteArray(Signature, 8));
}

BaseCaps FileFormatNuvra::FormatCaps() const
{
    // Sets each bit below the sign bit, so no capability within those 31 bits is reported as
    // lacking.
    return BaseCaps::fromInt(0x7FFFFFFF);
}

// The signature is tested before the guarded part, so a file of another format returns false
// without an exception. Inside, OpenFile checks it again through its own reader and throws if it
// fails.
bool FileFormatNuvra::LoadPlane(QIODevice* device, PixelPlane& plane, ProfilePtr& profile,
    shared_ptr<MetaData>& metadata, QImage* thumbnail, ProgressData*) const
{
    if (!CanLoadFile(device))
        return false;
    return guarded("FileFormatNuvra::LoadPlane()", [&] {
        OpenFile in(device, pixelLimit);
        in.top->ReadBlocks(plane, profile, metadata, thumbnail, nullptr);
        const ColorSpace space = plane.channelSet(DataStorage::FilterColor).colorSpace();
        // The space comes from the plane's colour channels. A stored profile is checked against
        // it, and a file without one gets the standard profile of that space.
        if (profile)
            VerificationProfile(profile, space);
        else
            profile = StandardProfile(space);
        if (metadata)
            SetNuvraLoadHints(*metadata.ExclusiveData(), plane.size());
        CheckMonotone(plane);
        return true;
    });
}

// Reads into a list of its own and appends to the caller's at the very end, after the hints are
// set, so a failed read leaves the caller's list and active index as they were.
bool FileFormatNuvra::LoadData(QIODevice* device, snapshots_t& snapshots, ProgressData* progress) const
{
    if (!CanLoadFile(device))
        return false;
    return guarded("FileFormatNuvra::LoadData()", [&] {
        OpenFile in(device, pixelLimit);
        snapshots_t read;
        in.top->ReadBlocks(read, progress);
        const SnapshotInfo& active = read.active < 0 ? read.snapshots.back() : read.snapshots[std::size_t(read.active)];
        // The list holds its documents as const. The cast lets the hints be written into the
        // active document before the caller receives it; the other documents do not get them.
        DocumentData& document = *const_cast<DocumentData*>(active.document.get());
        shared_ptr<MetaData>& metadata = document.rwMetaData();
        if (!metadata)
            metadata = shared_ptr<MetaData>(new MetaData);
        SetNuvraLoadHints(*metadata.ExclusiveData(), document.GetSize());
        const std::size_t before = snapshots.snapshots.size();
        for (const SnapshotInfo& s : read.snapshots)
            snapshots.snapshots.push_back(s);
        // The local list began empty, so its index is relative to the snapshots just read. With 2
        // already in the caller's list, a read index of 1 becomes 3.
        snapshots.active = read.active < 0 ? -1 : int(before) + read.active;
        return true;
    });
}

bool FileFormatNuvra::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    // The metadata must exist on entry because the hints are written into it; a null pointer
    // returns false before the device is examined.
    if (!metadata || !CanLoadFile(device))
        return false;
    return quietly([&] {
        OpenFile in(device, pixelLimit);
        SizeT<int> size;
        in.top->ReadMetaInfo(metadata, size);
        // Without a snapshot the file has no image, and its size is 0 x 0.
        SetNuvraLoadHints(*metadata.ExclusiveData(), size);
        return true;
    });
}

bool FileFormatNuvra::GetImageInfo(QIODevice* device, ImageInfoStruct& info) const
{
    if (!CanLoadFile(device))
        return false;
    return quietly([&] {
        OpenFile in(device, pixelLimit);
        return in.top->GetImageInfo(info);
    });
}

QList<QSize> FileFormatNuvra::GetThumbnailSizes(QIODevice* device) const
{
    QList<QSize> sizes;
    if (!CanLoadFile(device))
        return sizes;
    const bool ok = quietly([&] {
        OpenFile in(device, pixelLimit);
        // Skips the signature and the index word, so that the view can start at TopLevelBase,
        // where the blocks begin, and not at byte 8 as the one in OpenFile does.
        in.file.Seek(8);
        in.file.ReadWord();
        const long long size = device->size();
        BlockFileStruct blocks(
            &in.file, TopLevelBase, static_cast<unsigned long long>(size > TopLevelBase ? size - TopLevelBase : 0));
        for (const SizeT<int>& s : blocks.GetSizesOfImages())
            sizes.append(QSize(s.width, s.height));
        return true;
    });
    // Sizes appended before a failure are dropped, so the caller gets either the whole list or an
    // empty one.
    if (!ok)
        sizes.clear();
    return sizes;
}

bool FileFormatNuvra::LoadThumbnail(QIODevice* device, QImage& image, unsigned size, ProgressData*) const
{
    if (!CanLoadFile(device))
        return false;
    return quietly([&] {
        OpenFile in(device, pixelLimit);
        return in.top->LoadThumbnail(image, int(size));
    });
}

SaveOptionsPtr FileFormatNuvra::CreateNativeSaveOptions(
    ColorSpace space, ChannelType type, const SizeT<int>&, BaseCaps present, LostFeatures lost) const
{
    // The last argument is the sole difference from CreateSaveOptions: false makes the record
    // without a panel.
    return SaveOptionsPtr(new FileSaveOptionsNuvra(this, space, type, present, lost, false));
}

SaveOptionsPtr FileFormatNuvra::CreateSaveOptions(
    ColorSpace space, ChannelType type, const SizeT<int>&, BaseCaps present, LostFeatures lost) const
{
    return SaveOptionsPtr(new FileSaveOptionsNuvra(this, space, type, present, lost, true));
}

// Turns the document snapshots into records that Save can write. Must run before Save, and may run
// again on the same options, since the snapshot and document lists are cleared first.
void FileFormatNuvra::FinalizeSaveOptions(
    SaveOptionsPtr& options, const snapshots_t& snapshots, const PixelPlane& plane) const
{
    auto& nuvra = static_cast<FileSaveOptionsNuvra&>(*options);
    nuvra.snapshots.clear();
    nuvra.documents.clear();
    for (const SnapshotInfo& s : snapshots.snapshots) {
        // The records borrow planes from the document, so the options hold on to it until the save
        // is over.
        nuvra.documents.push_back(s.document);
        const DocumentData& document = *s.document;
        // Each snapshot gets a fresh visitor, which walks the layer tree and leaves the finished
        // record tree in visitor.root. A document without a root is not walked.
        NuvraLayerVisitor visitor(s.ActiveLayers());
        if (document.GetRoot())
            document.GetRoot()->Accept(&visitor);
        auto record = std::make_shared<SnapshotStruct>();
        record->name = s.name;
        record->size = document.GetSize();
        record->channels = document.GetChannelSet();
        record->channelType = document.GetChannelType();
        record->profile = document.GetProfile();
        record->metadata = document.GetMetaData();
        record->activeSelection = document.GetActiveSelectionId();
        record->selections = document.GetSelections();
        record->root = visitor.root;
        nuvra.snapshots.push_back(record);
    }
    // With no snapshots there is no document to take data from, so the plane is saved as a
    // one-layer document with neither profile nor metadata.
    if (snapshots.snapshots.empty())
        return FileFormatNuvra::FinalizeSaveOptions(options, plane, ProfilePtr(), shared_ptr<MetaData>());
    const std::size_t count = snapshots.snapshots.size();
    // A negative or too large active index selects the last snapshot: with 3 snapshots, both -1
    // and 7 give 2. This matches how the loaders read -1.
    const std::size_t current
        = snapshots.active < 0 || std::size_t(snapshots.active) >= count ? count - 1 : std::size_t(snapshots.active);
    const DocumentData& document = *snapshots.snapshots[current].document;
    nuvra.data = plane;
    nuvra.activeSnapshot = short(current);
    nuvra.metadata = document.GetMetaData();
    nuvra.documentMetadata = shared_ptr<MetaData>();
    if (nuvra.thumbnailWanted && document.GetRoot()) {
        QImage thumbnail;
        // If the root yields no thumbnail, this one is not set, and Save makes one from the flat
        // plane when the field is null.
        if (document.GetRoot()->GetThumbnail(thumbnail, false, -1))
            nuvra.thumbnail = thumbnail;
    }
}

void FileFormatNuvra::FinalizeSaveOptions(SaveOptionsPtr& options, const PixelPlane& plane, const ProfilePtr& profile,
    const shared_ptr<MetaData>& metadata) const
{
    auto& nuvra = static_cast<FileSaveOptionsNuvra&>(*options);
    nuvra.data = plane;
    nuvra.metadata = metadata;
    PNuvraLayerStruct layer;
    layer->id = 1;
    layer->tag = TagRasterLayer;
    layer->state = 0x0B;
    layer->blendChannels = plane.channelSet(DataStorage::FilterAll);
    // The layer points at the options' own copy of the plane, so the options must live until Save
    // has finished. Save writes the same plane as the flat image too.
    layer->plane = &nuvra.data;
    PNuvraLayerStruct root;
    root->id = 0;
    root->tag = TagLayerGroup;
    root->state = 0x2B;
    root->mode = 1;
    root->children.push_back(layer);
    auto snapshot = std::make_shared<SnapshotStruct>();
    snapshot->size = plane.size();
    snapshot->channels = plane.channelSet(DataStorage::FilterAll);
    snapshot->channelType = plane.commonType();
    snapshot->profile = profile;
    snapshot->metadata = metadata;
    snapshot->root = root;
    // Replaces whatever snapshots an earlier finalize left, so index 0 below is valid.
    nuvra.snapshots.assign(1, snapshot);
    nuvra.activeSnapshot = 0;
}

// Writes the record that a finalize step has filled. The order of the writes is the layout of the
// file: entries hold a tag and a byte count but no position, so they must be appended in the order
// the blocks are written.
bool FileFormatNuvra::Save(const SaveOptionsPtr& options, ProgressData* progress) const
{
    return guarded("FileFormatNuvra::Save()", [&] {
        auto& nuvra = static_cast<FileSaveOptionsNuvra&>(*options);
        if (!nuvra.targetDevice)
            throw FileFormatError::translated(WriteErrorText);
        NuvraFileStruct file(nuvra.targetDevice);
        TagEntries entries;
        file.WriteBuffer(reinterpret_cast<const unsigned char*>(Signature), 8);
        file.WriteWord(static_cast<unsigned short>(nuvra.activeSnapshot));
        if (nuvra.thumbnailWanted) {
            // The lossy codec is meant for the thumbnail alone; it is replaced by the chosen tile
            // codec before the flat image is written.
            file.SetWriteCodec(CodecLossy);
            QImage thumbnail = nuvra.thumbnail;
            if (thumbnail.isNull())
                DataStorage::ThumbnailToQImage(thumbnail, nuvra.data, ThumbnailSide);
            if (!thumbnail.isNull()) {
                const long bytes = file.WriteThumbnail(thumbnail);
                // A block that wrote nothing gets no entry, so the readers find its tag missing.
                // The same test guards the blocks below.
                if (bytes > 0)
                    entries.emplace_back(TagThumbnail, bytes);
            }
        }
        file.SetWriteCodec(eCodecType(nuvra.tileCodec));
        if (const long bytes = file.WritePixelPlane(nuvra.data); bytes > 0)
            entries.emplace_back(TagFlatImage, bytes);
        if (const long bytes = file.WriteMetaData(nuvra.documentMetadata, false); bytes > 0)
            entries.emplace_back(TagMetaData, bytes);
        // Exif and the profile are written if the user kept them and the document has them; either
        // bit missing leaves them out.
        const BaseCaps kept = nuvra.usedFeatures & nuvra.presentFeatures;
        for (const std::shared_ptr<SnapshotStruct>& snapshot : nuvra.snapshots) {
            const long bytes = file.WriteSnapshot(*snapshot, kept.testFlag(CapExif), kept.testFlag(CapProfile));
            if (bytes > 0)
                entries.emplace_back(TagSnapshot, bytes);
        }
        // The blocks above queue their tiles in the writer, so the tiles can be written once the
        // last snapshot is done. This has to precede the table, which receives the same entries.
        if (file.PendingTileCount() > 0)
            file.WriteTiles(entries, progress);
        file.WriteTagsTable(entries);
        // Values the writer could not store are known at the end, so the loss is recorded in the
        // options for the caller to see after the save.
        if (!file.LostValues().isEmpty())
            nuvra.lostFeatures |= LostNuvraSpecific;
        return true;
    });
}

} // namespace Nuvra::Document::FileFormat
