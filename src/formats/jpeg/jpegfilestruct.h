#pragma once

// The one way the system reads and writes JPEG data through libjpeg: a JPEG file on a device,
// JPEG data embedded at an offset of another file, or a stream written to a device.
//
// Every libjpeg error becomes a FileFormatError holding libjpeg's English message: each call into
// libjpeg is made from a wrapper that arms the jump buffer first, so the error exit jumps back over
// libjpeg's own frames only and the wrapper throws. Decoding stores bands of rows straight into a
// PixelPlane at 1/1, 1/2, 1/4 or 1/8 of the stored size, turned by the EXIF orientation, each band
// stored by a thread of its own while the next is decoded where the process may use another core
// (UsableCores); a large sequential stream in a file whose restart markers begin rows of MCUs is
// decoded at full size in strips on several threads (jpegstrips.h).
//
// The data is untrusted: the decoded size is checked against MaxDecodedPixels before the plane is
// allocated, and data that ends before the image does fails the decode with PrematureEndText
// after the rows that arrived were stored (libjpeg alone would fill the rest and report success).
//
// The image facts (resolution, orientation, maker, model, artist, copyright) and the metadata
// markers come from a header read with marker collection on (jpegmetadata.cpp). One object is used
// by one thread for one operation; the libjpeg records are open to the owner between the calls.

#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/tiledescriptor.h"
#include "formats/basereadwrite.h"
#include "formats/fileformatbase.h"
#include "formats/jpeg/jpegsourcemgr.h"
#include "formats/metadatatree.h"

#include <QtCore/QString>

#include <csetjmp>
#include <list>
#include <memory>
#include <vector>

class QIODevice;

namespace Nuvra::Document::FileFormat {

class ProgressHelper;

class JpegFileStruct : public BaseReadWrite
{
public:
    // Stored pixels a stream may have to be decoded (about 16384 x 16384), at any scale; a larger
    // image is refused before anything is allocated.
    static constexpr unsigned long long MaxDecodedPixels = 1ull << 28;
    // What a decode whose data ended before the image reports.
    static constexpr const char* PrematureEndText = "The JPEG data ends before the image is complete.";
    static constexpr const char* TooLargeText = "The image is too large.";
    static constexpr const char* UnsupportedColorSpaceText = "Unsupported color space!";
    // The largest payload libjpeg writes as one marker.
    static constexpr unsigned MaxMarkerPayload = 65533;
    // Profile bytes per APP2 marker: the payload less "ICC_PROFILE\0", sequence and count.
    static constexpr unsigned IccChunkSize = 65519;
    // EXIF payloads ("Exif\0\0" and the TIFF structure) larger than this are left out.
    static constexpr unsigned MaxExifPayload = 65530;
    // XMP packets larger than this are left out (the identifier takes the rest of a marker).
    static constexpr unsigned MaxXmpPacket = 65503;
    // Rows decoded before they are stored in the plane: one tile row.
    static constexpr unsigned DecodeBandRows = DataStorage::TileSide;
    // Longer side of the EXIF thumbnail the writer makes.
    static constexpr int ExifThumbnailSize = 256;

    // A reader of the device (open for reading); the flag changes nothing.
    JpegFileStruct(QIODevice* device, bool unused);
    // A reader of JPEG data that starts `offset` bytes into the data of another file's reader.
    JpegFileStruct(BaseReadWrite* file, unsigned offset);
    // A writer to the device (open for writing).
    explicit JpegFileStruct(QIODevice* device);
    ~JpegFileStruct() override;
    JpegFileStruct(const JpegFileStruct&) = delete;
    JpegFileStruct& operator=(const JpegFileStruct&) = delete;

    // Reading. A result other than JPEG_HEADER_OK is a failure for every caller.
    int ReadHeader(bool requireImage, bool collectMarkers);
    void SetMarkerProcessor(int marker, jpeg_marker_parser_method processor);
    unsigned Width() const { return m_decompress ? m_decompress->image_width : 0; }
    unsigned Height() const { return m_decompress ? m_decompress->image_height : 0; }
    bool StartDecompress();
    unsigned ReadScanlines(JSAMPARRAY rows, unsigned count);
    bool FinishDecompress();
    // Decodes into a new 8-bit Gray, RGB or CMYK plane (plus an opaque Alpha when asked) at
    // 1/scale, turned upright by the orientation code. The header must have been read.
    void ReadScaledImage(DataStorage::PixelPlane& plane, unsigned scale, bool alpha, unsigned orientation,
        DataStorage::ProgressData* progress);

    // Byte access around libjpeg's buffer, relative to the start of the JPEG data.
    long long Position() override;
    bool Seek(unsigned long long pos) override;
    unsigned char GetChar() override;
    using BaseReadWrite::GetChar;

