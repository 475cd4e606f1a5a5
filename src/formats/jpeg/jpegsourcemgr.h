#pragma once

// Where libjpeg's bytes come from and go to: a source over a device, a source over JPEG data
// embedded at an offset of another file's reader, and a destination over a device.
//
// A source always rewinds to the first byte of the JPEG data when libjpeg starts a header read,
// so one reader can read the header and decode again. When the data ends early, the source hands
// libjpeg an EOI marker (libjpeg then ends the stream as it ends any premature EOI) and records
// that it ran dry, so that the reader can report the damage instead of a silent partial image; a
// scan whose data stops at a marker counts the same. The rest of such an image costs the decode
// as much as data would, so that a few bytes stating a large image would otherwise take seconds.
// At the end of a decode the underlying device is left on the first byte libjpeg did not use.
//
// libjpeg looks for the next marker by skipping whatever is not one, as far as the data goes. The
// source ends that search once it has passed MaxMarkerSearchBytes (counted by libjpeg as skipped
// bytes, or as a run of 0xFF fill bytes, which no valid stream holds at length): the stream is then
// no JPEG stream the reader takes, whatever follows ("Bad File Format"), instead of a read of every
// byte of a huge file.
//
// The metadata markers collected while a header is read live here, as long as the source.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdio> // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>

#include <memory>
#include <vector>

class QIODevice;

namespace Nuvra::Document::FileFormat {

class BaseReadWrite;

// The metadata markers of one stream, as libjpeg met them.
struct JpegCollectedMarkers
{
    std::vector<QByteArray> iccChunks; // index = chunk sequence number - 1
    QByteArray exif; // the TIFF structure after "Exif\0\0"
    std::vector<QString> comments; // stream order
    QByteArray iptc;
    QByteArray xmp;
};

class MyJpegSourceMgr
{
public:
    // Bytes asked of a file at a time: large enough that reading costs little beside decoding
    // and that the device hands them over without copying them through its own buffer.
    static constexpr int FileBufferSize = 64 << 10;
    // Bytes asked at a time of JPEG data inside another file, often small tiles of it.
    static constexpr int EmbeddedBufferSize = 4096;
    // Farthest a marker search goes: real streams skip a few padding bytes, if any.
    static constexpr unsigned long long MaxMarkerSearchBytes = 4ull << 20;

    explicit MyJpegSourceMgr(int bufferSize);
    MyJpegSourceMgr(const MyJpegSourceMgr&) = delete;
    MyJpegSourceMgr& operator=(const MyJpegSourceMgr&) = delete;
    virtual ~MyJpegSourceMgr();

    // Positions count from the first byte of the JPEG data.
    virtual bool seek(long long position) = 0;
    virtual long long pos() = 0;
    // Up to n bytes; less than 1 at the end or on failure.
    virtual long long read(unsigned char* buffer, long long n) = 0;
    virtual bool getChar(unsigned char& c) = 0;
    // Every byte of the data, when it can be had at once and is at most `limit` long, leaving the
    // position as it was; false otherwise.
    virtual bool readWhole(QByteArray& out, long long limit);

    // Whether the data ended while libjpeg still asked for bytes, or a scan met a marker before
    // its last block (libjpeg then decodes the rest of the image as empty blocks), since the last
    // header read.
    bool ranDry() const noexcept { return m_ranDry || m_scanCut; }
    // A scan ran into a marker while it needed more of its data.
    void markScanCut() noexcept { m_scanCut = true; }
    // Whether a marker search went past MaxMarkerSearchBytes (libjpeg then took its error exit).
    bool searchTooLong() const noexcept { return m_searchTooLong; }

    // The libjpeg record with the way back to its owner; the decompression record's src points here.
    struct Link
    {
        jpeg_source_mgr manager;
        MyJpegSourceMgr* owner;
    };
    static MyJpegSourceMgr& of(j_decompress_ptr cinfo) { return *reinterpret_cast<Link*>(cinfo->src)->owner; }

    Link link;
    JpegCollectedMarkers markers;

private:
    static void initSource(j_decompress_ptr cinfo);
    static boolean fillInputBuffer(j_decompress_ptr cinfo);
    static void skipInputData(j_decompress_ptr cinfo, long count);
    static void termSource(j_decompress_ptr cinfo);

    void refill(j_decompress_ptr cinfo);

    const int m_bufferSize;
    std::unique_ptr<unsigned char[]> m_buffer;
    bool m_ranDry = false;
    bool m_scanCut = false;
    bool m_searchTooLong = false;
    // 0xFF bytes at the end of the data handed over so far, in one run.
    unsigned long long m_fillRun = 0;
};

class FileJpegSourceMgr final : public MyJpegSourceMgr
{
public:
    explicit FileJpegSourceMgr(QIODevice* device)
        : MyJpegSourceMgr(FileBufferSize)
        , m_device(device)
    {
    }

    bool seek(long long position) override;
    long long pos() override;
    long long read(unsigned char* buffer, long long n) override;
    bool getChar(unsigned char& c) override;
    bool readWhole(QByteArray& out, long long limit) override;

private:
    QIODevice* m_device; // not owned
};

class ExternalJpegSourceMgr final : public MyJpegSourceMgr
{
public:
    ExternalJpegSourceMgr(BaseReadWrite* file, unsigned offset)
        : MyJpegSourceMgr(EmbeddedBufferSize)
        , m_file(file)
        , m_offset(offset)
    {
    }

    bool seek(long long position) override;
    long long pos() override;
    long long read(unsigned char* buffer, long long n) override;
    bool getChar(unsigned char& c) override;

private:
    BaseReadWrite* m_file; // not owned
    unsigned m_offset;
};

class FileJpegDestMgr
{
public:
    static constexpr int BufferSize = 4096;

    explicit FileJpegDestMgr(QIODevice* device);
    FileJpegDestMgr(const FileJpegDestMgr&) = delete;
    FileJpegDestMgr& operator=(const FileJpegDestMgr&) = delete;

    // The buffered bytes, then these, straight to the device; a refusal takes libjpeg's error exit.
    void write(j_compress_ptr cinfo, const unsigned char* data, long long size);
    // Set when the device refused bytes; the error exit then reports a write error.
    bool writeFailed() const noexcept { return m_writeFailed; }

    struct Link
    {
        jpeg_destination_mgr manager;
        FileJpegDestMgr* owner;
    };
    static FileJpegDestMgr& of(j_compress_ptr cinfo) { return *reinterpret_cast<Link*>(cinfo->dest)->owner; }

    Link link; // the compression record's dest points here

private:
    static void initDestination(j_compress_ptr cinfo);
    static boolean emptyOutputBuffer(j_compress_ptr cinfo);
    static void termDestination(j_compress_ptr cinfo);

    // Writes the first `count` bytes of the buffer; a refusal takes libjpeg's error exit.
    void flush(j_compress_ptr cinfo, long long count);

    QIODevice* m_device; // not owned
    unsigned char m_buffer[BufferSize];
    bool m_writeFailed = false;
};

} // namespace Nuvra::Document::FileFormat
