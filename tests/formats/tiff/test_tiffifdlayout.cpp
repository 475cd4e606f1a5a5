// The directory writer's bytes: field types, the inline-or-offset rule, ordering, nested blocks,
// the offset list, strip value positions and its refusals.

#include "formats/fileformaterror.h"
#include "formats/tiff/floattorational.h"
#include "formats/tiff/tagsfilestruct.h"

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace test_tiffifdlayout {

using namespace Nuvra::Document::FileFormat;

// Byte order mark, the number 42 and the 4-byte position of the first directory: 2 + 2 + 4 bytes.
constexpr unsigned HeaderSize = 8;

// A directory entry as read back from the bytes, with its numbers already in host order.
struct Field
{
    unsigned tag = 0;
    unsigned type = 0;
    unsigned count = 0;
    unsigned valueField = 0; // absolute position of the 4-byte value field
};

// Reads the saved bytes independently of the writer under test. Positions count from the start of
// the file, like TIFF offsets, so a value read with u32 can be passed straight back in as a
// position.
class Block
{
public:
    Block(QByteArray bytes, bool big)
        : bytes(std::move(bytes))
        , big(big)
    {
    }
    unsigned u16(unsigned at) const
    {
        // The cast keeps bytes from 80 upwards from being sign-extended, which would spoil the
        // bits they are combined with.
        const auto b = [&](unsigned i) { return unsigned(static_cast<unsigned char>(bytes.at(at + i))); };
        return big ? b(0) << 8 | b(1) : b(1) << 8 | b(0);
    }
    // The byte order also governs which half comes first: 00 01 11 70 is 11170 in hex when
    // big-endian, from the halves 0001 and 1170.
    unsigned u32(unsigned at) const { return big ? u16(at) << 16 | u16(at + 2) : u16(at + 2) << 16 | u16(at); }
    // A directory is a 2-byte count followed by 12-byte entries: tag at 0, type at 2, count at 4,
    // value field at 8. For a directory at 8 the second entry starts at 8 + 2 + 12 = 22 and its
    // value field is at 30.
    std::vector<Field> directory(unsigned at) const
    {
        std::vector<Field> fields;
        const unsigned n = u16(at);
        for (unsigned i = 0; i < n; ++i) {
            const unsigned e = at + 2 + 12 * i;
            fields.push_back(Field { u16(e), u16(e + 2), u32(e + 4), e + 8 });
        }
        return fields;
    }
    // Gives the first entry with the tag, or nothing if the directory lacks it. The directory is
    // parsed anew on each call, so the result is a copy that depends on no other state.
    std::optional<Field> find(unsigned at, unsigned tag) const
    {
        for (const Field& f : directory(at)) {
            if (f.tag == tag)
                return f;
        }
        return std::nullopt;
    }
    QByteArray bytes;
    bool big;
};

// What SaveTiffIfd reports, next to the bytes it produced, so that the tests can hold one against
// the other.
struct Written
{
    QByteArray bytes;
    unsigned entries = 0;
    // Positions of the fields that contain an offset, not the offsets themselves; the target is
    // found by reading 4 bytes at each of them.
    std::vector<unsigned> offsets;
    // Position of the 4-byte link to a following directory, right behind the entries; 0 when
    // nothing was written.
    unsigned next = 0;
    // Where the first strip or tile offset is stored: the entry's value field for one value, the
    // data area for several.
    unsigned stripOffsets = 0;
    unsigned stripCounts = 0;
};

// A TIFF header, lead padding bytes, then the directory.
Written save(const PContainerNode& ifd, unsigned short order, int lead = 0)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    BaseReadWrite out(&buffer, order);
    out.WriteWord(order);
    out.WriteWord(42);
    // The header has to name the place where the directory will start, so the padding is counted
    // in before it is written.
    out.WriteLong(HeaderSize + lead);
    // One byte of padding puts the directory at position 9, which shows whether offsets are
    // absolute and independent of an even start.
    for (int i = 0; i < lead; ++i)
        out.PutChar(0xEE);
    Written w;
    w.entries = TagsFileStruct::SaveTiffIfd(ifd, out, w.offsets, w.next, w.stripOffsets, w.stripCounts);
    w.bytes = buffer.data();
    return w;
}

