/*
 * Checks the byte-order-aware reader and writer against small in-memory devices, mostly through
 * tables whose rows hold an input, a lambda for the call under test and the expected result. Two
 * failure styles are kept apart: single-value reads and short writes throw a FileFormatError,
 * while buffer reads return the number of whole elements they got. Reads at an absolute position
 * must leave the device position alone and advance only their argument. The last part covers the
 * row codec that decoded reads go through, including what a copied reader does with it.
 */
#include "formats/basereadwrite.h"
#include "formats/codecs/basecodec.h"
#include "formats/fileformaterror.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace test_basereadwrite {

using namespace Nuvra::Document::FileFormat;

constexpr unsigned short II = BaseReadWrite::LittleEndian;
constexpr unsigned short MM = BaseReadWrite::BigEndian;

// A buffer device over the bytes, open for reading and writing.
struct Device
{
    // QBuffer keeps a pointer to the array and does not copy it, so written bytes can be checked
    // directly in data. The array is declared before the buffer and therefore outlives it on
    // destruction. Opening without truncation keeps the initial bytes, with the position at 0.
    explicit Device(const QByteArray& bytes = QByteArray())
        : data(bytes)
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadWrite);
    }
    QByteArray data;
    QBuffer buffer;
};

// Takes ints so that values from 0x80 up can be listed without a narrowing error; each is cut to
// one byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// The message of the FileFormatError that `f` throws, or "no error".
QString errorOf(const std::function<void()>& f)
{
    // Only FileFormatError is caught. Another exception type passes through and fails the calling
    // test, and a call that does not throw yields a text that matches none of the expected
    // messages.
    try {
        f();
    } catch (const FileFormatError& e) {
        return e.message();
    }
    return QStringLiteral("no error");
}

TEST(BaseReadWrite, SingleValuesFollowTheByteOrder)
{
    struct Case
    {
        const char* name;
        unsigned short order;
        QByteArray file;
        std::function<unsigned long long(BaseReadWrite&)> read;
        // Results of every width are widened to one type so that all reads fit the same table. The
        // floating-point rows read 1.5 and multiply by 4, which gives exactly 6 and loses nothing
        // in the conversion to an integer.
        unsigned long long expected;
    };
    // All eight bytes differ, so a swap of the wrong width or a missed byte changes the result.
    const QByteArray eight = bytes({ 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0 });
    const Case cases[] = {
        { "big-endian word", MM, bytes({ 0x12, 0x34 }), [](BaseReadWrite& r) { return r.ReadWord(); }, 0x1234 },
        { "little-endian word", II, bytes({ 0x12, 0x34 }), [](BaseReadWrite& r) { return r.ReadWord(); }, 0x3412 },
        { "big-endian long", MM, eight.left(4), [](BaseReadWrite& r) { return r.ReadLong(); }, 0x12345678 },
        { "little-endian long", II, eight.left(4), [](BaseReadWrite& r) { return r.ReadLong(); }, 0x78563412 },
        { "big-endian long long", MM, eight, [](BaseReadWrite& r) { return r.ReadLongLong(); }, 0x123456789ABCDEF0ull },
        { "little-endian long long", II, eight, [](BaseReadWrite& r) { return r.ReadLongLong(); },
            0xF0DEBC9A78563412ull },
        { "byte", MM, bytes({ 0xAB }), [](BaseReadWrite& r) { return r.GetChar(); }, 0xAB },
        { "byte order 0 is little-endian", 0, bytes({ 0x12, 0x34 }), [](BaseReadWrite& r) { return r.ReadWord(); },
            0x3412 },
        { "unknown byte order is little-endian", 0x1234, bytes({ 0x12, 0x34 }),
            [](BaseReadWrite& r) { return r.ReadWord(); }, 0x3412 },
        { "big-endian float", MM, bytes({ 0x3F, 0xC0, 0, 0 }),
            [](BaseReadWrite& r) { return (unsigned long long)(r.ReadFloat() * 4); }, 6 },
        { "little-endian double", II, bytes({ 0, 0, 0, 0, 0, 0, 0xF8, 0x3F }),
            [](BaseReadWrite& r) { return (unsigned long long)(r.ReadDouble() * 4); }, 6 },
    };
    for (const Case& c : cases) {
        Device device(c.file);
        BaseReadWrite reader(&device.buffer, c.order);
        EXPECT_EQ(c.read(reader), c.expected) << c.name;
        // The position must equal the file size, which shows that the read took exactly the width
        // of its type.
        EXPECT_EQ(reader.Position(), c.file.size()) << c.name;
    }
}

