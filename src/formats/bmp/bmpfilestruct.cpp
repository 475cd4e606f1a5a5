/*
 * Reads BMP headers, colour tables, profiles and pixels into 8-bit planes, and writes the headers
 * back. ReadHeaders must run first: it fills file and info, checks the geometry, loads the table
 * and settles the colour space, on which the later calls rely. ReadImage and ReadScaledImage then
 * pick a row codec, allocate their planes and share readRows, which decodes stored rows in file
 * order and passes each needed one to convertRow. Damaged or unsupported input ends in a
 * FileFormatError, whereas a profile that cannot be loaded just gives false.
 */
#include "formats/bmp/bmpfilestruct.h"

#include "cmm/profile/cprofile.h"
#include "cmm/xform/managercmm.h"
#include "datastorage/plane/planeops.h"
#include "formats/codecs/bmpbitfieldcodecs.h"
#include "formats/codecs/bmprlecodecs.h"
#include "formats/fileformaterror.h"
#include "formats/progresshelper.h"
#include "formats/rowbandwriter.h"

#include <QtCore/QIODevice>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

namespace {

constexpr unsigned CompressionNone = 0;
constexpr unsigned CompressionRLE8 = 1;
constexpr unsigned CompressionRLE4 = 2;
// Also the highest code that checkGeometry accepts.
constexpr unsigned CompressionBitFields = 3;
// A table entry takes four bytes in the file: blue, green, red and a reserved one.
constexpr unsigned QuadBytes = 4;
// Entries that make an all-grey table a grey image.
constexpr std::size_t GrayTableEntries = 256;

[[noreturn]] void fail(const char* text)
{
    throw FileFormatError::translated(text);
}

// The header's intents (business, graphics, images, absolute colorimetric) as ICC intents.
CMM::icRenderingIntent intentOf(unsigned code)
{
    // Code 4, zero and unknown values all end up as perceptual.
    switch (code) {
    case 1:
        return CMM::icSaturation;
    case 2:
        return CMM::icRelativeColorimetric;
    case 8:
        return CMM::icAbsoluteColorimetric;
    default:
        return CMM::icPerceptual;
    }
}

unsigned reducedSide(unsigned side, unsigned factor)
{
    // Rounds up, so a partial last step still gets a pixel: a side of 10 reduced by 4 gives 13 / 4
    // = 3, for positions 0, 4 and 8.
    return (side + factor - 1) / factor;
}

} // namespace

BmpFileStruct::BmpFileStruct(QIODevice* device)
    : BaseReadWrite(device, LittleEndian)
{
    Seek(0);
}

unsigned long long BmpFileStruct::StoredRowBytes(unsigned bitCount, unsigned width) noexcept
{
    // Bits are rounded up to whole bytes, then bytes to a multiple of four. Five pixels of 24 bits
    // are 120 bits, or 15 bytes, stored as 16. The 64-bit product keeps wide rows from
    // overflowing.
    return ((static_cast<unsigned long long>(bitCount) * width + 7) / 8 + 3) & ~3ull;
}

unsigned BmpFileStruct::PreviewFactor(unsigned width, unsigned height, unsigned size) noexcept
{
    // Takes the strongest reduction that leaves at least one side no smaller than size. For 4000 x
    // 3000 and size 1000, dividing by 8 gives 500 and 375, which is too small, while 4 gives 1000,
    // so the factor is 4.
    for (unsigned d : { 8u, 4u, 2u })
        if (width / d >= size || height / d >= size)
            return d;
    return 1;
}

void BmpFileStruct::ReadHeaders()
{
    Seek(0);
    file.type = ReadWord();
    file.size = ReadLong();
    file.reserved1 = ReadWord();
    file.reserved2 = ReadWord();
    // Must be known before GetInfoHeader, whose geometry check measures the bytes from this offset
    // to the end of the file.
    file.offBits = ReadLong();
    GetInfoHeader();
}

