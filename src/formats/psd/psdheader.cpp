// The top-level walk of a PSD or PSB file: header, colour-mode data, image-resource blocks, the
// framing of the layer and mask section, and the merged image with its set-up. Every length and
// count comes from outside: each is checked against the bytes left before it is used, in 64 bits,
// and the header against the side, channel and pixel limits before anything is allocated.

#include "formats/psd/psdfilestruct.h"

#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "formats/fileformaterror.h"

#include <QtCore/QIODevice>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

constexpr unsigned PsdSignature = 0x38425053; // "8BPS"
constexpr unsigned PsdResourceSignature = 0x3842494D; // "8BIM"

// Other writers' resource blocks, walked over as the format's own.
bool isResourceSignature(unsigned signature) noexcept
{
    static constexpr unsigned others[]
        = { 0x4D655361 /* MeSa */, 0x41674867 /* AgHg */, 0x50485554 /* PHUT */, 0x44435352 /* DCSR */ };
    return signature == PsdResourceSignature
        || std::find(std::begin(others), std::end(others), signature) != std::end(others);
}

// The colour space of each colour mode; 0 for the modes that are refused.
constexpr ColorSpace PsdModeSpaces[] = { CsGray, CsGray, CsRGB, CsRGB, CsCMYK, 0, 0, 0, CsGray, CsLab };

// The largest ratio of raw to coded bytes zlib reaches is about 1032; a merged image whose coded
// bytes cannot hold its rows at any ratio is short, and refusing it early keeps a small file from
// allocating a huge plane.
constexpr unsigned long long PsdZlibLargestRatio = 1100;

void psdCheckGeometry(const PsdFileStruct& file)
{
    if (file.channelCount < 1 || file.channelCount > PsdFileStruct::MaxChannels || file.width < 1 || file.height < 1)
        throw FileFormatError::translated("Damaged file!");
    const unsigned side
        = file.version == PsdFileStruct::VersionPSB ? PsdFileStruct::MaxSidePSB : PsdFileStruct::MaxSidePSD;
    if (file.width > side || file.height > side
        || static_cast<unsigned long long>(file.width) * file.height > PsdFileStruct::MaxPixels)
        throw FileFormatError::translated("Image is too large!");
}

// Bytes from an offset on, read in blocks of their own: two of them walk the RLE row byte counts
// and the rows side by side on one device.
class PsdByteCursor
{
public:
    PsdByteCursor(BaseReadWrite& file, unsigned long long at, unsigned long long end)
        : m_file(file)
        , m_next(at)
        , m_end(end)
    {
    }

    // The next byte; nothing at the end or on a failed read.
    std::optional<unsigned char> next()
    {
        if (m_at == m_block.size()) {
            const unsigned long long want = std::min<unsigned long long>(BlockBytes, m_end - m_next);
            m_block.resize(size_t(want));
            if (want == 0 || !m_file.Seek(m_next)
                || m_file.ReadBuffer(m_block.data(), static_cast<long long>(want)) != static_cast<long long>(want))
                return {};
            m_next += want;
            m_at = 0;
        }
        return m_block[m_at++];
    }

    bool skip(unsigned long long bytes)
    {
        const unsigned long long buffered = m_block.size() - m_at;
        if (bytes <= buffered) {
            m_at += size_t(bytes);
            return true;
        }
        bytes -= buffered;
        m_at = m_block.size();
        if (bytes > m_end - m_next)
            return false;
        m_next += bytes;
        return true;
    }

private:
    static constexpr unsigned long long BlockBytes = 1 << 16;
    BaseReadWrite& m_file;
    std::vector<unsigned char> m_block;
    size_t m_at = 0;
    unsigned long long m_next;
    unsigned long long m_end;
};

} // namespace

bool PsdFileStruct::IsSignature(const QByteArray& first12) noexcept
{
    if (first12.size() < 12 || std::memcmp(first12.constData(), "8BPS", 4) != 0 || first12[4] != 0
        || (first12[5] != 1 && first12[5] != 2))
        return false;
    return std::all_of(first12.begin() + 6, first12.begin() + 12, [](char c) { return c == 0; });
}

