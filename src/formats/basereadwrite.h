#pragma once

// Byte-level reading and writing of image files in either byte order.
//
// Every per-file structure of every format derives from BaseReadWrite. Values are always native
// in memory; 'II' files store them least significant byte first, 'MM' files most significant
// first, whatever the machine. Single-value reads and writes that fall short end the whole
// operation with a FileFormatError ("Read error!", "Write error!", "Seek error!"), so a truncated
// file can never be read as if it went on; buffer reads never throw and report how many whole
// elements arrived. Rows of pixel samples go through the current row codec (codecs/basecodec.h),
// which starts as the plain pass-through codec.
//
// The device is not owned and is used by one thread at a time. Derived structures may override
// the virtual operations (a bounded view, a reader across chunks); every internal use of another
// operation goes through the virtual call.

#include "formats/samplecontainers.h"

#include <QtCore/QByteArray>

#include <memory>

class QIODevice;

namespace Nuvra::Document::FileFormat {

namespace Codecs {
class BaseCodec;
}

class BaseReadWrite
{
public:
    static constexpr unsigned short LittleEndian = 0x4949; // "II"
    static constexpr unsigned short BigEndian = 0x4D4D; // "MM"

    // Any byte order but BigEndian means little-endian.
    BaseReadWrite(QIODevice* device, unsigned short byteOrder);
    // Same device and byte order, with a new pass-through codec of its own.
    BaseReadWrite(const BaseReadWrite& other);
    BaseReadWrite& operator=(const BaseReadWrite&) = delete;
    virtual ~BaseReadWrite();

    QIODevice* device() const noexcept { return m_device; }

    void SetCodec(std::shared_ptr<Codecs::BaseCodec> codec);
    std::shared_ptr<Codecs::BaseCodec> GetCodec() const { return m_codec; }

    virtual long long Size();
    virtual long long Position();
    // False past what the device can address, or when the device refuses.
    virtual bool Seek(unsigned long long pos);
    bool Skip(long long n);

    // Single values at the current position; a short read throws "Read error!".
    virtual unsigned char GetChar();
    // At an absolute position, the current position unchanged afterwards: a failed seek throws
    // "Seek error!", a short read "Read error!" (pos then unchanged); otherwise pos advances.
    virtual unsigned char GetChar(unsigned long long& pos);
    virtual void ungetChar(unsigned char c);
    virtual unsigned short ReadWord();
    virtual unsigned short ReadWord(unsigned long long& pos);
    virtual unsigned int ReadLong();
    virtual unsigned int ReadLong(unsigned long long& pos);
    virtual unsigned long long ReadLongLong();
    virtual unsigned long long ReadLongLong(unsigned long long& pos);
    virtual float ReadFloat();
    virtual float ReadFloat(unsigned long long& pos);
    virtual double ReadDouble();
    virtual double ReadDouble(unsigned long long& pos);

    // Up to count elements in one device read; the number of whole elements that arrived, their
    // bytes put in order (a trailing partial element is left as it came). A device error, a
    // negative count or a count whose byte size overflows reads nothing and gives 0.
    virtual long long ReadBuffer(unsigned char* data, long long count); // bytes: -1 on device error
    virtual long long ReadBuffer(unsigned short* data, long long count);
    virtual long long ReadBuffer(uint24* data, long long count);
    virtual long long ReadBuffer(unsigned int* data, long long count);
    virtual long long ReadBuffer(unsigned long long* data, long long count);
    virtual long long ReadBuffer(float16* data, long long count);
    virtual long long ReadBuffer(float24* data, long long count);
    virtual long long ReadBuffer(float* data, long long count);
    virtual long long ReadBuffer(double* data, long long count);
    // Bytes at an absolute position, the current position unchanged: 0 when the seek fails,
    // -1 on a device error (pos unchanged both times); otherwise pos advances by the bytes read.
    virtual long long ReadBuffer(unsigned char* data, long long count, unsigned long long& pos);

