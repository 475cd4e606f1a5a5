#pragma once

// The state of one reading or writing pass over a PSD or PSB file: header fields, resolution,
// section ends, palette and colour-mode data, the image-resource values later steps consult, the
// layer records, the codec of the channel at hand and the progress engine stepped after every row
// of pixel data. PSB shares every reader and writer; `version` (1 PSD, 2 PSB) sets the widths of
// lengths and of the RLE row byte counts. One structure lives for one load or save, on its thread.

#include "base/smartptr.h"
#include "base/types.h"
#include "cmm/profile/cprofile.h"
#include "datastorage/math/matrixdynamic.h"
#include "document/scriptableptr.h"
#include "formats/basereadwrite.h"
#include "formats/psd/psdlayerstruct.h"

#include <QtCore/QByteArray>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace Nuvra::DataStorage {
class DataChannel;
class PixelPlane;
class ProgressData;
} // namespace Nuvra::DataStorage

namespace Nuvra::Document {
class DocumentData;
class Layer;
class LayerGroup;
class MetaData;
struct ActiveLayers;
} // namespace Nuvra::Document

namespace Nuvra::Document::FileFormat {

class PsdFileStruct;

// Compression codes that open every layer channel and the merged image.
enum ePSDCompression : unsigned short {
    ePSDRaw = 0,
    ePSDRLE = 1,
    ePSDZip = 2,
    ePSDZipPrediction = 3,
};

// Stepped after every decoded row; the plain engine does nothing.
class BaseProgressEngine
{
public:
    virtual ~BaseProgressEngine() = default;
    virtual void Next() { }
};

// Reports the file position as percent of the file's size: at most 100 units however many rows.
class ProgressEngine : public BaseProgressEngine
{
public:
    ProgressEngine(PsdFileStruct* file, DataStorage::ProgressData* progress, unsigned long long total) noexcept
        : m_file(file)
        , m_progress(progress)
        , m_total(total)
    {
    }
    // Throws "Canceled by user" once the record is cancelled, before it looks at the position.
    void Next() override;

private:
    PsdFileStruct* m_file;
    DataStorage::ProgressData* m_progress;
    unsigned long long m_total;
    unsigned m_reported = 0;
};

struct PsdThumbnailInfo
{
    unsigned format = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned rowBytes = 0;
    unsigned totalSize = 0;
    unsigned compressedSize = 0;
    unsigned short bitsPerPixel = 0;
    unsigned short planes = 0;
};

// One subpath of a vector mask: knots of six doubles (preceding control point x, y; anchor x, y;
// leaving control point x, y) as fractions of the file's width and height, its create mode and
// whether it is closed.
struct ShapeKnots
{
    std::vector<std::array<double, 6>> knots;
    int createMode = 0;
    bool closed = true;
};

class PsdFileStruct : public BaseReadWrite
{
public:
    static constexpr unsigned short VersionPSD = 1;
    static constexpr unsigned short VersionPSB = 2;

    // Readers pass version 1 and let the header set it. A null device throws
    // "Can not create PsdFileStruct!".
    PsdFileStruct(QIODevice* device, unsigned short version);
    ~PsdFileStruct() override;

    using BaseReadWrite::SetCodec;
    // Installs the codec of a compression code; any code but 0 to 3 installs the raw codec and
    // gives false, so that a reader can refuse the channel.
    bool SetCodec(unsigned code);
    // The code of the codec installed last.
    unsigned compression() const noexcept { return m_compression; }

    // A ProgressEngine over the device's size on an isolated range of `progress` with an
    // estimate of 100; without a record the plain engine. The previous engine is dropped.
    void StartProgress(DataStorage::ProgressData* progress);
    BaseProgressEngine& progress() const noexcept { return *progressEngine; }

    // Pixel data. Samples are big-endian: 1-bit (set is black), 8-bit, 16-bit or float, clamped
    // to 0..1 both ways with NaN as 0 (a read notes it in clampedSamples); CMYK inks are stored complemented, alpha and
    // masks are not. A compression code outside 0 to 3 throws "Unsupported compression!", data that end early "Read
    // error!"; codec failures and cancellation reach the caller.