void PsdFileStruct::needWithin(unsigned long long bytes, unsigned long long end)
{
    const long long position = Position();
    if (position < 0 || static_cast<unsigned long long>(position) > end
        || bytes > end - static_cast<unsigned long long>(position))
        throw FileFormatError::translated(ReadErrorText);
}

void PsdFileStruct::ReadFileHeader()
{
    if (!Seek(0) || ReadLong() != PsdSignature)
        throw FileFormatError::translated(BadFileFormatText);
    version = ReadWord();
    if (!Skip(6))
        throw FileFormatError::translated(ReadErrorText);
    channelCount = ReadWord();
    height = ReadLong();
    width = ReadLong();
    depth = ReadWord();
    colorMode = ReadWord();
    if (colorMode >= std::size(PsdModeSpaces) || PsdModeSpaces[colorMode] == 0)
        throw FileFormatError::translated("Unsupported color space!");
    switch (depth) {
    case 1:
    case 8:
        channelType = TypeU8;
        break;
    case 16:
        channelType = TypeU16;
        break;
    case 32:
        channelType = TypeFloat;
        break;
    default:
        throw FileFormatError::translated("Unsupported bit depth!");
    }
    colorSpace = PsdModeSpaces[colorMode];
    psdCheckGeometry(*this);
}

void PsdFileStruct::ReadColorModeData(unsigned long long offset)
{
    if (!Seek(offset))
        throw FileFormatError::translated(ReadErrorText);
    const unsigned length = ReadLong();
    const unsigned long long size = static_cast<unsigned long long>(std::max<long long>(Size(), 0));
    needWithin(length, size);
    colorModeDataEnd = offset + 4 + length;
    if (length == 0)
        return;
    const QByteArray data = Read(length);
    if (data.size() != qsizetype(length))
        throw FileFormatError::translated(ReadErrorText);
    if (length == 768) {
        paletteRed.assign(data.begin(), data.begin() + 256);
        paletteGreen.assign(data.begin() + 256, data.begin() + 512);
        paletteBlue.assign(data.begin() + 512, data.end());
    } else {
        colorModeData.assign(data.begin(), data.end());
    }
}

