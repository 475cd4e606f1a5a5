#pragma once

// The per-file structure of the TIFF reader and writer: the tag engine plus the state of one image
// directory (size, sample layout, compression, strip or tile geometry, colour map, JPEG tables)
// that the row codecs and the sample unpackers read.
//
// SetDirectory loads the state from one directory container of the metadata tree; it accepts
// what the fields can describe and nothing more. Before any pixel is decoded CheckDirectory
// compares the directory with itself and with the file (64-bit sizes, a pixel limit, tile sizes,
// samples against the channels the colour space needs, the colour map's length, enough strip or
// tile offsets, compressed sizes against the file's), so that the unpackers may trust every
// count, offset and index they use. A failure is a FileFormatError with the format's text.
//
// A structure lives for one load, metadata query or save on one thread.

#include "base/types.h"
#include "formats/fileformatbase.h"
#include "formats/rgbstruct.h"
#include "formats/tiff/tagsfilestruct.h"

#include <QtCore/QByteArray>

class QImage;

#include <vector>

namespace Nuvra::Document::FileFormat {

class FileSaveOptionsTiff;

class TiffFileStruct : public TagsFileStruct
{
public:
    // Largest image a file may describe: width x height x samples stays far from every 32-bit
    // index of the planes, and a hostile header cannot ask for terabytes.
    static constexpr unsigned long long MaxPixels = 1ull << 30;
    // Tile sides are multiples of this (the format's own rule).
    static constexpr unsigned TileGranularity = 16;
    // Deepest packed integer sample; beyond it only 24-, 32- and 64-bit integers and floating point
    // (16, 24, 32 and 64 bits) are read, into float planes.
    static constexpr unsigned MaxReadableBits = 16;
    // Samples one pixel may have.
    static constexpr unsigned MaxSamplesPerPixel = 32;
    // Bytes one decoded strip or tile may have: the codecs take a block's size as an int.
    static constexpr unsigned long long MaxBlockBytes = 1ull << 30;
    // Side of the preview the format's load fills beside the image.
    static constexpr unsigned PreviewSize = 512;
    // Longest side of the thumbnail the writer stores in the second directory.
    static constexpr int ThumbnailSize = 256;
    // How many times smaller than its samples a compressed block can be: LZW strings reach 4094
    // bytes per 12-bit code, Deflate about 1032:1, PackBits 64:1 (two bytes for 128).
    static constexpr unsigned long long MaxCompressionRatio = 4096;
    static constexpr unsigned long long MaxDeflateRatio = 1040;
    static constexpr unsigned long long MaxPackBitsRatio = 64;

    // Reading: byte order "II" until the header is read.
    explicit TiffFileStruct(QIODevice* device);
    // Writing: BigEndian gives "MM", anything else "II".
    TiffFileStruct(QIODevice* device, unsigned short byteOrder);
    // Writing blocks of another file's image elsewhere: its byte order and directory state (not
    // its block lists), so that a codec made for this structure encodes as one made for `directory`.
    TiffFileStruct(QIODevice* device, const TiffFileStruct& directory);
    ~TiffFileStruct() override;

    unsigned Width() const noexcept { return width; }
    unsigned Height() const noexcept { return height; }

    // The state of the directory `directory`; false for a directory that cannot describe an image
    // (no offsets, bad subsampling, unknown photometric); throws for zero sizes, a bad depth and
    // an unsupported compression.
    bool SetDirectory(const PContainerNode& directory, unsigned defaultOrientation);
    // Installs the row codec of the current compression (and photometric); unknown codes keep the
    // current codec.
    void SetCodec();
    // Refuses, with the format's text, a current directory that cannot be decoded safely or that
    // this reader cannot unpack yet. `space` is the target colour space of ReadImage.
    void CheckDirectory(ColorSpace space);
    // The colour space the current directory decodes into; throws "Unsupported color space!".
    ColorSpace TargetColorSpace() const;

    // The tag tree, and the main image's directory loaded.
    bool ReadMetaData(PContainerNode root) override;
    // The whole image and, in the same pass, a preview of at most about previewSize pixels; both
    // upright by the orientation.
    void ReadImage(PixelPlane& image, PixelPlane& preview, unsigned previewSize, ProgressData* progress);
    // Every scale-th pixel of every scale-th row, decoded straight into the reduced plane, upright.
    void ReadScaledImage(PixelPlane& image, unsigned scale, ProgressData* progress);
    // One member of the decoders with a preview (tiffprocessing.h): the current directory into
    // image and preview in one pass, samples read by Accessor into channels of type Target;
    // stripIndex and stripRow are left where the reading stopped.
    template <class Accessor, ChannelType Target>
    void Processing(
        ColorSpace space, PixelPlane& image, PixelPlane& preview, unsigned previewSize, ProgressData* progress);
    // The member without a preview (tiffprocessing.h, TiffDecodeScaled): the current directory
    // straight into image reduced by scale.
    template <class Accessor, ChannelType Target>
    void Processing(ColorSpace space, PixelPlane& image, unsigned scale, ProgressData* progress);
    // The embedded profile of the first directory; false (and a null profile when it was damaged)
    // when there is none.
    static bool LoadICCProfile(const PContainerNode& root, ProfilePtr& profile);
    // The "/STD" summary and "/TMP/FileHints" of the current directory.
    void AddStdContainer(PContainerNode root);
    // Size as displayed, depth and colour space without decoding.
    bool GetImageInfo(ImageInfoStruct& info);
    // The smallest embedded image of a kind in `kinds` whose longer side reaches `size` (the main
    // image when none does), decoded into plane with its profile.
    bool LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned kinds, unsigned size, ProgressData* progress);