// Every single-value read past the end refuses with the read error, at the current position or
// at an absolute one, and a positioned read leaves the position and its argument alone.
TEST(BaseReadWrite, ReadsPastTheEndAreRefused)
{
    using Read = std::function<void(BaseReadWrite&, unsigned long long*)>;
    struct Case
    {
        const char* name;
        QByteArray file;
        // The device position set before the read. For positioned rows it differs from the
        // position asked for, so a read that moved the device and failed to restore it is noticed.
        long long start;
        unsigned long long at; // absolute position, used when `positioned`
        bool positioned;
        Read read;
        // Two messages are told apart. A position that is merely past the end, such as 10 in a
        // 3-byte file, gives the read error. ~0ull and 1 << 63 turn negative as signed 64-bit
        // offsets, cannot be sought to, and give the seek error.
        const char* error;
    };
    const QByteArray three = bytes({ 1, 2, 3 });
    const Case cases[] = {
        { "byte at the end", three, 3, 0, false, [](BaseReadWrite& r, auto*) { r.GetChar(); }, ReadErrorText },
        { "word over the end", three, 2, 0, false, [](BaseReadWrite& r, auto*) { r.ReadWord(); }, ReadErrorText },
        { "long in a short file", three, 0, 0, false, [](BaseReadWrite& r, auto*) { r.ReadLong(); }, ReadErrorText },
        { "long long", three, 0, 0, false, [](BaseReadWrite& r, auto*) { r.ReadLongLong(); }, ReadErrorText },
        { "float", three, 0, 0, false, [](BaseReadWrite& r, auto*) { r.ReadFloat(); }, ReadErrorText },
        { "double", three, 0, 0, false, [](BaseReadWrite& r, auto*) { r.ReadDouble(); }, ReadErrorText },
        { "empty file", QByteArray(), 0, 0, false, [](BaseReadWrite& r, auto*) { r.GetChar(); }, ReadErrorText },
        { "long at the very end", three, 1, 3, true, [](BaseReadWrite& r, auto* p) { r.ReadLong(*p); }, ReadErrorText },
        { "word over the end at a position", three, 0, 2, true, [](BaseReadWrite& r, auto* p) { r.ReadWord(*p); },
            ReadErrorText },
        { "byte at a position past the end", three, 0, 10, true, [](BaseReadWrite& r, auto* p) { r.GetChar(*p); },
            ReadErrorText },
        { "double at an unreachable position", three, 1, ~0ull, true,
            [](BaseReadWrite& r, auto* p) { r.ReadDouble(*p); }, SeekErrorText },
        { "word at an unreachable position", three, 1, 1ull << 63, true,
            [](BaseReadWrite& r, auto* p) { r.ReadWord(*p); }, SeekErrorText },
    };
    for (const Case& c : cases) {
        Device device(c.file);
        BaseReadWrite reader(&device.buffer, MM);
        ASSERT_TRUE(reader.Seek(c.start)) << c.name;
        // The lambda gets a copy to change, so that the value after the failure can be compared
        // with the one in the table.
        unsigned long long pos = c.at;
        EXPECT_EQ(errorOf([&] { c.read(reader, &pos); }), QString::fromLatin1(c.error)) << c.name;
        // The position is checked only for positioned reads; for a plain read that fails, the test
        // asks nothing about where the device ends up.
        if (c.positioned) {
            EXPECT_EQ(reader.Position(), c.start) << c.name;
            EXPECT_EQ(pos, c.at) << c.name;
        }
    }
}

