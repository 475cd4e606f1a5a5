// The effects block of a native layer block: record layouts, codes, fallbacks and refusals.

#include "formats/nuvra/nuvralayerrecords.h"

#include "formats/nuvra/nuvralayerfile.h"
#include "formats/nuvra/nuvratestfile.h"

#include "datastorage/color/colorexchange.h"
#include "document/effects/baseemboss.h"
#include "document/effects/coloroverlay.h"
#include "document/effects/colorstroke.h"
#include "document/effects/dropshadow.h"
#include "document/effects/innerglow.h"
#include "document/effects/innershadow.h"
#include "document/effects/outerglow.h"
#include "document/effects/satin.h"
#include "document/layercombiner.h"
#include "document/layers/rasterlayer.h"

#include <QtGui/QColor>

#include <gtest/gtest.h>

namespace test_nuvraeffects {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;
using Nuvra::Test::errorOf;
using Nuvra::Test::MemoryReader;
using Nuvra::Test::MemoryWriter;

// Gives the tests a writable pointer to the concrete effect behind a base pointer. The cast is
// static and unchecked, so Effect must fit the class the object was created with; a wrong one
// compiles and then reaches into the wrong parameters.
template <class Effect> Effect* rw(shared_ptr<LayerEffect>& e)
{
    return static_cast<Effect*>(e.ExclusiveData());
}

// Sets the mode and opacity that a record stores ahead of the effect's own parameters. Write
// access is asked for twice, for the effect and for the combiner it holds, since both sit behind
// shared pointers.
void setCombiner(shared_ptr<LayerEffect>& e, LayerCombiner::eMode mode, float opacity)
{
    LayerCombiner* c = e.ExclusiveData()->rwCombiner().ExclusiveData();
    c->SetMode(mode);
    c->SetOpacityCoeff(opacity);
}

// One effect of each kind with parameters away from the defaults, the Satin switched off.
LayerEffects allTen()
{
    // The order matters to EveryKindReadsBackEqual, which looks up the stroke at index 6 and the
    // emboss at index 7; a new kind belongs at the end.
    LayerEffects effects;
    {
        shared_ptr<LayerEffect> e(new ColorOverlay);
        rw<ColorOverlay>(e)->rwParams().color = ColorExchange(QColor(10, 200, 30));
        setCombiner(e, LayerCombiner::eMode(5), 0.75f);
        effects.push_back(e);
    }
    {
        shared_ptr<LayerEffect> e(new DropShadow);
        auto& p = rw<DropShadow>(e)->rwParams();
        p.distance = 12;
        p.angle = 120;
        p.spread = 30;
        p.size = 17;
        p.color = ColorExchange(QColor(0, 0, 90));
        effects.push_back(e);
    }
    {
        shared_ptr<LayerEffect> e(new InnerShadow);
        auto& p = rw<InnerShadow>(e)->rwParams();
        p.distance = 3;
        p.angle = -30;
        p.choke = 40;
        p.size = 8;
        effects.push_back(e);
    }
    {
        shared_ptr<LayerEffect> e(new OuterGlow);
        auto& p = rw<OuterGlow>(e)->rwParams();
        p.spread = 20;
        p.range = 70;
        p.size = 25;
        effects.push_back(e);
    }
    {
        shared_ptr<LayerEffect> e(new InnerGlow);
        auto& p = rw<InnerGlow>(e)->rwParams();
        p.choke = 10;
        p.range = 60;
        p.size = 4;
        effects.push_back(e);
    }
    {
        shared_ptr<LayerEffect> e(new Satin);
        auto& p = rw<Satin>(e)->rwParams();
        p.distance = 9;
        p.angle = 200;
        p.size = 14;
        p.invert = true;
        e.ExclusiveData()->SetDisabled(true);
        effects.push_back(e);
    }
    {
        shared_ptr<LayerEffect> e(new ColorStroke);
        auto& p = rw<ColorStroke>(e)->rwParams();
        p.size = 6;
        p.spare = 77;
        p.smooth = 3;
        p.border = 40;
        p.position = ColorStroke::Outer;
        setCombiner(e, LayerCombiner::eMode(9), 0.5f);
        effects.push_back(e);
    }
    {
        shared_ptr<LayerEffect> e(new Emboss);
        auto& p = rw<Emboss>(e)->rwParams();
        p.highlightColor = ColorExchange(QColor(250, 250, 200));
        p.shadowColor = ColorExchange(QColor(20, 0, 40));
        p.highlightOpacity = 80;
        p.shadowOpacity = 60;
        p.size = 11;
        p.smooth = 2;
        p.angle = 135;
        p.altitude = 30;
        p.depth = 120;
        p.border = 20;
        p.spare = 9;
        p.style = BaseEmboss::StyleScarf;
        effects.push_back(e);
    }
    effects.push_back(shared_ptr<LayerEffect>(new Bevel));
    effects.push_back(shared_ptr<LayerEffect>(new Scarf));
    return effects;
}

// Writes the records back to back, then the table with the tag and length of each. The returned
// count has to match the bytes that reached the buffer, because table entries are built from such
// returned lengths.
QByteArray block(const LayerEffects& effects)
{
    MemoryWriter out;
    const long long n = WriteLayerEffects(*out.file, effects);
    EXPECT_EQ(n, out.bytes.size());
    Nuvra::Test::keepSeed(6, out.bytes);
    return out.bytes;
}

// Reads a block through a view over the whole buffer. The effects are returned after the reader
// has gone, and a refusal leaves as an exception, which the damage tests catch with errorOf.
LayerEffects readBlock(const QByteArray& bytes)
{
    MemoryReader in(bytes);
    BlockFileStruct view = in.view();
    LayerEffects effects;
    ReadLayerEffects(view, effects);
    return effects;
}

BlockFileStruct::Table tableOf(const QByteArray& bytes)
{
    MemoryReader in(bytes);
    return in.view().ReadTable();
}

// Records written one by one under tags of our choosing, then their table.
QByteArray blockOf(const std::vector<std::pair<unsigned, QByteArray>>& records)
{
    MemoryWriter out;
    TagEntries entries;
    // Tag and bytes are taken as given, which lets a test put one kind's record under another tag
    // or shorten it. Entries must follow the order of writing: they carry a length but no offset,
    // so a record's offset is the sum of the lengths before it.
    for (const auto& [tag, bytes] : records) {
        out.file->WriteBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
        entries.emplace_back(tag, bytes.size());
    }
    out.file->WriteTagsTable(entries);
    Nuvra::Test::keepSeed(6, out.bytes);
    return out.bytes;
}

// Cuts the record out of a block with a single effect. It starts at offset 0, so the length from
// the table is enough to drop the table behind it.
QByteArray recordOf(const shared_ptr<LayerEffect>& effect)
{
    const QByteArray bytes = block({ effect });
    return bytes.left(qsizetype(tableOf(bytes).front().length));
}

TEST(NuvraEffects, EveryKindReadsBackEqual)
{
    const LayerEffects effects = allTen();
    const LayerEffects back = readBlock(block(effects));
    ASSERT_EQ(back.size(), effects.size());
    for (std::size_t i = 0; i < effects.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i]->EffectType(), effects[i]->EffectType());
        EXPECT_EQ(back[i]->IsDisabled(), effects[i]->IsDisabled());
        // Asked in both directions, so a comparison that looks at one side's class or fields alone
        // cannot hide a difference.
        EXPECT_TRUE(back[i]->IsEqualParameters(effects[i].get()));
        EXPECT_TRUE(effects[i]->IsEqualParameters(back[i].get()));
    }
    // The stroke keeps its own combiner class.
    EXPECT_TRUE(dynamic_cast<const ColorStroke::StrokeCombiner*>(back[6]->Combiner().get()));
    EXPECT_EQ(back[6]->Combiner()->Mode(), LayerCombiner::eMode(9));
    // A scarf style on an Emboss object: the style comes from the record and does not follow from
    // the class.
    EXPECT_EQ(static_cast<const BaseEmboss&>(*back[7]).Params().style, BaseEmboss::StyleScarf);
}