void BmpFileStruct::GetInfoHeader()
{
    if (!Seek(FileHeaderSize))
        fail(SeekErrorText);
    // Starts from defaults, so fields that a shorter header does not contain keep no values from
    // an earlier read.
    info = InfoHeader();
    info.size = ReadLong();
    info.width = int(ReadLong());
    // The height is signed: a negative one marks rows stored from top to bottom.
    info.height = int(ReadLong());
    info.planes = ReadWord();
    info.bitCount = ReadWord();
    // The 12-byte core header (16-bit sizes, 3-byte table entries) is not read.
    if (info.size < InfoHeaderSize)
        fail(BadFileFormatText);
    info.compression = ReadLong();
    info.sizeImage = ReadLong();
    info.xPelsPerMeter = int(ReadLong());
    info.yPelsPerMeter = int(ReadLong());
    info.clrUsed = ReadLong();
    info.clrImportant = ReadLong();
    if (info.size >= V4HeaderSize) {
        for (unsigned& m : info.masks)
            m = ReadLong();
        info.csType = ReadLong();
        for (int& e : info.endpoints)
            e = int(ReadLong());
        for (unsigned& g : info.gamma)
            g = ReadLong();
    }
    if (info.size >= V5HeaderSize) {
        info.intent = ReadLong();
        info.profileData = ReadLong();
        info.profileSize = ReadLong();
    }
    // Comes before the table is read, because GetPalette shifts by the bit count and relies on it
    // being one of the accepted values.
    checkGeometry();
    GetPalette();
    colorSpace = CsRGB;
    // A grey table with fewer entries, such as the 16 of a 4-bit image, leaves the image RGB.
    if (colorTable.size() >= GrayTableEntries
        && std::all_of(colorTable.begin(), colorTable.end(),
            [](const RGBQUAD& q) { return q.blue == q.green && q.green == q.red; }))
        colorSpace = CsGray;
    channelType = TypeU8;
}

void BmpFileStruct::checkGeometry()
{
    // INT_MIN is refused because its positive counterpart does not fit an int.
    if (info.width <= 0 || info.height == 0 || info.height == INT_MIN)
        fail("Damaged file!");
    const unsigned long long pixels = static_cast<unsigned long long>(Width()) * Height();
    if (pixels > MaxPixels)
        fail("Image is too large!");
    const unsigned bits = info.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        fail("Unsupported color space!");
    const unsigned compression = info.compression;
    // Tested before the pairing below, so an unknown code is reported with its number.
    if (compression > CompressionBitFields)
        throw FileFormatError(Translate("Unsupported compression: %1").arg(compression));
    // Each compression serves one layout of stored pixels.
    if ((compression == CompressionRLE8 && bits != 8) || (compression == CompressionRLE4 && bits != 4)
        || (compression == CompressionBitFields && bits != 16 && bits != 32))
        fail("Damaged file!");
    const long long size = Size();
    // Stays 0 when the pixel offset lies at or past the end of the file, which also keeps the
    // subtraction from wrapping.
    const unsigned long long available
        = size > 0 && static_cast<unsigned long long>(size) > file.offBits ? size - file.offBits : 0;
    if (available == 0)
        fail(ReadErrorText);
    // For 24 bits, width 5 and height 10 a row takes 16 bytes, so at least 16 * 9 + 8 = 152 bytes
    // must follow the offset.
    const unsigned long long rowBytes = StoredRowBytes(bits, Width());
    if (compression == CompressionRLE8 || compression == CompressionRLE4) {
        // Run-length data has no fixed row size, so the pixel count is bounded by a multiple of
        // the bytes present. This stops a tiny file from claiming a huge image.
        if (pixels > MaxRleExpansion * available)
            fail("Damaged file!");
    } else if (rowBytes * (Height() - 1) + (rowBytes + 1) / 2 > available) {
        // Only the last row may be short, and by at most half of it: a few bytes must not stand
        // for a whole row of any width.
        fail(ReadErrorText);
    }
}

void BmpFileStruct::GetPalette()
{
    colorTable.clear();
    lookup.clear();
    // Deeper pixels carry their colour directly; both tables stay empty and convertRow does not
    // consult them.
    if (info.bitCount > 8)
        return;
    const unsigned entries = 1u << info.bitCount;
    // The colours-used field cannot ask for more entries than an index can reach.
    const unsigned count = info.clrUsed == 0 ? entries : std::min(info.clrUsed, entries);
    colorTable.resize(count);
    // The table follows the info header, whatever its length: after a 40-byte header it starts at
    // byte 54. The read by position leaves the current one alone.
    unsigned long long position = static_cast<unsigned long long>(FileHeaderSize) + info.size;
    std::vector<unsigned char> bytes(std::size_t(count) * QuadBytes);
    if (ReadBuffer(bytes.data(), static_cast<long long>(bytes.size()), position)
        != static_cast<long long>(bytes.size()))
        fail(ReadErrorText);
    for (unsigned i = 0; i < count; ++i)
        colorTable[i]
            = { bytes[QuadBytes * i], bytes[QuadBytes * i + 1], bytes[QuadBytes * i + 2], bytes[QuadBytes * i + 3] };
    lookup = colorTable;
    // Padded to the full index range, so convertRow needs no bounds check. A 4-bit file with 10
    // colours keeps 10 entries in colorTable but gets 16 in lookup, the last 6 being defaults.
    lookup.resize(entries);
}