TEST(BaseReadWrite, PositionedReadsKeepThePositionAndAdvanceTheirArgument)
{
    Device device(bytes({ 0, 0, 0x12, 0x34, 0x56, 0x78, 9 }));
    BaseReadWrite reader(&device.buffer, MM);
    reader.Seek(1);
    // Two words starting at offset 2 take the argument from 2 to 4 to 6, while the device stays at
    // 1 throughout.
    unsigned long long pos = 2;
    EXPECT_EQ(reader.ReadWord(pos), 0x1234);
    EXPECT_EQ(pos, 4u);
    EXPECT_EQ(reader.ReadWord(pos), 0x5678);
    EXPECT_EQ(pos, 6u);
    EXPECT_EQ(reader.Position(), 1);

    unsigned char out[4] = {};
    pos = 5;
    // A buffer read that meets the end does not throw. From offset 5 of 7 bytes only 2 of the 4
    // asked for exist, so it returns 2 and advances the argument by 2, to 7. An unreachable
    // position likewise gives 0 and leaves the argument as it was.
    EXPECT_EQ(reader.ReadBuffer(out, 4, pos), 2);
    EXPECT_EQ(pos, 7u);
    EXPECT_EQ(out[0], 0x78);
    EXPECT_EQ(out[1], 9);
    EXPECT_EQ(reader.Position(), 1);
    pos = 1ull << 63;
    EXPECT_EQ(reader.ReadBuffer(out, 4, pos), 0);
    EXPECT_EQ(pos, 1ull << 63);
}

TEST(BaseReadWrite, BufferReadsCountWholeElementsAndOrderTheirBytes)
{
    struct Case
    {
        const char* name;
        unsigned short order;
        QByteArray file;
        std::function<long long(BaseReadWrite&, unsigned char*)> read;
        // Counted in elements of the pointer's type, not in bytes, and a trailing partial element
        // is left out. Four words asked of 7 bytes give 3.
        long long expectedCount;
        QByteArray expectedMemory; // the buffer's first bytes after the read
    };
    const QByteArray seven = bytes({ 1, 2, 3, 4, 5, 6, 7 });
    // Expected memory is written for a little-endian host, so big-endian elements appear reversed
    // and little-endian ones unchanged. Bytes of a partial element still arrive, but in file
    // order: the 24-bit row ends in a plain 7. In the overflow row, 1 << 62 doubles would take
    // 2^65 bytes, which wraps to 0 in 64 bits, so the count must be refused before anything is
    // read.
    const Case cases[] = {
        { "MM uint24 with a partial element", MM, seven,
            [](BaseReadWrite& r, unsigned char* b) { return r.ReadBuffer(reinterpret_cast<uint24*>(b), 3); }, 2,
            bytes({ 3, 2, 1, 6, 5, 4, 7 }) },
        { "II uint24 unchanged", II, seven,
            [](BaseReadWrite& r, unsigned char* b) { return r.ReadBuffer(reinterpret_cast<uint24*>(b), 3); }, 2,
            seven },
        { "MM float24", MM, seven,
            [](BaseReadWrite& r, unsigned char* b) { return r.ReadBuffer(reinterpret_cast<float24*>(b), 2); }, 2,
            bytes({ 3, 2, 1, 6, 5, 4 }) },
        { "MM words of 7 bytes", MM, seven,
            [](BaseReadWrite& r, unsigned char* b) { return r.ReadBuffer(reinterpret_cast<unsigned short*>(b), 4); }, 3,
            bytes({ 2, 1, 4, 3, 6, 5, 7 }) },
        { "MM float16", MM, seven,
            [](BaseReadWrite& r, unsigned char* b) { return r.ReadBuffer(reinterpret_cast<float16*>(b), 1); }, 1,
            bytes({ 2, 1 }) },
        { "MM longs", MM, seven,
            [](BaseReadWrite& r, unsigned char* b) { return r.ReadBuffer(reinterpret_cast<unsigned int*>(b), 2); }, 1,
            bytes({ 4, 3, 2, 1, 5, 6, 7 }) },
        { "MM doubles", MM, seven + seven,
            [](BaseReadWrite& r, unsigned char* b) { return r.ReadBuffer(reinterpret_cast<double*>(b), 1); }, 1,
            bytes({ 1, 7, 6, 5, 4, 3, 2, 1 }) },
        { "bytes are never swapped", MM, seven, [](BaseReadWrite& r, unsigned char* b) { return r.ReadBuffer(b, 9); },
            7, seven },
        { "negative count", MM, seven,
            [](BaseReadWrite& r, unsigned char* b) { return r.ReadBuffer(reinterpret_cast<unsigned int*>(b), -1); }, 0,
            QByteArray(8, '\xEE') },
        { "count whose byte size overflows", MM, seven,
            [](BaseReadWrite& r, unsigned char* b) { return r.ReadBuffer(reinterpret_cast<double*>(b), (1ll << 62)); },
            0, QByteArray(8, '\xEE') },
        { "at the end", MM, QByteArray(),
            [](BaseReadWrite& r, unsigned char* b) { return r.ReadBuffer(reinterpret_cast<unsigned short*>(b), 2); }, 0,
            QByteArray(4, '\xEE') },
    };
    for (const Case& c : cases) {
        Device device(c.file);
        BaseReadWrite reader(&device.buffer, c.order);
        // The filler shows which bytes were not touched, as the rows that expect a count of 0
        // compare against it. The 32 bytes cover the largest request that is carried out, which is
        // 9 bytes.
        QByteArray memory(32, '\xEE');
        EXPECT_EQ(c.read(reader, reinterpret_cast<unsigned char*>(memory.data())), c.expectedCount) << c.name;
        EXPECT_EQ(memory.left(c.expectedMemory.size()), c.expectedMemory) << c.name;
    }
}