TEST(NuvraEffects, RecordSizesAndTable)
{
    const ColorExchange opaque(QColor(10, 20, 30));
    shared_ptr<LayerEffect> overlay(new ColorOverlay);
    rw<ColorOverlay>(overlay)->rwParams().color = opaque;
    shared_ptr<LayerEffect> shadow(new DropShadow);
    rw<DropShadow>(shadow)->rwParams().color = opaque;
    shared_ptr<LayerEffect> bevel(new Bevel);
    const struct
    {
        const char* name;
        LayerEffects effects;
        // Expected tag and length of the table entries, in the order written. An overlay has 9
        // bytes ahead of its colour and 14 of colour, 23 in all; a drop shadow adds four 4-byte
        // numbers, which makes 39.
        std::vector<std::pair<unsigned, long long>> entries;
    } cases[] = {
        { "overlay", { overlay }, { { 14, 23 } } },
        { "shadow, then overlay", { shadow, overlay }, { { 16, 39 }, { 14, 23 } } },
        { "relief", { bevel }, { { 17, 74 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = block(c.effects);
        const BlockFileStruct::Table table = tableOf(bytes);
        ASSERT_EQ(table.size(), c.entries.size());
        // Records lie without gaps: in the second case the shadow is at 0 and the overlay at 39.
        long long offset = 0;
        for (std::size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(table[i].tag, c.entries[i].first);
            EXPECT_EQ(table[i].length, c.entries[i].second);
            EXPECT_EQ(table[i].offset, offset);
            offset += table[i].length;
        }
        const LayerEffects back = readBlock(bytes);
        ASSERT_EQ(back.size(), c.effects.size());
        for (std::size_t i = 0; i < back.size(); ++i)
            EXPECT_TRUE(back[i]->IsEqualParameters(c.effects[i].get()));
    }
    // No effects, no block.
    MemoryWriter out;
    // An empty list writes not even an empty table, and the returned 0 is how a caller can tell.
    EXPECT_EQ(WriteLayerEffects(*out.file, {}), 0);
    EXPECT_TRUE(out.bytes.isEmpty());
}

TEST(NuvraEffects, CodesAndFallbacks)
{
    // One relief record serves for the bevel and scarf tags alike, since both are read with the
    // same layout. Its last byte, index 73 of 74, is the style.
    const QByteArray relief = recordOf(shared_ptr<LayerEffect>(new Emboss));
    ASSERT_EQ(relief.size(), 74);
    QByteArray styleZero = relief;
    styleZero[73] = 0;
    QByteArray styleTwo = relief;
    styleTwo[73] = 2;

    const QByteArray strokeRecord = recordOf(shared_ptr<LayerEffect>(new ColorStroke));
    // The position is the last byte of a stroke record, so it is addressed from the end, whatever
    // the length of the parts before it.
    auto strokeWith = [&](char position) {
        QByteArray r = strokeRecord;
        r[r.size() - 1] = position;
        return r;
    };
    QByteArray overOpaque = recordOf(shared_ptr<LayerEffect>(new ColorOverlay));
    const float tooOpaque = 1.5f;
    std::memcpy(overOpaque.data() + 5, &tooOpaque, 4);
    QByteArray unknownMode = overOpaque;
    // Low byte of the mode, which lies just before the opacity at byte 5: C8 00 00 00 reads as
    // 200. The copy keeps the opacity of 1.5.
    unknownMode[1] = char(200);

    // What a record must turn into. The value -1 switches a check off, so a style or position
    // expected here must not be negative.
    struct Expect
    {
        int type;
        int style; // emboss family; -1 otherwise
        int position; // stroke; -1 otherwise
    };
    // The tag decides the effect's type and the style byte its style: 0 falls back to the style of
    // the tag's kind, while 2 gives the emboss style even to a scarf, whose type stays 9. A stroke
    // position of 0 or 4 falls back to Inner, and 3 is Outer.
    const struct
    {
        const char* name;
        unsigned tag;
        QByteArray record;
        Expect expect;
    } cases[] = {
        { "style 0 under the bevel tag", 17, styleZero, { 8, BaseEmboss::StyleBevel, -1 } },
        { "style 0 under the scarf tag", 19, styleZero, { 9, BaseEmboss::StyleScarf, -1 } },
        { "style 2 under the scarf tag", 19, styleTwo, { 9, BaseEmboss::StyleEmboss, -1 } },
        { "stroke position 0", 15, strokeWith(0), { 7, -1, ColorStroke::Inner } },
        { "stroke position 4", 15, strokeWith(4), { 7, -1, ColorStroke::Inner } },
        { "stroke position 3", 15, strokeWith(3), { 7, -1, ColorStroke::Outer } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LayerEffects back = readBlock(blockOf({ { c.tag, c.record } }));
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0]->EffectType(), c.expect.type);
        if (c.expect.style >= 0) {
            EXPECT_EQ(static_cast<const BaseEmboss&>(*back[0]).Params().style, c.expect.style);
        }
        if (c.expect.position >= 0) {
            EXPECT_EQ(static_cast<const ColorStroke&>(*back[0]).Params().position, c.expect.position);
        }
    }

    // Opacity clamped; a mode the combiner does not know is kept.
    const LayerEffects over = readBlock(blockOf({ { 14, overOpaque }, { 14, unknownMode } }));
    ASSERT_EQ(over.size(), 2u);
    EXPECT_EQ(over[0]->Combiner()->Opacity(), 1.0f);
    EXPECT_EQ(int(over[1]->Combiner()->Mode()), 200);

    // Tag 23 and other tags of no kind are skipped; the known records around them are read.
    const QByteArray shadow = recordOf(shared_ptr<LayerEffect>(new DropShadow));
    const LayerEffects mixed
        = readBlock(blockOf({ { 23, shadow }, { 16, shadow }, { 99, QByteArray(5, 'x') }, { 14, overOpaque } }));
    // Four records give two effects. The same shadow bytes are skipped under 23 and read under 16,
    // so the tag and not the content decides.
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_EQ(mixed[0]->EffectType(), 2);
    EXPECT_EQ(mixed[1]->EffectType(), 1);
}

TEST(NuvraEffects, DistancesBeyondTheirRangesAreClamped)
{
    // The colour of this record ends at byte 22, so the numbers start at 23: distance there,
    // spread 8 bytes further and size 12 bytes further.
    QByteArray shadow = recordOf(shared_ptr<LayerEffect>(new DropShadow));
    // The largest positive int, which the reader must bring down to 300. The spread of 55 is in
    // range and shows that the clamp leaves good values alone.
    const unsigned huge = 0x7fffffffu;
    std::memcpy(shadow.data() + 23 + 12, &huge, 4); // size
    std::memcpy(shadow.data() + 23, &huge, 4); // distance
    const unsigned spread = 55;
    std::memcpy(shadow.data() + 23 + 8, &spread, 4);
    const LayerEffects back = readBlock(blockOf({ { 16, shadow } }));
    ASSERT_EQ(back.size(), 1u);
    const auto& p = static_cast<const DropShadow&>(*back[0]).Params();
    EXPECT_EQ(p.size, 300);
    EXPECT_EQ(p.distance, 300);
    EXPECT_EQ(p.spread, 55);
}

TEST(NuvraEffects, DamagedBlocksAreRefused)
{
    const QByteArray overlay = recordOf(shared_ptr<LayerEffect>(new ColorOverlay));
    const QByteArray relief = recordOf(shared_ptr<LayerEffect>(new Bevel));
    QByteArray badSpace = overlay;
    badSpace[10] = 9; // the colour record's space
    QByteArray badCrc = blockOf({ { 14, overlay } });
    // Flips one bit eight bytes before the end, in the table behind the records. The length stays
    // the same, so the CRC is what gives the change away.
    badCrc[badCrc.size() - 8] = char(badCrc[badCrc.size() - 8] ^ 1);
    // The text tells which check refused the block. A 23-byte overlay cut to 20 and a 74-byte
    // relief cut to 73 run out inside the record. In the last case 40 bytes of another record
    // follow the 12 left of the overlay, so the buffer has enough bytes and the refusal must come
    // from the record's own limit.
    const struct
    {
        const char* name;
        QByteArray block;
        const char* error;
    } cases[] = {
        { "overlay cut short", blockOf({ { 14, overlay.left(20) } }), "Read beyond of file!" },
        { "relief without its style", blockOf({ { 17, relief.left(73) } }), "Read beyond of file!" },
        { "colour space 9", blockOf({ { 14, badSpace } }), "Damaged file!" },
        { "empty entry", blockOf({ { 14, QByteArray() } }), "Invalid block size!" },
        { "table damaged", badCrc, "CRC error!" },
        { "size word below its CRC", QByteArray(8, 0), "Damaged file!" },
        { "colour past the record", blockOf({ { 14, overlay.left(12) }, { 24, QByteArray(40, 0) } }),
            "Read beyond of file!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf([&] { readBlock(c.block); }), QString::fromLatin1(c.error));
    }
    // Every cut of a whole block fails with a text.
    const QByteArray whole = block(allTen());
    // Runs from 0 to one byte short of the whole. The table is written last, so a cut takes away
    // at least its final byte.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        const QByteArray cut = whole.left(n);
        const QString error = errorOf([&] {
            // An empty array is not handed to the reader; the test supplies the error itself, so
            // the check below holds for this length too.
            if (cut.isEmpty())
                throw FileFormatError(QStringLiteral("empty"));
            readBlock(cut);
        });
        EXPECT_FALSE(error.isEmpty()) << n;
    }
}

TEST(NuvraEffects, LayerBlocksGiveTheirEffectsToTheLayer)
{
    // Goes through a complete file with the layer helpers, to show that the effects reach the
    // finished layer and not just the parsed record.
    PNuvraLayerStruct record;
    record->tag = NuvraLayerTags::AdjustLayer;
    record->name = QStringLiteral("with effects");
    record->effects = allTen();
    const Nuvra::Test::ReadLayer read = Nuvra::Test::readLayerFile(Nuvra::Test::writeLayerFile(record));
    ASSERT_EQ(read.error, QString());
    ASSERT_TRUE(read.layer());
    const Layer::EffectList& effects = read.layer()->Effects();
    ASSERT_EQ(effects.size(), record->effects.size());
    for (std::size_t i = 0; i < effects.size(); ++i)
        EXPECT_TRUE(effects[i]->IsEqualParameters(record->effects[i].get())) << i;
}

} // namespace test_nuvraeffects