    // Writes the whole file for the options from the device's start: header, IFD0 with the image
    // and its metadata, the image's strips or tiles, IFD1 with a thumbnail of at most
    // ThumbnailSize pixels a side and its strip. Throws FileFormatError.
    void WriteData(const FileSaveOptionsTiff& options, ProgressData* progress);
    // Appends the directory (which holds empty "StripOffsets" and "StripByteCounts" nodes, or the
    // tile pair) and then the plane's pixels through the installed codec, and patches the
    // directory's block positions; nextPosition receives the directory's next-directory field.
    void WriteImage(const PContainerNode& directory, const PixelPlane& plane, bool alpha,
        unsigned short planarConfiguration, unsigned stripRows, unsigned& nextPosition, ProgressData* progress);
    void WriteImage(const PContainerNode& directory, const PixelPlane& plane, bool alpha,
        unsigned short planarConfiguration, SizeT<int> tileSize, unsigned& nextPosition, ProgressData* progress);

    // Writing (tiffsaveprocessing.h): the plane's rows (strips of rowsPerStrip rows) or tiles,
    // samples packed by Packer into elements T, through the installed codec from the current
    // position; one offset and one byte count appended per strip or tile. Planar configuration 2
    // writes every channel's blocks in turn. A position beyond 32 bits throws before it is recorded.
    template <class T, class Packer>
    void SaveProcessing(const PixelPlane& plane, bool alpha, unsigned short planarConfiguration, unsigned stripRows,
        ProgressData* progress);
    template <class T, class Packer>
    void SaveProcessing(const PixelPlane& plane, bool alpha, unsigned short planarConfiguration, SizeT<int> tileSize,
        ProgressData* progress);

    // The preview's subsampling step for a preview size: 1, 2, 4 or 8.
    static unsigned PreviewStep(unsigned width, unsigned height, unsigned previewSize) noexcept;

    // Directory state, in the order the codecs and unpackers know it.
    unsigned width = 0;
    unsigned height = 0;
    int compression = 1;
    unsigned samplesPerPixel = 1;
    unsigned photometric = 2;
    int sampleFormat = 1;
    int predictor = 1;
    unsigned tileWidth = 0;
    unsigned tileLength = 0;
    unsigned stripIndex = 0;
    unsigned rowsPerStrip = 0;
    int stripRow = 0;
    std::vector<unsigned> offsets;
    std::vector<unsigned> byteCounts;
    unsigned orientation = 1;
    unsigned bitsPerSample = 1;
    unsigned tileDepth = 1;
    std::vector<unsigned> extraSamples;
    unsigned planarConfig = 1;
    int inkSet = 1;
    unsigned short ycbcrSubsampling[2] = { 1, 1 };
    int t4Options = 0;
    int fillOrder = 1;
    bool tiled = false;
    unsigned colorSpace = 0;
    std::vector<RGBstruct<unsigned short>> colorMap;
    QByteArray jpegTables;
    std::vector<unsigned> jpegQTables;
    std::vector<unsigned> jpegDCTables;
    std::vector<unsigned> jpegACTables;
    double xResolution = 72.0;
    double yResolution = 72.0;
    unsigned short resolutionUnit = 2;

    // Strips or tiles in one sample plane, and in the whole directory (planes x blocks).
    unsigned long long BlocksPerPlane() const noexcept;
    unsigned long long BlockCount() const noexcept;

private:
    // Whether the current directory had byte counts of its own (the list itself may be older).
    bool m_ownByteCounts = false;

    // Positions the directory writer left to patch; the writer fills them itself.
    std::vector<unsigned> pendingOffsets;
    // Installs the writer's codec; with JPEG also keeps the encoder's tables stream.
    void installCodec(unsigned jpegQuality);
    // Links the thumbnail directory at linkPosition and writes it with its strip.
    void writeThumbnail(const QImage& image, bool alpha, unsigned linkPosition);
    // Writes offsets and byteCounts at their reserved positions and returns to the end.
    void patchBlocks(unsigned offsetsPosition, unsigned countsPosition);
    void resetDirectoryState(unsigned defaultOrientation);
    bool readPhotometric(const PContainerNode& directory);
    void readTables(const PContainerNode& directory);
    void checkCodec() const;
    void checkGeometry();
    void checkSamples(ColorSpace space) const;
    void checkBlocks();
    // Runs the unpacker of the current depth; preview null means none.
    void decode(ColorSpace space, PixelPlane& image, PixelPlane* preview, unsigned previewSize, unsigned scale,
        ProgressData* progress);
    bool thumbnailFromEntry(const PContainerNode& root, const QByteArray& path, bool isMain, unsigned baseOrientation,
        PixelPlane& plane, unsigned size, ProgressData* progress);
    // An entry whose picture is an embedded JPEG stream (an EXIF-style thumbnail directory).
    bool thumbnailFromJpeg(const PContainerNode& entry, bool isMain, unsigned baseOrientation, PixelPlane& plane,
        unsigned size, ProgressData* progress);
};

// Throws "Unsupported compression: %1" naming the scheme of `code`.
[[noreturn]] void ThrowUnsupportedCompression(unsigned code);

// A directory tag is present when its node holds a value or an attribute.
bool TagPresent(const PContainerNode& directory, const QByteArray& name);

} // namespace Nuvra::Document::FileFormat