bool BmpFileStruct::LoadICCProfile(ProfilePtr& profile)
{
    // Only the longest header has an intent and profile fields. On each false return the caller's
    // profile is left as it was.
    if (info.size < V5HeaderSize)
        return false;
    if (info.csType == ColorSpaceSRGB) {
        cManagerCMM_Profile* registry = ManagerCMM_Profile();
        const ProfilePtr standard = registry->Get(registry->ProfileName(CsRGB));
        if (!standard)
            return false;
        // A copy, so that the intent of this file leaves the shared profile alone.
        ProfilePtr own(new CMM::cProfile(*standard));
        own->SetRenderingIntent(intentOf(info.intent));
        profile = own;
        return true;
    }
    if (info.csType != ColorSpaceEmbedded)
        return false;
    // The stored offset counts from the start of the info header, so the file header is added. The
    // sum is formed in 64 bits and cannot wrap.
    const unsigned long long offset = static_cast<unsigned long long>(FileHeaderSize) + info.profileData;
    const long long size = Size();
    // The length is checked against the limit and the file before it is used to allocate the
    // buffer.
    if (info.profileSize == 0 || info.profileSize > MaxProfileBytes || size <= 0
        || offset + info.profileSize > static_cast<unsigned long long>(size))
        return false;
    std::vector<unsigned char> bytes(info.profileSize, 0);
    unsigned long long position = offset;
    if (ReadBuffer(bytes.data(), static_cast<long long>(bytes.size()), position)
        != static_cast<long long>(bytes.size()))
        return false;
    ProfilePtr loaded(new CMM::cProfile);
    if (!loaded->Load(bytes.data(), static_cast<unsigned long>(bytes.size())))
        return false;
    profile = loaded;
    return true;
}

void BmpFileStruct::SetCodec(unsigned compression, unsigned bitCount)
{
    std::shared_ptr<Codecs::BaseCodec> codec;
    if (compression == CompressionRLE8) {
        codec = std::make_shared<Codecs::RLE8>(this);
    } else if (compression == CompressionRLE4) {
        codec = std::make_shared<Codecs::RLE4>(this);
    } else if (compression == CompressionBitFields) {
        // Reading the masks moves the device, so readRows seeks to the pixels again before
        // decoding.
        if (!Seek(MaskOffset))
            fail(SeekErrorText);
        // Headers before the V3 one carry three masks: a fourth word there belongs to the table
        // or the pixels, so such files have no alpha.
        if (info.size < V3HeaderSize) {
            const unsigned red = ReadLong(), green = ReadLong(), blue = ReadLong();
            if (bitCount == 16)
                codec = std::make_shared<Codecs::BitFields16>(this, static_cast<unsigned short>(red),
                    static_cast<unsigned short>(green), static_cast<unsigned short>(blue), 0);
            else
                codec = std::make_shared<Codecs::BitFields32>(this, red, green, blue, 0u);
        } else if (bitCount == 16) {
            // No masks are passed on this path; the device stands at MaskOffset when the codec is
            // built.
            codec = std::make_shared<Codecs::BitFields16>(this);
        } else {
            codec = std::make_shared<Codecs::BitFields32>(this);
        }
    } else if (bitCount == 16) {
        // Plain 16-bit pixels come without mask words, so fixed masks apply: five bits each for
        // red, green and blue, the top bit unused and no alpha.
        codec = std::make_shared<Codecs::BitFields16>(this, 0x7C00, 0x03E0, 0x001F, 0);
    } else {
        codec = std::make_shared<Codecs::BaseCodec>(this);
    }
    // Qualified because this class's two-argument SetCodec hides the base one that stores the
    // codec.
    BaseReadWrite::SetCodec(std::move(codec));
}