    // At most n bytes, and the rest of the device; never throw, no byte order.
    QByteArray Read(long long n);
    QByteArray ReadAll();

    // Single values in file order; a device that takes fewer bytes throws "Write error!".
    virtual bool PutChar(unsigned char c);
    virtual int WriteWord(unsigned short v);
    virtual int WriteLong(unsigned int v);
    virtual int WriteLongLong(unsigned long long v);
    virtual int WriteFloat(float v);
    virtual int WriteDouble(double v);

    // count elements in file order; the result is the number of bytes written. Bytes and 'II'
    // data go in one write; 'MM' data element by element, the caller's buffer never changed.
    virtual long long WriteBuffer(const unsigned char* data, long long count);
    virtual long long WriteBuffer(const unsigned short* data, long long count);
    virtual long long WriteBuffer(const unsigned int* data, long long count);
    virtual long long WriteBuffer(const unsigned long long* data, long long count);
    virtual long long WriteBuffer(const float* data, long long count);
    virtual long long WriteBuffer(const double* data, long long count);
    // The text and its terminating zero byte; nothing for null. The bytes written.
    virtual long long WriteBuffer(const char* text);

    // Rows through the current codec; the codec's result unchanged. A count beyond what the
    // codec interface can take reads or writes nothing and gives 0.
    int ReadDecoded(unsigned char* row, unsigned count);
    int ReadDecoded(unsigned short* row, unsigned count);
    int ReadDecoded(uint24* row, unsigned count);
    int ReadDecoded(unsigned int* row, unsigned count);
    int ReadDecoded(unsigned long long* row, unsigned count);
    int ReadDecoded(float16* row, unsigned count);
    int ReadDecoded(float24* row, unsigned count);
    int ReadDecoded(float* row, unsigned count);
    int ReadDecoded(double* row, unsigned count);
    int WriteEncoded(const unsigned char* row, unsigned count);
    int WriteEncoded(const unsigned short* row, unsigned count);
    int WriteEncoded(const float* row, unsigned count);
    int WriteEncoded(const double* row, unsigned count);

    // Whether multi-byte elements of this file differ in order from the machine's.
    bool swapsBytes() const noexcept;

    // 0x4949 or 0x4D4D; the codecs and header parsers read and may switch it.
    unsigned short byteOrder;

protected:
    // Reads exactly `size` bytes into `out` or throws "Read error!".
    void readExactly(void* out, int size);
    void readExactlyAt(void* out, int size, unsigned long long& pos);
    // Writes the bytes or throws "Write error!".
    void writeExactly(const void* data, long long size);

private:
    template <class T> long long readElements(T* data, long long count);
    template <class T> long long writeElements(const T* data, long long count);
    template <class T> T readValue();
    template <class T> T readValueAt(unsigned long long& pos);
    template <class T> int writeValue(T value);
    template <class T> int decode(T* row, unsigned count);

    QIODevice* m_device;
    std::shared_ptr<Codecs::BaseCodec> m_codec;
};

// Reads and writes in `order` for a scope; the reader's own order returns on every way out, also
// when a read or write throws.
class ByteOrderScope
{
public:
    ByteOrderScope(BaseReadWrite& reader, unsigned short order)
        : m_reader(reader)
        , m_saved(reader.byteOrder)
    {
        reader.byteOrder = order;
    }
    ~ByteOrderScope() { m_reader.byteOrder = m_saved; }
    ByteOrderScope(const ByteOrderScope&) = delete;
    ByteOrderScope& operator=(const ByteOrderScope&) = delete;

private:
    BaseReadWrite& m_reader;
    const unsigned short m_saved;
};

// Hands what a file device still buffers to the system and throws "Write error!" when that, or any
// earlier write on the device, failed. A buffered write of the last bytes fails only here (a full
// disk), so every writer ends with it; other devices have nothing buffered and pass.
void FlushWritten(QIODevice* device);

} // namespace Nuvra::Document::FileFormat