TEST(BaseReadWrite, WritesFollowTheByteOrder)
{
    struct Case
    {
        const char* name;
        unsigned short order;
        std::function<long long(BaseReadWrite&)> write;
        // Writes answer in bytes, unlike buffer reads, which answer in elements: three words give
        // 6. Text counts its terminating zero, so "ab" gives 3, while a null text writes nothing
        // and gives 0.
        long long expectedResult;
        QByteArray expectedFile;
    };
    // Static, so that the lambdas can use the arrays without capturing them. The same words serve
    // rows of both byte orders, so a write has to do its swapping outside the caller's array.
    static const unsigned short words[3] = { 0x0102, 0x0304, 0x0506 };
    static const float floats[1] = { 1.5f };
    const Case cases[] = {
        { "MM word", MM, [](BaseReadWrite& w) { return w.WriteWord(0x1234); }, 2, bytes({ 0x12, 0x34 }) },
        { "II word", II, [](BaseReadWrite& w) { return w.WriteWord(0x1234); }, 2, bytes({ 0x34, 0x12 }) },
        { "MM long", MM, [](BaseReadWrite& w) { return w.WriteLong(0x01020304); }, 4, bytes({ 1, 2, 3, 4 }) },
        { "II long long", II, [](BaseReadWrite& w) { return w.WriteLongLong(0x0102030405060708ull); }, 8,
            bytes({ 8, 7, 6, 5, 4, 3, 2, 1 }) },
        { "MM float", MM, [](BaseReadWrite& w) { return w.WriteFloat(1.5f); }, 4, bytes({ 0x3F, 0xC0, 0, 0 }) },
        { "MM double", MM, [](BaseReadWrite& w) { return w.WriteDouble(1.5); }, 8,
            bytes({ 0x3F, 0xF8, 0, 0, 0, 0, 0, 0 }) },
        { "byte", MM, [](BaseReadWrite& w) { return w.PutChar(7) ? 1 : 0; }, 1, bytes({ 7 }) },
        { "MM words buffer answers bytes", MM, [](BaseReadWrite& w) { return w.WriteBuffer(words, 3); }, 6,
            bytes({ 1, 2, 3, 4, 5, 6 }) },
        { "II words buffer", II, [](BaseReadWrite& w) { return w.WriteBuffer(words, 3); }, 6,
            bytes({ 2, 1, 4, 3, 6, 5 }) },
        { "MM floats through the codec", MM, [](BaseReadWrite& w) { return w.WriteEncoded(floats, 1); }, 4,
            bytes({ 0x3F, 0xC0, 0, 0 }) },
        { "text with its zero", MM, [](BaseReadWrite& w) { return w.WriteBuffer("ab"); }, 3, bytes({ 'a', 'b', 0 }) },
        { "null text", MM, [](BaseReadWrite& w) { return w.WriteBuffer(static_cast<const char*>(nullptr)); }, 0,
            QByteArray() },
        { "count 0 through the codec", MM, [](BaseReadWrite& w) { return w.WriteEncoded(words, 0); }, 0, QByteArray() },
    };
    for (const Case& c : cases) {
        Device device;
        BaseReadWrite writer(&device.buffer, c.order);
        EXPECT_EQ(c.write(writer), c.expectedResult) << c.name;
        EXPECT_EQ(device.data, c.expectedFile) << c.name;
    }
}