    // Writing, in this order: the parameters on compress(), SetDefaults, direct settings,
    // SetQuality, StartCompress, markers, WriteScanlines, FinishCompress.
    void SetDefaults();
    // Baseline tables of that quality (clamped to 0..100) and no chroma subsampling.
    void SetQuality(int quality);
    void StartCompress(int writeAllTables);
    void WriteMarker(int marker, const unsigned char* data, unsigned length);
    unsigned WriteScanlines(JSAMPARRAY rows, unsigned count);
    void FinishCompress();
    // Whole-image blocks in place of rows (after the settings, instead of StartCompress and
    // WriteScanlines): every component gets a block array held in memory and the stream's header
    // is written. The arrays' rows are returned, to be filled before FinishCompress; markers may
    // be written in between. Every component must take one sample per block.
    std::vector<JBLOCKARRAY> StartBlocks();
    // Ends a compression started with StartBlocks whose remaining bytes, from the first
    // quantisation table to the end marker, were made outside the library.
    void FinishWithStream(const QByteArray& rest);
    // Replaces Huffman table `index` (DC or AC) used by the coming scan.
    void SetHuffmanTable(bool dc, int index, const UINT8 (&bits)[17], const UINT8 (&values)[256]);

    // Metadata (jpegmetadata.cpp, jpegmarkerwriters.cpp).
    bool ReadMetaData(PContainerNode root);
    void GetResolution();
    void AddStdContainer(PContainerNode root) const;
    bool LoadICCProfile(ProfilePtr& profile) const;
    bool LoadExifICCProfile(PContainerNode root, ProfilePtr& profile) const;
    bool GetImageInfo(ImageInfoStruct& info);
    bool LoadThumbnail(
        PContainerNode root, DataStorage::PixelPlane& plane, unsigned minSize, DataStorage::ProgressData* progress);
    std::list<SizeT<int>> GetSizesOfImages(PContainerNode root) const;
    // Writes the EXIF APP1 marker; false, and nothing written, when the payload is too large.
    bool WriteExif(const PContainerNode& ifd0, const PContainerNode& ifd1);
    void SaveTiffTags(const PContainerNode& ifd0, const PContainerNode& ifd1, BaseReadWrite& out) const;
    // Writes the XMP APP1 marker; false, and nothing written, when the packet is too large.
    bool WriteXMP(const shared_ptr<MetaData>& metadata);
    void WriteIPTC(const shared_ptr<MetaData>& metadata);
    void WriteProfile(const unsigned char* data, unsigned size);
    // The JPEG stream of an EXIF thumbnail of the plane: at most ExifThumbnailSize on the longer
    // side, over white, quality 90.
    static QByteArray MakeThumbnail(const DataStorage::PixelPlane& plane);
    // The same at most `size` on the longer side and at `quality`; `made` receives its size.
    static QByteArray MakeThumbnail(const DataStorage::PixelPlane& plane, int size, int quality, SizeT<int>* made);

    jpeg_decompress_struct* decompress() const noexcept { return m_decompress.get(); }
    jpeg_compress_struct* compress() const noexcept { return m_compress.get(); }
    const JpegCollectedMarkers* markers() const noexcept { return m_source ? &m_source->markers : nullptr; }
    JpegCollectedMarkers* markers() noexcept { return m_source ? &m_source->markers : nullptr; }
    // Whether the data ended early since the last header read.
    bool sourceRanDry() const noexcept { return m_source && m_source->ranDry(); }

    // Image facts from the markers.
    double xResolution = 72;
    double yResolution = 72;
    int resolutionUnit = 2; // 2 inch, 3 centimetre
    unsigned short orientation = 1;
    QString model;
    QString maker;
    QString artist;
    QString copyright;

private:
    struct DecompressDeleter
    {
        void operator()(jpeg_decompress_struct* record) const;
    };
    struct CompressDeleter
    {
        void operator()(jpeg_compress_struct* record) const;
    };

    static void MyErrorExit(j_common_ptr cinfo);
    static void MyEmitMessage(j_common_ptr cinfo, int level);
    void initError();
    void createDecompress();
    // Throws the FileFormatError of the error that jumped back.
    [[noreturn]] void throwLibraryError() const;
    void storeRows(DataStorage::PixelPlane& plane, const ProgressHelper& helper);
    // A new plane of the output size and colour space, with an Alpha channel when asked.
    void makePlane(DataStorage::PixelPlane& plane, bool alpha) const;
    static void fillAlpha(DataStorage::PixelPlane& plane, bool alpha);
    // A full-size decode of the stream read into memory: in strips on several threads
    // (jpegstrips.h), or through the raw component rows (jpegrawbands.h); false, and the decode not
    // started, when the stream, its source or the cores the process may use allow neither, or
    // their decoder failed.
    bool decodeFromMemory(DataStorage::PixelPlane& plane, bool alpha, const ProgressHelper& helper);

    std::unique_ptr<jpeg_decompress_struct, DecompressDeleter> m_decompress;
    std::unique_ptr<jpeg_compress_struct, CompressDeleter> m_compress;
    jpeg_error_mgr m_error {};
    std::unique_ptr<MyJpegSourceMgr> m_source;
    std::unique_ptr<FileJpegDestMgr> m_destination;
    // The library keeps a pointer to this list until the compression ends.
    std::vector<jvirt_barray_ptr> m_blockArrays;
    std::jmp_buf m_jump;
    char m_message[JMSG_LENGTH_MAX] {};
};

// The integer "ScreenResolution" of the settings group "Units", read only on the application's
// thread (the store is not thread-safe); elsewhere, and without a valid setting, 72.
int ScreenResolutionSetting();

} // namespace Nuvra::Document::FileFormat