    // One layer channel block at the current position into a channel the caller made with the
    // block's size and `channelType`; `code` decides the inversion (Mask for masks and extras).
    void ReadChannel(DataStorage::DataChannel& channel, DataStorage::Channel code);
    // The merged image after its compression word (and, for RLE, after the row byte counts):
    // into a plane reduced by `factor`, or into a full plane and a preview reduced by `factor` (a
    // power of two up to 32). The planes hold the standard channels of `colorSpace`, Alpha and
    // `channelType`; without `alpha` their Alpha is made opaque. A file with fewer channels than
    // that, or indexed data that are not 8-bit indices over a 256-colour palette, is refused.
    void ReadMergedImage(DataStorage::PixelPlane& plane, unsigned factor, bool alpha);
    void ReadMergedImage(DataStorage::PixelPlane& plane, DataStorage::PixelPlane& preview, unsigned factor, bool alpha);
    // The merged image section: code, RLE row byte counts, then the colour channels and, with
    // `alpha`, the plane's Alpha, Mask, Selection and Extra channels, in ascending code order.
    void WriteImage(
        const DataStorage::PixelPlane& plane, bool alpha, ePSDCompression code, DataStorage::ProgressData* progress);
    // One layer channel block; its length, compression word included. The position ends after it.
    unsigned long long WriteChannel(
        const DataStorage::DataChannel& channel, DataStorage::Channel code, ePSDCompression compression);
    // Every record's channel blocks in order, each length stored in its entry; the sum. An entry
    // without data is the compression word 0 alone.
    unsigned long long WriteLayerData(ePSDCompression code);

    // The largest side of each version, the largest pixel count and channel count a header may
    // give: a header is checked against them before anything is allocated.
    static constexpr unsigned MaxSidePSD = 30000;
    static constexpr unsigned MaxSidePSB = 300000;
    static constexpr unsigned long long MaxPixels = 1ull << 30;
    static constexpr unsigned MaxChannels = 56;
    // The global mask information's fields: overlay colour space, four components, opacity, kind.
    static constexpr unsigned MinGlobalMaskBytes = 13;
    // What writers and copy tools leave after the merged image: a fill byte to an even length,
    // padding to a word or a few bytes more. More than that after its stated rows is damage.
    static constexpr unsigned MaxPaddingBytes = 32;
    // The colour modes that are read as another: indexed (its palette's RGB) and duotone (gray).
    static constexpr unsigned short IndexedMode = 2;
    static constexpr unsigned short DuotoneMode = 8;
    static constexpr size_t PaletteColours = 256;
    // Layer records. Every coordinate of a layer or mask rectangle lies within MaxLayerCoordinate
    // of the origin, so that a sum or difference of two of them and a side fits in 32 bits. No
    // layer's rectangle, and no mask with the document it is placed on, holds more pixels than an
    // image may; the rectangles of all layers and masks together hold at most MaxAllLayerPixels,
    // so that a small file cannot claim many images' worth. A record beyond them is refused before
    // its channel data are read.
    static constexpr int MaxLayerCoordinate = 1 << 29;
    static constexpr unsigned long long MaxLayerPixels = MaxPixels;
    static constexpr unsigned long long MaxAllLayerPixels = 2 * MaxPixels;
    // Whether the first 12 bytes are a PSD (version 1) or PSB (version 2) signature.
    static bool IsSignature(const QByteArray& first12) noexcept;

    // Reading, in file order, each from the end the one before recorded. A header outside the
    // limits above, or a length or count that passes the bytes left, is refused before anything
    // is allocated: "Bad File Format", "Unsupported color space!", "Unsupported bit depth!",
    // "Damaged file!" (no side, no channel, more than MaxChannels), "Image is too large!",
    // "Read error!" (a section or block beyond the file).
    void ReadFileHeader();
    void ReadColorModeData(unsigned long long offset);
    // The resource blocks into the reading state and `root`; bytes other than zero fill where a
    // block should start throw "Damaged file!". Every block is left at its own end, so a reader that reads
    // less or a damaged block never shifts the walk.
    void ReadImageResources(unsigned long long offset, PContainerNode root);
    // Records where the merged image starts and, from a negative layer count, that the merged
    // image carries transparency; the layer records are skipped unless readLayerRecords.
    void ReadLayerAndMaskInfo(unsigned long long offset);
    // The merged image at full size with a preview reduced by the factor the larger side asks
    // (`size` 512: the preview's longer side between `size` and twice it), or reduced by `factor`.
    void ReadImage(DataStorage::PixelPlane& plane, DataStorage::PixelPlane& preview, unsigned size);
    void ReadScaledImage(DataStorage::PixelPlane& plane, unsigned factor);
    // The checks of a merged image read without reading it (its compression, and rows that fit
    // the file): a layered read, which takes the layers instead, refuses what a flat read refuses.
    void CheckMergedImage();
    // The factor of a preview of at most about `size` pixels on the longer side.
    static unsigned PreviewFactor(unsigned width, unsigned height, unsigned size) noexcept;
    bool LoadICCProfile(SmartPtr<CMM::cProfile>& profile) const;
    // "STD": resolution, size and the maker, model, author and copyright of "/TMP/IFD0".
    void AddStdContainer(PContainerNode root) const;

