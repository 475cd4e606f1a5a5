// Colour records, the common layer header and metadata blocks of the native format.

#include "formats/nuvra/blockfilestruct.h"
#include "formats/nuvra/nuvrafilestruct.h"
#include "formats/nuvra/nuvralayerstruct.h"
#include "formats/nuvra/nuvrametadatavalues.h"

#include "formats/nuvra/nuvratestfile.h"

#include "cmm/xform/managercmm.h"
#include "datastorage/color/colorexchange.h"
#include "datastorage/plane/channelset.h"
#include "document/layercombiner.h"
#include "document/layercombinerfilter.h"
#include "document/layers/rasterlayer.h"
#include "document/metadata.h"
#include "document/metadatasection.h"

#include <QtCore/QBuffer>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace test_nuvrarecords {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;
using Nuvra::Test::errorOf;
using Nuvra::Test::MemoryReader;
using Nuvra::Test::MemoryWriter;

// Builds a float colour from components in channel order, alpha last. The constructor gets a bare
// pointer and no count, so the list must have one value for each channel of the set; a shorter one
// would be read past its end.
ColorExchange colourOf(
    const ChannelSet& set, std::initializer_list<float> components, const ColorExchange::ProfilePtr& profile = {})
{
    std::vector<float> pixel(components);
    return ColorExchange(PixelFormat(set, TypeFloat), profile, pixel.data());
}

