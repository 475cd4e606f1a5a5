#include "formats/psd/psdfilestruct.h"

#include "base/progressdata.h"
#include "document/layercombiner.h"
#include "formats/fileformaterror.h"
#include "formats/psd/psdshapefill.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

constexpr const char* DamagedText = "Damaged file!";
constexpr unsigned Signature8BIM = FourCC("8BIM");
constexpr unsigned Signature8B64 = FourCC("8B64");
// The most channels a record may list; the format allows 56.
constexpr unsigned MaxRecordChannels = 56;

[[noreturn]] void damaged()
{
    throw FileFormatError::translated(DamagedText);
}

// The largest side of a layer or mask rectangle: that of the format.
long long maxSide(unsigned short version) noexcept
{
    return version == PsdFileStruct::VersionPSB ? 300000 : 30000;
}

// Top, left, bottom, right; inverted, oversized or far-off rectangles are damage.
PsdRect readRect(PsdFileStruct& file)
{
    PsdRect rect;
    rect.top = static_cast<int>(file.ReadLong());
    rect.left = static_cast<int>(file.ReadLong());
    rect.bottom = static_cast<int>(file.ReadLong());
    rect.right = static_cast<int>(file.ReadLong());
    const long long width = static_cast<long long>(rect.right) - rect.left;
    const long long height = static_cast<long long>(rect.bottom) - rect.top;
    if (width < 0 || height < 0 || width > maxSide(file.version) || height > maxSide(file.version))
        damaged();
    for (const int coordinate : { rect.left, rect.top, rect.right, rect.bottom })
        if (coordinate < -PsdFileStruct::MaxLayerCoordinate || coordinate > PsdFileStruct::MaxLayerCoordinate)
            damaged();
    return rect;
}

// Adds a rectangle's pixels to those of the records read before, within the limits.
void countPixels(PsdFileStruct& file, const PsdRect& rect)
{
    const unsigned long long pixels = static_cast<unsigned long long>(static_cast<long long>(rect.right) - rect.left)
        * static_cast<unsigned long long>(static_cast<long long>(rect.bottom) - rect.top);
    if (pixels > PsdFileStruct::MaxLayerPixels || pixels > PsdFileStruct::MaxAllLayerPixels - file.layerPixels)
        throw FileFormatError::translated("Image is too large!");
    file.layerPixels += pixels;
}

void clampHalf(unsigned char* half) noexcept
{
    half[2] = std::min(half[2], half[3]);
    half[1] = std::min(half[1], half[2]);
    half[0] = std::min(half[0], half[1]);
}

bool isAdjustmentKey(unsigned key) noexcept
{
    static constexpr unsigned keys[] = { FourCC("PtFl"), FourCC("blnc"), FourCC("blwh"), FourCC("brit"), FourCC("clrL"),
        FourCC("curv"), FourCC("expA"), FourCC("grdm"), FourCC("hue "), FourCC("hue2"), FourCC("levl"), FourCC("mixr"),
        FourCC("nvrt"), FourCC("phfl"), FourCC("post"), FourCC("selc"), FourCC("thrs"), FourCC("vibA") };
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

bool isShapeSource(unsigned source) noexcept
{
    return source == FourCC("cont") || source == FourCC("shap");
}

// A Pascal name as UTF-8 when it is that, else one byte a character, as other writers store it.
// A name cut at 255 bytes may end inside a character, which is left out. Zero bytes are left out
// too (see withoutZeroUnits).
QString decodeName(QByteArray bytes)
{
    qsizetype end = bytes.size();
    if (end == 255) {
        qsizetype lead = end;
        while (lead > end - 3 && lead > 0 && (static_cast<unsigned char>(bytes[lead - 1]) & 0xC0) == 0x80)
            --lead;
        const unsigned first = lead > 0 ? static_cast<unsigned char>(bytes[lead - 1]) : 0;
        const qsizetype needs = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 0;
        if (needs > end - (lead - 1))
            end = lead - 1;
    }
    QByteArray kept = bytes.left(end);
    kept.replace('\0', QByteArray());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(kept);
    if (!utf8.hasError())
        return text;
    bytes.replace('\0', QByteArray());
    return QString::fromLatin1(bytes);
}

// A name without its zero units. Some writers end a name with one, others put one inside a long
// name; the native format ends its texts at one, so a name that kept it would not come back.
QString withoutZeroUnits(const std::vector<unsigned short>& units)
{
    QString text;
    text.reserve(qsizetype(units.size()));
    for (const unsigned short unit : units)
        if (unit != 0)
            text.append(QChar(unit));
    return text;
}

// The samples a channel block of `length` bytes can hold at most: raw data one a byte, RLE 128
// from two bytes, Deflate about a thousand from one.
bool plausibleChannel(unsigned long long length, unsigned compression, unsigned long long bytes) noexcept
{
    switch (compression) {
    case ePSDRaw:
        return bytes <= length;
    case ePSDRLE:
        return bytes / 64 <= length;
    default:
        return bytes / 1100 <= length;
    }
}

} // namespace