void PsdFileStruct::ReadImageResources(unsigned long long offset, PContainerNode root)
{
    if (!Seek(offset))
        throw FileFormatError::translated(ReadErrorText);
    const unsigned length = ReadLong();
    const unsigned long long size = static_cast<unsigned long long>(std::max<long long>(Size(), 0));
    // An empty section is valid: the file then carries no resolution, profile or thumbnail.
    needWithin(length, size);
    const unsigned long long end = offset + 4 + length;
    imageResourcesEnd = end;
    for (;;) {
        const unsigned long long at = static_cast<unsigned long long>(Position());
        if (at >= end)
            break;
        const unsigned signature = end - at < 4 ? 0 : ReadLong();
        if (!isResourceSignature(signature)) {
            // The walk ends on bytes that are no block: the section's length is damaged, and
            // what follows it (the layers, the merged image) would be read from the wrong place.
            // Zero fill is no damage.
            Seek(at);
            if (holdsData(end))
                throw FileFormatError::translated("Damaged file!");
            break;
        }
        needWithin(3, end);
        const unsigned id = signature == PsdResourceSignature ? ReadWord() : (ReadWord(), 0U);
        const unsigned nameBytes = GetChar() | 1U;
        needWithin(nameBytes + 4ULL, end);
        Skip(nameBytes);
        const unsigned dataSize = ReadLong();
        needWithin(dataSize, end);
        const unsigned long long start = static_cast<unsigned long long>(Position());
        // A last block may lack its fill byte.
        const unsigned long long next = std::min(start + dataSize + (dataSize & 1U), end);
        switch (id) {
        case 1005:
            if (dataSize >= 16) {
                const double horizontal = ReadLong() / 65536.0;
                const unsigned horizontalUnit = ReadWord();
                ReadWord();
                double vertical = ReadLong() / 65536.0;
                const unsigned verticalUnit = ReadWord();
                ReadWord();
                if (verticalUnit == 1 && horizontalUnit != 1)
                    vertical /= 2.54;
                else if (horizontalUnit == 1 && verticalUnit != 1)
                    vertical *= 2.54;
                resolutionX = horizontal;
                resolutionY = vertical;
                resolutionUnit = horizontalUnit == 1 ? 2 : 3;
            }
            break;
        case 1024:
            if (dataSize >= 2)
                targetLayerIndex = static_cast<short>(ReadWord());
            break;
        case 1026:
            ReadLayerGroups(dataSize);
            break;
        case 1028:
            ReadIPTC(root, dataSize);
            break;
        case 1032:
            ReadGuideLines(root, dataSize);
            break;
        case 1036:
            ReadThumbnailInfo(dataSize);
            break;
        case 1039: {
            // The profile without the block's fill byte: its own header gives its size.
            const QByteArray profile = Read(dataSize);
            if (profile.size() != qsizetype(dataSize))
                throw FileFormatError::translated(ReadErrorText);
            iccProfile = profile;
            break;
        }
        case 1046:
            if (dataSize >= 2)
                indexedColorCount = static_cast<short>(ReadWord());
            break;
        case 1047:
            if (dataSize >= 2)
                transparencyIndex = static_cast<short>(ReadWord());
            break;
        case 1053:
            ReadAlphaIdentifiers(dataSize);
            break;
        case 1058:
        case 1059:
            ReadEXIF(root, dataSize);
            break;
        case 1060:
            ReadXMP(root, dataSize);
            break;
        case 1069:
            ReadActiveLayers(dataSize);
            break;
        default:
            break;
        }
        if (!Seek(next))
            throw FileFormatError::translated(ReadErrorText);
    }
    mergedAlpha = transparencyIndex >= 0 || alphaIds.count(0) != 0;
}

void PsdFileStruct::ReadLayerAndMaskInfo(unsigned long long offset)
{
    if (!Seek(offset))
        throw FileFormatError::translated(ReadErrorText);
    const unsigned lengthBytes = version == VersionPSB ? 8 : 4;
    const unsigned long long length = lengthBytes == 8 ? ReadLongLong() : ReadLong();
    const unsigned long long size = static_cast<unsigned long long>(std::max<long long>(Size(), 0));
    needWithin(length, size);
    const unsigned long long end = offset + lengthBytes + length;
    if (length != 0) {
        needWithin(lengthBytes, end);
        const unsigned long long layerInfo = lengthBytes == 8 ? ReadLongLong() : ReadLong();
        needWithin(layerInfo, end);
        const unsigned long long layerInfoStart = static_cast<unsigned long long>(Position());
        // A negative layer count says that the merged image's first channel past the colours is
        // its transparency, as writers that name no alpha channel store it (indexed images have
        // their transparency index instead).
        const unsigned colours = unsigned(ChannelSet::standardChannels(colorSpace, false).count());
        if (layerInfo >= 2 && colorMode != 2 && channelCount > colours && static_cast<short>(ReadWord()) < 0)
            mergedAlpha = true;
        Seek(layerInfoStart);
        if (readLayerRecords && layerInfo != 0) {
            layerInfoEnd = layerInfoStart + layerInfo;
            ReadLayerStruct();
            ReadLayerData();
        }
        layerInfoEnd = end;
        Seek(layerInfoStart + layerInfo);
        // The global layer mask information is optional at the section's end; a section without
        // it is also what a length 4 short makes of a whole one, which the merged image tells.
        const bool withoutGlobalMask = static_cast<unsigned long long>(Position()) + 4 > end;
        missingGlobalMaskAt = withoutGlobalMask ? layerInfoStart + layerInfo : 0;
        if (!withoutGlobalMask) {
            const unsigned globalMask = ReadLong();
            needWithin(globalMask, end);
            const unsigned long long at = static_cast<unsigned long long>(Position()) + globalMask;
            // A mask length that passes over the records of a deeper document would leave them
            // unread: the section is damaged, not one without layers.
            if (readLayerRecords && layers.empty() && holdsLayerBlock(at))
                throw FileFormatError::translated("Damaged file!");
            Seek(at);
            // 'Lr16' and 'Lr32' hold the records of deeper documents. The blocks are walked by
            // a flat read too: one that passes the section's end says that the section's length
            // is damaged, and that the merged image does not start there.
            if (at < end)
                ReadAdditionalLayerInfo(end - at);
        }
        layerInfoEnd = 0;
    }
    layerAndMaskInfoEnd = end;
}