    // Resource readers; `size` is the block's data size without its fill byte, and each reads
    // within it.
    void ReadLayerGroups(unsigned size);
    void ReadIPTC(PContainerNode root, unsigned size);
    void ReadGuideLines(PContainerNode root, unsigned size);
    void ReadThumbnailInfo(unsigned size);
    void ReadAlphaIdentifiers(unsigned size);
    void ReadEXIF(PContainerNode root, unsigned size);
    void ReadXMP(PContainerNode root, unsigned size);
    void ReadActiveLayers(unsigned size);

    // The image resource section: its length, then the blocks in this order, the layer state and
    // the selection only `withLayers`; each writer answers the bytes it wrote, 0 when it left its
    // block out.
    unsigned long long WriteImageResources(
        const shared_ptr<MetaData>& meta, const PContainerNode& exif, bool withLayers);
    unsigned WriteResolutionInfo();
    unsigned WriteLayerState();
    unsigned WriteIPTC(const shared_ptr<MetaData>& meta);
    unsigned WriteGuideLines(const shared_ptr<MetaData>& meta);
    unsigned WriteURL();
    unsigned WriteThumbnail();
    unsigned WriteProfile();
    unsigned WriteAlphaIdentifiers();
    unsigned WriteEXIF(const PContainerNode& exif);
    unsigned WriteXMP(const shared_ptr<MetaData>& meta);
    unsigned WriteActiveLayers();

    // Descriptors: typed key/value trees of layer blocks. A descriptor becomes a container named
    // by its class ID holding its items by key ID: 'TEXT', 'bool' (int), 'doub', 'long'
    // (unsigned) as data nodes; 'Objc' a container holding the nested descriptor; 'UntF' a
    // container holding a data node named by the unit; 'enum' a container holding a data node
    // named by the type with the value's bytes; 'VlLs' a container of items "0", "1", ...; 'tdta'
    // the EngineData dictionary under the key. Other types read nothing more and add nothing.
    // Lengths and counts beyond the bytes left, or nesting deeper than MaxDescriptorDepth, throw
    // "Damaged file!"; EngineData text that does not parse is left out.
    static constexpr int MaxDescriptorDepth = 64;
    void ReadDescriptor(const PContainerNode& parent);
    void ReadKey(const QByteArray& key, const PContainerNode& node);
    void ReadEnum(const PContainerNode& node);
    void ReadUnitFloat(const PContainerNode& node);
    void ReadList(const PContainerNode& node);
    void ReadRawData(const QByteArray& key, const PContainerNode& node);
    // Writing takes every item's type from its "Type" attribute (a four-character code as an
    // integer); each operation answers the bytes it wrote.
    long long WriteDescriptor(const PContainerNode& node);
    long long WriteKeyName(const QByteArray& key);
    long long WriteKey(const PDataNode& node);
    long long WriteKey(const PContainerNode& node);
    long long WriteEnum(const PContainerNode& node);
    long long WriteUntF(const PContainerNode& node);
    long long WriteList(const PContainerNode& node);
    long long WriteRawData(const PContainerNode& node);