// fromHex skips characters that are not hex digits without complaint, so a typing error in an
// expected value shows up as a shorter array.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Each case saves one node, finds its entry again and checks type, count and value. A value sits
// in the entry when count times type size is at most 4 bytes: "abc" with its final zero takes 4
// and stays inside, "abcd" takes 5 and moves to the data area.
TEST(TiffIfdLayout, FieldTypesAndPlacement)
{
    struct Case
    {
        const char* name;
        const char* container; // IFD0, EXIF or GPS
        PDataNode node;
        unsigned tag;
        unsigned type;
        unsigned count;
        // Tells whether the 4-byte field holds the value itself or the position of the value.
        bool inlined;
        // For inline values this covers the whole field, padding included: a short of 6 fills the
        // first two bytes and leaves 00 00 behind it. For text the length counts the final zero of
        // the literal.
        QByteArray value; // big-endian bytes of the values
    };
    const QDateTime when(QDate(2024, 5, 6), QTime(7, 8, 9));
    PDataNode bare("Orientation", QVariant());
    // Clearing the list leaves a node that has a name but no value at all, which is a different
    // input from a node with an empty value.
    bare->values.clear();
    const Case cases[] = {
        { "three letters inline", "IFD0", PDataNode("Make", QByteArray("abc")), 271, 2, 4, true, QByteArray("abc", 4) },
        { "four letters in the data area", "IFD0", PDataNode("Make", QByteArray("abcd")), 271, 2, 5, false,
            QByteArray("abcd", 5) },
        { "text ending in zero keeps its count", "IFD0", PDataNode("Make", QByteArray("ab\0", 3)), 271, 2, 3, true,
            QByteArray("ab\0\0", 4) },
        { "Latin-1 text becomes UTF-8", "IFD0", PDataNode("Artist", QByteArray("Jos\xE9")), 315, 2, 6, false,
            QByteArray("Jos\xC3\xA9", 6) },
        { "a string as UTF-8", "IFD0", PDataNode("Artist", QString::fromUtf8("Ren\xC3\xA9")), 315, 2, 6, false,
            QByteArray("Ren\xC3\xA9", 6) },
        { "one short inline", "IFD0", PDataNode("Orientation", 6u), 274, 3, 1, true, hex("00060000") },
        { "a short clamps instead of wrapping", "IFD0", PDataNode("Orientation", 70000), 274, 3, 1, true,
            hex("ffff0000") },
        { "a numeric node without values gets the table's count", "IFD0", bare, 274, 3, 1, true, hex("00000000") },
        { "a rational is never inline", "IFD0", PDataNode("XResolution", 72.0), 282, 5, 1, false,
            hex("0000004800000001") },
        { "one half", "IFD0", PDataNode("XResolution", 0.5), 282, 5, 1, false, hex("0000000100000002") },
        { "a negative rational is 0/1", "IFD0", PDataNode("XResolution", -3.0), 282, 5, 1, false,
            hex("0000000000000001") },
        { "a date has count 20 in the data area", "IFD0", PDataNode("DateTime", when), 306, 2, 20, false,
            QByteArray("2024:05:06 07:08:09", 20) },
        { "an invalid date is 20 zeros", "IFD0", PDataNode("DateTime", QDateTime()), 306, 2, 20, false,
            QByteArray(20, '\0') },
        { "signed rational", "EXIF", PDataNode("ExposureBiasValue", -2.5), 37380, 10, 1, false,
            hex("fffffffb00000002") },
        { "short or long is written long", "EXIF", PDataNode("PixelXDimension", 70000), 40962, 4, 1, true,
            hex("00011170") },
        { "undefined bytes", "EXIF", PDataNode("ExifVersion", QByteArray("0230")), 36864, 7, 4, true,
            QByteArray("0230") },
        { "a comment text gets its character code", "EXIF", PDataNode("UserComment", QStringLiteral("hi")), 37510, 7,
            10, false, QByteArray("ASCII\0\0\0hi", 10) },
        { "GPS version 2.2.0.0", "GPS", PDataNode("GPSVersionID", QByteArray("2.2.0.0")), 0, 1, 4, true,
            hex("02020000") },
        { "GPS version 2.3.0.0", "GPS", PDataNode("GPSVersionID", QByteArray("2.3.0.0")), 0, 1, 4, true,
            hex("02030000") },
        { "a short GPS version text", "GPS", PDataNode("GPSVersionID", QByteArray("2.2")), 0, 1, 4, true,
            hex("02020000") },
        { "a byte from a number is that number", "GPS", PDataNode("GPSAltitudeRef", 1u), 5, 1, 1, true,
            hex("01000000") },
    };
    for (const Case& c : cases) {
        PContainerNode ifd0("IFD0");
        PContainerNode target = ifd0;
        if (QByteArray(c.container) != "IFD0") {
            target = PContainerNode(c.container);
            // The node is added to target only after target has been put into ifd0. This works
            // because copies of a PContainerNode refer to the same container, and the IFD0 cases
            // rely on it too.
            ifd0.AddNode(target);
        }
        target.AddNode(c.node);
        // Always big-endian, so the hex strings of the table can be compared with the bytes as
        // they stand.
        const Written w = save(ifd0, BaseReadWrite::BigEndian);
        ASSERT_GT(w.entries, 0u) << c.name;
        const Block block(w.bytes, true);
        unsigned at = HeaderSize;
        if (QByteArray(c.container) != "IFD0") {
            // EXIF and GPS directories are reached through pointer entries in IFD0, 34665 and
            // 34853, whose value is the position of the nested directory.
            const std::optional<Field> pointer
                = block.find(HeaderSize, QByteArray(c.container) == "GPS" ? 34853 : 34665);
            ASSERT_TRUE(pointer.has_value()) << c.name;
            at = block.u32(pointer->valueField);
        }
        const std::optional<Field> f = block.find(at, c.tag);
        ASSERT_TRUE(f.has_value()) << c.name;
        EXPECT_EQ(f->type, c.type) << c.name;
        EXPECT_EQ(f->count, c.count) << c.name;
        const unsigned valueAt = c.inlined ? f->valueField : block.u32(f->valueField);
        // mid returns fewer bytes when the position lies near or past the end, so a bad offset
        // fails the comparison instead of reading outside the array.
        EXPECT_EQ(w.bytes.mid(valueAt, c.value.size()), c.value) << c.name;
        // An offset missing from the list would go unnoticed by a caller that works from it, so
        // each value in the data area must have its field listed.
        if (!c.inlined) {
            EXPECT_NE(std::find(w.offsets.begin(), w.offsets.end(), f->valueField), w.offsets.end()) << c.name;
        }
    }
}