unsigned PsdFileStruct::PreviewFactor(unsigned width, unsigned height, unsigned size) noexcept
{
    for (unsigned shift = 1, factor = 1; factor < 32; ++shift, factor *= 2)
        if ((width >> shift) < size && (height >> shift) < size)
            return factor;
    return 32;
}

void PsdFileStruct::readMergedStart(bool& alpha)
{
    if (layerAndMaskInfoEnd == 0 || !Seek(layerAndMaskInfoEnd))
        throw FileFormatError::translated(ReadErrorText);
    psdCheckGeometry(*this);
    const unsigned long long size = static_cast<unsigned long long>(std::max<long long>(Size(), 0));
    // A layer section that ends without the global mask information is read as one when a merged
    // image follows it. Bytes after that image are no damage (other writers and copy tools leave
    // them); but when its stated rows do not end with the file while the bytes there read as that
    // information and a merged image that does, the section's length lost those 4 bytes, and the
    // merged image stands after them.
    if (missingGlobalMaskAt != 0 && statedMergedEnd(layerAndMaskInfoEnd, size) != size
        && readsAsGlobalMask(missingGlobalMaskAt, size))
        throw FileFormatError::translated("Damaged file!");
    if (!Seek(layerAndMaskInfoEnd))
        throw FileFormatError::translated(ReadErrorText);
    const unsigned code = ReadWord();
    if (!SetCodec(code))
        throw FileFormatError::translated("Unsupported compression!");
    alpha = mergedAlpha;
    // Every channel the header counts is stored, those the plane does not take as well: a file
    // cut in any of them is short. Raw rows and the RLE row byte counts say exactly how long the
    // data are; coded bytes that cannot hold the rows at any ratio are short too.
    const unsigned long long rows = static_cast<unsigned long long>(channelCount) * height;
    const unsigned long long rowBytes = (static_cast<unsigned long long>(width) * depth + 7) / 8;
    unsigned long long least = 0;
    unsigned long long stated = 0; // the bytes raw rows or RLE row counts state; 0 for ZIP
    switch (code) {
    case ePSDRaw:
        least = stated = rows * rowBytes;
        break;
    case ePSDRLE:
        // A PackBits run codes at most 128 bytes in 2.
        stated = packedBytes(rows, size);
        least = std::max(stated, rows * ((rowBytes + 127) / 128 * 2));
        break;
    default:
        least = rows * rowBytes / PsdZlibLargestRatio;
        break;
    }
    needWithin(least, size);
    // The merged image accounts for the bytes after it. A header whose height or channel count is
    // off, a section length that moved the image's start, a compression word that reads RLE rows
    // as raw ones: each leaves more after the stated rows than writers pad, or rows that do not
    // fit, and would otherwise pass for a picture.
    const unsigned long long dataAt = static_cast<unsigned long long>(Position());
    if (stated != 0 && dataAt + stated < size && !paddedAfterMerged(dataAt + stated, size))
        throw FileFormatError::translated("Damaged file!");
    if (!Seek(dataAt))
        throw FileFormatError::translated(ReadErrorText);
}