    // Layer records (psdlayerrecords.cpp). The readers keep every record, block and channel within
    // `layerInfoEnd` (0: the end of the device) and throw "Damaged file!" for a length, count or
    // rectangle beyond it, beyond the format's sides or beyond MaxLayerCoordinate, and for channel
    // data that do not decode within their stated length; "Image is too large!" for a rectangle
    // beyond MaxLayerPixels or records beyond MaxAllLayerPixels.
    // The layer count and the records, appended to `layers`; the bytes consumed.
    unsigned long long ReadLayerStruct();
    // Every record's channel data into its entries; the sum of the channel lengths.
    unsigned long long ReadLayerData();
    // The global additional-information blocks within `size` bytes, 'Lr16' and 'Lr32' read as
    // layer info when readLayerRecords; a block that passes `size` throws "Damaged file!"; the
    // bytes consumed.
    unsigned long long ReadAdditionalLayerInfo(unsigned long long size);
    // The layer info with its length (8-bit documents, RLE channels; empty otherwise), and the
    // 'Lr16' or 'Lr32' block of deeper documents (ZIP with prediction); the bytes written.
    unsigned long long WriteLayerInfo();
    unsigned long long WriteAdditionalLayerInfo();
    unsigned long long WriteLayerStruct();
    unsigned WriteLayerMaskData(const PSDLayerStruct& record);
    unsigned WriteLayerBlendingRanges(const PSDLayerStruct& record);
    // Latin-1 with '?' for characters outside it, cut to 255 bytes: readers take this name in a
    // one-byte encoding, and 'luni' keeps the whole name.
    unsigned WriteLayerName(const QString& name);
    unsigned WriteLayerTags(const PSDLayerStruct& record);
    // Payloads of a shapes record's blocks (psdshapewriter.cpp); `shapes` must be set for all but
    // the solid colour.
    unsigned WriteSolidColor(const DataStorage::ColorExchange& colour);
    unsigned WriteGradient(const PSDLayerStruct& record);
    unsigned WriteVectorStrokeData(const PSDLayerStruct& record);
    // The 'vmsk' payload: the header records, then one subpath per figure of every path at its
    // document place, padded to a multiple of 4.
    unsigned WriteVectorMask(const PSDLayerStruct& record);
    // The subpaths of one path mapped by `toDocument`; a figure without a segment is left out.
    unsigned WriteElements(const Shape_Elements* path, const tAffineTransform<double>& toDocument);

    // Saving (psdsave.cpp): the colour-mode data (the toning block of 32-bit files), the
    // thumbnail resource's JPEG and header, and the layer and mask section; each section's length
    // is back-patched.
    void WriteColorModeData();
    void MakeThumbnail(const DataStorage::PixelPlane& plane);
    unsigned long long WriteLayerAndMaskInfo();

    // Document layers from the records (psdlayerbuilder.cpp). BuildLayers walks `layers` bottom
    // first with an explicit stack: a divider opens a group, a folder closes it; a folder at the
    // top level or nesting deeper than MaxGroupDepth throws "Damaged file!".
    static constexpr int MaxGroupDepth = 256;
    void BuildLayers(DocumentData& document, ActiveLayers& active);
    void GetLayerGroup(DocumentData& document, const PSDLayerStruct& record, ActiveLayers& active, LayerGroup* group);
    void GetRasterLayer(DocumentData& document, const PSDLayerStruct& record, ActiveLayers& active, unsigned parent);
    bool GetShapesLayer(DocumentData& document, const PSDLayerStruct& record, ActiveLayers& active, unsigned parent);
    bool GetAdjustmentLayer(
        DocumentData& document, const PSDLayerStruct& record, ActiveLayers& active, unsigned parent);
    // The mask of `channel` on the layer at the record's mask rectangle, as stored: the obsolete
    // flag "invert when blending" has no function. The mask covers the document as well: one that would then
    // hold more than MaxAllLayerPixels throws "Image is too large!".
    static void ReadMask(
        Layer& layer, const DocumentData& document, const ChannelStruct& channel, const PSDLayerStruct& record);
    // Tagged blocks of a record, the position after their length field.
    void ReadVectorMask(ShapesLayerData& holder, PSDLayerStruct& record, unsigned length);
    void ReadSolidColor(PSDLayerStruct& record, unsigned length);
    void ReadGradient(PSDLayerStruct& record, unsigned length);
    void ReadVectorStrokeContentData(PSDLayerStruct& record, unsigned length);
    void ReadVectorStrokeData(PSDLayerStruct& record, unsigned length);
    // The type-tool block into the record's textData ("TxLr", "warp", "Transform", "Rectangle");
    // contents that run past the block throw "Damaged file!".
    void ReadLayerTextData(PSDLayerStruct& record, unsigned length);
    // A text layer from the record's textData; false, and nothing added, for type that a text
    // layer cannot hold.
    bool GetTextLayer(DocumentData& document, const PSDLayerStruct& record, ActiveLayers& active, unsigned parent);
    // The type-tool block's contents from a filled text container; the bytes written.
    unsigned long long WriteTypeToolData(const PContainerNode& text);
    // The whole 'TySh' block (key, length, contents padded to whole words); the bytes written.
    unsigned WriteTypeToolBlock(const PContainerNode& text);
    // The path of one subpath scaled to the file's size; null for no knots.
    SharedPtr<Shape_Elements> CreateShape(ShapeKnots& knots) const;

