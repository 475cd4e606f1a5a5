// The native format's container: tag tables and their CRC, bounded views, strings and text blocks.

#include "formats/nuvra/blockfilestruct.h"
#include "formats/nuvra/nuvrafilestruct.h"

#include "formats/nuvra/nuvratestfile.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace test_nuvracontainer {

using namespace Nuvra::Document::FileFormat;
using Nuvra::Test::errorOf;
using Nuvra::Test::MemoryReader;
using Nuvra::Test::MemoryWriter;

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// A table written by the writer, then read back from a view of exactly its bytes.
BlockFileStruct::Table roundTrip(const TagEntries& entries, QByteArray* bytes = nullptr)
{
    MemoryWriter out;
    const long long written = out.file->WriteTagsTable(entries);
    EXPECT_EQ(written, out.bytes.size());
    if (bytes)
        *bytes = out.bytes;
    MemoryReader in(out.bytes);
    return in.view().ReadTable();
}

TEST(NuvraTagTable, ByteFormsAndReadBack)
{
    const unsigned long long big = 1ull << 32;
    const struct
    {
        const char* name;
        TagEntries entries;
        QByteArray bytes; // empty: only the read-back is checked
    } cases[] = {
        { "empty", {}, hex("0000000004000000") },
        { "short", { { 25, 0x01020304 } }, QByteArray() },
        { "just below 2^32", { { 25, 0xFFFFFFFFll } }, QByteArray() },
        { "long", { { 0x800001, (long long)(big) } }, QByteArray() },
        { "mixed", { { 30, 5 }, { 0x800001, (long long)(big + 7) }, { 4, 0 } }, QByteArray() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes;
        const BlockFileStruct::Table table = roundTrip(c.entries, &bytes);
        if (!c.bytes.isEmpty()) {
            EXPECT_EQ(bytes.toHex(), c.bytes.toHex());
        }
        ASSERT_EQ(table.size(), c.entries.size());
        long long offset = 0;
        int entryBytes = 0;
        for (std::size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(table[i].tag, c.entries[i].first);
            EXPECT_EQ(table[i].length, c.entries[i].second);
            EXPECT_EQ(table[i].offset, offset);
            offset += c.entries[i].second;
            entryBytes += (static_cast<unsigned long long>(c.entries[i].second) >> 32) ? 12 : 8;
        }
        // The CRC is zlib's over the entry bytes; the size word counts the CRC word.
        ASSERT_EQ(bytes.size(), entryBytes + 8);
        const unsigned crc
            = entryBytes ? unsigned(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(entryBytes))) : 0u;
        EXPECT_EQ(bytes.mid(entryBytes, 4), QByteArray(reinterpret_cast<const char*>(&crc), 4));
        const unsigned size = unsigned(entryBytes + 4);
        EXPECT_EQ(bytes.right(4), QByteArray(reinterpret_cast<const char*>(&size), 4));
    }
    // The long form is chosen by the length alone: bit 31 of the tag word marks it.
    QByteArray bytes;
    roundTrip({ { 0x800001, (long long)(big) } }, &bytes);
    EXPECT_EQ(bytes.left(12).toHex(),
        QByteArray("01008080"
                   "0000000001000000"));
    roundTrip({ { 25, 0xFFFFFFFFll } }, &bytes);
    EXPECT_EQ(bytes.left(8).toHex(), QByteArray("19000000ffffffff"));
}

TEST(NuvraTagTable, TagBitsAboveTheTagAreDropped)
{
    // Tag word 0x7F000019 (bits 24 to 30 set) with a short length.
    QByteArray entry = hex("190000") + char(0x7F) + hex("05000000");
    const unsigned crc = unsigned(crc32(0, reinterpret_cast<const Bytef*>(entry.constData()), uInt(entry.size())));
    entry += QByteArray(reinterpret_cast<const char*>(&crc), 4) + hex("0c000000");
    MemoryReader in(entry);
    const BlockFileStruct::Table table = in.view().ReadTable();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].tag, 25u);
    EXPECT_EQ(table[0].length, 5);
}

TEST(NuvraTagTable, EveryChangedByteOfEntriesOrCrcIsACrcError)
{
    QByteArray bytes;
    roundTrip({ { 30, 100 }, { 0x800001, 5000 }, { 4, (long long)(1ull << 33) } }, &bytes);
    const int checked = bytes.size() - 4; // the size word is the table's frame, not its content
    for (int i = 0; i < checked; ++i) {
        for (unsigned char bit : { 0x01, 0x80 }) {
            // Bit 31 of a tag word changes the form, and so the walk: the walk then stops at the
            // view's bound or at the CRC.
            QByteArray damaged = bytes;
            damaged[i] = char(damaged[i] ^ bit);
            MemoryReader in(damaged);
            const QString error = errorOf([&] { in.view().ReadTable(); });
            if (error != QStringLiteral("Read beyond of file!")) {
                EXPECT_EQ(error, QStringLiteral("CRC error!")) << "byte " << i << " bit " << int(bit);
            } else {
                EXPECT_TRUE((i % 4) == 3 && bit == 0x80) << "byte " << i;
            }
        }
    }
}

