#pragma once

// The writer of the native layered format, and the outermost object of every read.
//
// A native file is a tree of blocks. Every level has the same shape: the record's own header, its
// child blocks back to back, and a tag table listing the children (tag and length, never an
// offset) that ends in a CRC-32 of its entries and its own size. The writer writes a level's
// children first, collects (tag, length) pairs and closes the level with WriteTagsTable. All values
// are little-endian.
//
// Raster data is written as tile numbers: every tile met for the first time gets the next number
// and waits in the pending list, with the codec of the moment, until WriteTiles writes each
// distinct tile once. The pending list keeps a reference to each tile so that it can neither
// change nor vanish before then.
//
// Nothing is ever written that the reader would refuse: a value that has no stored form is left
// out and named in LostValues, so that the save can report it; a channel whose tiles have no
// stored form fails the save.

#include "formats/basereadwrite.h"
#include "formats/nuvra/filesaveoptionsnuvra.h"

#include "base/smartptr.h"
#include "datastorage/tiles/tiledescriptor.h"
#include "document/metadatasection.h"
#include "document/scriptableptr.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <map>
#include <utility>
#include <vector>

class QImage;

namespace Nuvra::CMM {
class cProfile;
}

namespace Nuvra::DataStorage {
class ColorExchange;
class DataChannel;
class PixelPlane;
class ProgressData;
} // namespace Nuvra::DataStorage

namespace Nuvra::Document {
class MetaData;
class Selection;
} // namespace Nuvra::Document

namespace Nuvra::Document::FileFormat {

class PNuvraLayerStruct;
class SnapshotStruct;

namespace NuvraFormat {

// The first eight bytes of every file.
inline constexpr char Signature[8] = { 'N', 'u', 'v', 'r', 'a', '\r', '\n', '\0' };
// The first block of the top level begins after the signature and the snapshot index.
inline constexpr int TopLevelBase = 10;
inline constexpr unsigned LongEntryBit = 0x80000000u;
inline constexpr unsigned TagBits = 0x00FFFFFFu;

// Block tags.
enum : unsigned {
    TagFlatImage = 0x800001,
    TagRasterPlane = 0x800002,
    TagJpegThumbnail = 0x800003,
    TagSnapshotMetaData = 0x800004,
    TagMetaDataSection = 0x800005,
    TagLayerGroup = 0x800006,
    TagRasterLayer = 0x800007,
    TagReservedLayer = 0x800008,
    TagTextLayer = 0x800009,
    TagAdjustLayer = 0x80000a,
    TagShapesLayer = 0x80000b,
    TagArtisticLayer = 0x80000c,
    TagSnapshot = 0x80000D,
    TagSelection = 0x80000E,
    TagMetaData = 0x80000F,
    TagLayerEffects = 0x800010,
    TagThumbnail = 0x800013,
    // The document's resolution in a snapshot; readers that do not know it pass it over.
    TagResolution = 0x800014,
    TagChannelOld = 2,
    TagProfile = 3,
    TagMetaDataValue = 4,
    TagLayerMaskOld = 5,
    TagTilesOld = 13,
    TagChannel = 25,
    TagLayerMask = 26,
    TagTiles = 30,
};

// Container texts (context "FileFormat").
inline constexpr const char* ReadBeyondText = "Read beyond of file!";
inline constexpr const char* InvalidBlockSizeText = "Invalid block size!";
inline constexpr const char* CrcErrorText = "CRC error!";
inline constexpr const char* DamagedFileText = "Damaged file!";
// The writer's refusals.
inline constexpr const char* UnstorableChannelText = "Channels of this element type cannot be stored.";
inline constexpr const char* TileTooLargeText = "An encoded tile does not fit its record.";

// Limits of what a reader allocates for counts found in a file.
// Groups nested deeper than this are damage.
inline constexpr int MaxLayerDepth = 64;
// A document, plane or channel holds at most the pixels an image of the other readers may: a few
// bytes of uniform channel records could otherwise claim sides that take minutes to write out.
inline constexpr unsigned long long MaxChannelPixels = 1ull << 30;
inline constexpr int MaxMetaDataDepth = 64;
// A text block decodes to at most this many bytes.
inline constexpr unsigned MaxTextBlockBytes = 64u << 20;

} // namespace NuvraFormat

using TagEntries = std::vector<std::pair<unsigned int, long long>>;

// A new codec of that code over owner; null for a code that names none.
std::shared_ptr<Codecs::BaseCodec> MakeNuvraCodec(eCodecType code, BaseReadWrite* owner);

class NuvraFileStruct : public BaseReadWrite
{
public:
    using TilePtr = DataStorage::TilePtr;