    DataStorage::ColorSpace colorSpace = DataStorage::CsNone;
    DataStorage::ChannelType channelType = 0;
    unsigned short version;
    unsigned short channelCount = 0;
    unsigned height = 0;
    unsigned width = 0;
    unsigned short depth = 0;
    unsigned short colorMode = 0;
    double resolutionX = 72.0;
    double resolutionY = 72.0;
    unsigned resolutionUnit = 2; // 2 inch, 3 centimetre
    unsigned long long colorModeDataEnd = 0;
    unsigned long long imageResourcesEnd = 0;
    unsigned long long layerAndMaskInfoEnd = 0; // 0 until the section is read
    // The layer section ends within 4 bytes of its layer info, without the global mask length:
    // where that length would stand (0 for a section that holds it). The merged image tells such a
    // section from one whose length lost those 4 bytes.
    unsigned long long missingGlobalMaskAt = 0;
    std::vector<unsigned char> paletteRed;
    std::vector<unsigned char> paletteGreen;
    std::vector<unsigned char> paletteBlue;
    std::vector<unsigned char> colorModeData;
    QByteArray iccProfile;
    QByteArray thumbnailData;
    PsdThumbnailInfo thumbnailInfo;
    short transparencyIndex = -1;
    short indexedColorCount = -1;
    std::set<unsigned> alphaIds;
    std::vector<PSDLayerStruct> layers; // bottom layer first
    short targetLayerIndex = 0;
    std::vector<unsigned short> layerGroupIds;
    std::set<unsigned> selectedLayerIds;
    bool mergedAlpha = false;
    bool readTextLayers = false;
    bool readShapeLayers = false;
    unsigned long long layerInfoEnd = 0;
    // The pixels of the layer and mask rectangles of the records read so far.
    unsigned long long layerPixels = 0;
    // ReadLayerAndMaskInfo reads the layer records and their channel data instead of skipping them.
    bool readLayerRecords = false;
    // The records read whose clipping, or whose masks' density or feather, documents do not keep.
    unsigned clippedRecords = 0;
    unsigned maskParameterRecords = 0;
    // Records in a blend mode that has no function here (read as Normal), with Blend If ranges of
    // single channels (only the grey range is kept), groups with any Blend If ranges.
    unsigned unknownBlendRecords = 0;
    unsigned channelBlendIfRecords = 0;
    unsigned groupBlendIfRecords = 0;
    // Records whose fill opacity is read as opacity in a mode where the two look different;
    // adjustment records other than Invert, which arrive as the pixels they store, by key.
    unsigned fillOpacityRecords = 0;
    std::map<unsigned, unsigned> emptyAdjustments;
    // Records lost where a list ended at a damaged record, of the records the lists declared.
    unsigned lostRecords = 0;
    unsigned declaredRecords = 0;
    // Records whose vector mask, layer effects or knockout documents do not keep (only a shapes
    // layer keeps paths), and fill records without pixels, which arrive empty.
    unsigned vectorMaskRecords = 0;
    unsigned effectRecords = 0;
    unsigned knockoutRecords = 0;
    unsigned emptyFillRecords = 0;
    // Records whose blocks end at bytes that are no block, the blocks after them unread.
    unsigned unreadBlockRecords = 0;
    // Set once a 32-bit sample outside 0..1 (NaN included) is read and clamped.
    bool clampedSamples = false;

private:
    QByteArray readID();
    // One resource block: '8BIM', id, empty name, size, data and its fill byte; the bytes written.
    unsigned writeResource(unsigned short id, const QByteArray& data);
    // Throws "Read error!" unless `bytes` lie between the position and `end`.
    void needWithin(unsigned long long bytes, unsigned long long end);
    void readMergedStart(bool& alpha);
    // Where a merged image whose compression word stands at `at` ends, by its raw rows or RLE row
    // byte counts; nothing for a ZIP or unknown code, or a word or table beyond the file's `size`.
    // `asCode` reads the data under that code in place of the word's.
    std::optional<unsigned long long> statedMergedEnd(
        unsigned long long at, unsigned long long size, std::optional<unsigned> asCode = {});
    // Whether the `size - end` bytes after a merged image whose stated rows end at `end` are what
    // writers leave: at most MaxPaddingBytes of padding, or whole raw channels the header does not
    // count; and no sign that the rows were read from the wrong bytes (a raw row of each channel
    // left over, RLE rows read as raw, RLE rows that do not fill their counts exactly).
    bool paddedAfterMerged(unsigned long long end, unsigned long long size);
    // Whether every RLE row of the merged image at `at` fills its row in exactly the bytes its
    // count gives.
    bool packedRowsExact(unsigned long long at, unsigned long long size);
    // The rows of a layer channel whose compression word was read.
    void readChannelRows(DataStorage::DataChannel& channel, DataStorage::Channel code, unsigned compression);
    // Whether the bytes at `at` read as the global mask information (its length 0, or at least
    // MinGlobalMaskBytes) followed by a tagged block or by a merged image that ends with the file.
    bool readsAsGlobalMask(unsigned long long at, unsigned long long size);
    // The sum of the merged image's RLE row byte counts, `rows` of them from the position, which
    // ends after them; a table that passes `end` throws "Read error!".
    unsigned long long packedBytes(unsigned long long rows, unsigned long long end);
    // Throws "Damaged file!" when `bytes` pass the end of the device.
    void needBytes(unsigned long long bytes);
    long long writeID(QByteArray id, bool classID);
    // Layer records.
    unsigned long long recordLimit();
    unsigned long long writeLayerInfoBody(ePSDCompression compression);
    void readRecord(unsigned index, unsigned long long limit);
    // The record's blend mode from a key, noting whether the key names one of ours.
    static void readBlendKey(PSDLayerStruct& record, unsigned key);
    // The fill opacity folded into the opacity, counted below where the two differ in the look.
    void keepFillOpacity(PSDLayerStruct& record);
    // Adds what the document will not keep of a record to the counts below.
    void countLosses(const PSDLayerStruct& record);
    // Past the rest of a record whose signature was read, or past a whole record, to find where
    // the channel data start; beyond `limit` throws "Damaged file!".
    void skipRecordRest(unsigned long long limit);
    void skipRecord(unsigned long long limit);
    void skipWithin(unsigned long long bytes, unsigned long long limit);
    // Whether the bytes from the position to `end` hold anything but zero bytes, or the head of
    // an 'Lr16' or 'Lr32' block; both read to `end`.
    bool holdsData(unsigned long long end);
    bool holdsLayerBlock(unsigned long long end);
    // The blocks of a record up to `end`; one that is no block, where more than zero fill is left,
    // ends them and is counted in unreadBlockRecords.
    void readRecordBlocks(PSDLayerStruct& record, unsigned long long end);
    // Whether a tagged block of `key` has an 8-byte length: in PSB, for the keys of large data,
    // in a record as in the section's global blocks.
    bool hasLongLength(unsigned key) const noexcept;
    // The mask parameters within the `left` bytes of the mask block that remain (the count is
    // lowered by what is read); whether a density or feather differs from the default.
    bool readMaskParameters(unsigned long long& left);
    unsigned writeFigure(const std::vector<PointT<double>>& points, size_t segments,
        const Shape_Elements::Element& first, const Shape_Elements::Element& last, int operation);
    // The colours of an indexed record's indices, into the plane's Red, Green and Blue; a file
    // without a whole palette throws "Damaged file!".
    void mapThroughPalette(const DataStorage::DataChannel& indices, DataStorage::PixelPlane& pixels) const;
    void addLayer(DocumentData& document, shared_ptr<Layer>& holder, const PSDLayerStruct& record, ActiveLayers& active,
        unsigned parent);

    std::unique_ptr<BaseProgressEngine> progressEngine;
    int m_descriptorDepth = 0;
    unsigned m_compression = ePSDRaw;
};

// (m00 x + m01 y, m10 x + m11 y) of a 2 x 2 matrix; any other shape throws MatrixError.
Nuvra::Detail::PointT<double> operator*(const Nuvra::MatrixDynamic<double>& m, const Nuvra::Detail::PointT<double>& p);

} // namespace Nuvra::Document::FileFormat