std::optional<unsigned long long> PsdFileStruct::statedMergedEnd(
    unsigned long long at, unsigned long long size, std::optional<unsigned> asCode)
{
    if (at > size || size - at < 2 || !Seek(at))
        return {};
    const unsigned word = ReadWord();
    const unsigned code = asCode.value_or(word);
    const unsigned long long rows = static_cast<unsigned long long>(channelCount) * height;
    const unsigned long long rowBytes = (static_cast<unsigned long long>(width) * depth + 7) / 8;
    if (code == ePSDRaw)
        return at + 2 + rows * rowBytes;
    const unsigned long long entryBytes = version == VersionPSB ? 4 : 2;
    if (code != ePSDRLE || rows * entryBytes > size - at - 2)
        return {};
    return at + 2 + rows * entryBytes + packedBytes(rows, size);
}

bool PsdFileStruct::paddedAfterMerged(unsigned long long end, unsigned long long size)
{
    const unsigned long long after = size - end;
    if (!Seek(layerAndMaskInfoEnd))
        return false;
    if (ReadWord() == ePSDRLE)
        return after <= MaxPaddingBytes && packedRowsExact(layerAndMaskInfoEnd, size);
    // Raw rows. Whole channels after them are channels that the header does not count, which are
    // left aside as those it counts beyond the plane's are (ImageMagick writes an indexed file's
    // so); a row of each channel is the height one short.
    const unsigned long long rowBytes = (static_cast<unsigned long long>(width) * depth + 7) / 8;
    const bool wholeRows = after % rowBytes == 0;
    const bool wholeChannels = wholeRows && (after / rowBytes) % height == 0;
    if (!wholeChannels && (after > MaxPaddingBytes || (wholeRows && (after / rowBytes) % channelCount == 0)))
        return false;
    // RLE rows whose compression word reads raw: their byte counts and rows end with the file.
    const auto packed = statedMergedEnd(layerAndMaskInfoEnd, size, ePSDRLE);
    return !packed || *packed > size || size - *packed > MaxPaddingBytes;
}

bool PsdFileStruct::packedRowsExact(unsigned long long at, unsigned long long size)
{
    const unsigned entryBytes = version == VersionPSB ? 4 : 2;
    const unsigned long long rows = static_cast<unsigned long long>(channelCount) * height;
    const unsigned long long rowBytes = (static_cast<unsigned long long>(width) * depth + 7) / 8;
    const unsigned long long dataAt = at + 2 + rows * entryBytes;
    if (dataAt > size)
        return false;
    PsdByteCursor counts(*this, at + 2, dataAt);
    PsdByteCursor data(*this, dataAt, size);
    for (unsigned long long r = 0; r < rows; ++r) {
        unsigned long long count = 0;
        for (unsigned i = 0; i < entryBytes; ++i) {
            const auto byte = counts.next();
            if (!byte)
                return false;
            count = count << 8 | *byte;
        }
        // Packets as the reader takes them: each within the row and within the row's count.
        unsigned long long produced = 0;
        unsigned long long used = 0;
        while (produced < rowBytes) {
            const auto header = used < count ? data.next() : std::nullopt;
            if (!header)
                return false;
            const int h = static_cast<signed char>(*header);
            ++used;
            if (h == -128)
                continue;
            const unsigned long long run = h < 0 ? 1ULL - h : h + 1ULL;
            const unsigned long long stored = h < 0 ? 1 : run;
            if (produced + run > rowBytes || used + stored > count || !data.skip(stored))
                return false;
            produced += run;
            used += stored;
        }
        if (used != count)
            return false;
    }
    return true;
}

bool PsdFileStruct::readsAsGlobalMask(unsigned long long at, unsigned long long size)
{
    if (at > size || size - at < 4 || !Seek(at))
        return false;
    const unsigned long long length = ReadLong();
    if ((length != 0 && length < MinGlobalMaskBytes) || length > size - at - 4)
        return false;
    const unsigned long long next = at + 4 + length;
    if (size - next >= 4 && Seek(next)) {
        const unsigned signature = ReadLong();
        if (signature == FourCC("8BIM") || signature == FourCC("8B64"))
            return true;
    }
    return statedMergedEnd(next, size) == size;
}