// Unknown tags, tags in the wrong directory and empty containers are dropped, and a directory left
// without entries is dropped as well, together with the pointer to it.
TEST(TiffIfdLayout, NothingKnownWritesNothing)
{
    PContainerNode ifd0("IFD0");
    ifd0.AddNode(PDataNode("NoSuchTag", 1u));
    ifd0.AddNode(PDataNode("ExposureTime", 0.01)); // an EXIF tag outside its directory
    PContainerNode exif("EXIF");
    exif.AddNode(PDataNode("Make", QByteArray("x"))); // an image tag inside EXIF
    ifd0.AddNode(exif);
    ifd0.AddNode(PContainerNode("NUVRA"));
    const Written w = save(ifd0, BaseReadWrite::LittleEndian);
    EXPECT_EQ(w.entries, 0u);
    // Just the header remains: not even an entry count of zero or an empty link may follow it.
    EXPECT_EQ(w.bytes.size(), int(HeaderSize));
    EXPECT_EQ(w.next, 0u);
    EXPECT_TRUE(w.offsets.empty());
}

// Entries sorted with the pointers among them, nested blocks absolute, every listed offset inside
// the file, for both byte orders and a block at an odd position.
TEST(TiffIfdLayout, NestedDirectoriesAreOrderedAndAbsolute)
{
    for (unsigned short order : { BaseReadWrite::BigEndian, BaseReadWrite::LittleEndian }) {
        for (int lead : { 0, 1 }) {
            const std::string label = std::to_string(order) + " lead " + std::to_string(lead);
            // The nodes are added out of tag order on purpose: GPS comes first although its
            // pointer has the highest tag, so the order checked below can come only from sorting.
            PContainerNode ifd0("IFD0");
            PContainerNode gps("GPS");
            gps.AddNode(PDataNode("GPSLatitude", QVariant(48.0)));
            ifd0.AddNode(gps);
            ifd0.AddNode(PDataNode("InterColorProfile", QByteArray(40, 'p')));
            PContainerNode exif("EXIF");
            PContainerNode interop("Interoperability");
            interop.AddNode(PDataNode("InteroperabilityIndex", QByteArray("R98")));
            interop.AddNode(PDataNode("RelatedImageFileFormat", QByteArray("Exif JPEG")));
            exif.AddNode(interop);
            exif.AddNode(PDataNode("FNumber", 2.8));
            ifd0.AddNode(exif);
            ifd0.AddNode(PDataNode("Software", QByteArray("Lentiko test")));
            // This one node yields two entries, 513 with the position of the bytes and 514 with
            // their length, so the five nodes of IFD0 make six entries.
            ifd0.AddNode(PDataNode("JPEGInterchangeFormatArray", QByteArray("\xFF\xD8thumb\xFF\xD9", 9)));
            const Written w = save(ifd0, order, lead);
            const Block block(w.bytes, order == BaseReadWrite::BigEndian);
            const unsigned start = HeaderSize + lead;
            const std::vector<Field> fields = block.directory(start);
            std::vector<unsigned> tags;
            for (const Field& f : fields)
                tags.push_back(f.tag);
            EXPECT_EQ(tags, (std::vector<unsigned> { 305, 513, 514, 34665, 34675, 34853 })) << label;
            EXPECT_EQ(w.entries, 6u) << label;
            // The link follows the count and six entries of 12 bytes: 8 + 2 + 72 = 82 without
            // padding, 83 with one byte of it.
            EXPECT_EQ(w.next, start + 2 + 12 * 6) << label;
            // A zero link marks the last directory of the file.
            EXPECT_EQ(block.u32(w.next), 0u) << label;
            for (unsigned p : w.offsets)
                EXPECT_LT(block.u32(p), unsigned(w.bytes.size())) << label << " offset at " << p;

            const std::optional<Field> thumb = block.find(start, 513);
            const unsigned thumbAt = block.u32(thumb->valueField);
            EXPECT_EQ(w.bytes.mid(thumbAt, 9), QByteArray("\xFF\xD8thumb\xFF\xD9", 9)) << label;
            // Two marker bytes, the five letters of "thumb" and two more marker bytes make 9; the
            // length is the value itself and not an offset.
            EXPECT_EQ(block.u32(block.find(start, 514)->valueField), 9u) << label;

            const unsigned exifAt = block.u32(block.find(start, 34665)->valueField);
            // The second level of nesting: the pointer to the Interoperability directory sits
            // among the EXIF entries, and its value again counts from the start of the file and
            // not from the EXIF block.
            const std::optional<Field> interopPointer = block.find(exifAt, 40965);
            ASSERT_TRUE(interopPointer.has_value()) << label;
            EXPECT_EQ(interopPointer->type, 4u) << label;
            const unsigned interopAt = block.u32(interopPointer->valueField);
            EXPECT_GT(interopAt, exifAt) << label;
            const std::optional<Field> related = block.find(interopAt, 4096);
            ASSERT_TRUE(related.has_value()) << label;
            // Nine letters and the final zero make 10 bytes, too many for the field, so the text
            // is read through its offset.
            EXPECT_EQ(w.bytes.mid(block.u32(related->valueField), 10), QByteArray("Exif JPEG", 10)) << label;
            const std::optional<Field> index = block.find(interopAt, 1);
            // "R98" and its final zero fill the 4-byte field exactly, so here the text is read
            // from the field itself.
            EXPECT_EQ(w.bytes.mid(index->valueField, 4), QByteArray("R98", 4)) << label;
            // Every offset inside the nested blocks was reported to the caller.
            EXPECT_NE(std::find(w.offsets.begin(), w.offsets.end(), related->valueField), w.offsets.end()) << label;
            EXPECT_NE(std::find(w.offsets.begin(), w.offsets.end(), interopPointer->valueField), w.offsets.end())
                << label;
        }
    }
}