void BmpFileStruct::convertRow(
    const unsigned char* stored, unsigned char* target, unsigned first, unsigned step, unsigned count, bool alpha) const
{
    const unsigned bits = info.bitCount;
    const bool gray = colorSpace == CsGray;
    const unsigned channels = (gray ? 1 : 3) + (alpha ? 1 : 0);
    for (unsigned k = 0; k < count; ++k) {
        // Picks every step-th stored pixel and packs the results: with step 4 and count 3, stored
        // pixels 0, 4 and 8 fill output pixels 0, 1 and 2.
        const unsigned x = first + k * step;
        unsigned char* out = target + std::size_t(k) * channels;
        if (bits <= 8) {
            // The leftmost pixel sits in the highest bits. With 1 bit, pixel 10 is in byte 1 after
            // a shift of 7 - 2 = 5; with 4 bits, pixel 2 is the high half of byte 1 and pixel 3
            // the low half.
            unsigned index = 0;
            if (bits == 1)
                index = (stored[x / 8] >> (7 - x % 8)) & 1;
            else if (bits == 4)
                index = (x & 1) ? stored[x / 2] & 0x0F : stored[x / 2] >> 4;
            else
                index = stored[x];
            const RGBQUAD& q = lookup[index];
            if (gray) {
                // In a grey table the three components are equal, so one of them is enough.
                out[0] = q.red;
            } else {
                out[0] = q.red;
                out[1] = q.green;
                out[2] = q.blue;
            }
            continue;
        }
        // Direct pixels: blue, green, red (and alpha); the 16-bit decoders deliver four bytes.
        const unsigned size = bits == 24 ? 3 : 4;
        const unsigned char* p = stored + std::size_t(x) * size;
        // The planes take red first, so the stored order is reversed.
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
        if (alpha)
            out[3] = p[3];
    }
}

void BmpFileStruct::readRows(
    PixelPlane& plane, PixelPlane* preview, unsigned factor, unsigned scale, ProgressData* progress)
{
    const unsigned bits = info.bitCount;
    const bool alpha = bits == 16 || bits == 32;
    const unsigned width = Width(), height = Height();
    const unsigned long long stored = StoredRowBytes(bits, width);
    // Decoded 16-bit pixels take four bytes instead of two. At width 5 the stored row is 12 bytes
    // and the buffer 24, of which the pixels need 20.
    const unsigned long long bufferBytes = bits == 16 ? 2 * stored : stored;
    std::vector<unsigned char> fileRow(std::size_t(bufferBytes) + 1, 0);
    // Rows carry alpha only if the file can have it, although the planes made by the callers have
    // an alpha channel in any case; it is filled at the end.
    const PixelFormat format(ChannelSet::standardChannels(colorSpace, alpha), TypeU8);
    const unsigned channels = unsigned(format.count());
    const unsigned outWidth = reducedSide(width, scale), outHeight = reducedSide(height, scale);
    // Row length is rounded up to a multiple of four: 5 RGB pixels are 15 bytes and get 16.
    RowBandWriter target(plane, format, unsigned((std::size_t(outWidth) * channels + 3) & ~std::size_t(3)));
    const unsigned previewWidth = preview ? reducedSide(width, factor) : 0;
    const unsigned previewHeight = preview ? reducedSide(height, factor) : 0;
    std::optional<RowBandWriter> previewRows;
    if (preview)
        previewRows.emplace(*preview, format, unsigned((std::size_t(previewWidth) * channels + 3) & ~std::size_t(3)));
    ProgressHelper steps(progress);
    steps.setEstimate(int(outHeight));
    // Header, table and mask reads have moved the device, and the codec reads from wherever it
    // stands.
    if (!Seek(file.offBits))
        fail(SeekErrorText);
    const bool topDown = TopDown();
    // Stored rows read in all: the taken ones and the ones between them.
    const unsigned long long lastRead = static_cast<unsigned long long>(outHeight - 1) * scale;
    for (unsigned r = 0; r < outHeight; ++r) {
        const unsigned long long storedIndex = static_cast<unsigned long long>(r) * scale;
        const int got = ReadDecoded(fileRow.data(), unsigned(bufferBytes));
        // A short row is tolerated only for the last one taken; anywhere earlier it means missing
        // data.
        if (got != int(bufferBytes) && storedIndex != lastRead)
            fail(ReadErrorText);
        // Bottom-up files deliver the lowest row first, so the target row is counted from the end:
        // of 3 output rows, the first one read goes to row 2.
        const unsigned y = topDown ? r : outHeight - 1 - r;
        convertRow(fileRow.data(), target.row(int(y)), 0, scale, outWidth, alpha);
        // The preview is sampled from the same decoded rows, so the file is read once. With factor
        // 4, stored row 8 becomes preview row 2, or its mirror image in a bottom-up file.
        if (preview && storedIndex % factor == 0) {
            const unsigned p = unsigned(storedIndex / factor);
            convertRow(fileRow.data(), previewRows->row(int(topDown ? p : previewHeight - 1 - p)), 0, factor,
                previewWidth, alpha);
        }
        steps.NextStep();
        // Rows come out of the codec strictly in sequence, so the ones between must be decoded
        // too: three of them at scale 4. After the last taken row nothing more is needed.
        if (r + 1 < outHeight)
            for (unsigned skip = 1; skip < scale; ++skip)
                ReadDecoded(fileRow.data(), unsigned(bufferBytes));
    }
    // The alpha test below looks at the plane itself, so the rows have to be flushed into it
    // first.
    target.flush();
    if (previewRows)
        previewRows->flush();
    const unsigned char opaque = 255;
    if (!alpha) {
        plane.channelWriteOnly(ChAlpha)->fillRect(plane.rect(), &opaque);
        if (preview)
            preview->channelWriteOnly(ChAlpha)->fillRect(preview->rect(), &opaque);
        return;
    }
    // Most 32-bit files leave the fourth byte 0: an alpha of 0 everywhere means no alpha.
    unsigned char value = 0;
    // A single differing alpha value anywhere keeps the channel as stored. The full plane decides
    // for the preview too, since the sampled pixels alone could all be 0 in an image with real
    // alpha.
    if (plane.channelReadOnly(ChAlpha)->isMonotone(&value) && value == 0) {
        plane.channelWriteOnly(ChAlpha)->fillRect(plane.rect(), &opaque);
        if (preview)
            preview->channelWriteOnly(ChAlpha)->fillRect(preview->rect(), &opaque);
    }
}