TEST(NuvraColour, RecordsAndReadBack)
{
    const ChannelSet rgb = ChannelSet::standardChannels(CsRGB, false);
    const ChannelSet rgba = ChannelSet::standardChannels(CsRGB, true);
    // The first byte is the length of the whole record, itself included: 2 bytes for length and
    // space, then 4 for each component. Opaque RGB gives 2 + 3 * 4 = 14 (0e), CMYK with alpha 2 +
    // 5 * 4 = 22 (16). A lone mask value has space 0 and one more byte for the channel, so it
    // takes 3 + 4 = 7.
    const struct
    {
        const char* name;
        ColorExchange colour;
        QByteArray head; // length and colour space (and channel)
        int length;
        int space;
        bool alpha;
    } cases[] = {
        { "opaque RGB", colourOf(rgb, { 0.25f, 0.5f, 1.0f }), QByteArray::fromHex("0e02"), 14, CsRGB, false },
        { "RGB with alpha", colourOf(rgba, { 0.25f, 0.5f, 1.0f, 0.5f }), QByteArray::fromHex("1202"), 18, CsRGB, true },
        { "mask value", colourOf(ChannelSet { ChMask }, { 0.75f }), QByteArray::fromHex("07000e"), 7, CsNone, false },
        { "gray", colourOf(ChannelSet { ChGray }, { 0.5f }), QByteArray::fromHex("0601"), 6, CsGray, false },
        { "CMYK with alpha", colourOf(ChannelSet::standardChannels(CsCMYK, true), { 0.1f, 0.2f, 0.3f, 0.4f, 0.25f }),
            QByteArray::fromHex("1603"), 22, CsCMYK, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryWriter out;
        EXPECT_EQ(out.file->WriteColor(c.colour), c.length);
        Nuvra::Test::keepSeed(1, out.bytes);
        EXPECT_EQ(out.bytes.size(), c.length);
        EXPECT_EQ(out.bytes.left(c.head.size()).toHex(), c.head.toHex());
        MemoryReader in(out.bytes);
        const ColorExchange back = in.view().ReadColor();
        EXPECT_EQ(back.colorSpace(), c.space);
        EXPECT_FALSE(back.profile());
        // Number of colour components without alpha, which is also the index where alpha is found.
        const int n = c.space == CsNone || c.space == CsGray ? 1 : c.space == CsCMYK ? 4 : 3;
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(back.component(i), c.colour.component(i)) << i;
        if (c.space != CsNone) {
            // A record without alpha reads back as opaque: three stored RGB components return a
            // fourth of 1.0. A mask value has no alpha and is checked by its channel instead.
            EXPECT_EQ(back.component(n), c.alpha ? c.colour.component(n) : 1.0f);
        } else {
            EXPECT_EQ(back.channel(), ChMask);
        }
    }
}

TEST(NuvraColour, ProfilesAndIndexedColours)
{
    // A colour read back carries no profile, so the writer must settle what the numbers mean
    // before storing them. The standard profile is implied by the colour space; a colour in
    // another one has to be converted, or its numbers would be taken for standard ones.
    const cManagerCMM_Profile* registry = ManagerCMM_Profile();
    ASSERT_TRUE(registry);
    const ChannelSet rgb = ChannelSet::standardChannels(CsRGB, false);
    // In the standard profile of its space: stored unchanged.
    const ColorExchange standard = colourOf(rgb, { 0.2f, 0.4f, 0.6f }, registry->Get(registry->ProfileName(CsRGB)));
    MemoryWriter a;
    a.file->WriteColor(standard);
    EXPECT_EQ(a.bytes.at(1), char(CsRGB));
    // In another profile: stored as Lab, read back as Lab without profile.
    const ColorExchange other = colourOf(rgb, { 0.2f, 0.4f, 0.6f }, registry->Get(registry->ProfileName(CsGray)));
    MemoryWriter b;
    b.file->WriteColor(other);
    EXPECT_EQ(b.bytes.at(1), char(CsLab));
    MemoryReader inB(b.bytes);
    EXPECT_EQ(inB.view().ReadColor().colorSpace(), CsLab);
    // An indexed colour has no record of its own: what is written must be readable, an RGB colour.
    const float index = 3.0f;
    const ColorExchange indexed(PixelFormat(ChannelSet::standardChannels(CsIndexed, false), TypeFloat), {}, &index);
    ASSERT_EQ(indexed.colorSpace(), CsIndexed);
    MemoryWriter c;
    // The length of an opaque RGB record, 2 + 3 * 4. The index itself would mean nothing to a
    // reader without its palette.
    EXPECT_EQ(c.file->WriteColor(indexed), 14);
    EXPECT_EQ(c.bytes.at(1), char(CsRGB));
    MemoryReader inC(c.bytes);
    EXPECT_EQ(errorOf([&] { inC.view().ReadColor(); }), QString());
}

TEST(NuvraColour, RefusedRecords)
{
    // The first two records are as long as their length byte asks, so it is the code that gets
    // them refused. The third claims 0x28 = 40 bytes in a view of 6, and the fourth 14 in a view
    // of 8. Bad codes and missing bytes give different texts.
    const struct
    {
        const char* bytes;
        const char* error;
    } cases[] = {
        { "0605000000000000", "Damaged file!" }, // colour space 5
        { "07000c00000000", "Damaged file!" }, // a single channel other than 13 to 16
        { "280200000000", "Read beyond of file!" }, // a length past the view
        { "0e02000000000000", "Read beyond of file!" }, // components past the view
    };
    for (const auto& c : cases) {
        MemoryReader in(QByteArray::fromHex(c.bytes));
        EXPECT_EQ(errorOf([&] { in.view().ReadColor(); }), QString::fromLatin1(c.error)) << c.bytes;
    }
}

TEST(NuvraLayerHeader, BytesAndApplication)
{
    // The header takes 51 bytes plus 2 for each UTF-16 unit of the name: "Layer 7" has 7 units, so
    // 51 + 14 = 65. LayerHeaderSize has to agree with what WriteLayerHeader returns.
    const struct
    {
        QString name;
        long long length;
    } names[] = { { QString(), 51 }, { QStringLiteral("Layer 7"), 65 } };
    for (const auto& n : names) {
        SCOPED_TRACE(n.name.toStdString());
        PNuvraLayerStruct record;
        record->id = 7;
        record->name = n.name;
        record->state = 0x2B;
        record->locks = 4;
        record->offset = PointT<int>(-3, 12);
        record->maskOffset = PointT<int>(5, -6);
        record->blendChannels = ChannelSet { ChRed, ChGreen, ChBlue };
        record->mode = 11;
        record->opacity = 0.5f;
        record->blendIfUnder = { 0, 10, 255, 255 };
        record->active = true;
        MemoryWriter out;
        EXPECT_EQ(out.file->WriteLayerHeader(record), n.length);
        Nuvra::Test::keepSeed(4, out.bytes);
        EXPECT_EQ(LayerHeaderSize(n.name.size()), n.length);
        EXPECT_EQ(out.bytes.size(), n.length);
        // This offset moves with the name: 6 for the empty one and 6 + 14 = 20 for "Layer 7". The
        // channel mask lies 24 bytes further, at 30 or 44.
        const qsizetype e = 2 * n.name.size() + 6;
        // The channel set is stored as a 32-bit mask, low byte first: 1c is 4 + 8 + 16, one bit
        // each for red, green and blue.
        EXPECT_EQ(out.bytes.mid(e + 24, 4).toHex(), QByteArray("1c000000"));
        // The last 9 bytes are the two blend ranges and the active flag. The first four, 00 00 ff
        // ff, are the untouched default of blendIfThis, the next four hold 0, 10, 255 and 255 of
        // blendIfUnder, and the final 01 is active.
        EXPECT_EQ(out.bytes.right(9).toHex(),
            QByteArray("00"
                       "00ffff"
                       "000affff"
                       "01"));
        MemoryReader in(out.bytes);
        const PNuvraLayerStruct back = in.view().ReadLayerHeader();
        EXPECT_EQ(back->id, 7u);
        EXPECT_EQ(back->name, n.name);
        EXPECT_EQ(back->state, 0x2Bu);
        EXPECT_EQ(back->locks, 4u);
        EXPECT_EQ(back->offset, record->offset);
        EXPECT_EQ(back->maskOffset, record->maskOffset);
        EXPECT_EQ(back->blendChannels, record->blendChannels);
        EXPECT_EQ(back->mode, 11);
        EXPECT_EQ(back->opacity, 0.5f);
        EXPECT_EQ(back->blendIfThis, record->blendIfThis);
        EXPECT_EQ(back->blendIfUnder, record->blendIfUnder);
        EXPECT_TRUE(back->active);
    }
}

TEST(NuvraLayerHeader, BlendIfOnlyWhenNotFull)
{
    // A range is full at 0, 0, 255, 255, and a filter is made when either range is not. The cases
    // move the first number of one range and the last of the other by one, so a check that looks
    // at one range alone would be noticed.
    const struct
    {
        NuvraLayerStruct::BlendIf self, under;
        bool filter;
    } cases[] = {
        { { 0, 0, 255, 255 }, { 0, 0, 255, 255 }, false },
        { { 1, 0, 255, 255 }, { 0, 0, 255, 255 }, true },
        { { 0, 0, 255, 255 }, { 0, 0, 255, 254 }, true },
    };
    for (const auto& c : cases) {
        PNuvraLayerStruct record;
        record->name = QStringLiteral("a");
        record->mode = 21;
        record->opacity = 1.5f; // clamped
        record->blendIfThis = c.self;
        record->blendIfUnder = c.under;
        RasterLayer layer;
        ApplyLayerHeader(layer, record);
        EXPECT_EQ(layer.Name(), QStringLiteral("a"));
        ASSERT_TRUE(layer.Combiner());
        EXPECT_EQ(int(layer.Combiner()->Mode()), 21);
        EXPECT_EQ(layer.Combiner()->Opacity(), 1.0f);
        EXPECT_EQ(bool(layer.CombinerFilter()), c.filter);
        // Without a filter there is nothing to look into. Index 0 of a range is blackLow and index
        // 3 is whiteHigh.
        if (c.filter) {
            EXPECT_EQ(layer.CombinerFilter()->ThisLayer().blackLow, c.self[0]);
            EXPECT_EQ(layer.CombinerFilter()->UnderLayer().whiteHigh, c.under[3]);
        }
    }
    // An effect's blend settings: the mode and opacity over a copy of the current combiner.
    MemoryWriter out;
    // Blend settings are 8 bytes, the mode as a 4-byte integer and then the opacity as a float,
    // and must be written in the order they are read.
    out.file->WriteLong(31);
    out.file->WriteFloat(0.25f);
    MemoryReader in(out.bytes);
    const shared_ptr<LayerCombiner> current(new LayerCombiner);
    const shared_ptr<LayerCombiner> read = in.view().ReadLayerCombiner(current.get());
    EXPECT_EQ(int(read->Mode()), 31);
    EXPECT_EQ(read->Opacity(), 0.25f);
    // The combiner passed in is a pattern to copy and must stay as it was: 2 is the mode a new
    // LayerCombiner starts with.
    EXPECT_EQ(int(current->Mode()), 2);
}

// One value block as written, and read back into a container.
QByteArray valueBlock(const QVariant& value, NuvraFileStruct** writer = nullptr, MemoryWriter* keep = nullptr)
{
    // A caller that wants to question the writer afterwards, for example for LostValues, passes
    // its own as keep. Otherwise a local one is used and just the bytes survive.
    MemoryWriter local;
    MemoryWriter& out = keep ? *keep : local;
    MetaDataSection::Entry entry;
    entry.name = "v";
    entry.value = value;
    // Writes nothing, not even the name, when the value has no stored form; the returned bytes are
    // then empty.
    out.file->WriteMetaDataValue(entry);
    if (writer)
        *writer = out.file.get();
    return out.bytes;
}

TEST(NuvraMetaData, ValueBlockBytes)
{
    // After the name comes a 16-bit type code, low byte first, and then the value. A list sets the
    // top bit of its element's code and adds a 16-bit count: three ints give 0680, 0300 and three
    // 4-byte numbers. A character takes one byte; byte arrays end with one zero byte and strings,
    // stored as UTF-16, with two. A colour is code 0f00 with a complete colour record behind it,
    // here 0e02 and the floats 1, 0, 0.
    const struct
    {
        const char* name;
        QVariant value;
        const char* bytes; // after the name "v\0"
    } cases[] = {
        { "true", QVariant(true), "010001" },
        { "5", QVariant(5), "060005000000" },
        { "list of three", QVariant(QVariantList { 1, 2, 3 }),
            "06800300"
            "010000000200000003000000" },
        { "unsigned", QVariant(7u), "070007000000" },
        { "char", QVariant(QChar(u'A')), "020041" },
        { "double", QVariant(0.5), "0b00000000000000e03f" },
        { "float", QVariant::fromValue(0.5f), "0a000000003f" },
        { "bytes", QVariant(QByteArray("ab")), "0d00616200" },
        { "string", QVariant(QStringLiteral("ab")), "0e00610062000000" },
        { "empty string", QVariant(QString()), "0e000000" },
        { "colour", QVariant(QColor(255, 0, 0)),
            "0f000e02"
            "0000803f0000000000000000" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(valueBlock(c.value).toHex(), "7600" + QByteArray(c.bytes));
    }
}

TEST(NuvraMetaData, ValuesWithoutStoredFormAreNamedNotDropped)
{
    // A list stores its count in 16 bits, so 65535 elements still fit and 65536 are lost. It has
    // one code for all its elements, so a mixed list has no form. An empty list is lost as well,
    // while an invalid value writes nothing and is not named as lost.
    const struct
    {
        const char* name;
        QVariant value;
        bool lost;
    } cases[] = {
        { "string list", QVariant(QStringList { QStringLiteral("a") }), true },
        { "map", QVariant(QVariantMap { { QStringLiteral("k"), 1 } }), true },
        { "mixed list", QVariant(QVariantList { 1, QStringLiteral("2") }), true },
        { "list of lists", QVariant(QVariantList { QVariantList { 1 } }), true },
        { "long list", QVariant(QVariantList(65536, QVariant(1))), true },
        { "longest list", QVariant(QVariantList(65535, QVariant(1))), false },
        { "empty list", QVariant(QVariantList {}), true },
        { "invalid", QVariant(), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryWriter out;
        const QByteArray bytes = valueBlock(c.value, nullptr, &out);
        // A lost value must leave no bytes at all, or the lengths entered in a table would no
        // longer fit the data.
        EXPECT_EQ(bytes.isEmpty(), c.lost || !c.value.isValid());
        EXPECT_EQ(out.file->LostValues(), c.lost ? QStringList { QStringLiteral("v") } : QStringList {});
    }
}

// A document metadata tree written as a file block and read back.
shared_ptr<MetaData> roundTrip(const shared_ptr<MetaData>& metadata, bool withExif, QStringList* lost = nullptr,
    long* written = nullptr, QByteArray* reference = nullptr)
{
    const QByteArray file = Nuvra::Test::writeFile([&](NuvraFileStruct& f, TagEntries& entries) {
        const long length = f.WriteMetaData(metadata, withExif);
        if (written)
            *written = length;
        // With a length of 0 there is no block, and an entry would point at nothing.
        if (length)
            entries.emplace_back(NuvraFormat::TagMetaData, length);
        if (lost)
            *lost = f.LostValues();
    });
    const Nuvra::Test::FileContents back = Nuvra::Test::readFile(file);
    EXPECT_EQ(back.error, QString());
    if (reference)
        *reference = Nuvra::Test::referenceRead(file);
    return back.metadata;
}

TEST(NuvraMetaData, TreesRoundTrip)
{
    shared_ptr<MetaData> metadata(new MetaData);
    MetaData* m = metadata.ExclusiveData();
    // The sections cover three outcomes: NUVRA and its child are written, EXIF depends on
    // withExif, and TMP and STD are left out whatever the flag says.
    m->rwGetSection("NUVRA").ExclusiveData()->SetValue("Flag", true);
    m->rwGetSection("NUVRA/Sub").ExclusiveData()->SetValue("List", QVariantList { 1, 2, 3 });
    m->rwGetSection("NUVRA/Sub").ExclusiveData()->SetValue("One", QVariantList { 9 });
    m->rwGetSection("NUVRA/Sub").ExclusiveData()->SetValue("Float", QVariant::fromValue(0.25f));
    m->rwGetSection("NUVRA/Sub").ExclusiveData()->SetValue("Text", QStringLiteral("Ünï"));
    m->rwGetSection("NUVRA/Sub").ExclusiveData()->SetValue("Char", QChar(u'A'));
    m->rwGetSection("NUVRA/Sub").ExclusiveData()->SetValue("Colour", QColor(0, 255, 0));
    m->rwGetSection("NUVRA/Sub").ExclusiveData()->SetValue("Names", QStringList { QStringLiteral("a") });
    m->rwGetSection("EXIF").ExclusiveData()->SetValue("Make", QByteArray("cam"));
    m->rwGetSection("TMP").ExclusiveData()->SetValue("x", 1);
    m->rwGetSection("STD").ExclusiveData()->SetValue("y", 1);
    // A channel can be a metadata value too. The fill stops at column 64 of 70, so a row must read
    // back as 64 sevens and 6 zeros, which would show a shifted or cropped plane.
    DataChannelHolder channel(new DataChannel(SizeT<int>(70, 3), TypeU8));
    const unsigned char seven = 7;
    channel->fillRect(RectT<int>(0, 0, 64, 3), &seven);
    m->rwGetSection("NUVRA").ExclusiveData()->SetValue("Mask", QVariant::fromValue(channel));

    for (bool withExif : { false, true }) {
        SCOPED_TRACE(withExif);
        QStringList lost;
        QByteArray reference;
        const shared_ptr<MetaData> back = roundTrip(metadata, withExif, &lost, nullptr, &reference);
        ASSERT_TRUE(back);
        // The independent reader checks the CRC of every table: the top one, the block's, and one
        // per section (NUVRA, NUVRA/Sub and, with the EXIF group, EXIF).
        EXPECT_EQ(reference.count("table "), withExif ? 5 : 4) << reference.toStdString();
        // Lost values are named with their section path, which tells apart equal names in
        // different sections. The list is the same in both passes, so leaving out EXIF, TMP or STD
        // does not count as a loss.
        EXPECT_EQ(lost, QStringList { QStringLiteral("NUVRA/Sub/Names") });
        EXPECT_EQ(back->GetSection("NUVRA")->GetValue("Flag"), QVariant(true));
        const shared_ptr<MetaDataSection>& sub = back->GetSection("NUVRA/Sub");
        ASSERT_TRUE(sub);
        EXPECT_EQ(sub->GetValue("List"), QVariant(QVariantList { 1, 2, 3 }));
        EXPECT_EQ(sub->GetValue("One"), QVariant(9)); // a list of one reads back as a value
        // The type is checked apart from the value, because a double of 0.25 would pass the next
        // line as well.
        EXPECT_EQ(sub->GetValue("Float").metaType().id(), QMetaType::Float);
        EXPECT_EQ(sub->GetValue("Float").toFloat(), 0.25f);
        EXPECT_EQ(sub->GetValue("Text"), QVariant(QStringLiteral("Ünï")));
        EXPECT_EQ(sub->GetValue("Char"), QVariant(65)); // a character reads back as its code
        EXPECT_EQ(sub->GetValue("Colour").value<QColor>(), QColor(0, 255, 0));
        EXPECT_FALSE(back->IsExistSection("TMP"));
        EXPECT_FALSE(back->IsExistSection("STD"));
        EXPECT_EQ(back->IsExistSection("EXIF"), withExif);
        const DataChannelHolder mask = back->GetSection("NUVRA")->GetValue("Mask").value<DataChannelHolder>();
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask->size(), SizeT<int>(70, 3));
        QByteArray bytes(70 * 3, '\0');
        getData(*mask, mask->rect(), bytes.data(), 70);
        EXPECT_EQ(bytes.left(64), QByteArray(64, char(7)));
        EXPECT_EQ(bytes.mid(64, 6), QByteArray(6, char(0)));
    }
    // Only sections that are never written: no block at all.
    shared_ptr<MetaData> scratch(new MetaData);
    scratch.ExclusiveData()->rwGetSection("TMP").ExclusiveData()->SetValue("x", 1);
    // Starts at -1, so the 0 expected below must come from the callback and not from a variable
    // left alone. The file must still read without an error, which roundTrip checks itself.
    long written = -1;
    roundTrip(scratch, true, nullptr, &written);
    EXPECT_EQ(written, 0);
}

TEST(NuvraMetaData, CopyMetaMergesTrees)
{
    // Both trees have NUVRA with a value b, and each has a child the other lacks. The merge must
    // keep the child Keep, add New, and let the source's 2 replace the target's 1 for b.
    MetaDataSection target;
    target.rwGetSection("NUVRA/Keep").ExclusiveData()->SetValue("a", 1);
    target.rwGetSection("NUVRA").ExclusiveData()->SetValue("b", 1);
    MetaData source;
    source.rwGetSection("NUVRA/New").ExclusiveData()->SetValue("c", 3);
    source.rwGetSection("NUVRA").ExclusiveData()->SetValue("b", 2);
    CopyMeta(target, source.Root());
    EXPECT_EQ(target.GetSection("NUVRA/Keep")->GetValue("a"), QVariant(1));
    EXPECT_EQ(target.GetSection("NUVRA/New")->GetValue("c"), QVariant(3));
    EXPECT_EQ(target.GetSection("NUVRA")->GetValue("b"), QVariant(2));
}

// Builds the block by hand from the inside out: the values, then a section with its table, then
// the tree with a table of its own. An outer length includes the inner table, so it is known once
// the inner level is complete.
TEST(NuvraMetaData, BadValueCodesAreSkipped)
{
    // A value of code 17 beside a good one: the good one is read.
    Nuvra::Test::MemoryWriter out;
    NuvraFileStruct& f = *out.file;
    // Code 6 is an int, as in ValueBlockBytes. The two values have the same shape and differ in
    // name and code, so the code alone can be the reason for the skip.
    long good = long(f.WriteBuffer("a")) + f.WriteWord(6) + f.WriteLong(5);
    long bad = long(f.WriteBuffer("b")) + f.WriteWord(17) + f.WriteLong(5);
    long section = long(f.WriteBuffer("S"));
    (void)section;
    // Rebuild in order: section name, two values, the table.
    Nuvra::Test::MemoryWriter block;
    NuvraFileStruct& b = *block.file;
    long sectionBytes = long(b.WriteBuffer("S"));
    // Copies the first good + bad bytes of the draft, which are exactly the two values.
    b.WriteBuffer(reinterpret_cast<const unsigned char*>(out.bytes.constData()), good + bad);
    sectionBytes += good + bad
        + long(b.WriteTagsTable({ { NuvraFormat::TagMetaDataValue, good }, { NuvraFormat::TagMetaDataValue, bad } }));
    Nuvra::Test::MemoryWriter meta;
    long metaBytes = long(meta.file->WriteBuffer("/"));
    meta.file->WriteBuffer(reinterpret_cast<const unsigned char*>(block.bytes.constData()), sectionBytes);
    metaBytes += sectionBytes + long(meta.file->WriteTagsTable({ { NuvraFormat::TagMetaDataSection, sectionBytes } }));
    Nuvra::Test::keepSeed(2, meta.bytes);
    MemoryReader in(meta.bytes);
    BlockFileStruct view = in.view();
    TilesDump dump(view);
    shared_ptr<MetaData> metadata;
    // One bad value does not fail the read: the call succeeds and keeps the rest. The table gives
    // the value's length, which is enough to step over it.
    EXPECT_TRUE(view.ReadMetaData(dump, metadata));
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->GetSection("S")->GetValue("a"), QVariant(5));
    EXPECT_FALSE(metadata->GetSection("S")->IsExistValue("b"));
    (void)metaBytes;
}

TEST(NuvraThumbnail, WrittenPlaneAndSizes)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    PixelPlane flat(ChannelSet::standardChannels(CsRGB, false), TypeU16, SizeT<int>(300, 200));
    const QByteArray file = Nuvra::Test::writeFile([&](NuvraFileStruct& f, TagEntries& entries) {
        entries.emplace_back(NuvraFormat::TagFlatImage, f.WritePixelPlane(flat));
        // Set after the flat image is written, so it applies to the thumbnail alone. The lossy
        // codec is why the colours below are compared with a margin of 3.
        f.SetWriteCodec(CodecLossy);
        entries.emplace_back(NuvraFormat::TagThumbnail, f.WriteThumbnail(image));
    });
    MemoryReader in(file);
    BlockFileStruct top(in.file.get(), 10, qulonglong(file.size() - 10));
    const std::list<SizeT<int>> sizes = top.GetSizesOfImages();
    EXPECT_EQ(sizes, (std::list<SizeT<int>> { SizeT<int>(300, 200), SizeT<int>(40, 30) }));
    // This view starts 2 bytes before top, at 8, so the 2 given to the thumbnail's view leads back
    // to byte 10, where the offsets of the table count from. Changing one start without the other
    // shifts the block.
    BlockFileStruct tiles(in.file.get(), 8, qulonglong(file.size() - 8));
    const BlockFileStruct::Table table = tiles.ReadTable();
    TilesDump dump(tiles);
    // ReadThumbnail is handed the dump, so its tile index is filled from the table first.
    dump.IndexTiles(table);
    BlockFileStruct thumb(tiles, 2, *BlockFileStruct::FindFirst(table, NuvraFormat::TagThumbnail));
    QImage back;
    thumb.ReadThumbnail(dump, back, 256);
    ASSERT_EQ(back.size(), QSize(40, 30));
    const QColor centre = back.pixelColor(20, 15);
    EXPECT_NEAR(centre.red(), 10, 3);
    EXPECT_NEAR(centre.green(), 200, 3);
    EXPECT_NEAR(centre.blue(), 30, 3);
}

