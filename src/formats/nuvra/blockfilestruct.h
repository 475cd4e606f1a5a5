#pragma once

// The bounded reader view of one block of a native file.
//
// A view covers [start, start + size) of its parent (the file's NuvraFileStruct or another view),
// in its own coordinates from 0. Every read through it, scalar, buffer or codec, stops at its end:
// a scalar read that would pass it throws "Read beyond of file!", a buffer read delivers only what
// lies inside. A view installs its codecs on itself, so that a decoder cannot read past the block
// either. All views of a file share the device and its position: a reader seeks its view before
// reading after another view was used.
//
// Every count read from a file is checked against the bytes the view still holds and against the
// format's limits before anything is allocated.

#include "formats/basereadwrite.h"
#include "formats/formatfeatures.h"
#include "formats/metadatatree.h"
#include "formats/nuvra/nuvrafilestruct.h"
#include "formats/nuvra/nuvralayerstruct.h"

#include "base/geometry.h"
#include "datastorage/tiles/datachannel.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <list>
#include <map>
#include <vector>

class QImage;

namespace Nuvra::CMM {
class cProfile;
}

namespace Nuvra::DataStorage {
class ColorExchange;
class PixelPlane;
class ProgressData;
} // namespace Nuvra::DataStorage

namespace Nuvra::Document {
struct ActiveLayers;
class DocumentData;
class Layer;
class LayerCombiner;
class Selection;
struct snapshots_t;
class MetaData;
class MetaDataSection;
} // namespace Nuvra::Document

namespace Nuvra::Document::FileFormat {

class TilesDump;

class BlockFileStruct : public BaseReadWrite
{
public:
    struct TableElement
    {
        unsigned int tag = 0;
        long long offset = 0; // from the data base of the enclosing record
        long long length = 0;
    };
    using Table = std::vector<TableElement>;

    // start is pulled back to the parent's last byte, size cut to what the parent holds; an empty
    // result throws "Invalid block size!".
    BlockFileStruct(BaseReadWrite* parent, unsigned long long start, unsigned long long size);
    // A view over a table element of this view whose records begin at `base`.
    BlockFileStruct(BlockFileStruct& parent, long long base, const TableElement& element);
    ~BlockFileStruct() override;

    long long Size() override;
    long long Position() override;
    bool Seek(unsigned long long pos) override;
    unsigned char GetChar() override;
    unsigned short ReadWord() override;
    unsigned int ReadLong() override;
    unsigned long long ReadLongLong() override;
    float ReadFloat() override;
    double ReadDouble() override;
    using BaseReadWrite::GetChar;
    using BaseReadWrite::ReadDouble;
    using BaseReadWrite::ReadFloat;
    using BaseReadWrite::ReadLong;
    using BaseReadWrite::ReadLongLong;
    using BaseReadWrite::ReadWord;

    // Buffer reads deliver at most what lies between the position and the view's end.
    long long ReadBuffer(unsigned char* data, long long count) override;
    long long ReadBuffer(unsigned short* data, long long count) override;
    long long ReadBuffer(uint24* data, long long count) override;
    long long ReadBuffer(unsigned int* data, long long count) override;
    long long ReadBuffer(unsigned long long* data, long long count) override;
    long long ReadBuffer(float16* data, long long count) override;
    long long ReadBuffer(float24* data, long long count) override;
    long long ReadBuffer(float* data, long long count) override;
    long long ReadBuffer(double* data, long long count) override;
    long long ReadBuffer(unsigned char* data, long long count, unsigned long long& pos) override;

    // Bytes between the position and the end.
    long long Remaining();

    // ---- container
    Table ReadTable();
    QString ReadText();
    QByteArray ReadByteArray();
    QString ReadTextBlock();
    // The first element with the tag, or null.
    static const TableElement* FindFirst(const Table& table, unsigned tag);
    // The k-th element with the tag (counting that tag only), or null.
    static const TableElement* FindNth(const Table& table, unsigned tag, int k);