TEST(BaseReadWrite, ShortWritesThrowTheWriteError)
{
    QByteArray none;
    // A device opened only for reading refuses every write, which is the simplest way to make a
    // write come up short. The three calls cover a single value, an array and a text.
    QBuffer readOnly(&none);
    readOnly.open(QIODevice::ReadOnly);
    BaseReadWrite writer(&readOnly, MM);
    static const double values[2] = { 1.0, 2.0 };
    EXPECT_EQ(errorOf([&] { writer.WriteWord(1); }), QString::fromLatin1(WriteErrorText));
    EXPECT_EQ(errorOf([&] { writer.WriteBuffer(values, 2); }), QString::fromLatin1(WriteErrorText));
    EXPECT_EQ(errorOf([&] { writer.WriteBuffer("x"); }), QString::fromLatin1(WriteErrorText));
}

// A codec that marks every decoded row, to tell it from the pass-through one.
class MarkingCodec : public Codecs::BaseCodec
{
public:
    using BaseCodec::BaseCodec;
    using BaseCodec::DecodeRow;
    // Overriding one overload would hide the others of the same name, hence the using declaration
    // above. This version fills the row without reading the device, so the position stays where it
    // was. It takes count as a number of bytes, which fits the byte rows it is used with here.
    int DecodeRow(unsigned char* row, int count) override
    {
        std::memset(row, 0x5A, count);
        return count;
    }
};

TEST(RowCodec, PlainCodecPassesRowsAndCopiesStartPlain)
{
    Device device(bytes({ 1, 2, 3, 4, 5, 6, 7 }));
    BaseReadWrite reader(&device.buffer, MM);

    // The plain codec: count 0, element counts, a partial element not counted.
    unsigned short words[4] = {};
    // A count of 0 must consume nothing, as the next read still starts at the first byte. That
    // read asks for 4 words, finds 7 bytes and reports 3, which leaves the device at its end.
    EXPECT_EQ(reader.ReadDecoded(words, 0), 0);
    EXPECT_EQ(reader.ReadDecoded(words, 4), 3);
    EXPECT_EQ(words[0], 0x0102);
    EXPECT_EQ(reader.GetCodec()->FlushData(), 0);

    // The codec is built with the address of the reader that will own it, so it belongs to that
    // one reader.
    reader.SetCodec(std::make_shared<MarkingCodec>(&reader));
    unsigned char row[2] = {};
    EXPECT_EQ(reader.ReadDecoded(row, 2), 2);
    EXPECT_EQ(row[0], 0x5A);

    // A copy reads raw again with a codec of its own.
    BaseReadWrite copy(reader);
    // If the copy shared the codec, its read below would return the marker 0x5A instead of the
    // file's first byte, 1. The seek to 0 is needed because the words read earlier used up the
    // whole device, which both readers share.
    EXPECT_NE(copy.GetCodec(), reader.GetCodec());
    copy.Seek(0);
    EXPECT_EQ(copy.ReadDecoded(row, 2), 2);
    EXPECT_EQ(row[0], 1);

    // The MM uint24 example: 01 02 03 in the file is the value 0x010203.
    copy.Seek(0);
    uint24 value;
    EXPECT_EQ(copy.ReadDecoded(&value, 1), 1);
    // The value is held with its lowest byte first, so the file's 01 02 03 becomes 03 02 01 in
    // memory, and 3 + (2 << 8) + (1 << 16) gives 0x010203.
    EXPECT_EQ(value.bytes[0] | value.bytes[1] << 8 | value.bytes[2] << 16, 0x010203);
}

TEST(BaseReadWrite, SkipAndUngetMoveThePosition)
{
    Device device(bytes({ 1, 2, 3, 4 }));
    BaseReadWrite reader(&device.buffer, II);
    // The position goes from 0 to 3, back to 1, and to 2 after the byte there is read. Skipping
    // back by 10 would end at -8, so it is refused and the position stays at 2, which the later
    // read of 3 and 4 confirms.
    EXPECT_TRUE(reader.Skip(3));
    EXPECT_TRUE(reader.Skip(-2));
    EXPECT_EQ(reader.GetChar(), 2);
    EXPECT_FALSE(reader.Skip(-10));
    // The byte pushed back need not be the one that was read: 9 comes out although the file holds
    // 2 there, and reading then continues with the file's third byte.
    reader.ungetChar(9);
    EXPECT_EQ(reader.GetChar(), 9);
    // Asking for 10 bytes when 2 are left returns those 2 without an error, and reading everything
    // at the end gives an empty array.
    EXPECT_EQ(reader.Read(10), bytes({ 3, 4 }));
    EXPECT_EQ(reader.ReadAll(), QByteArray());
}

} // namespace test_basereadwrite
