// The effects block of a layer: one record per effect, then the block's table.

#include "formats/nuvra/nuvralayerrecords.h"

#include "formats/fileformaterror.h"

#include "document/effects/baseemboss.h"
#include "document/effects/coloroverlay.h"
#include "document/effects/colorstroke.h"
#include "document/effects/dropshadow.h"
#include "document/effects/innerglow.h"
#include "document/effects/innershadow.h"
#include "document/effects/outerglow.h"
#include "document/effects/satin.h"
#include "document/layercombiner.h"

namespace Nuvra::Document::FileFormat {

namespace Tags = NuvraLayerTags;
using DataStorage::ColorExchange;

namespace {

// The head every record starts with: the disabled flag, the combiner's mode and opacity, and the
// effect's (for the relief kinds the highlight) colour.
long long writeHead(NuvraFileStruct& file, const LayerEffect& effect, const ColorExchange& colour)
{
    // A missing combiner is written as Normal at opacity 1, so a head holds the same fields in
    // every record and the reader needs no marker for its absence.
    const shared_ptr<LayerCombiner> combiner = effect.Combiner();
    // PutChar's result is tested as success and counted as one byte, while the other calls add the
    // counts they return. The sum ends up as part of the record's length in the table.
    long long bytes = file.PutChar(effect.IsDisabled() ? 1 : 0) ? 1 : 0;
    bytes += file.WriteLong(unsigned(combiner ? combiner->Mode() : LayerCombiner::Normal));
    bytes += file.WriteFloat(combiner ? combiner->Opacity() : 1.0f);
    bytes += file.WriteColor(colour);
    return bytes;
}

// Neither names nor a count are stored, so the order of the list is the layout, and the matching
// reader must use the same one. A negative value wraps: -30 goes out as 0xFFFFFFE2, which readInt
// turns back into -30.
long long writeInts(NuvraFileStruct& file, std::initializer_list<int> values)
{
    long long bytes = 0;
    for (int v : values)
        bytes += file.WriteLong(unsigned(v));
    return bytes;
}

// In-memory codes 0, 1, 2 are stored as 1, 2, 3.
unsigned char storedCode(int code)
{
    // A code outside the range is stored as 1, the same as code 0: 2 gives 3, but 7 gives 1. Zero
    // is never stored.
    return code >= 0 && code <= 2 ? static_cast<unsigned char>(code + 1) : 1;
}

int readInt(BlockFileStruct& view)
{
    return int(view.ReadLong());
}

// The head into a new effect; the combiner replaces the default one, keeping its class.
template <class Effect> Effect* readHead(BlockFileStruct& view, Effect* effect, ColorExchange& colour)
{
    // The reads follow the order of writeHead. Any nonzero byte counts as disabled.
    effect->SetDisabled(view.GetChar() != 0);
    // The default combiner is passed as a raw pointer and stays alive through the call, since it
    // is released only by the assignment.
    effect->rwCombiner() = view.ReadLayerCombiner(effect->rwCombiner().get());
    colour = view.ReadColor();
    return effect;
}

// A new effect of the kind: the head, then the integer fields in their stored order. Distances
// beyond what the panels set would drive allocations in the renderers: they are clamped to their
// ranges, in-range values stay exactly.
template <class Effect, class... Fields>
Effect* readKind(BlockFileStruct& view, shared_ptr<LayerEffect>& owner, Fields... fields)
{
    // The owner takes the effect before the first read, so a read that throws does not leak it.
    // The returned raw pointer is for fields only one kind has, and is valid only as long as the
    // owner holds the effect.
    auto* effect = new Effect;
    owner = shared_ptr<LayerEffect>(effect);
    auto& p = effect->rwParams();
    // The fold below runs over the comma operator, so the members are filled from left to right,
    // exactly as the caller lists them.
    readHead(view, effect, p.color);
    ((p.*fields = readInt(view)), ...);
    // This has to follow the reads: a value assigned afterwards is not limited by it.
    effect->RescaleParameters(1.0f);
    return effect;
}

shared_ptr<LayerEffect> ReadEffectColorOverlay(BlockFileStruct& view)
{
    shared_ptr<LayerEffect> owner;
    // Without member pointers the fold is empty: this record ends with its head.
    readKind<ColorOverlay>(view, owner);
    return owner;
}

shared_ptr<LayerEffect> ReadEffectDropShadow(BlockFileStruct& view)
{
    using P = DropShadow::EffectParams;
    shared_ptr<LayerEffect> owner;
    // The members stand in the order WriteLayerEffects lists them for this kind. Swapping two
    // would still compile and silently exchange their values.
    readKind<DropShadow>(view, owner, &P::distance, &P::angle, &P::spread, &P::size);
    return owner;
}

shared_ptr<LayerEffect> ReadEffectInnerShadow(BlockFileStruct& view)
{
    using P = InnerShadow::EffectParams;
    shared_ptr<LayerEffect> owner;
    // Laid out like the drop shadow, with choke in the place of spread.
    readKind<InnerShadow>(view, owner, &P::distance, &P::angle, &P::choke, &P::size);
    return owner;
}

shared_ptr<LayerEffect> ReadEffectOuterGlow(BlockFileStruct& view)
{
    using P = OuterGlow::EffectParams;
    shared_ptr<LayerEffect> owner;
    // The glows store no distance or angle, just three integers after the head.
    readKind<OuterGlow>(view, owner, &P::spread, &P::range, &P::size);
    return owner;
}

shared_ptr<LayerEffect> ReadEffectInnerGlow(BlockFileStruct& view)
{
    using P = InnerGlow::EffectParams;
    shared_ptr<LayerEffect> owner;
    readKind<InnerGlow>(view, owner, &P::choke, &P::range, &P::size);
    return owner;
}

shared_ptr<LayerEffect> ReadEffectSatin(BlockFileStruct& view)
{
    using P = Satin::EffectParams;
    shared_ptr<LayerEffect> owner;
    Satin* effect = readKind<Satin>(view, owner, &P::distance, &P::angle, &P::size);
    // The flag is a single byte behind the integers, so it can be read only once readKind has
    // consumed them.
    effect->rwParams().invert = view.GetChar() != 0;
    return owner;
}

shared_ptr<LayerEffect> ReadEffectColorStroke(BlockFileStruct& view)
{
    using P = ColorStroke::EffectParams;
    shared_ptr<LayerEffect> owner;
    // The spare field must be read too: without it, smooth and border would each take the integer
    // before their own.
    ColorStroke* effect = readKind<ColorStroke>(view, owner, &P::size, &P::spare, &P::smooth, &P::border);
    const unsigned char position = view.GetChar();
    // Only 2 and 3 select another position. Stored 1 and every unknown byte become Inner, so a
    // damaged value still yields a valid position.
    effect->rwParams().position = position == 2 ? ColorStroke::Center
        : position == 3                         ? ColorStroke::Outer
                                                : ColorStroke::Inner;
    return owner;
}

template <class Relief> shared_ptr<LayerEffect> readRelief(BlockFileStruct& view)
{
    auto* effect = new Relief;
    shared_ptr<LayerEffect> owner(effect);
    auto& p = effect->rwParams();
    // The defaults go in before anything is read. Set later, they could overwrite values from the
    // file; set here, they supply the style when its stored byte is unusable.
    effect->SetDefaultStyle(p);
    readHead(view, effect, p.highlightColor);
    p.shadowColor = view.ReadColor();
    // Nine integers follow the two colours, in the order of the list in WriteEffectEmboss.
    p.highlightOpacity = readInt(view);
    p.shadowOpacity = readInt(view);
    p.size = readInt(view);
    p.smooth = readInt(view);
    p.angle = readInt(view);
    p.altitude = readInt(view);
    p.depth = readInt(view);
    p.border = readInt(view);
    p.spare = readInt(view);
    const unsigned char style = view.GetChar();
    // Undoes storedCode: 3 becomes 2. A byte such as 0 or 9 leaves the default style in place.
    if (style >= 1 && style <= 3)
        p.style = style - 1;
    effect->RescaleParameters(1.0f);
    return owner;
}

shared_ptr<LayerEffect> ReadEffectBevel(BlockFileStruct& view)
{
    // The three relief kinds share one layout; only the tag in the table tells which class to
    // create.
    return readRelief<Bevel>(view);
}

shared_ptr<LayerEffect> ReadEffectEmboss(BlockFileStruct& view)
{
    return readRelief<Emboss>(view);
}

shared_ptr<LayerEffect> ReadEffectScarf(BlockFileStruct& view)
{
    return readRelief<Scarf>(view);
}

// The record tag of an effect kind (its EffectType), 0 for none.
unsigned tagOfType(int type)
{
    // The index is the EffectType, so the order must agree with the cases in WriteLayerEffects: 7
    // is the stroke, 8 the bevel, 9 the scarf. Types -1 and 10 both give 0. A new kind needs an
    // entry here, a case there and one in ReadEffect.
    static constexpr unsigned tags[] = { Tags::Emboss, Tags::ColorOverlay, Tags::DropShadow, Tags::InnerShadow,
        Tags::Satin, Tags::OuterGlow, Tags::InnerGlow, Tags::ColorStroke, Tags::Bevel, Tags::Scarf };
    return type >= 0 && type < int(std::size(tags)) ? tags[type] : 0;
}

} // namespace

long long WriteEffectEmboss(NuvraFileStruct& file, const shared_ptr<LayerEffect>& effect)
{
    // The cast gives null for a null effect as well as for another class, and qFatal then ends the
    // program before a byte of the record is written.
    const auto* relief = qobject_cast<const BaseEmboss*>(effect.get());
    if (!relief)
        qFatal("WriteEffectEmboss: the effect is no relief kind");
    const BaseEmboss::EffectParams& p = relief->Params();
    long long bytes = writeHead(file, *relief, p.highlightColor);
    bytes += file.WriteColor(p.shadowColor);
    bytes += writeInts(file,
        { p.highlightOpacity, p.shadowOpacity, p.size, p.smooth, p.angle, p.altitude, p.depth, p.border, p.spare });
    bytes += file.PutChar(storedCode(p.style)) ? 1 : 0;
    return bytes;
}

long long WriteEffectColorStroke(NuvraFileStruct& file, const shared_ptr<LayerEffect>& effect)
{
    const auto* stroke = qobject_cast<const ColorStroke*>(effect.get());
    if (!stroke)
        qFatal("WriteEffectColorStroke: the effect is no Color Stroke");
    const ColorStroke::EffectParams& p = stroke->Params();
    long long bytes = writeHead(file, *stroke, p.color);
    // Same order as the member pointers in ReadEffectColorStroke, spare included.
    bytes += writeInts(file, { p.size, p.spare, p.smooth, p.border });
    bytes += file.PutChar(storedCode(p.position)) ? 1 : 0;
    return bytes;
}

long long WriteLayerEffects(NuvraFileStruct& file, const LayerEffects& effects)
{
    TagEntries entries;
    long long total = 0;
    for (const shared_ptr<LayerEffect>& effect : effects) {
        // Null effects, and below them kinds without a tag, are skipped before anything is
        // written, so no bytes are left that the table does not account for.
        if (!effect)
            continue;
        const int type = effect->EffectType();
        const unsigned tag = tagOfType(type);
        if (!tag)
            continue;
        long long bytes = 0;
        const LayerEffect& e = *effect;
        // The static casts in these cases are unchecked: they rely on EffectType matching the
        // object's real class.
        switch (type) {
        case 0:
        case 8:
        case 9:
            bytes = WriteEffectEmboss(file, effect);
            break;
        case 7:
            bytes = WriteEffectColorStroke(file, effect);
            break;
        case 1:
            bytes = writeHead(file, e, static_cast<const ColorOverlay&>(e).Params().color);
            break;
        case 2: {
            const auto& p = static_cast<const DropShadow&>(e).Params();
            bytes = writeHead(file, e, p.color) + writeInts(file, { p.distance, p.angle, p.spread, p.size });
            break;
        }
        case 3: {
            const auto& p = static_cast<const InnerShadow&>(e).Params();
            bytes = writeHead(file, e, p.color) + writeInts(file, { p.distance, p.angle, p.choke, p.size });
            break;
        }
        case 4: {
            const auto& p = static_cast<const Satin&>(e).Params();
            bytes = writeHead(file, e, p.color) + writeInts(file, { p.distance, p.angle, p.size });
            bytes += file.PutChar(p.invert ? 1 : 0) ? 1 : 0;
            break;
        }
        case 5: {
            const auto& p = static_cast<const OuterGlow&>(e).Params();
            bytes = writeHead(file, e, p.color) + writeInts(file, { p.spread, p.range, p.size });
            break;
        }
        case 6: {
            const auto& p = static_cast<const InnerGlow&>(e).Params();
            bytes = writeHead(file, e, p.color) + writeInts(file, { p.choke, p.range, p.size });
            break;
        }
        default:
            break;
        }
        // The table stores lengths and no offsets, so each count must be exact. With records of 50
        // and 62 bytes, the second is found at 50; a wrong first count would misplace it.
        entries.emplace_back(tag, bytes);
        total += bytes;
    }
    // When no effect was written, no table follows either, and the result 0 says the block is
    // empty.
    if (entries.empty())
        return 0;
    return total + file.WriteTagsTable(entries);
}

shared_ptr<LayerEffect> ReadEffect(BlockFileStruct& view, unsigned tag)
{
    switch (tag) {
    case Tags::ColorOverlay:
        return ReadEffectColorOverlay(view);
    case Tags::ColorStroke:
        return ReadEffectColorStroke(view);
    case Tags::DropShadow:
        return ReadEffectDropShadow(view);
    case Tags::Bevel:
        return ReadEffectBevel(view);
    case Tags::Emboss:
        return ReadEffectEmboss(view);
    case Tags::Scarf:
        return ReadEffectScarf(view);
    case Tags::InnerGlow:
        return ReadEffectInnerGlow(view);
    case Tags::InnerShadow:
        return ReadEffectInnerShadow(view);
    case Tags::OuterGlow:
        return ReadEffectOuterGlow(view);
    case Tags::Satin:
        return ReadEffectSatin(view);
    default:
        // An unknown tag is no error: the null result makes ReadLayerEffects pass over that record
        // and go on with the next.
        return shared_ptr<LayerEffect>();
    }
}

void ReadLayerEffects(BlockFileStruct& view, LayerEffects& effects)
{
    // The table is read first, although it stands last in the block, because it alone tells how
    // the bytes before it divide into records.
    const BlockFileStruct::Table table = view.ReadTable();
    view.Seek(0);
    for (const BlockFileStruct::TableElement& element : table) {
        BlockFileStruct record(view, 0, element);
        shared_ptr<LayerEffect> effect = ReadEffect(record, element.tag);
        // Effects are appended in table order, and what the list already held stays in front.
        if (effect)
            effects.push_back(effect);
    }
}

} // namespace Nuvra::Document::FileFormat