void PsdFileStruct::CheckMergedImage()
{
    bool alpha = false;
    readMergedStart(alpha);
}

unsigned long long PsdFileStruct::packedBytes(unsigned long long rows, unsigned long long end)
{
    const unsigned entryBytes = version == VersionPSB ? 4 : 2;
    needWithin(rows * entryBytes, end);
    // In blocks, as a table of millions of entries read one by one would cost more than the rows.
    constexpr unsigned long long BlockEntries = 1 << 14;
    std::vector<unsigned char> block(BlockEntries * entryBytes);
    unsigned long long sum = 0;
    for (unsigned long long done = 0; done < rows;) {
        const unsigned long long count = std::min(BlockEntries, rows - done);
        const long long bytes = static_cast<long long>(count * entryBytes);
        if (ReadBuffer(block.data(), bytes) != bytes)
            throw FileFormatError::translated(ReadErrorText);
        for (unsigned long long i = 0; i < count; ++i) {
            const unsigned char* e = block.data() + i * entryBytes;
            sum += entryBytes == 4 ? (unsigned(e[0]) << 24 | unsigned(e[1]) << 16 | unsigned(e[2]) << 8 | e[3])
                                   : (unsigned(e[0]) << 8 | e[1]);
        }
        done += count;
    }
    return sum;
}

void PsdFileStruct::ReadImage(PixelPlane& plane, PixelPlane& preview, unsigned size)
{
    bool alpha = false;
    readMergedStart(alpha);
    const unsigned factor = PreviewFactor(width, height, size);
    const ChannelSet channels = ChannelSet::standardChannels(colorSpace, true);
    plane = PixelPlane(channels, channelType, SizeT<int>(int(width), int(height)));
    preview = PixelPlane(
        channels, channelType, SizeT<int>(int((width + factor - 1) / factor), int((height + factor - 1) / factor)));
    ReadMergedImage(plane, preview, factor, alpha);
}

void PsdFileStruct::ReadScaledImage(PixelPlane& plane, unsigned factor)
{
    if (factor == 0)
        qFatal("PsdFileStruct::ReadScaledImage: a factor of 0");
    bool alpha = false;
    readMergedStart(alpha);
    plane = PixelPlane(ChannelSet::standardChannels(colorSpace, true), channelType,
        SizeT<int>(int((width + factor - 1) / factor), int((height + factor - 1) / factor)));
    ReadMergedImage(plane, factor, alpha);
}

bool PsdFileStruct::LoadICCProfile(SmartPtr<CMM::cProfile>& profile) const
{
    if (iccProfile.isEmpty())
        return false;
    profile = SmartPtr<CMM::cProfile>(new CMM::cProfile);
    return profile->Load(
        reinterpret_cast<const unsigned char*>(iccProfile.constData()), static_cast<unsigned long>(iccProfile.size()));
}

void PsdFileStruct::AddStdContainer(PContainerNode root) const
{
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    // TIFF text ends with its zero byte.
    const auto text = [&ifd0](const char* name) {
        QString value = ifd0.GetDataNode(QByteArray(name)).GetValue(0).toString();
        const qsizetype zero = value.indexOf(QChar(0));
        if (zero >= 0)
            value.truncate(zero);
        return value.trimmed();
    };
    const QString make = text("Make");
    const QString model = text("Model");
    const QString artist = text("Artist");
    const QString copyright = text("Copyright");
    const PContainerNode std = root.GetOrAddSubContainer("STD");
    std.AddNode(PDataNode("XResolution", resolutionX));
    std.AddNode(PDataNode("YResolution", resolutionY));
    std.AddNode(PDataNode("ResolutionUnit", resolutionUnit));
    std.AddNode(PDataNode("Width", width));
    std.AddNode(PDataNode("Height", height));
    const auto add = [&std](const char* name, const QString& value) {
        if (!value.isEmpty())
            std.AddNode(PDataNode(name, value));
    };
    add("Make", make);
    add("Model", model);
    add("Author", artist);
    add("Copyright", copyright);
}

} // namespace Nuvra::Document::FileFormat
