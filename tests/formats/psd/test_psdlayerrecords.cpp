// The layer-record reader on damaged records and deep nesting, and the record writer read back by
// our reader and by psd-tools.

#include "psdfixtures.h"

#include "document/documentdata.h"
#include "document/layercombiner.h"
#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"
#include "formats/fileformaterror.h"
#include "formats/psd/psdfilestruct.h"
#include "support/guiapplication.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace test_psdlayerrecords {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;
using Nuvra::Detail::SizeT;

// Big-endian, high byte first, as PSD stores its numbers: 40 becomes 00 00 00 28. Negative
// coordinates come in cast to unsigned and keep their two's complement bits.
void put32(QByteArray& out, unsigned v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((v >> shift) & 0xFF));
}

// Anything above the low 16 bits is dropped, so callers must pass values that fit a word.
void put16(QByteArray& out, unsigned v)
{
    out.append(char((v >> 8) & 0xFF));
    out.append(char(v & 0xFF));
}

// One RGB record of a 4 x 4 layer with raw channel data, as a layer info body (count, record,
// channel data); each field can be spoiled.
struct Spec
{
    int top = 0, left = 0, bottom = 4, right = 4;
    int channels = 4;
    // The deltas change the length that is written, not the bytes that follow it, so the record
    // claims more or less than it holds.
    long long channelLengthDelta = 0;
    long long extraDelta = 0;
    QByteArray mask; // the mask data after its length
    long long maskLengthDelta = 0;
    long long rangesLengthDelta = 0;
    QByteArray blocks;
    unsigned compression = 0;
    // A null array means the default body. An empty but non-null one would be written as it is,
    // leaving just the compression word.
    QByteArray channelBody; // replaces each channel's data after its compression word
    // This number goes into the count field alone; layerInfo() writes one record whatever it says.
    int count = 1;
};

// The result starts at the record count, without the section's own length word; readInfo()
// supplies the end of the section instead.
QByteArray layerInfo(const Spec& s)
{
    QByteArray out;
    put16(out, unsigned(s.count));
    put32(out, unsigned(s.top));
    put32(out, unsigned(s.left));
    put32(out, unsigned(s.bottom));
    put32(out, unsigned(s.right));
    put16(out, unsigned(s.channels));
    // Sixteen bytes are the 4 x 4 samples of one 8-bit raw channel. A spoiled rectangle does not
    // change them.
    const QByteArray body = s.channelBody.isNull() ? QByteArray(16, '\x80') : s.channelBody;
    for (int c = 0; c < s.channels; ++c) {
        // The ids run -1, 0, 1, 2: transparency first, then red, green and blue. The mask turns -1
        // into 0xFFFF.
        put16(out, unsigned(c == 0 ? -1 : c - 1) & 0xFFFF);
        // A channel's length includes its compression word, so the default is 2 + 16 = 18.
        put32(out, unsigned(2 + body.size() + s.channelLengthDelta));
    }
    out += "8BIMnorm";
    // The four bytes after the blend key are opacity, clipping, flags and a filler.
    out.append(char(255));
    out.append('\0');
    out.append('\0');
    out.append('\0');
    QByteArray extra;
    put32(extra, unsigned(s.mask.size() + s.maskLengthDelta));
    extra += s.mask;
    // Forty bytes are five entries of eight: one for the gray composite and one for each of the
    // four default channels.
    put32(extra, unsigned(40 + s.rangesLengthDelta));
    for (int i = 0; i < 5; ++i)
        extra += QByteArray::fromHex("0000ffff0000ffff").left(8);
    extra += QByteArray::fromHex("034c617900"); // "Lay" and its fill
    // What stays is 03 4c 61 79: the length byte and three letters already fill four bytes, so the
    // name needs no padding and the blocks start right behind it.
    extra.chop(1);
    extra += s.blocks;
    // The extra data are built apart because their length comes before them. The default record
    // has 4 for the empty mask, 4 + 40 for the ranges and 4 for the name, 52 in all.
    put32(out, unsigned(extra.size() + s.extraDelta));
    out += extra;
    // Channel data follow the records, in the order in which the record listed its channels.
    for (int c = 0; c < s.channels; ++c) {
        put16(out, s.compression);
        out += body;
    }
    return out;
}