    explicit NuvraFileStruct(QIODevice* device);
    ~NuvraFileStruct() override;

    // Seeks to 0, reads 8 bytes and tells whether they are the signature; the device stays at 8.
    bool ReadSignature();

    // ---- container
    // A tag table of the entries at the current position; its bytes (entry bytes + 8).
    long long WriteTagsTable(const TagEntries& entries);
    // A text block: the byte count of the UTF-16 text, then its units as one unit of codec 2.
    long WriteTextBlock(const QString& text);
    // A text: its UTF-16 units and a zero unit; zero units inside it are left out, as they would
    // end it for the reader.
    long long WriteText(const QString& text);

    // ---- tiles and channels
    // Installs a codec of that code for the tiles met from now on; 0, or the code itself
    // (nothing changed) when it names no codec.
    int SetWriteCodec(eCodecType code);
    eCodecType WriteCodecCode() const;
    long WritePixelPlane(const DataStorage::PixelPlane& plane);
    long WriteDataChannel(const DataStorage::DataChannel& channel);
    long WriteMonotoneDataChannel(const DataStorage::DataChannel& channel);
    // Every pending tile, one block per run of one codec; an entry (30, length) per block.
    long WriteTiles(TagEntries& entries, DataStorage::ProgressData* progress);
    unsigned int WriteTile(const TilePtr& tile);
    // A tile number, 7 bits a byte from the lowest, bit 7 set on all bytes but the last.
    long WriteVarint(unsigned value);
    // Tiles numbered so far.
    std::size_t PendingTileCount() const noexcept { return m_pending.size(); }

    // ---- records
    long long WriteColor(const DataStorage::ColorExchange& colour);
    long long WriteLayerHeader(const PNuvraLayerStruct& layer);
    long WriteThumbnail(const QImage& image);
    long WriteMetaData(const shared_ptr<MetaData>& metadata, bool withExif);
    long WriteMetaDataSection(const shared_ptr<MetaDataSection>& section);
    long WriteMetaDataValue(const MetaDataSection::Entry& entry);

    // ---- layer tree, selections, snapshots
    // One layer block and, below it, its children's blocks.
    long long WriteLayer(const PNuvraLayerStruct& layer);
    long WriteSelection(const shared_ptr<Selection>& selection);
    long WriteSnapshot(const SnapshotStruct& snapshot, bool exif, bool profile);
    long WriteProfile(const SmartPtr<CMM::cProfile>& profile);
    // The document's resolution from its "/STD" section; 0 without a complete record there.
    long WriteResolution(const shared_ptr<MetaData>& metadata);

    // Names of the metadata values that have no stored form and were left out, in the order met
    // ("section/…/name"); the save reports them.
    const QStringList& LostValues() const noexcept { return m_lostValues; }

    // Reported by the loaders; the format keeps no resolution.
    double horizontalResolution = 72.0;
    double verticalResolution = 72.0;

private:
    struct PendingTile
    {
        TilePtr tile;
        eCodecType code;
    };

    long writeValueElements(int code, const QVariantList& elements);
    // One tile record: the encoded unit, or the tile's value when the unit is empty.
    unsigned int writeTileRecord(const TilePtr& tile, const QByteArray& unit);

    std::map<const DataStorage::TileDescriptor*, unsigned> m_numbers;
    std::vector<PendingTile> m_pending;
    QStringList m_lostValues;
    QByteArray m_sectionPath;
};

} // namespace Nuvra::Document::FileFormat
