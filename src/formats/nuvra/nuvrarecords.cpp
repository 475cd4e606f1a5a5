// Colour records, the common layer header and an effect's blend settings.

#include "formats/nuvra/blockfilestruct.h"
#include "formats/nuvra/nuvrafilestruct.h"
#include "formats/nuvra/nuvralayerstruct.h"

#include "formats/fileformaterror.h"

#include "cmm/xform/managercmm.h"
#include "datastorage/color/colorexchange.h"
#include "document/layercombiner.h"
#include "document/layercombinerfilter.h"
#include "document/layers/layer.h"

namespace Nuvra::Document::FileFormat {

using namespace NuvraFormat;
using DataStorage::ColorExchange;

namespace {

// Counts the colour components without alpha, which makes the result the index of the alpha
// component as well. WriteColor and ReadColor both rely on that.
int componentCount(DataStorage::ColorSpace space)
{
    switch (space) {
    case DataStorage::CsRGB:
    case DataStorage::CsLab:
        return 3;
    case DataStorage::CsCMYK:
        return 4;
    default:
        return 1;
    }
}

bool standardProfileOf(const ColorExchange& colour)
{
    // Without a registry no profile counts as standard, so storedColour then converts every colour
    // that has a profile, indexed ones aside, to Lab.
    const DataStorage::cManagerCMM_Profile* registry = DataStorage::ManagerCMM_Profile();
    return registry && colour.profile() == registry->Get(registry->ProfileName(colour.colorSpace()));
}

// The colour as it is stored: unchanged in its space's standard profile or without one, otherwise
// in Lab. An indexed colour has no stored form of its own and is stored as its RGB value.
ColorExchange storedColour(const ColorExchange& colour)
{
    const DataStorage::ColorSpace space = colour.colorSpace();
    if (space == DataStorage::CsIndexed) {
        ColorExchange rgb;
        colour.ConvertTo(rgb);
        return rgb;
    }
    if (space == DataStorage::CsNone || !colour.profile() || standardProfileOf(colour))
        return colour;
    // The record has no place for a profile and ReadColor returns colours without one. Component
    // values tied to some other profile would lose their meaning, so they are converted to Lab,
    // with alpha kept as a float channel.
    ColorExchange lab(DataStorage::PixelFormat(
                          DataStorage::ChannelSet::standardChannels(DataStorage::CsLab, true), DataStorage::TypeFloat),
        ColorExchange::ProfilePtr(), nullptr);
    colour.ConvertTo(lab);
    return lab;
}

DataStorage::PixelFormat floatFormat(const DataStorage::ChannelSet& set)
{
    return DataStorage::PixelFormat(set, DataStorage::TypeFloat);
}

} // namespace

long long NuvraFileStruct::WriteColor(const ColorExchange& colour)
{
    const long long start = Position();
    // This byte holds the place of the length, which is known only at the end and is filled in by
    // seeking back.
    PutChar(0);
    const ColorExchange stored = storedColour(colour);
    const DataStorage::ColorSpace space = stored.colorSpace();
    PutChar(static_cast<unsigned char>(space));
    if (space >= DataStorage::CsGray && space <= DataStorage::CsLab) {
        const int n = componentCount(space);
        // The components are followed by alpha only when it is not 1. An opaque RGB colour takes 1
        // + 1 + 3 * 4 = 14 bytes and a translucent one 18, and this difference is the reader's
        // only sign that alpha is there.
        for (int i = 0; i < n; ++i)
            WriteFloat(stored.component(i));
        const float alpha = stored.component(n);
        // Written as a negated equality so that a NaN alpha is stored too, not taken for opaque.
        if (!(alpha == 1.0f))
            WriteFloat(alpha);
    } else {
        // A colour without a colour space is a single channel: its channel code and one value.
        PutChar(static_cast<unsigned char>(stored.channel()));
        WriteFloat(stored.component(0));
    }
    // The length includes its own byte. The longest form, CMYK with alpha, is 2 + 5 * 4 = 22, so
    // one byte is enough. The position must return to the end, or the next record would overwrite
    // this one.
    const long long end = Position();
    if (!Seek(static_cast<unsigned long long>(start)))
        throw FileFormatError::translated(SeekErrorText);
    PutChar(static_cast<unsigned char>((end - start) & 0xFF));
    if (!Seek(static_cast<unsigned long long>(end)))
        throw FileFormatError::translated(SeekErrorText);
    return end - start;
}

ColorExchange BlockFileStruct::ReadColor()
{
    // The length is measured from this position, before the length byte itself, exactly as
    // WriteColor counts it.
    const long long p = Position();
    const unsigned length = GetChar();
    if (static_cast<unsigned long long>(p) + length > m_size)
        throw FileFormatError::translated(ReadBeyondText);
    const unsigned space = GetChar();
    if (space > DataStorage::CsLab)
        throw FileFormatError::translated(DamagedFileText);
    if (space == DataStorage::CsNone) {
        const unsigned channel = GetChar();
        // The channel code is checked before it is cast to the enumeration and used to build the
        // format.
        if (channel < DataStorage::ChAlpha || channel > DataStorage::ChExtra)
            throw FileFormatError::translated(DamagedFileText);
        float value = ReadFloat();
        DataStorage::PixelFormat format;
        format.addChannel(DataStorage::Channel(channel), DataStorage::TypeFloat);
        return ColorExchange(format, ColorExchange::ProfilePtr(), &value);
    }
    float components[ColorExchange::ComponentCount] = {};
    const int n = componentCount(DataStorage::ColorSpace(space));
    for (int i = 0; i < n; ++i)
        components[i] = ReadFloat();
    // After the three components of an RGB colour 14 bytes have been consumed. A stored length of
    // 14 means opaque, and 18 means that one more float follows.
    const bool alpha = Position() - p < static_cast<long long>(length);
    if (alpha)
        components[n] = ReadFloat();
    const DataStorage::ChannelSet set
        = DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpace(space), alpha);
    return ColorExchange(floatFormat(set), ColorExchange::ProfilePtr(), components);
}