unsigned long long PsdFileStruct::recordLimit()
{
    const long long size = Size();
    const unsigned long long end = size > 0 ? static_cast<unsigned long long>(size) : 0;
    return layerInfoEnd != 0 ? std::min(layerInfoEnd, end) : end;
}

unsigned long long PsdFileStruct::ReadLayerStruct()
{
    const unsigned long long limit = recordLimit();
    const unsigned long long start = static_cast<unsigned long long>(Position());
    const int count = std::abs(static_cast<int>(static_cast<short>(ReadWord())));
    if (count <= 0) {
        // No records, yet bytes other than fill follow: the count is damaged, and the layers
        // that follow would be lost without a word.
        if (holdsData(limit))
            damaged();
        return 2;
    }
    // Every record takes 34 bytes at least.
    if (start + 2 + static_cast<unsigned long long>(count) * 34 > limit)
        damaged();
    const size_t first = layers.size();
    for (int i = 0; i < count; ++i) {
        const size_t before = layers.size();
        readRecord(unsigned(i), limit);
        if (layers.size() != before)
            continue;
        // The list ends at a record without its signature. Those before it are kept when the
        // records after it can be stepped over to where the channel data start; none kept is a
        // damaged section, not a file without layers.
        if (layers.size() == first)
            damaged();
        skipRecordRest(limit);
        for (int j = i + 1; j < count; ++j)
            skipRecord(limit);
        lostRecords += unsigned(count - i);
        declaredRecords += unsigned(count);
        break;
    }
    return static_cast<unsigned long long>(Position()) - start;
}

bool PsdFileStruct::holdsLayerBlock(unsigned long long end)
{
    static const QByteArray keys[] = { "8BIMLr16", "8BIMLr32", "8B64Lr16", "8B64Lr32" };
    constexpr qsizetype KeyBytes = 8;
    QByteArray tail;
    unsigned long long at = static_cast<unsigned long long>(Position());
    while (at < end) {
        const QByteArray chunk = Read(static_cast<long long>(std::min<unsigned long long>(end - at, 1 << 16)));
        if (chunk.isEmpty())
            break;
        at += static_cast<unsigned long long>(chunk.size());
        // The last bytes of the chunk before, so that a key across two chunks is found.
        const QByteArray window = tail + chunk;
        for (const QByteArray& key : keys)
            if (window.contains(key))
                return true;
        tail = window.right(KeyBytes - 1);
    }
    return false;
}

bool PsdFileStruct::holdsData(unsigned long long end)
{
    unsigned long long at = static_cast<unsigned long long>(Position());
    while (at < end) {
        const QByteArray chunk = Read(static_cast<long long>(std::min<unsigned long long>(end - at, 1 << 16)));
        if (chunk.isEmpty())
            return false;
        if (chunk.count('\0') != chunk.size())
            return true;
        at += static_cast<unsigned long long>(chunk.size());
    }
    return false;
}

void PsdFileStruct::skipRecordRest(unsigned long long limit)
{
    // Blend key, opacity, clipping, flags and filler, then the extra data by their length.
    skipWithin(8, limit);
    skipWithin(0, limit - std::min<unsigned long long>(limit, 4));
    skipWithin(ReadLong(), limit);
}

void PsdFileStruct::skipRecord(unsigned long long limit)
{
    skipWithin(16, limit - std::min<unsigned long long>(limit, 2));
    const unsigned channelCount = ReadWord();
    if (channelCount > MaxRecordChannels)
        damaged();
    skipWithin(static_cast<unsigned long long>(channelCount) * (version == VersionPSB ? 10 : 6) + 4, limit);
    skipRecordRest(limit);
}

void PsdFileStruct::skipWithin(unsigned long long bytes, unsigned long long limit)
{
    const unsigned long long at = static_cast<unsigned long long>(Position());
    if (at > limit || bytes > limit - at || !Seek(at + bytes))
        damaged();
}