// The key must have four characters. No padding is added, so the caller chooses data of a fitting
// size, and lengthDelta makes the block claim bytes it does not have.
QByteArray block(const char* key, const QByteArray& data, long long lengthDelta = 0)
{
    QByteArray out("8BIM");
    out += key;
    put32(out, unsigned(data.size() + lengthDelta));
    return out + data;
}

// The records of the layer info, with its end as the limit, built into a 4 x 4 document; with
// `recordsOnly` the records alone, no channel data.
QString readInfo(const QByteArray& info, unsigned short version = PsdFileStruct::VersionPSD, bool recordsOnly = false)
{
    // QBuffer works on a QByteArray it can change, so the constant input is copied first; the copy
    // has to outlive the buffer.
    QByteArray bytes = info;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        PsdFileStruct file(&buffer, version);
        file.version = version;
        file.colorSpace = CsRGB;
        file.channelType = TypeU8;
        file.width = 4;
        file.height = 4;
        // The offsets count from the start of the buffer, so the size of the info is also the
        // position where its section ends.
        file.layerInfoEnd = static_cast<unsigned long long>(info.size());
        // The order matters: the records give the rectangles and channel lengths, the channel data
        // are read by them, and the layers are built from both. An error at any stage ends up as
        // the returned text; an empty string means success.
        file.ReadLayerStruct();
        if (recordsOnly)
            return {};
        file.ReadLayerData();
        shared_ptr<DocumentData> doc(new DocumentData);
        doc.ExclusiveData()->SetSize(SizeT<int>(4, 4));
        ActiveLayers active;
        file.BuildLayers(*doc.ExclusiveData(), active);
        return {};
    } catch (const FileFormatError& e) {
        return e.message();
    }
}

// The order is the file's: top, left, bottom, right. Width and height are differences, so rect(0,
// 8, 4, 4) is a mask of width -4.
QByteArray rect(int top, int left, int bottom, int right)
{
    QByteArray out;
    put32(out, unsigned(top));
    put32(out, unsigned(left));
    put32(out, unsigned(bottom));
    put32(out, unsigned(right));
    return out;
}