long long NuvraFileStruct::WriteLayerHeader(const PNuvraLayerStruct& layer)
{
    // The fields have no tags, so their order is the format: ReadLayerHeader must read them in the
    // same sequence, and a field added to one has to be added to the other at the same place.
    long long bytes = WriteLong(layer->id);
    bytes += WriteText(layer->name);
    bytes += WriteLong(layer->state);
    bytes += WriteLong(layer->locks);
    // Offsets can be negative and travel as their unsigned bit pattern: -5 is written as
    // 4294967291, and the cast to int on reading gives -5 again.
    bytes += WriteLong(unsigned(layer->offset.x));
    bytes += WriteLong(unsigned(layer->offset.y));
    bytes += WriteLong(unsigned(layer->maskOffset.x));
    bytes += WriteLong(unsigned(layer->maskOffset.y));
    // One bit per channel code, so channels 0 and 2 give 1 + 4 = 5.
    unsigned mask = 0;
    for (int code = 0; code < DataStorage::ChannelCodeCount; ++code)
        if (layer->blendChannels.hasChannel(code))
            mask |= 1u << code;
    bytes += WriteLong(mask);
    bytes += WriteLong(unsigned(layer->mode));
    bytes += WriteFloat(layer->opacity);
    for (std::uint8_t b : layer->blendIfThis)
        bytes += PutChar(b) ? 1 : 0;
    for (std::uint8_t b : layer->blendIfUnder)
        bytes += PutChar(b) ? 1 : 0;
    bytes += PutChar(layer->active ? 1 : 0) ? 1 : 0;
    return bytes;
}

PNuvraLayerStruct BlockFileStruct::ReadLayerHeader()
{
    PNuvraLayerStruct layer;
    layer->id = ReadLong();
    layer->name = ReadText();
    layer->state = ReadLong();
    layer->locks = ReadLong();
    layer->offset.x = int(ReadLong());
    layer->offset.y = int(ReadLong());
    layer->maskOffset.x = int(ReadLong());
    layer->maskOffset.y = int(ReadLong());
    const unsigned mask = ReadLong();
    // Bits above the last channel code are ignored.
    for (int code = 0; code < DataStorage::ChannelCodeCount; ++code)
        if (mask & (1u << code))
            layer->blendChannels.addChannel(code);
    layer->mode = int(ReadLong());
    layer->opacity = ReadFloat();
    for (std::uint8_t& b : layer->blendIfThis)
        b = GetChar();
    for (std::uint8_t& b : layer->blendIfUnder)
        b = GetChar();
    // Any byte other than zero counts as active, though the writer stores just 0 or 1.
    layer->active = GetChar() != 0;
    return layer;
}

// The compiler guesses that the filter's RefCounted base (16 bytes into it) could be the whole
// object and warns about deleting it there; the destructor is virtual, so the guess never runs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
void ApplyLayerHeader(Layer& layer, const PNuvraLayerStruct& record)
{
    // Copies the shared fields onto a layer of any kind. The record's id and active flag are not
    // used here, so a caller that needs them has to take them from the record itself.
    layer.SetName(record->name);
    layer.SetState(LayerState(record->state));
    layer.SetLayerLocks(LayerLocks(record->locks));
    layer.SetOffset(record->offset);
    layer.SetMaskOffset(record->maskOffset);
    layer.SetBlendChannels(record->blendChannels);
    // The layer gets a new combiner holding the stored mode and opacity, in place of the one it
    // had.
    auto* combiner = new LayerCombiner;
    combiner->SetMode(LayerCombiner::eMode(record->mode));
    combiner->SetOpacityCoeff(record->opacity);
    layer.SetCombiner(shared_ptr<LayerCombiner>(combiner));
    // The four bytes are black low, black high, white low and white high, so this value lets the
    // whole range through. A filter is attached only when one of the two ranges is narrower.
    const NuvraLayerStruct::BlendIf full { 0, 0, 255, 255 };
    if (record->blendIfThis != full || record->blendIfUnder != full) {
        auto range = [](const NuvraLayerStruct::BlendIf& b) {
            LayerCombinerFilter::sParam p;
            p.blackLow = b[0];
            p.blackHigh = b[1];
            p.whiteLow = b[2];
            p.whiteHigh = b[3];
            return p;
        };
        LayerCombinerFilterHolder filter(new LayerCombinerFilter);
        LayerCombinerFilter* own = filter.exclusiveData();
        // Both ranges are set even if only one differs: with { 10, 20, 255, 255 } for this layer
        // and the full range below, the filter still receives the full range for the layer under
        // it.
        own->SetThisLayer(range(record->blendIfThis));
        own->SetUnderLayer(range(record->blendIfUnder));
        layer.SetCombinerFilter(filter);
    }
}
#pragma GCC diagnostic pop

shared_ptr<LayerCombiner> BlockFileStruct::ReadLayerCombiner(const LayerCombiner* current)
{
    shared_ptr<LayerCombiner> combiner(current ? const_cast<LayerCombiner*>(current) : new LayerCombiner);
    LayerCombiner* own = combiner.ExclusiveData();
    // Mode and then opacity, the same order as in the layer header. A null current starts from a
    // new combiner.
    own->SetMode(LayerCombiner::eMode(ReadLong()));
    own->SetOpacityCoeff(ReadFloat());
    return combiner;
}

} // namespace Nuvra::Document::FileFormat