TEST(NuvraThumbnail, OlderJpegThumbnails)
{
    // Older files carry the preview as a JPEG stream; its size is reported after the flat image's.
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 90));
    QByteArray jpeg;
    QBuffer sink(&jpeg);
    sink.open(QIODevice::WriteOnly);
    // Without a JPEG stream there is nothing to store, so the test stops here if Qt cannot write
    // one.
    ASSERT_TRUE(image.save(&sink, "JPEG", 95));
    PixelPlane flat(ChannelSet { ChGray }, TypeU8, SizeT<int>(500, 400));
    const QByteArray file = Nuvra::Test::writeFile([&](NuvraFileStruct& f, TagEntries& entries) {
        entries.emplace_back(NuvraFormat::TagFlatImage, f.WritePixelPlane(flat));
        f.WriteBuffer(reinterpret_cast<const unsigned char*>(jpeg.constData()), jpeg.size());
        entries.emplace_back(NuvraFormat::TagJpegThumbnail, jpeg.size());
    });
    MemoryReader in(file);
    BlockFileStruct top(in.file.get(), 10, qulonglong(file.size() - 10));
    EXPECT_EQ(top.GetSizesOfImages(), (std::list<SizeT<int>> { SizeT<int>(500, 400), SizeT<int>(48, 32) }));
    const BlockFileStruct::Table table = top.ReadTable();
    // The view top starts at byte 10 itself, so the added offset is 0 here, unlike the 2 in
    // WrittenPlaneAndSizes.
    BlockFileStruct block(top, 0, *BlockFileStruct::FindFirst(table, NuvraFormat::TagJpegThumbnail));
    QImage back;
    block.ReadThumbnailJpeg(back, 256);
    ASSERT_EQ(back.size(), QSize(48, 32));
    // JPEG loses a little even at quality 95, hence the margin of 6.
    EXPECT_NEAR(back.pixelColor(24, 16).red(), 200, 6);
    EXPECT_NEAR(back.pixelColor(24, 16).blue(), 90, 6);
    // A cut stream is damage, not a partial picture read past the block.
    QByteArray cut = file;
    // Shortens a copy of the table entry to 20 bytes. The rest of the stream still follows in the
    // file, so the read has to stop at the entry's limit and fail there.
    BlockFileStruct::TableElement shorter = *BlockFileStruct::FindFirst(table, NuvraFormat::TagJpegThumbnail);
    shorter.length = 20;
    BlockFileStruct head(top, 0, shorter);
    EXPECT_FALSE(errorOf([&] { head.ReadThumbnailJpeg(back, 256); }).isEmpty());
}

} // namespace test_nuvrarecords