// Every malformed record is refused with the format's text, never read past its section.
TEST(PsdLayerRecords, DamagedRecordsAreRefused)
{
    // This has to hold first: otherwise a case below could be refused for a reason other than the
    // damage it adds.
    ASSERT_EQ(readInfo(layerInfo(Spec())), QString()) << "the undamaged record reads";
    // The count claims 100 characters of two bytes, while four bytes follow it.
    QByteArray luniCount;
    put32(luniCount, 100);
    luniCount += QByteArray(4, 'a');
    QByteArray rleRows; // row counts claim 40 bytes of a 12-byte block
    for (int i = 0; i < 4; ++i)
        put16(rleRows, 10);
    // These four bytes are a literal run of 4, enough for one row of the layer. With the eight
    // bytes of row counts they make up the block of 12.
    rleRows += QByteArray::fromHex("03010203");

    struct Case
    {
        const char* what;
        std::function<void(Spec&)> spoil;
        const char* text;
    };
    const Case cases[] = {
        { "extra data beyond the section", [](Spec& s) { s.extraDelta = 1000; }, "Damaged file!" },
        { "mask data beyond the extra data", [](Spec& s) { s.maskLengthDelta = 1000; }, "Damaged file!" },
        { "mask data shorter than its fields", [](Spec& s) { s.mask = QByteArray(10, '\0'); }, "Damaged file!" },
        { "blending ranges beyond the extra data", [](Spec& s) { s.rangesLengthDelta = 1000; }, "Damaged file!" },
        { "a block beyond the extra data", [](Spec& s) { s.blocks = block("lnsr", "layr", 1000); }, "Damaged file!" },
        { "a 'luni' count beyond its block", [&](Spec& s) { s.blocks = block("luni", luniCount); }, "Damaged file!" },
        { "a 'lsct' block without its type", [](Spec& s) { s.blocks = block("lsct", "ab"); }, "Damaged file!" },
        { "an inverted layer rectangle", [](Spec& s) { s.left = 10; }, "Damaged file!" },
        { "an oversized layer rectangle", [](Spec& s) { s.right = 40000; }, "Damaged file!" },
        { "an inverted mask rectangle", [](Spec& s) { s.mask = rect(0, 8, 4, 4) + QByteArray::fromHex("00000000"); },
            "Damaged file!" },
        { "an oversized mask rectangle",
            [](Spec& s) { s.mask = rect(-20000, 0, 20000, 4) + QByteArray::fromHex("00000000"); }, "Damaged file!" },
        // Sums and differences of coordinates would pass 32 bits.
        { "a layer far off the canvas",
            [](Spec& s) {
                // The smallest int is written as a difference because 2147483648 does not fit an
                // int literal. The rectangle is still 4 x 4, so its place and not its size is what
                // gets refused.
                s.top = s.left = -2147483647 - 1;
                s.bottom = s.right = s.top + 4;
            },
            "Damaged file!" },
        { "a mask far off the canvas",
            [](Spec& s) {
                // One past the largest coordinate accepted, again with a size of 4 x 4 that would
                // pass by itself.
                const int far = PsdFileStruct::MaxLayerCoordinate + 1;
                s.mask = rect(far, far, far + 4, far + 4) + QByteArray::fromHex("00000000");
            },
            "Damaged file!" },
        { "a channel length beyond the section", [](Spec& s) { s.channelLengthDelta = 100000; }, "Damaged file!" },
        { "more channels than the format allows", [](Spec& s) { s.channels = 57; }, "Damaged file!" },
        { "more records than the bytes hold", [](Spec& s) { s.count = 20000; }, "Damaged file!" },
        { "channel data that do not decode within their length",
            [&](Spec& s) {
                // Code 1 is PackBits, which starts with a byte count for each row. The four counts
                // of 10 ask for 40 bytes, more than the channel's length leaves.
                s.compression = 1;
                s.channelBody = rleRows;
            },
            "Damaged file!" },
        { "a raw channel shorter than its rectangle", [](Spec& s) { s.channelBody = QByteArray(10, '\x80'); },
            "Damaged file!" },
        { "an unknown compression", [](Spec& s) { s.compression = 9; }, "Unsupported compression!" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh Spec for each case keeps one damage from carrying over to the next.
        Spec spec;
        c.spoil(spec);
        EXPECT_EQ(readInfo(layerInfo(spec)).toStdString(), c.text);
    }
}

// Records of `version` with a layer rectangle and, where its size is not empty, a mask rectangle
// each, one channel of no data apiece: what a file claims before any pixel is read.
struct Claim
{
    // Width comes before height here, the other way round from rect(), which takes the height as
    // bottom and the width as right.
    int width;
    int height;
    int maskWidth = 0;
    int maskHeight = 0;
    int maskLeft = 0;
};

// Returns the text of the error, or an empty string when the records are accepted.
QString readClaims(const std::vector<Claim>& claims, unsigned short version)
{
    QByteArray info;
    put16(info, unsigned(claims.size()));
    for (const Claim& c : claims) {
        info += rect(0, 0, c.height, c.width);
        // One channel with id 0 and a length of 2, which covers its compression word and no
        // samples.
        put16(info, 1);
        put16(info, 0);
        // PSB stores channel lengths in eight bytes; this is the high half, and the 2 below
        // becomes the low half.
        if (version == PsdFileStruct::VersionPSB)
            put32(info, 0);
        put32(info, 2);
        info += "8BIMnorm";
        info += QByteArray::fromHex("ff000800");
        QByteArray extra;
        // The width alone decides whether a mask is written. Its 20 bytes are the rectangle's 16,
        // then the default color, the flags and two bytes of filler.
        if (c.maskWidth > 0) {
            put32(extra, 20);
            extra += rect(0, c.maskLeft, c.maskHeight, c.maskLeft + c.maskWidth) + QByteArray::fromHex("00000000");
        } else {
            put32(extra, 0);
        }
        // No blending ranges, then an empty name: a zero length byte padded to four bytes.
        put32(extra, 0);
        extra += QByteArray(4, '\0');
        put32(info, unsigned(extra.size()));
        info += extra;
    }
    // One zero compression word per record, so that the claimed channel lengths stay inside the
    // section and the pixel limits decide the result.
    info += QByteArray(qsizetype(claims.size()) * 2, '\0');
    // Stopping after the records lets the accepted cases claim a billion pixels without reading
    // channel data or building layers.
    return readInfo(info, version, true);
}

// A layer's rectangle holds at most an image's pixels, and all layers and masks together twice as
// many: a few bytes of records claim no gigabytes. Within the limits the records are read.
TEST(PsdLayerRecords, ClaimedPixelsAreBounded)
{
    // What is left of the total beside two layers of 30,000 x 30,000, in whole rows of 30,000.
    const int rows = int((PsdFileStruct::MaxAllLayerPixels - 2ull * 30000 * 30000) / 30000);
    struct Case
    {
        const char* what;
        unsigned short version;
        std::vector<Claim> claims;
        const char* text;
    };
    // Single layers are tried as PSB because a side of 40,000 in a PSD is refused earlier, as
    // damage. 40,000 x 30,000 is 1.2 billion pixels against 1.07 billion for 32,768 x 32,768. In
    // the mask case the layers alone hold 930 million, less than the accepted three layers; the
    // two masks add 1.8 billion and take it past the total.
    const Case cases[] = {
        { "a PSB layer of an image's pixels", PsdFileStruct::VersionPSB, { { 32768, 32768 } }, "" },
        { "a PSB layer beyond an image's pixels", PsdFileStruct::VersionPSB, { { 40000, 30000 } },
            "Image is too large!" },
        { "a PSB layer of 300,000 x 300,000", PsdFileStruct::VersionPSB, { { 300000, 300000 } },
            "Image is too large!" },
        { "layers up to the total", PsdFileStruct::VersionPSD, { { 30000, 30000 }, { 30000, 30000 }, { 30000, rows } },
            "" },
        { "layers one row beyond the total", PsdFileStruct::VersionPSD,
            { { 30000, 30000 }, { 30000, 30000 }, { 30000, rows + 1 } }, "Image is too large!" },
        { "four layers of 30,000 x 30,000", PsdFileStruct::VersionPSD,
            { { 30000, 30000 }, { 30000, 30000 }, { 30000, 30000 }, { 30000, 30000 } }, "Image is too large!" },
        { "masks count with their layers", PsdFileStruct::VersionPSD,
            { { 30000, 30000, 30000, 30000 }, { 30000, 1000, 30000, 30000 } }, "Image is too large!" },
        { "a PSB mask beyond an image's pixels", PsdFileStruct::VersionPSB, { { 4, 4, 40000, 30000 } },
            "Image is too large!" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readClaims(c.claims, c.version).toStdString(), c.text);
    }
}

// A mask is placed over the document as well: one whose span with it passes the limits is refused
// when it is made, not allocated.
TEST(PsdLayerRecords, AMaskFarFromTheDocumentIsRefused)
{
    // Eight below the limit, so that far + 4 is still a valid coordinate. The mask passes as a
    // rectangle, and its distance from the document is what gets refused.
    const int far = PsdFileStruct::MaxLayerCoordinate - 8;
    for (const bool farAway : { false, true }) {
        SCOPED_TRACE(farAway ? "far away" : "beside the document");
        QBuffer buffer;
        buffer.open(QIODevice::ReadOnly);
        PSDLayerStruct record;
        record.maskRect = farAway ? PsdRect { far, far, far + 4, far + 4 } : PsdRect { 6, 6, 10, 10 };
        ChannelStruct mask;
        mask.id = -2;
        mask.channel = ChMask;
        // Two bytes of compression word and 4 x 4 samples of one byte.
        mask.length = 18;
        mask.data = SharedPtr<DataChannel>(new DataChannel(SizeT<int>(4, 4), TypeU8));
        shared_ptr<DocumentData> doc(new DocumentData);
        doc.ExclusiveData()->SetSize(SizeT<int>(8, 8));
        RasterLayer layer;
        QString error;
        try {
            PsdFileStruct::ReadMask(layer, *doc, mask, record);
        } catch (const FileFormatError& e) {
            error = e.message();
        }
        EXPECT_EQ(error.toStdString(), farAway ? "Image is too large!" : "");
        if (!farAway) {
            ASSERT_TRUE(layer.Mask());
            // The mask from 6 to 10 reaches past the 8 x 8 document, so the result spans both,
            // from 0 to 10 each way.
            EXPECT_EQ(layer.Mask()->size(), (SizeT<int>(10, 10)));
        }
    }
}

// The group walk keeps its own stack: deep nesting is refused, not recursed into; a folder
// without its divider is damage.
TEST(PsdLayerRecords, GroupNestingIsBounded)
{
    struct Case
    {
        const char* what;
        int dividers;
        int folders;
        const char* text;
    };
    // Records are listed bottom first: a divider opens a group and a folder closes the latest open
    // one. With no divider the folder has nothing to close.
    const Case cases[] = {
        { "nested 100,000 deep", 100000, 100000, "Damaged file!" },
        { "nested to the limit", PsdFileStruct::MaxGroupDepth, PsdFileStruct::MaxGroupDepth, "" },
        { "a folder at the top level", 0, 1, "Damaged file!" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The records are put into file.layers by hand, so the device can stay empty.
        QBuffer buffer;
        buffer.open(QIODevice::ReadOnly);
        PsdFileStruct file(&buffer, 1);
        file.colorSpace = CsRGB;
        PSDLayerStruct divider;
        divider.sectionType = 3;
        PSDLayerStruct folder;
        folder.sectionType = 1;
        // All dividers come before all folders, which nests the groups inside one another instead
        // of placing them side by side.
        file.layers.assign(size_t(c.dividers), divider);
        file.layers.insert(file.layers.end(), size_t(c.folders), folder);
        shared_ptr<DocumentData> doc(new DocumentData);
        ActiveLayers active;
        QString error;
        try {
            file.BuildLayers(*doc.ExclusiveData(), active);
        } catch (const FileFormatError& e) {
            error = e.message();
        }
        EXPECT_EQ(error.toStdString(), c.text);
        if (!*c.text) {
            // The innermost group sits at the full depth.
            int depth = 0;
            // The records here are just dividers and folders, so whatever child is met is a group
            // and the static_cast holds. The walk ends at the innermost group, which has no
            // children.
            const LayerGroup* group = doc->GetRoot().get();
            while (!group->Children().empty()) {
                group = static_cast<const LayerGroup*>(group->Children().front().get());
                ++depth;
            }
            EXPECT_EQ(depth, PsdFileStruct::MaxGroupDepth);
        }
    }
}

// Blending ranges, names and flags of well-formed records read as the format defines them.
TEST(PsdLayerRecords, FieldsRead)
{
    struct Case
    {
        const char* what;
        std::function<void(Spec&)> make;
        std::function<void(const PSDLayerStruct&)> check;
    };
    QByteArray luni;
    put32(luni, 3);
    put16(luni, 0x00FC);
    put16(luni, 0x2713);
    put16(luni, 0x0041);
    // A zero unit behind the three counted ones brings the block to 12 bytes. It must not turn up
    // in the name, which the check expects to have three characters.
    put16(luni, 0);
    QByteArray brst;
    put32(brst, 0);
    put32(brst, 2);
    QByteArray lsct16;
    // The block is the type, a signature with the blend key, and the sub-type: 4 + 8 + 4 = 16
    // bytes. Its "mul " has to win over the "norm" of the record itself.
    put32(lsct16, 1);
    lsct16 += "8BIMmul ";
    put32(lsct16, 0);
    // In 'lspf' the low bits are taken as they stand, 5 being 1 + 4, while the top bit of the
    // 32-bit number is stored as 16.
    const Case cases[] = {
        { "a 'luni' name replaces the Pascal name", [&](Spec& s) { s.blocks = block("luni", luni); },
            [](const PSDLayerStruct& r) { EXPECT_EQ(r.name, QString::fromUtf16(u"\u00fc\u2713A")); } },
        { "the Pascal name without 'luni'", [](Spec&) {}, [](const PSDLayerStruct& r) { EXPECT_EQ(r.name, "Lay"); } },
        { "a 'brst' block of two numbers", [&](Spec& s) { s.blocks = block("brst", brst); },
            [](const PSDLayerStruct& r) {
                EXPECT_EQ(r.restrictedChannels, (std::set<unsigned> { 0, 2 }));
            } },
        // Readers take the key of the 16-byte form, whose sub-type follows the key.
        { "'lsct' of 16 bytes: the type and its key",
            [&](Spec& s) { s.blocks = block("lsct", lsct16) + block("lnsr", "shap"); },
            [](const PSDLayerStruct& r) {
                EXPECT_EQ(r.sectionType, 1u);
                EXPECT_EQ(r.blendMode, int(LayerCombiner::Multiply));
                EXPECT_EQ(r.nameSource, FourCC("shap")) << "the next block is read at its place";
            } },
        { "'lspf' all locked", [](Spec& s) { s.blocks = block("lspf", QByteArray::fromHex("80000000")); },
            [](const PSDLayerStruct& r) { EXPECT_EQ(r.locks, 16); } },
        { "'lspf' transparency and position",
            [](Spec& s) { s.blocks = block("lspf", QByteArray::fromHex("00000005")); },
            [](const PSDLayerStruct& r) { EXPECT_EQ(r.locks, 5); } },
        { "an adjustment key", [](Spec& s) { s.blocks = block("levl", QByteArray(4, '\0')); },
            [](const PSDLayerStruct& r) { EXPECT_EQ(r.adjustmentKey, FourCC("levl")); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Spec spec;
        c.make(spec);
        QByteArray bytes = layerInfo(spec);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        PsdFileStruct file(&buffer, 1);
        file.colorSpace = CsRGB;
        file.channelType = TypeU8;
        ASSERT_NO_THROW(file.ReadLayerStruct());
        // ASSERT, not EXPECT: the next line indexes the vector and must not run when it is empty.
        ASSERT_EQ(file.layers.size(), 1u);
        c.check(file.layers[0]);
    }

    // Blending ranges: each half ascending after clamping.
    Spec spec;
    QByteArray bytes = layerInfo(spec);
    // Finds the ranges by their length word, 40 or 00 00 00 28, which first occurs there in the
    // default record; adding 4 steps over that word to the first entry.
    const int ranges = bytes.indexOf(QByteArray::fromHex("00000028")) + 4;
    // The gray entry starts with 10, 5, 200, 100. In each pair the first value is lowered to the
    // second, giving 5, 5, 100, 100. Four bytes replace four, so the lengths around them stay
    // right.
    bytes.replace(ranges, 4, QByteArray::fromHex("0a05c864"));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct file(&buffer, 1);
    file.colorSpace = CsRGB;
    file.ReadLayerStruct();
    ASSERT_EQ(file.layers.size(), 1u);
    EXPECT_EQ(file.layers[0].grayRanges, (std::array<unsigned char, 8> { 5, 5, 100, 100, 0, 0, 255, 255 }));
}

// Records written and read back: names in both forms, the opacity byte, the section and lock
// blocks, masks; and psd-tools lists what we wrote the same way.
TEST(PsdLayerRecords, WrittenRecordsReadBack)
{
    Nuvra::Test::ensureGuiApplication();
    // 300 characters, more than a Pascal name can hold. The first half exists in Latin-1 and the
    // second does not, so both the cut at 255 bytes and the '?' are exercised.
    const QString longName = QString(150, QChar(0x00E9)) + QString(150, QChar(0x2713));
    struct Case
    {
        QString name;
        float opacity;
        int sectionType;
        int blendMode;
        QByteArray pascal; // the Pascal name's bytes
        // The opacity times 255, rounded to nearest: 0.999 gives 254.7 and so 255, 0.5 gives 127.5
        // and so 128, 0.3 gives 76.5 and so 77.
        int opacityByte;
    };
    // Bottom first: a divider opens the group that the folder closes.
    const Case cases[] = {
        { "Divider", 0.0F, 3, 2, "Divider", 0 },
        { "Plain", 1.0F, 0, 2, "Plain", 255 },
        { QString::fromUtf16(u"Gr\u00fc\u00dfe \u2713"), 0.999F, 0, 2,
            "Gr\xfc\xdf"
            "e ?",
            255 },
        { longName, 0.5F, 1, 1, QByteArray(150, '\xe9') + QByteArray(105, '?'), 128 },
        { "Rounded", 0.3F, 0, 2, "Rounded", 77 },
        // A character beyond the 16-bit units is one character, one '?'.
        { QString::fromUtf16(u"Smile \U0001F600!"), 1.0F, 0, 2, "Smile ?!", 255 },
    };
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into bytes, which is then compared, read back through the same
    // buffer and copied into a whole file.
    buffer.open(QIODevice::ReadWrite);
    PsdFileStruct out(&buffer, 1);
    out.depth = 8;
    out.colorSpace = CsRGB;
    out.channelType = TypeU8;
    unsigned id = 0;
    for (const Case& c : cases) {
        PSDLayerStruct record;
        record.name = c.name;
        record.opacity = c.opacity;
        record.sectionType = unsigned(c.sectionType);
        record.blendMode = c.blendMode;
        record.layerId = id++;
        record.rect = { 1, 2, 4, 6 };
        record.locks = 4;
        record.nameSource = FourCC("layr");
        record.maskRect = { -2, -1, 3, 2 };
        record.maskColor = 255;
        record.maskFlags = 2;
        record.restrictedChannels = { 1 };
        // Ids -1 to 2 are transparency and colors, -2 is the mask; the mask has its own rectangle
        // and so its own size below.
        for (const short channelId : { -1, 0, 1, 2, -2 }) {
            ChannelStruct entry;
            entry.id = channelId;
            const bool mask = channelId == -2;
            entry.channel = mask ? ChMask : PsdChannelCode(channelId, CsRGB);
            // Sizes are given as height, then width: the layer from 1, 2 to 4, 6 is 3 by 4, the
            // mask from -2, -1 to 3, 2 is 5 by 3.
            SharedPtr<DataChannel> data(new DataChannel(mask ? SizeT<int>(5, 3) : SizeT<int>(3, 4), TypeU8));
            // A different value for each id, 40 for the mask, then 70, 100, 130 and 160, so that
            // channels swapped on the way would show.
            const unsigned char value = static_cast<unsigned char>(100 + channelId * 30);
            data.exclusiveData()->fillRect(data->rect(), &value);
            entry.data = data;
            record.channels.push_back(entry);
        }
        out.layers.push_back(record);
    }
    // The returned count includes the section's leading length word, so it equals everything in
    // the buffer.
    const unsigned long long written = out.WriteLayerInfo();
    ASSERT_EQ(written, static_cast<unsigned long long>(bytes.size()));
    ASSERT_EQ(bytes.size() % 4, 0);

    // Writing left the buffer at its end; the reader needs the length word at the start.
    buffer.seek(0);
    PsdFileStruct in(&buffer, 1);
    in.colorSpace = CsRGB;
    in.channelType = TypeU8;
    const unsigned long long length = in.ReadLong();
    // The length does not count its own four bytes, while layerInfoEnd is a position from the
    // start of the device.
    in.layerInfoEnd = 4 + length;
    in.ReadLayerStruct();
    in.ReadLayerData();
    ASSERT_EQ(in.layers.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const PSDLayerStruct& r = in.layers[i];
        SCOPED_TRACE(c.name.left(20).toStdString());
        EXPECT_EQ(r.name, c.name) << "'luni' keeps the whole name";
        // Compared as bytes because the file keeps 8 bits: 0.999 is stored as 255 and cannot come
        // back as 0.999.
        EXPECT_EQ(int(std::lround(r.opacity * 255.0F)), c.opacityByte);
        EXPECT_EQ(r.sectionType, unsigned(c.sectionType));
        EXPECT_EQ(r.blendMode, c.blendMode) << "Pass Through in the section block";
        EXPECT_EQ(r.locks, 4);
        EXPECT_EQ(r.rect, (PsdRect { 1, 2, 4, 6 }));
        EXPECT_EQ(r.maskRect, (PsdRect { -2, -1, 3, 2 }));
        EXPECT_EQ(r.maskColor, 255);
        EXPECT_EQ(r.maskFlags, 2);
        EXPECT_EQ(r.restrictedChannels, (std::set<unsigned> { 1 }));
        ASSERT_EQ(r.channels.size(), 5u);
        for (const ChannelStruct& entry : r.channels) {
            ASSERT_TRUE(entry.data);
            unsigned char v = 0;
            EXPECT_TRUE(entry.data->isMonotone(&v));
            EXPECT_EQ(int(v), 100 + entry.id * 30);
        }
        // The Pascal name: Latin-1, '?' for the rest, at most 255 bytes.
        QByteArray pascal(1, char(c.pascal.size()));
        // The length byte goes in front, so a name cut at another place would not be found; for
        // the long name it is 255.
        pascal += c.pascal;
        EXPECT_TRUE(bytes.contains(pascal)) << "Pascal name";
    }

    // psd-tools reads the same records from a whole file around them.
    QByteArray file("8BPS");
    // The header: version 1, six reserved bytes, three channels, height and width of 8, depth 8
    // and color mode 3, RGB. Two zero lengths follow for the color mode data and the image
    // resources.
    put16(file, 1);
    file += QByteArray(6, '\0');
    put16(file, 3);
    put32(file, 8);
    put32(file, 8);
    put16(file, 8);
    put16(file, 3);
    put32(file, 0);
    put32(file, 0);
    // The section holds the layer info and the four-byte zero length of the global mask info
    // appended after it.
    put32(file, unsigned(bytes.size() + 4));
    file += bytes;
    put32(file, 0);
    // The merged image: compression 0, then 8 x 8 samples of one byte for three channels, 192
    // bytes.
    put16(file, 0);
    file += QByteArray(8 * 8 * 3, '\x7f');
    QTemporaryDir folder;
    const QString path = folder.filePath("written.psd");
    {
        // The inner scope closes the file, which flushes it, before the reference tool opens it by
        // path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    const QString error = Nuvra::Test::runPsdReference({ "layered-list", path, folder.filePath("written") });
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QStringList lines = QString::fromUtf8(Nuvra::Test::readWholeFile(folder.filePath("written.list")))
                                  .split('\n', Qt::SkipEmptyParts);
    // The divider is no layer of psd-tools' tree.
    ASSERT_EQ(lines.size(), qsizetype(std::size(cases) - 1));
    for (size_t i = 1; i < std::size(cases); ++i) {
        // Names are listed as four hex digits per UTF-16 unit, which keeps separators and
        // non-ASCII characters out of the lines. The smiley is two units and so takes eight
        // digits.
        QString hex;
        for (const QChar ch : cases[i].name)
            hex += QStringLiteral("%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
        const auto found = std::find_if(
            lines.begin(), lines.end(), [&](const QString& line) { return line.split('|').value(2) == hex; });
        ASSERT_NE(found, lines.end()) << cases[i].name.left(20).toStdString();
        const QStringList fields = found->split('|');
        // The two layers between divider and folder lie in the group, at depth 1; the folder
        // itself and the two layers after it are at the top.
        EXPECT_EQ(fields.value(0), cases[i].sectionType == 1 || i >= 4 ? "0" : "1") << "depth";
        EXPECT_EQ(fields.value(6).toInt(), cases[i].opacityByte);
        EXPECT_EQ(fields.value(7), QStringLiteral("-2,-1,3,2,1,255,0")) << "mask left, top, right, bottom";
    }
}

// The text builder's product of a 2 x 2 matrix and a point; other shapes are refused.
TEST(PsdLayerRecords, MatrixTimesPoint)
{
    MatrixDynamic<double> m(2, 2);
    m(0, 0) = 2.0;
    m(0, 1) = -1.0;
    m(1, 0) = 0.5;
    m(1, 1) = 3.0;
    const Nuvra::Detail::PointT<double> p = m * Nuvra::Detail::PointT<double>(4.0, 1.0);
    // The first index is the row: 2 * 4 - 1 * 1 = 7 for x and 0.5 * 4 + 3 * 1 = 5 for y.
    EXPECT_DOUBLE_EQ(p.x, 7.0);
    EXPECT_DOUBLE_EQ(p.y, 5.0);
    // The 2 x 3 matrix has the right number of rows, so the columns must be checked too; the empty
    // one has no elements to multiply.
    for (const auto& [rows, columns] : { std::pair { 3, 3 }, std::pair { 2, 3 }, std::pair { 0, 0 } }) {
        const MatrixDynamic<double> wrong(rows, columns);
        EXPECT_THROW(wrong * Nuvra::Detail::PointT<double>(1.0, 1.0), MatrixError) << rows << " x " << columns;
    }
}

} // namespace test_psdlayerrecords