void BmpFileStruct::ReadImage(PixelPlane& plane, PixelPlane& preview, unsigned maxPreview, ProgressData* progress)
{
    SetCodec(info.compression, info.bitCount);
    const ChannelSet channels = ChannelSet::standardChannels(colorSpace, true);
    const unsigned factor = PreviewFactor(Width(), Height(), maxPreview);
    // The new plane is swapped into the caller's object, and the old contents go away with the
    // temporary. Alpha is always among its channels, as readRows expects.
    PixelPlane(channels, TypeU8, SizeT<int>(int(Width()), int(Height()))).swap(plane);
    PixelPlane(channels, TypeU8, SizeT<int>(int(reducedSide(Width(), factor)), int(reducedSide(Height(), factor))))
        .swap(preview);
    // Scale 1 takes every stored row; only the preview is reduced.
    readRows(plane, &preview, factor, 1, progress);
}

void BmpFileStruct::ReadScaledImage(PixelPlane& plane, unsigned scale, ProgressData* progress)
{
    // A scale of 0 would divide by zero in reducedSide.
    scale = std::max(scale, 1u);
    SetCodec(info.compression, info.bitCount);
    const ChannelSet channels = ChannelSet::standardChannels(colorSpace, true);
    PixelPlane(channels, TypeU8, SizeT<int>(int(reducedSide(Width(), scale)), int(reducedSide(Height(), scale))))
        .swap(plane);
    // With a null preview the factor of 1 is not used.
    readRows(plane, nullptr, 1, scale, progress);
}

// Writes from the current position, in the field order that the readers expect. The caller must
// have filled file and info; info.size decides how many groups of fields go out.
void BmpFileStruct::WriteHeader()
{
    WriteWord(Signature);
    WriteLong(file.size);
    WriteWord(0);
    WriteWord(0);
    WriteLong(file.offBits);
    WriteLong(info.size);
    WriteLong(unsigned(info.width));
    // The cast keeps the bit pattern, so a negative height survives: -10 is written as 0xFFFFFFF6
    // and int() restores it on reading.
    WriteLong(unsigned(info.height));
    WriteWord(info.planes);
    WriteWord(info.bitCount);
    if (info.size >= InfoHeaderSize) {
        WriteLong(info.compression);
        WriteLong(info.sizeImage);
        WriteLong(unsigned(info.xPelsPerMeter));
        WriteLong(unsigned(info.yPelsPerMeter));
        WriteLong(info.clrUsed);
        WriteLong(info.clrImportant);
    }
    if (info.size >= V4HeaderSize) {
        for (unsigned m : info.masks)
            WriteLong(m);
        WriteLong(info.csType);
        for (int e : info.endpoints)
            WriteLong(unsigned(e));
        for (unsigned g : info.gamma)
            WriteLong(g);
    }
    if (info.size >= V5HeaderSize) {
        WriteLong(info.intent);
        WriteLong(info.profileData);
        WriteLong(info.profileSize);
        // The reserved last word of the longest header; GetInfoHeader does not read it, but the
        // header's length includes it.
        WriteLong(0);
    }
}

} // namespace Nuvra::Document::FileFormat