void PsdFileStruct::readRecord(unsigned index, unsigned long long limit)
{
    PSDLayerStruct record;
    record.layerId = index;
    record.rect = readRect(*this);
    countPixels(*this, record.rect);
    record.offset = QPoint(record.rect.left, record.rect.top);

    const unsigned channelCount = ReadWord();
    if (channelCount > MaxRecordChannels)
        damaged();
    bool background = true;
    for (unsigned c = 0; c < channelCount; ++c) {
        ChannelStruct entry;
        entry.id = static_cast<short>(ReadWord());
        entry.length = version == VersionPSB ? ReadLongLong() : ReadLong();
        if (entry.length > limit)
            damaged();
        entry.channel = PsdChannelCode(entry.id, colorSpace);
        if (entry.channel == ChAlpha)
            background = false;
        record.channels.push_back(entry);
    }
    if (background) {
        record.locks = 5;
        record.name = QCoreApplication::translate("Document", "Background");
    }

    // A record that does not carry the signature ends the list; those before it stay.
    if (ReadLong() != Signature8BIM)
        return;
    readBlendKey(record, ReadLong());
    record.opacity = float(GetChar()) / 255.0F;
    record.clipping = GetChar();
    record.flags = GetChar();
    GetChar();
    if ((record.flags & 0x18) != 0x18)
        record.nameSource = FourCC("layr");
    if (record.flags & 0x01)
        record.locks |= 4;
    if (!(record.flags & 0x02))
        record.state |= 1;

    const unsigned long long extra = ReadLong();
    const unsigned long long extraStart = static_cast<unsigned long long>(Position());
    if (extra > limit || extraStart > limit - extra)
        damaged();
    const unsigned long long extraEnd = extraStart + extra;

    if (extra < 4)
        damaged();
    const unsigned long long maskLength = ReadLong();
    if (maskLength > extraEnd - static_cast<unsigned long long>(Position()))
        damaged();
    if (maskLength != 0) {
        if (maskLength < 18)
            damaged();
        record.maskRect = readRect(*this);
        countPixels(*this, record.maskRect);
        record.maskColor = GetChar();
        record.maskFlags = GetChar();
        if (!(record.maskFlags & 0x01))
            record.state |= 2;
        unsigned long long left = maskLength - 18;
        if ((record.maskFlags & 0x10) && left >= 1) {
            if (readMaskParameters(left))
                ++maskParameterRecords;
        }
        Skip(static_cast<long long>(left));
    }

    if (extraEnd - static_cast<unsigned long long>(Position()) < 4)
        damaged();
    const unsigned long long rangesLength = ReadLong();
    if (rangesLength > extraEnd - static_cast<unsigned long long>(Position()))
        damaged();
    if (rangesLength < 8) {
        Skip(static_cast<long long>(rangesLength));
    } else {
        const QByteArray gray = Read(8);
        if (gray.size() != 8)
            throw FileFormatError::translated(ReadErrorText);
        std::copy(gray.begin(), gray.end(), record.grayRanges.begin());
        clampHalf(record.grayRanges.data());
        clampHalf(record.grayRanges.data() + 4);
        if (rangesLength % 8 != 0) {
            Skip(static_cast<long long>(rangesLength - 8));
        } else {
            const size_t pairs = size_t(rangesLength / 8 - 1);
            if (pairs > record.blendingRanges.size())
                record.blendingRanges.resize(pairs);
            for (size_t k = 0; k < pairs; ++k) {
                unsigned char bytes[8];
                if (ReadBuffer(bytes, 8) != 8)
                    throw FileFormatError::translated(ReadErrorText);
                clampHalf(bytes);
                clampHalf(bytes + 4);
                std::copy(bytes, bytes + 4, record.blendingRanges[k].source.begin());
                std::copy(bytes + 4, bytes + 8, record.blendingRanges[k].destination.begin());
            }
        }
    }

    if (extraEnd <= static_cast<unsigned long long>(Position()))
        damaged();
    const unsigned nameLength = GetChar();
    const unsigned nameField = (nameLength / 4) * 4 + 3;
    if (nameField > extraEnd - static_cast<unsigned long long>(Position()))
        damaged();
    const QByteArray nameBytes = Read(nameField);
    if (nameBytes.size() != qsizetype(nameField))
        throw FileFormatError::translated(ReadErrorText);
    if (!background)
        record.name = decodeName(nameBytes.left(nameLength));

    record.shapes = SharedPtr<ShapesLayerData>(new ShapesLayerData);
    record.shapes.exclusiveData()->params.fillMode = 1;
    const QByteArray ordinal = QByteArray::number(index);
    record.textData->name = ordinal;
    record.solidColor->name = ordinal;
    record.gradient->name = ordinal;
    record.vectorStroke->name = ordinal;

    readRecordBlocks(record, extraEnd);
    Seek(extraEnd);

    ShapesLayerData& holder = *record.shapes.exclusiveData();
    GetSolidColor(holder, record.solidColor);
    GetGradient(holder, record.gradient);
    GetVectorStrokeData(holder, record);
    const bool shape = isShapeSource(record.nameSource);
    if (shape) {
        if (!record.fillEnabled)
            holder.params.fillMode = 0;
        holder.params.penEnabled = record.strokeEnabled;
    }
    const bool paths = !holder.shapes->shapes.empty();
    if (!shape || !paths)
        record.shapes = SharedPtr<ShapesLayerData>();
    // Only a shapes layer keeps paths and draws a fill; any other layer is the record's pixels.
    const bool shapesLayer = readShapeLayers && record.shapes;
    if (record.sectionType != 3 && !shapesLayer) {
        if (paths)
            ++vectorMaskRecords;
        if (record.fillKey != 0 && record.rect.isEmpty())
            ++emptyFillRecords;
    }
    // A vector mask that hides all becomes the layer's mask, unless the layer has a mask of its
    // own; one that is that vector mask rendered (mask flag 0x08) already hides as it does.
    if (record.vectorMaskHidesAll && record.sectionType != 3) {
        const bool ownMask = std::any_of(record.channels.begin(), record.channels.end(),
            [](const ChannelStruct& entry) { return entry.channel == ChMask || entry.channel == ChExtra; });
        if (ownMask) {
            if (!(record.maskFlags & 0x08))
                ++vectorMaskRecords;
            record.vectorMaskHidesAll = false;
        } else {
            // As a record whose mask data hold that mask reads.
            record.state |= 2;
        }
    }
    keepFillOpacity(record);
    countLosses(record);
    layers.push_back(std::move(record));
}