    // ---- tiles and channels
    void ReadPixelPlane(TilesDump& dump, DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void ReadDataChannel(TilesDump& dump, DataStorage::DataChannel& channel, DataStorage::ProgressData* progress);
    void ReadDataChannelOld(TilesDump& dump, DataStorage::DataChannel& channel, DataStorage::ProgressData* progress);
    // On the tile view: decodes tile `number` of the list into the tile that `access` opened.
    void ReadTile(const std::vector<std::pair<long long, eCodecType>>& list,
        DataStorage::DataChannel::TileReadWrite& access, unsigned int number);
    // On the view of the file from byte 8: the position and code of every tile record.
    std::vector<std::pair<long long, eCodecType>> IndexTiles(const Table& table);

    // ---- records
    DataStorage::ColorExchange ReadColor();
    PNuvraLayerStruct ReadLayerHeader();
    shared_ptr<LayerCombiner> ReadLayerCombiner(const LayerCombiner* current);

    // ---- metadata and thumbnails
    bool ReadMetaData(TilesDump& dump, shared_ptr<MetaData>& metadata);
    bool ReadMetaDataSection(TilesDump& dump, const PContainerNode& parent, int depth = 1);
    bool ReadMetaDataValue(TilesDump& dump, const PContainerNode& parent);
    void ReadThumbnail(TilesDump& dump, QImage& image, int size);
    void ReadThumbnailJpeg(QImage& image, int size);
    SizeT<int> GetThumbnailSize();
    // On the view of the top-level blocks (from byte 10).
    std::list<SizeT<int>> GetSizesOfImages();
    // On the view from byte 8: a preview no larger than size.
    bool LoadThumbnail(QImage& image, int size);

    // ---- layer tree and selections
    // Reads the group block of this view and every block below it into the group parentId (0: the
    // document's root); depth counts the groups above.
    void ReadLayerGroup(TilesDump& dump, DocumentData& document, ActiveLayers& active, unsigned parentId,
        DataStorage::ProgressData* progress, int depth = 0);
    void ReadRasterLayer(TilesDump& dump, DocumentData& document, ActiveLayers& active, unsigned parentId,
        DataStorage::ProgressData* progress);
    void ReadSelection(TilesDump& dump, Selection& selection);

    // ---- snapshots and profiles
    void ReadSnapshot(TilesDump& dump, snapshots_t& snapshots, DataStorage::ProgressData* progress);
    void ReadSnapshot(TilesDump& dump, SmartPtr<CMM::cProfile>& profile, shared_ptr<MetaData>& metadata);
    bool ReadSnapshotInfo(ImageInfoStruct& info);
    bool ReadProfile(SmartPtr<CMM::cProfile>& profile);
    // The resolution record: x, y per unit, and the unit (2 inch, 3 centimetre).
    bool ReadResolution(double& x, double& y, unsigned& unit);

    // ---- the file, on the view from byte 8
    // The largest channel (width x height) that the loads below make; larger ones are damage.
    unsigned long long pixelLimit = NuvraFormat::MaxChannelPixels;
    void ReadBlocks(DataStorage::PixelPlane& plane, SmartPtr<CMM::cProfile>& profile, shared_ptr<MetaData>& metadata,
        QImage* thumbnail, DataStorage::ProgressData* progress);
    void ReadBlocks(snapshots_t& snapshots, DataStorage::ProgressData* progress);
    bool ReadMetaInfo(shared_ptr<MetaData>& metadata, SizeT<int>& size);
    bool GetImageInfo(ImageInfoStruct& info);

private:
    // The mask (tag 26, or 5 in old files) and the effects of a layer block.
    void readMaskAndEffects(TilesDump& dump, const Table& table, long long base, Layer& layer,
        DataStorage::ProgressData* progress, bool& maskRead);
    void needBytes(unsigned long long count);
    template <class T> long long boundedRead(T* data, long long count);
    template <class T> T boundedValue();
    // From the view's start, or inline at the current position (a metadata value).
    void readChannel(TilesDump& dump, DataStorage::DataChannel& channel, DataStorage::ProgressData* progress, bool old,
        bool fromStart);
    unsigned readVarint();

    BaseReadWrite* m_parent;
    unsigned long long m_start;
    unsigned long long m_size;
};

// The reader state of one load: where every tile record stands, and the tiles already decoded,
// so that a tile shared by several channels is decoded once and shared again.
class TilesDump
{
public:
    // tileView: the view of the file from byte 8, through which every tile is read.
    explicit TilesDump(BlockFileStruct& tileView);

    // Indexes the tile blocks of the top-level table (offsets from its data base `base`).
    void IndexTiles(const BlockFileStruct::Table& table);
    void ReadTile(DataStorage::DataChannel& channel, int slot, unsigned int number);
    // The tiles of several slots, {slot, number} each, as ReadTile would read them one after the
    // other (the same tiles, the same first failure), with step() after each slot.
    void ReadTiles(DataStorage::DataChannel& channel, const std::vector<std::pair<int, unsigned>>& wanted,
        const std::function<void()>& step);

    std::size_t TileCount() const noexcept { return m_list.size(); }
    BlockFileStruct& tileView() noexcept { return m_view; }

    // The largest channel (width x height) this load makes; larger ones are damage.
    unsigned long long pixelLimit = NuvraFormat::MaxChannelPixels;

private:
    // Keeps the tile just decoded into the channel's slot, so that its number is decoded once.
    void keepTile(unsigned int number, const DataStorage::DataChannel& channel, int slot);

    // The kept tile of that number, or null.
    const DataStorage::DataChannel* keptStore(unsigned int number) const;

    BlockFileStruct& m_view;
    int m_code = -1; // none installed yet
    std::vector<std::pair<long long, eCodecType>> m_list;
    // Each decoded tile in the slot of its number (modulo StoreTiles) of a store channel of its
    // element type, one column of tiles: a channel of its own for each would cost far more than
    // the tile's reference. The element type of each number kept, 0 for none.
    static constexpr unsigned StoreTiles = 1u << 20;
    std::map<std::pair<int, unsigned>, SmartPtr<DataStorage::DataChannel>> m_stores; // by {type, number / StoreTiles}
    std::vector<signed char> m_keptType;
};

// Merges the source tree into the destination: sub-sections by name (made when missing, copied
// before they change), then the values by name (a value of the same name is replaced).
void CopyMeta(MetaDataSection& destination, const shared_ptr<MetaDataSection>& source);

} // namespace Nuvra::Document::FileFormat