TEST(NuvraView, BoundsOfScalarBufferAndCodecReads)
{
    MemoryReader in(QByteArray("0123456789abcdef"));
    BlockFileStruct outer(in.file.get(), 4, 8); // "456789ab"
    BlockFileStruct view(&outer, 2, 4); // "6789"
    EXPECT_EQ(view.Size(), 4);
    EXPECT_TRUE(view.Seek(0));
    EXPECT_EQ(view.ReadLong(), unsigned('6') | unsigned('7') << 8 | unsigned('8') << 16 | unsigned('9') << 24);
    EXPECT_EQ(view.Position(), 4);
    EXPECT_EQ(errorOf([&] { view.GetChar(); }), QStringLiteral("Read beyond of file!"));
    view.Seek(1);
    EXPECT_EQ(errorOf([&] { view.ReadLong(); }), QStringLiteral("Read beyond of file!"));
    EXPECT_EQ(errorOf([&] { view.ReadDouble(); }), QStringLiteral("Read beyond of file!"));
    // Seeking to the end fails and stays.
    view.Seek(2);
    EXPECT_FALSE(view.Seek(4));
    EXPECT_EQ(view.Position(), 2);
    // Buffer reads stop at the bound, whatever they ask for.
    unsigned char bytes[16] = {};
    view.Seek(1);
    EXPECT_EQ(view.ReadBuffer(bytes, 16), 3);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(bytes), 3), QByteArray("789"));
    view.Seek(0);
    unsigned short words[8] = {};
    EXPECT_EQ(view.ReadBuffer(words, 8), 2);
    unsigned long long pos = 2;
    EXPECT_EQ(view.ReadBuffer(bytes, 10, pos), 2);
    EXPECT_EQ(pos, 4u);
    // The plain codec of a view reads through its bound.
    view.Seek(0);
    EXPECT_EQ(view.ReadDecoded(bytes, 10), 4);
}

TEST(NuvraView, OpeningRules)
{
    MemoryReader in(QByteArray("0123456789"));
    EXPECT_EQ(errorOf([&] { BlockFileStruct(in.file.get(), 2, 0); }), QStringLiteral("Invalid block size!"));
    // A start past the end is pulled back to the last byte.
    BlockFileStruct last(in.file.get(), 1000, 50);
    EXPECT_EQ(last.Size(), 1);
    EXPECT_EQ(last.GetChar(), '9');
    BlockFileStruct cut(in.file.get(), 8, 50);
    EXPECT_EQ(cut.Size(), 2);
    MemoryReader empty(QByteArray {});
    EXPECT_EQ(errorOf([&] { BlockFileStruct(empty.file.get(), 0, 5); }), QStringLiteral("Invalid block size!"));
}

TEST(NuvraStrings, TextsByteStringsAndTextBlocks)
{
    const QString texts[]
        = { QString(), QStringLiteral("Layer 1"), QStringLiteral("Ünïcödé \U0001F600"), QString(5000, QChar(u'x')) };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(20).toStdString());
        MemoryWriter out;
        const long long textBytes = out.file->WriteText(text);
        EXPECT_EQ(textBytes, 2 * (text.size() + 1));
        out.file->WriteBuffer(text.toUtf8().constData());
        const long blockBytes = out.file->WriteTextBlock(text);
        Nuvra::Test::keepSeed(5, out.bytes.right(blockBytes));
        EXPECT_EQ(out.bytes.size(), textBytes + text.toUtf8().size() + 1 + blockBytes);
        // The writer's codec is its own again after the block.
        EXPECT_EQ(out.file->WriteCodecCode(), CodecZipPredictor);
        MemoryReader in(out.bytes);
        BlockFileStruct view = in.view();
        EXPECT_EQ(view.ReadText(), text);
        EXPECT_EQ(view.ReadByteArray(), text.toUtf8());
        EXPECT_EQ(view.ReadTextBlock(), text);
    }
    MemoryReader zero(hex("0000"));
    EXPECT_EQ(zero.view().ReadText(), QString());
    EXPECT_EQ(zero.view().ReadByteArray(), QByteArray());
    // A text or byte string without its terminator ends at the bound.
    MemoryReader open(QByteArray("abc"));
    EXPECT_EQ(errorOf([&] { open.view().ReadByteArray(); }), QStringLiteral("Read beyond of file!"));
    EXPECT_EQ(errorOf([&] { open.view().ReadText(); }), QStringLiteral("Read beyond of file!"));
}

TEST(NuvraStrings, TextBlockCountsAreCheckedBeforeAllocation)
{
    // A count that the few bytes left could never decode to, and one beyond the limit.
    for (const char* bytes : { "ffffff7f789c030000000001", "00000010789c030000000001" }) {
        MemoryReader in(hex(bytes));
        EXPECT_EQ(errorOf([&] { in.view().ReadTextBlock(); }), QStringLiteral("Damaged file!")) << bytes;
    }
    // A block that decodes short gives an empty text.
    MemoryWriter out;
    out.file->WriteTextBlock(QStringLiteral("abc"));
    QByteArray longer = out.bytes;
    longer[0] = 8;
    MemoryReader in(longer);
    EXPECT_EQ(in.view().ReadTextBlock(), QString());
}

TEST(NuvraSignature, FirstEightBytes)
{
    MemoryReader good(QByteArray("Nuvra\r\n", 8) + "\1\0");
    EXPECT_TRUE(good.file->ReadSignature());
    EXPECT_EQ(good.file->Position(), 8);
    MemoryReader bad(QByteArray("Nuvra\n\r", 8) + "\1\0");
    EXPECT_FALSE(bad.file->ReadSignature());
}

} // namespace test_nuvracontainer