void PsdFileStruct::readBlendKey(PSDLayerStruct& record, unsigned key)
{
    record.blendMode = ReadBlendKey(key);
    BlendModeOfKey(key, record.blendKnown);
}

void PsdFileStruct::keepFillOpacity(PSDLayerStruct& record)
{
    if (record.fillOpacity == 1.0F || record.sectionType == 3)
        return;
    // Without effects the fill scales the layer's pixels as its opacity does, except in the modes
    // where the file's own renderer treats the two apart: there it is said.
    record.opacity *= record.fillOpacity;
    static constexpr int apart[] = { LayerCombiner::ColorBurn, LayerCombiner::ColorDodge, LayerCombiner::LinearDodge,
        LayerCombiner::Difference };
    if (std::find(std::begin(apart), std::end(apart), record.blendMode) != std::end(apart))
        ++fillOpacityRecords;
    record.fillOpacity = 1.0F;
}

void PsdFileStruct::countLosses(const PSDLayerStruct& record)
{
    // A divider only closes its group in the file: nothing of it reaches the document.
    if (record.sectionType == 3)
        return;
    if (record.sectionType == 0 && record.adjustmentKey != 0 && record.adjustmentKey != FourCC("nvrt"))
        ++emptyAdjustments[record.adjustmentKey];
    if (record.clipping != 0)
        ++clippedRecords;
    if (record.effects)
        ++effectRecords;
    if (record.knockout)
        ++knockoutRecords;
    if (!record.blendKnown)
        ++unknownBlendRecords;
    const auto changed = [](const BlendingRanges& ranges) { return !(ranges == BlendingRanges()); };
    const bool channelRanges = std::any_of(record.blendingRanges.begin(), record.blendingRanges.end(), changed);
    if (record.sectionType == 0) {
        if (channelRanges)
            ++channelBlendIfRecords;
        return;
    }
    // Groups keep no Blend If at all.
    static constexpr std::array<unsigned char, 8> defaultGray { 0, 0, 255, 255, 0, 0, 255, 255 };
    if (channelRanges || record.grayRanges != defaultGray)
        ++groupBlendIfRecords;
}

bool PsdFileStruct::readMaskParameters(unsigned long long& left)
{
    // A byte naming the parameters present, then each: the user mask's density (1 byte) and
    // feather (an 8-byte double), the vector mask's the same.
    const unsigned present = GetChar();
    --left;
    bool changed = false;
    for (unsigned bit = 0; bit < 4; ++bit) {
        if (!(present & (1u << bit)))
            continue;
        const bool density = bit % 2 == 0;
        const unsigned long long size = density ? 1 : 8;
        if (left < size)
            return changed;
        left -= size;
        if (density) {
            changed |= GetChar() != 255;
        } else {
            const double feather = ReadDouble();
            changed |= !(feather == 0.0);
        }
    }
    return changed;
}