// Checks the positions reported for the strip or tile arrays, whose values here are all zero; the
// number of values alone decides where they are stored.
TEST(TiffIfdLayout, StripValuePositions)
{
    struct Case
    {
        const char* name;
        const char* offsetsName;
        const char* countsName;
        std::vector<unsigned> values;
    };
    const Case cases[] = {
        { "one strip, inline", "StripOffsets", "StripByteCounts", { 0 } },
        { "three strips, in the data area", "StripOffsets", "StripByteCounts", { 0, 0, 0 } },
        { "four tiles", "TileOffsets", "TileByteCounts", { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        PContainerNode ifd0("IFD0");
        PDataNode offsets(c.offsetsName, QVariant());
        PDataNode counts(c.countsName, QVariant());
        // Both lists are emptied before filling, so that the count written equals the number of
        // values in the case.
        offsets->values.clear();
        counts->values.clear();
        for (unsigned v : c.values) {
            offsets.AddValue(v);
            counts.AddValue(v);
        }
        ifd0.AddNode(PDataNode("ImageWidth", 1u));
        ifd0.AddNode(offsets);
        ifd0.AddNode(counts);
        const Written w = save(ifd0, BaseReadWrite::LittleEndian);
        const Block block(w.bytes, false);
        // Strips use tags 273 and 279, tiles 324 and 325; the writer reports both kinds through
        // the same two results.
        const unsigned offsetsTag = QByteArray(c.offsetsName) == "StripOffsets" ? 273 : 324;
        const std::optional<Field> f = block.find(HeaderSize, offsetsTag);
        ASSERT_TRUE(f.has_value()) << c.name;
        // A single long fills the value field, so its position is the field's own. Three longs
        // take 12 bytes and go to the data area, so the position is the offset read from the
        // field.
        const unsigned expected = c.values.size() == 1 ? f->valueField : block.u32(f->valueField);
        EXPECT_EQ(w.stripOffsets, expected) << c.name;
        const std::optional<Field> g = block.find(HeaderSize, offsetsTag == 273 ? 279 : 325);
        ASSERT_TRUE(g.has_value()) << c.name;
        EXPECT_EQ(w.stripCounts, c.values.size() == 1 ? g->valueField : block.u32(g->valueField)) << c.name;
        // Type 4 is long: the arrays are written with 4 bytes per value even though these zeros
        // would fit a short.
        EXPECT_EQ(f->type, 4u) << c.name;
        EXPECT_EQ(f->count, unsigned(c.values.size())) << c.name;
    }
}

// A stream whose size is near the 4 GiB that TIFF offsets address.
class NearlyFull : public BaseReadWrite
{
public:
    using BaseReadWrite::BaseReadWrite;
    // Only 256 bytes are left before 2^32. Size and position are pretended while the buffer
    // underneath stays empty, so no large file is needed.
    long long Size() override { return 0xFFFFFF00LL; }
    long long Position() override { return 0xFFFFFF00LL; }
    // Reports success without moving anything, so a refused seek can't be the cause of the error
    // that the test expects.
    bool Seek(unsigned long long) override { return true; }
};

TEST(TiffIfdLayout, FailuresAreErrors)
{
    PContainerNode ifd0("IFD0");
    // 512 letters and a final zero need 513 bytes, more than the 256 left in the first block.
    ifd0.AddNode(PDataNode("ImageDescription", QByteArray(512, 'd')));
    {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        NearlyFull out(&buffer, BaseReadWrite::BigEndian);
        std::vector<unsigned> offsets;
        unsigned next = 0;
        EXPECT_THROW(TagsFileStruct::SaveTiffIfd(ifd0, out, offsets, next), FileFormatError) << "past 4 GiB";
        // The limit has to be noticed before the first byte goes out, so a refused directory
        // leaves nothing half written on the device.
        EXPECT_EQ(buffer.size(), 0) << "nothing written past 4 GiB";
    }
    {
        QByteArray fixed;
        QBuffer buffer(&fixed);
        // A device opened for reading rejects each write, and that must surface as an exception
        // and not as a normal return.
        buffer.open(QIODevice::ReadOnly);
        BaseReadWrite out(&buffer, BaseReadWrite::BigEndian);
        std::vector<unsigned> offsets;
        unsigned next = 0;
        EXPECT_THROW(TagsFileStruct::SaveTiffIfd(ifd0, out, offsets, next), FileFormatError) << "device refuses";
    }
}

// The expected fractions are in lowest terms and have a positive denominator, so the sign is
// carried by the numerator. The search stops at the first fraction that is close enough: for pi
// 355/113 is accepted, being off by less than a ten-millionth of the value.
TEST(FloatToRational, Fractions)
{
    // Used for both ends: large negative numbers saturate at -Largest, one above the smallest
    // 32-bit integer, so that the two limits are symmetric.
    constexpr std::int32_t Largest = std::numeric_limits<std::int32_t>::max();
    struct Case
    {
        const char* name;
        double x;
        std::int32_t numerator;
        std::int32_t denominator;
    };
    const Case cases[] = {
        { "whole", 72, 72, 1 },
        { "half", 0.5, 1, 2 },
        { "small", 0.000125, 1, 8000 },
        { "two point eight", 2.8, 14, 5 },
        { "pi", 3.141592653589793, 355, 113 },
        { "negative", -2.5, -5, 2 },
        { "a third", 1.0 / 3.0, 1, 3 },
        { "zero", 0, 0, 1 },
        { "NaN", std::nan(""), 0, 1 },
        { "too large saturates", 1e10, Largest, 1 },
        { "too negative saturates", -1e10, -Largest, 1 },
        { "infinity saturates", INFINITY, Largest, 1 },
        { "too small for 32 bits", 1e-12, 0, 1 },
    };
    // Numbers that can't be expressed still give a usable fraction with denominator 1: NaN becomes
    // 0/1, and so does 1e-12, whose denominator of 10^12 would not fit 32 bits.
    for (const Case& c : cases) {
        const Rational r = FloatToRational(c.x);
        EXPECT_EQ(r.numerator, c.numerator) << c.name;
        EXPECT_EQ(r.denominator, c.denominator) << c.name;
    }
    // Within a millionth, whatever the value.
    for (double x : { 0.004, 299.7, 1234.5678, 0.333, 59.94, 1e-5, 46341.2 }) {
        const Rational r = FloatToRational(x);
        // The tolerance is relative: 1e-5 may be off by about 1e-11, 299.7 by about 0.0003. The
        // factor 1.0001 leaves room for rounding in the division and in the tolerance itself.
        EXPECT_NEAR(double(r.numerator) / r.denominator, x, std::fabs(x) * 1e-6 * 1.0001) << x;
    }
}

} // namespace test_tiffifdlayout