bool PsdFileStruct::hasLongLength(unsigned key) const noexcept
{
    static constexpr unsigned keys[] = { FourCC("Alph"), FourCC("FEid"), FourCC("FMsk"), FourCC("FXid"), FourCC("LMsk"),
        FourCC("Layr"), FourCC("Lr16"), FourCC("Lr32"), FourCC("Mt16"), FourCC("Mt32"), FourCC("Mtrn"), FourCC("PxSD"),
        FourCC("lnk2") };
    return version == VersionPSB && std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

void PsdFileStruct::readRecordBlocks(PSDLayerStruct& record, unsigned long long end)
{
    while (end - static_cast<unsigned long long>(Position()) >= 12) {
        const unsigned signature = ReadLong();
        if (signature != Signature8BIM && signature != Signature8B64) {
            // Zero fill ends the blocks; anything else is a block this walk cannot step over, and
            // the blocks after it (a group's section, names, masks) would go without a word.
            Skip(-4);
            if (holdsData(end))
                ++unreadBlockRecords;
            return;
        }
        const unsigned key = ReadLong();
        if (hasLongLength(key) && end - static_cast<unsigned long long>(Position()) < 8)
            damaged();
        const unsigned long long length = hasLongLength(key) ? ReadLongLong() : ReadLong();
        const unsigned long long blockStart = static_cast<unsigned long long>(Position());
        if (length > end - blockStart)
            damaged();
        // The keys read below have 4-byte lengths.
        const unsigned blockLength = static_cast<unsigned>(length);
        const auto needs = [&](unsigned long long bytes) {
            if (bytes > length)
                damaged();
        };
        switch (key) {
        case FourCC("luni"): {
            needs(4);
            const unsigned long long units = ReadLong();
            if (units > (length - 4) / 2)
                damaged();
            std::vector<unsigned short> text(static_cast<size_t>(units));
            for (unsigned short& unit : text)
                unit = ReadWord();
            record.name = withoutZeroUnits(text);
            break;
        }
        case FourCC("lnsr"):
            needs(4);
            record.nameSource = ReadLong();
            break;
        case FourCC("lyid"): {
            needs(4);
            const unsigned id = ReadLong();
            if (!selectedLayerIds.empty())
                record.layerId = id;
            break;
        }
        // Deep groups' dividers carry the same block under another key.
        case FourCC("lsct"):
        case FourCC("lsdk"):
            needs(4);
            record.sectionType = ReadLong();
            // The key, where the block holds one; some writers add a sub-type after it.
            if (length >= 12 && ReadLong() == Signature8BIM)
                readBlendKey(record, ReadLong());
            break;
        case FourCC("iOpa"):
            needs(1);
            record.fillOpacity = float(GetChar()) / 255.0F;
            break;
        case FourCC("lspf"): {
            needs(4);
            const unsigned flags = ReadLong();
            if (flags != 0)
                record.locks = (flags & 0x80000000u)
                    ? 16
                    : ((flags & 1) ? 4 : 0) | ((flags & 2) ? 2 : 0) | ((flags & 4) ? 1 : 0);
            break;
        }
        case FourCC("brst"):
            for (unsigned i = 0; i < length / 4; ++i)
                record.restrictedChannels.insert(ReadLong());
            break;
        case FourCC("SoCo"):
            record.fillKey = key;
            ReadSolidColor(record, blockLength);
            break;
        case FourCC("GdFl"):
            record.fillKey = key;
            ReadGradient(record, blockLength);
            break;
        case FourCC("vmsk"):
        case FourCC("vsms"):
            ReadVectorMask(*record.shapes.exclusiveData(), record, blockLength);
            break;
        case FourCC("lrFX"):
        case FourCC("lfx2"):
        case FourCC("lmfx"):
            record.effects = true;
            break;
        case FourCC("knko"):
            needs(1);
            record.knockout = GetChar() != 0;
            break;
        case FourCC("vscg"):
            ReadVectorStrokeContentData(record, blockLength);
            break;
        case FourCC("vstk"):
            ReadVectorStrokeData(record, blockLength);
            break;
        case FourCC("TySh"):
            // Only a load that keeps text layers needs the type data.
            if (readTextLayers)
                ReadLayerTextData(record, blockLength);
            break;
        default:
            if (isAdjustmentKey(key))
                record.adjustmentKey = key;
            break;
        }
        Seek(blockStart + length);
    }
}

unsigned long long PsdFileStruct::ReadLayerData()
{
    const unsigned long long limit = recordLimit();
    const unsigned long long start = static_cast<unsigned long long>(Position());
    unsigned long long sum = 0;
    for (PSDLayerStruct& record : layers) {
        for (ChannelStruct& entry : record.channels) {
            const unsigned long long at = start + sum;
            if (entry.length > limit || at > limit - entry.length)
                damaged();
            Seek(at);
            const bool mask = entry.channel == ChMask || entry.channel == ChExtra;
            const PsdRect& area
                = mask && !(entry.length >= 3 && record.maskRect.isEmpty()) ? record.maskRect : record.rect;
            const SizeT<int> size(std::max(0, area.right - area.left), std::max(0, area.bottom - area.top));
            SharedPtr<DataChannel> data(new DataChannel(size, channelType));
            if (!size.isEmpty()) {
                if (entry.length < 2)
                    damaged();
                const unsigned compression = ReadWord();
                const unsigned long long bytes = static_cast<unsigned long long>(size.width) * unsigned(size.height)
                    * unsigned(data->elementSize());
                if (!plausibleChannel(entry.length - 2, compression, bytes))
                    damaged();
                Seek(at);
                ReadChannel(*data.exclusiveData(), mask ? ChMask : entry.channel);
                if (static_cast<unsigned long long>(Position()) > at + entry.length)
                    damaged();
            }
            entry.data = data;
            sum += entry.length;
        }
    }
    Seek(start + sum);
    return sum;
}

unsigned long long PsdFileStruct::ReadAdditionalLayerInfo(unsigned long long size)
{
    const unsigned long long start = static_cast<unsigned long long>(Position());
    const unsigned long long limit = recordLimit();
    if (start > limit || size > limit - start)
        damaged();
    unsigned long long consumed = 0;
    while (consumed < size) {
        // Too short for a block: zero fill, or what is left of a damaged one.
        if (size - consumed < 12) {
            if (holdsData(start + size))
                damaged();
            return size;
        }
        const unsigned signature = ReadLong();
        if (signature != Signature8BIM && signature != Signature8B64) {
            // Where no records were read, what is not a block may hide them; fill alone does not.
            Skip(-4);
            if (readLayerRecords && layers.empty() && holdsData(start + size))
                damaged();
            return consumed + 4;
        }
        const unsigned key = ReadLong();
        unsigned long long length = 0;
        if (hasLongLength(key)) {
            if (size - consumed < 16)
                damaged();
            length = ReadLongLong();
            consumed += 16;
        } else {
            length = ReadLong();
            consumed += 12;
        }
        if (length > size - consumed)
            damaged();
        const unsigned long long padded = std::min(size - consumed, (length + 3) / 4 * 4);
        const unsigned long long blockStart = static_cast<unsigned long long>(Position());
        if (readLayerRecords && (key == FourCC("Lr16") || key == FourCC("Lr32"))) {
            const unsigned long long outer = layerInfoEnd;
            layerInfoEnd = blockStart + length;
            ReadLayerStruct();
            ReadLayerData();
            layerInfoEnd = outer;
        }
        Seek(blockStart + padded);
        consumed += padded;
    }
    return consumed;
}

// Writing.

unsigned long long PsdFileStruct::WriteLayerStruct()
{
    unsigned long long total = 0;
    const auto check = [](bool ok) {
        if (!ok)
            throw FileFormatError::translated(WriteErrorText);
    };
    const short count = static_cast<short>(layers.size());
    check(WriteWord(static_cast<unsigned short>(mergedAlpha ? -count : count)) == 2);
    total += 2;
    for (const PSDLayerStruct& record : layers) {
        check(WriteLong(static_cast<unsigned>(record.rect.top)) == 4);
        check(WriteLong(static_cast<unsigned>(record.rect.left)) == 4);
        check(WriteLong(static_cast<unsigned>(record.rect.bottom)) == 4);
        check(WriteLong(static_cast<unsigned>(record.rect.right)) == 4);
        check(WriteWord(static_cast<unsigned short>(record.channels.size())) == 2);
        total += 18;
        for (const ChannelStruct& entry : record.channels) {
            check(WriteWord(static_cast<unsigned short>(entry.id)) == 2);
            if (version == VersionPSB)
                check(WriteLongLong(entry.length) == 8);
            else
                check(WriteLong(static_cast<unsigned>(entry.length)) == 4);
            total += version == VersionPSB ? 10 : 6;
        }
        check(WriteLong(Signature8BIM) == 4);
        check(WriteLong(BlendKeyOfMode(record.blendMode, false)) == 4);
        // Rounded, so that a value read back from its byte writes that byte again.
        const float opacity = std::isnan(record.opacity) ? 0.0F : std::clamp(record.opacity, 0.0F, 1.0F);
        check(PutChar(static_cast<unsigned char>(std::lround(opacity * 255.0F))));
        check(PutChar(record.clipping));
        check(PutChar(record.flags));
        check(PutChar(0));
        total += 12;

        const long long lengthAt = Position();
        check(WriteLong(0) == 4);
        const unsigned long long extra = WriteLayerMaskData(record) + WriteLayerBlendingRanges(record)
            + WriteLayerName(record.name) + WriteLayerTags(record);
        const long long end = Position();
        check(Seek(static_cast<unsigned long long>(lengthAt)));
        check(WriteLong(static_cast<unsigned>(extra)) == 4);
        check(Seek(static_cast<unsigned long long>(end)));
        total += 4 + extra;
    }
    return total;
}

unsigned PsdFileStruct::WriteLayerMaskData(const PSDLayerStruct& record)
{
    const auto check = [](bool ok) {
        if (!ok)
            throw FileFormatError::translated(WriteErrorText);
    };
    if (record.maskRect.isEmpty()) {
        check(WriteLong(0) == 4);
        return 4;
    }
    check(WriteLong(20) == 4);
    check(WriteLong(static_cast<unsigned>(record.maskRect.top)) == 4);
    check(WriteLong(static_cast<unsigned>(record.maskRect.left)) == 4);
    check(WriteLong(static_cast<unsigned>(record.maskRect.bottom)) == 4);
    check(WriteLong(static_cast<unsigned>(record.maskRect.right)) == 4);
    check(PutChar(record.maskColor));
    check(PutChar(record.maskFlags));
    check(WriteWord(0) == 2);
    return 24;
}

unsigned PsdFileStruct::WriteLayerBlendingRanges(const PSDLayerStruct& record)
{
    unsigned char bytes[40] = {};
    std::copy(record.grayRanges.begin(), record.grayRanges.end(), bytes);
    for (size_t k = 0; k < 4; ++k) {
        const BlendingRanges ranges = k < record.blendingRanges.size() ? record.blendingRanges[k] : BlendingRanges();
        std::copy(ranges.source.begin(), ranges.source.end(), bytes + 8 + k * 8);
        std::copy(ranges.destination.begin(), ranges.destination.end(), bytes + 12 + k * 8);
    }
    if (WriteLong(40) != 4 || WriteBuffer(bytes, 40) != 40)
        throw FileFormatError::translated(WriteErrorText);
    return 44;
}

unsigned PsdFileStruct::WriteLayerName(const QString& name)
{
    // One byte a character, a character beyond the 16-bit units one '?' as well.
    QByteArray bytes;
    for (const char32_t c : name.toUcs4()) {
        bytes.append(c < 0x100 ? char(c) : '?');
        if (bytes.size() == 255)
            break;
    }
    QByteArray field(1, char(bytes.size()));
    field += bytes;
    while (field.size() % 4 != 0)
        field.append('\0');
    if (WriteBuffer(reinterpret_cast<const unsigned char*>(field.constData()), field.size()) != field.size())
        throw FileFormatError::translated(WriteErrorText);
    return unsigned(field.size());
}

unsigned PsdFileStruct::WriteLayerTags(const PSDLayerStruct& record)
{
    unsigned total = 0;
    const auto check = [](bool ok) {
        if (!ok)
            throw FileFormatError::translated(WriteErrorText);
    };
    const auto head = [&](const char(&key)[5], unsigned length) {
        check(WriteLong(Signature8BIM) == 4);
        check(WriteLong(FourCC(key)) == 4);
        check(WriteLong(length) == 4);
        total += 12 + length;
    };
    const auto value = [&](const char(&key)[5], unsigned v) {
        head(key, 4);
        check(WriteLong(v) == 4);
    };

    const unsigned units = unsigned(record.name.size());
    const unsigned luniLength = (2 * units + 7) / 4 * 4;
    head("luni", luniLength);
    check(WriteLong(units) == 4);
    for (const QChar c : record.name)
        check(WriteWord(c.unicode()) == 2);
    for (unsigned fill = 4 + 2 * units; fill < luniLength; ++fill)
        check(PutChar(0));

    if (record.adjustmentKey == FourCC("nvrt"))
        head("nvrt", 0);
    value("lnsr", record.nameSource);
    value("lyid", record.layerId);
    if (record.sectionType == 3) {
        value("lsct", 3);
    } else if (record.sectionType != 0) {
        head("lsct", 12);
        check(WriteLong(record.sectionType) == 4);
        check(WriteLong(Signature8BIM) == 4);
        check(WriteLong(BlendKeyOfMode(record.blendMode, true)) == 4);
    }
    const unsigned protection = (record.locks & 16)
        ? 0x80000000u
        : ((record.locks & 4) ? 1u : 0u) | ((record.locks & 2) ? 2u : 0u) | ((record.locks & 1) ? 4u : 0u);
    value("lspf", protection);
    if (!record.textDescriptor.isNew())
        total += WriteTypeToolBlock(record.textDescriptor);
    if (!record.restrictedChannels.empty()) {
        head("brst", unsigned(4 * record.restrictedChannels.size()));
        for (const unsigned channel : record.restrictedChannels)
            check(WriteLong(channel) == 4);
    }
    // A block whose payload its writer sizes: the length is filled in afterwards, the payload
    // padded to whole words, as readers step over blocks.
    const auto block = [&](const char(&key)[5], const std::function<unsigned long long()>& payload) {
        check(WriteLong(Signature8BIM) == 4);
        check(WriteLong(FourCC(key)) == 4);
        const long long lengthAt = Position();
        check(WriteLong(0) == 4);
        unsigned long long length = payload();
        for (; length % 4 != 0; ++length)
            check(PutChar(0));
        if (length > 0xFFFFFFFFULL)
            throw FileFormatError::translated(WriteErrorText);
        const long long end = Position();
        check(Seek(static_cast<unsigned long long>(lengthAt)));
        check(WriteLong(static_cast<unsigned>(length)) == 4);
        check(Seek(static_cast<unsigned long long>(end)));
        total += 12 + unsigned(length);
    };
    if (record.nameSource != FourCC("shap") || !record.shapes)
        return total;
    const ShapesLayerData& holder = *record.shapes;
    if (holder.params.fillMode == 2)
        block("GdFl", [&] { return WriteGradient(record); });
    else
        block("SoCo", [&] { return WriteSolidColor(holder.params.fillColor); });
    // Without 'vstk' a reader takes the default pen with the fill on: a shape without fill keeps it.
    if (!IsDefaultStroke(holder.params) || holder.params.fillMode == 0)
        block("vstk", [&] { return WriteVectorStrokeData(record); });
    if (!holder.shapes->shapes.empty())
        block("vmsk", [&] { return WriteVectorMask(record); });
    return total;
}

unsigned long long PsdFileStruct::writeLayerInfoBody(ePSDCompression compression)
{
    const auto check = [](bool ok) {
        if (!ok)
            throw FileFormatError::translated(WriteErrorText);
    };
    const long long at = Position();
    const auto writeLength = [&](unsigned long long length) {
        check(version == VersionPSB ? WriteLongLong(length) == 8 : WriteLong(static_cast<unsigned>(length)) == 4);
    };
    const unsigned lengthBytes = version == VersionPSB ? 8 : 4;
    writeLength(0);
    if (layers.empty())
        return lengthBytes;
    // The first pass stores every channel's written length in its entry; the second writes the
    // records again with them.
    unsigned long long length = WriteLayerStruct() + WriteLayerData(compression);
    for (; length % 4 != 0; ++length)
        check(PutChar(0));
    const long long end = Position();
    check(Seek(static_cast<unsigned long long>(at)));
    writeLength(length);
    WriteLayerStruct();
    check(Seek(static_cast<unsigned long long>(end)));
    return lengthBytes + length;
}

unsigned long long PsdFileStruct::WriteLayerInfo()
{
    if (depth != 8) {
        const bool ok = version == VersionPSB ? WriteLongLong(0) == 8 : WriteLong(0) == 4;
        if (!ok)
            throw FileFormatError::translated(WriteErrorText);
        return version == VersionPSB ? 8 : 4;
    }
    return writeLayerInfoBody(ePSDRLE);
}

unsigned long long PsdFileStruct::WriteAdditionalLayerInfo()
{
    if (depth < 9 || layers.empty())
        return 0;
    if (WriteLong(Signature8BIM) != 4 || WriteLong(depth == 32 ? FourCC("Lr32") : FourCC("Lr16")) != 4)
        throw FileFormatError::translated(WriteErrorText);
    // 32-bit channels are deflated without prediction: readers that take 32-bit layers at all do
    // not all undo the prediction of floats' bytes. 16-bit channels are RLE rows, as 8-bit ones: a
    // reader in wide use misdraws 16-bit channels deflated with prediction (from some column on)
    // and refuses them under a mask of another rectangle, and draws RLE rows right.
    return 8 + writeLayerInfoBody(depth == 32 ? ePSDZip : ePSDRLE);
}

} // namespace Nuvra::Document::FileFormat
