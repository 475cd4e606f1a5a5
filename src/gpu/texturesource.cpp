/*
 * Turns a pyramid's pixels into bytes a texture can take, through a cache entry that works in one
 * of three modes: reading the source directly, converting its palette, or keeping a converted copy
 * of the pyramid. InitData makes that choice and sets the formats, hidden channels and converter
 * that the later steps use. PrepareData may then convert stale tiles on several threads;
 * PrepareRead brings the rest up to date and returns a path, and ReadData follows that path
 * without changing the entry. In the converted copy, the dirty region of the first channel stands
 * for the whole pixel.
 */
#include "gpu/texturesource.h"

#include "cmm/converters/staticprocessing.h"
#include "cmm/math/cie.h"
#include "cmm/xform/managercmm.h"
#include "datastorage/color/cmmbuffers.h"
#include "datastorage/color/cmmtransfer.h"
#include "datastorage/color/colorexchange.h"
#include "datastorage/color/pixelformatbridge.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/processing/workerteam.h"
#include "datastorage/pyramid/bandedreduce.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/pyramid/pyramidtransfer.h"

#include <QtCore/QtGlobal>

#include <atomic>
#include <cmath>
#include <cstring>

namespace Nuvra::GPU {

using namespace Nuvra::DataStorage;

namespace {

constexpr unsigned OutputBGR = CMM::FMT_BGR_8;
// L* 50, a* 0, b* 0 in the engine's integer Lab encodings.
constexpr unsigned char LabNeutral8 = 128;
// L* 50 is half of the full range: 127.5 rounds up to 128 in 8 bits, and 32767.5 to 32768 in 16.
constexpr std::uint16_t LabNeutralL16 = 32768;
// 0x8080 is the 8-bit neutral 128 repeated in both bytes, that is 128 x 257 = 32896, and not the
// 32768 used for L*.
constexpr std::uint16_t LabNeutralAB16 = 0x8080;
constexpr unsigned OutputBGRA = CMM::FMT_BGRA_8;

// Tests a range of codes, so the ink channels must stay together between ChCyan and ChBlack in the
// enumeration.
bool isInk(Channel c)
{
    return c >= ChCyan && c <= ChBlack;
}

// Alpha is added after the value, in keeping with the luminance-then-alpha byte order of the
// two-byte texture format. It is 8-bit whatever the type of the value.
PixelFormat oneChannel(Channel c, ChannelType type, bool withAlpha)
{
    PixelFormat f;
    f.addChannel(c, type);
    if (withAlpha)
        f.addChannel(ChAlpha, TypeU8);
    return f;
}

// Without alpha the fourth element is skipped rather than left out, so that the pixel keeps the
// four bytes of TexBGRX8. Code that needs just the stored channels calls withoutSkips on the
// result.
PixelFormat bgrLayout(bool withAlpha)
{
    const Channel list[] = { ChBlue, ChGreen, ChRed, ChAlpha, Channel(-1) };
    const PixelFormat f(list, TypeU8);
    return withAlpha ? f : f.skipped(ChannelSet { ChAlpha });
}

// The source's colour channels and the non-colour channel of the lowest code.
PixelFormat sourceFormat(const DataPyramid& pyramid)
{
    // An empty format has neither colours nor extras, so chooseFormat leaves it at TexNone and the
    // entry becomes unsupported.
    if (pyramid.levelCount() == 0)
        return PixelFormat();
    PixelFormat format = pyramid.level(0).pixelFormat(ChannelFilter(FilterColor | FilterExtra));
    // A set of its own, so the loop can take channels out of the format while walking it.
    const ChannelSet extras = format.channels().filter(FilterExtra);
    for (Channel c : extras)
        if (c != extras.lowest())
            format.removeChannel(c);
    return format;
}

// Row-major index of the 64-pixel tile that holds the pixel. With 5 tiles across, pixel (130, 70)
// lies in column 2 of row 1, which is tile 7. Coordinates must not be negative, as the division
// rounds toward zero.
int tileIndexAt(const DataChannel& channel, int x, int y)
{
    return (y / SourceTileSide) * channel.tilesAcross() + x / SourceTileSide;
}

} // namespace

// Elements wider than a byte are copied out with memcpy, so the pointer need not be aligned. A
// type without a case gives 0.
unsigned char InvertedInkToGrey(const void* element, ChannelType type)
{
    switch (type) {
    case TypeU8:
        return static_cast<unsigned char>(255 - *static_cast<const std::uint8_t*>(element));
    case TypeU16: {
        std::uint16_t v;
        std::memcpy(&v, element, 2);
        // 257 is 65535 / 255, and the added 127 rounds to nearest. Full ink gives 127 / 257 = 0,
        // no ink gives 65662 / 257 = 255, and 32768 gives 32894 / 257 = 127.
        return static_cast<unsigned char>((65535u - v + 127u) / 257u);
    }
    case TypeFloat:
    case TypeDouble: {
        double v;
        if (type == TypeFloat) {
            float f;
            std::memcpy(&f, element, 4);
            v = f;
        } else {
            std::memcpy(&v, element, 8);
        }
        // NaN is replaced before the clamp, because it fails both of the clamp's comparisons and
        // would reach lround unchanged. It therefore shows as no ink, 255, while 0.25 gives 191.
        v = std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
        return static_cast<unsigned char>(std::lround((1.0 - v) * 255.0));
    }
    default:
        return 0;
    }
}

CMM::cProcessing::ptr_t GetXFormForTextures(const CMM::cXForm* transform)
{
    return GetTextureProcessing(transform);
}

// The vector is built at the first call, so it can be used during static initialisation too.
// Callers get the vector itself and can add or remove entries in place.
std::vector<SmartPtr<sTextureCacheEntry>>& TextureCacheRegistry()
{
    static std::vector<SmartPtr<sTextureCacheEntry>> registry;
    return registry;
}

// Change number 0 is the starting point: a SourcePartialDirty(0) that follows finds the same
// number and does nothing.
sTextureCacheEntry::sTextureCacheEntry(const DataPyramid* source, const ChannelSet& set, const ProfilePtr& display)
    : pyramid(source)
{
    InitData(0, set, display);
}

// With the entry gone nobody would adopt the results, so the reductions still in the list are told
// to stop.
sTextureCacheEntry::~sTextureCacheEntry()
{
    for (const auto& r : reductions)
        r->cancel();
}

// Drops what an earlier InitData may have left, above all the copy and the converter. TexNone is
// what PrepareData and PrepareRead test, so after this the one returns an empty region and the
// other ReadNothing.
void sTextureCacheEntry::setUnsupported()
{
    textureFormat = TexNone;
    mode = SourceDirect;
    converted.SetEmpty();
    inputCode = outputCode = 0;
    layout.clear();
    xform = nullptr;
    converter = nullptr;
    qWarning("Unsupported channel set format\n");
}

// The CMM codes stay 0 wherever the texture is not to go through a colour transform, and InitData
// takes an inputCode of 0 as exactly that. Returning with TexNone still set reports an unsupported
// source.
void sTextureCacheEntry::chooseFormat(const PixelFormat& source, const ChannelSet& asked)
{
    const ChannelSet all = source.channels();
    const ChannelSet colours = all.filter(FilterColor);
    const bool alpha = all.hasChannel(ChAlpha);
    textureFormat = TexNone;
    inputCode = outputCode = 0;
    layout.clear();
    if (colours.isEmpty()) {
        // Without colours, just one lone extra channel can be shown, and it becomes the texture's
        // alpha.
        if (all.count() == 1 && all.lowest() >= ChAlpha && all.lowest() <= ChExtra) {
            textureFormat = TexAlpha8;
            layout = oneChannel(all.lowest(), TypeU8, false);
        }
        return;
    }
    switch (colours.colorSpace()) {
    case CsGray:
        textureFormat = alpha ? TexLuminanceAlpha8 : TexLuminance8;
        layout = oneChannel(ChGray, TypeU8, alpha);
        return;
    case CsIndexed:
        // The palette's words are read in red, green, blue, alpha byte order by the converter
        // (see readPalette), which writes the words' own blue-first order.
        textureFormat = TexBGRA8;
        // The layout stays that of the indices, not of the texture's four bytes: with a palette
        // present, reads use the form of getData that takes one and writes its words.
        layout = source;
        inputCode = CMM::FMT_RGBA_8;
        outputCode = OutputBGRA;
        return;
    case CsRGB:
    case CsCMYK:
    case CsLab: {
        // 0 means the CMM has no code for this arrangement of channels. It is checked before the
        // single-channel case, so such a source is refused even when one channel is asked for.
        const unsigned code = PixelFormat2CMM_PF(source);
        if (code == 0)
            return;
        // One colour channel on its own is shown as grey values and not in its colour, so it needs
        // no transform and the codes stay 0.
        const ChannelSet shown = asked.filter(FilterColor);
        if (shown.count() == 1) {
            textureFormat = alpha ? TexLuminanceAlpha8 : TexLuminance8;
            layout = oneChannel(shown.lowest(), TypeU8, alpha);
            return;
        }
        textureFormat = alpha ? TexBGRA8 : TexBGRX8;
        layout = bgrLayout(alpha);
        inputCode = code;
        outputCode = alpha ? OutputBGRA : OutputBGR;
        // This value lasts only in converted mode, as InitData overwrites it with the layout for
        // direct reads and with the source format for palettes.
        convertedFormat = CMM_PF2PixelFormat(outputCode);
        return;
    }
    default:
        return;
    }
}

// Can be called again on a live entry. An unchanged transform then keeps its converter, and a copy
// of the right size and channels keeps its memory and is marked stale. The order matters: hidden
// channels settle the read format, which sizes the neutral pixel, and the converter settles the
// mode.
void sTextureCacheEntry::InitData(int change, const ChannelSet& set, const ProfilePtr& display)
{
    changeNumber = change;
    channels = set;
    maskColors = false;

    const PixelFormat source = pyramid ? sourceFormat(*pyramid) : PixelFormat();
    const ChannelSet sourceColours = source.channels().filter(FilterColor);
    const ChannelSet asked = set.filter(FilterColor);
    hidden = ChannelSet();
    readFormat = source;
    // An RGB source asked for red and green hides blue. The sets can also differ because something
    // was asked for that the source lacks; then nothing is hidden and the whole source format is
    // read.
    if (!(sourceColours == asked)) {
        hidden = sourceColours;
        hidden -= asked;
        // Skipping keeps each element at its offset, so the pixel still has the shape that
        // inputCode, chosen for the full source, describes to the converter.
        if (!hidden.isEmpty())
            readFormat = source.skipped(hidden);
    }
    chooseFormat(source, set);
    if (textureFormat == TexNone) {
        setUnsupported();
        return;
    }

    // Hidden channels are read as neutral: mid-grey for Lab, zero otherwise.
    neutralPixel.assign(std::size_t(std::max(0, readFormat.pixelSize())), 0);
    // Must follow the assignment above, because it writes into the buffer at the source's offsets.
    if (!hidden.isEmpty() && sourceColours.colorSpace() == CsLab)
        setLabNeutral(source);

    // The pyramid is not null here, since a null one gave TexNone and returned above. Profiles are
    // compared by pointer; two separate objects with equal contents get as far as the IsIdentity8
    // test below.
    const bool needed = inputCode != 0 && pyramid->profile() && display && display.get() != pyramid->profile().get();
    CMM::cXForm::ptr_t made;
    if (needed) {
        // Evaluated exactly rather than through a precalculated grid: the grid's interpolation is
        // up to 10 codes off in the shadows of a display conversion, where the eye sees it.
        const QFlags<CMM::eXForm_Flags> flags = ManagerCMM_XForm()->DefaultFlags() | CMM::XFORM_NO_PRECALC;
        made = ManagerCMM_XForm()->Get(pyramid->profile(), inputCode, display, outputCode, nullptr,
            DefaultRenderingIntent, DefaultRenderingIntent, flags);
    }
    // A file's copy of the display's own profile converts 8-bit samples into themselves: the
    // direct read gives the texture the same bytes without the pass. Hidden channels (read as
    // neutral by the conversion, masked by the direct read) and palettes keep it.
    const bool unchanged = made && hidden.isEmpty() && !pyramid->palette() && made->IsIdentity8();
    if (needed && !unchanged) {
        // The converter is built anew only for a different transform. If none comes back, the
        // branch for a missing converter below falls back to direct reading.
        if (made.get() != xform.get()) {
            xform = made;
            converter = GetXFormForTextures(xform.get());
        }
    } else {
        xform = nullptr;
        converter = nullptr;
    }

    if (!converter) {
        // A direct RGB read has no neutral input to hide a colour with, so the hidden ones are
        // written as 0 instead. A single channel shown as grey needs no mask, as its layout does
        // not hold the others.
        maskColors = !hidden.isEmpty() && sourceColours.colorSpace() == CsRGB
            && (textureFormat == TexBGRX8 || textureFormat == TexBGRA8);
        mode = SourceDirect;
        paletteDirty = bool(pyramid->palette());
        converted.SetEmpty();
        convertedFormat = layout;
        return;
    }
    // Converting the table costs at most MaxEntries pixels whatever the size of the image, so no
    // converted copy of the pyramid is kept.
    if (pyramid->palette()) {
        mode = SourcePalette;
        paletteDirty = true;
        converted.SetEmpty();
        convertedFormat = source;
        return;
    }
    const PixelFormat copyFormat = layout.withoutSkips();
    mode = SourceConverted;
    if (converted.levelCount() > 0 && converted.level(0).size() == pyramid->size()
        && converted.level(0).plane().pixelFormat(FilterAll).channels() == copyFormat.channels()) {
        // Marking the first channel is enough, because a refresh writes all channels of a pixel
        // together and consults this one region.
        converted.InvalidateData(ChannelSet { copyFormat.descriptor(0).channel });
        return;
    }
    paletteDirty = false;
    converted.Init(pyramid->size(), copyFormat, ProfilePtr(), -1);
}

// Expects neutralPixel to hold one whole source pixel already. The conversion writes the colour in
// the source's own types; the loop then replaces the integer L, a and b elements, while
// floating-point ones keep the converted value.
void sTextureCacheEntry::setLabNeutral(const PixelFormat& source)
{
    ColorExchange(CMM::sCIELab(50.0f, 0.0f, 0.0f)).ConvertTo(source, pyramid->profile(), neutralPixel.data());
    // The colour value rounds a* and b* of 0 to 127 in 8-bit Lab, a cast the eye sees in a hidden
    // channel: integer elements take the exact encodings (8-bit: L x 2.55, a and b + 128; 16-bit:
    // L 100 = 65535, a and b 0 = 0x8080).
    for (int i = 0; i < source.count(); ++i) {
        const Channel c = source.descriptor(i).channel;
        unsigned char* element = neutralPixel.data() + source.offset(i);
        if (c != ChL && c != ChA && c != ChB)
            continue;
        if (source.descriptor(i).type == TypeU8) {
            *element = LabNeutral8;
        } else if (source.descriptor(i).type == TypeU16) {
            const std::uint16_t v = c == ChL ? LabNeutralL16 : LabNeutralAB16;
            std::memcpy(element, &v, 2);
        }
    }
}

// A repeated number is dropped, so that tiles converted since the first call are not marked stale
// again. The number is recorded in every mode, but only converted mode has a copy to mark.
void sTextureCacheEntry::SourcePartialDirty(int change)
{
    if (change == changeNumber)
        return;
    changeNumber = change;
    if (mode == SourceConverted && converted.levelCount() > 0 && pyramid)
        converted.InvalidateData(pyramid->changedRegion(), ChannelSet { layout.withoutSkips().descriptor(0).channel });
}

// Works on the entry's own copy, so the pyramid's palette stays as it was. PrepareRead asks either
// for conversion or for masking, and clearing the flag lets the following reads reuse the result.
void sTextureCacheEntry::readPalette(bool convert, bool mask)
{
    paletteDirty = false;
    const DataPalette& source = *pyramid->palette();
    palette.count = source.count;
    palette.flag = source.flag;
    std::memcpy(palette.entries, source.entries, sizeof(palette.entries));
    if (mask) {
        // Alpha is kept in every case. With red hidden the mask is 0xFF00FFFF, which turns
        // 0xFF804020 into 0xFF004020.
        std::uint32_t keep = 0xFF000000u;
        if (!hidden.hasChannel(ChRed))
            keep |= 0x00FF0000u;
        if (!hidden.hasChannel(ChGreen))
            keep |= 0x0000FF00u;
        if (!hidden.hasChannel(ChBlue))
            keep |= 0x000000FFu;
        for (std::uint32_t& e : palette.entries)
            e &= keep;
    }
    if (!convert || !converter)
        return;
    // The words are 0xAARRGGBB; the converter reads red, green, blue, alpha bytes.
    unsigned char rgba[DataPalette::MaxEntries * 4];
    // Runs over the whole table and not just the first count entries, so an index beyond count
    // also finds a converted colour.
    for (int i = 0; i < DataPalette::MaxEntries; ++i) {
        const std::uint32_t e = palette.entries[i];
        rgba[4 * i] = static_cast<unsigned char>(e >> 16);
        rgba[4 * i + 1] = static_cast<unsigned char>(e >> 8);
        rgba[4 * i + 2] = static_cast<unsigned char>(e);
        rgba[4 * i + 3] = static_cast<unsigned char>(e >> 24);
    }
    unsigned char bgra[DataPalette::MaxEntries * 4];
    converter->Do(rgba, bgra, DataPalette::MaxEntries);
    // The converter's blue-first bytes are joined by shifts, which gives the same word on any byte
    // order: 10, 20, 30, FF in hexadecimal become 0xFF302010.
    for (int i = 0; i < DataPalette::MaxEntries; ++i)
        palette.entries[i] = std::uint32_t(bgra[4 * i]) | (std::uint32_t(bgra[4 * i + 1]) << 8)
            | (std::uint32_t(bgra[4 * i + 2]) << 16) | (std::uint32_t(bgra[4 * i + 3]) << 24);
    convertedPixels += DataPalette::MaxEntries;
}

void sTextureCacheEntry::fillNeutral(unsigned char* buffer, int pixels) const
{
    const std::size_t size = neutralPixel.size();
    for (int i = 0; i < pixels; ++i)
        std::memcpy(buffer + std::size_t(i) * size, neutralPixel.data(), size);
}

// The piece must lie within one tile, as its top left corner alone picks the tile that is tested.
// A uniform tile is read and converted as one pixel and then spread over the piece, so a full 64 x
// 64 tile costs 1 conversion instead of 4096.
void sTextureCacheEntry::refreshPiece(const PyramidLevel& source, PixelPlane& plane, const RectT<int>& piece,
    long long& pixels, long long& uniformTilesDone) const
{
    // Every channel that is read has to be uniform. Skipped elements do not count, since they hold
    // the same neutral value throughout, and a channel that is not there makes the piece go the
    // long way.
    bool uniform = true;
    for (int i = 0; i < readFormat.count() && uniform; ++i) {
        const Channel c = readFormat.descriptor(i).channel;
        if (c == ChNone)
            continue;
        const DataChannel* channel = source.channelReadOnly(piece, c);
        uniform = channel && channel->isTileMonotone(tileIndexAt(*channel, piece.left, piece.top));
    }
    const RectT<int> read = uniform ? RectT<int>(piece.left, piece.top, piece.left + 1, piece.top + 1) : piece;
    const int count = read.width() * read.height();
    const int inSize = readFormat.pixelSize();
    const int outSize = convertedFormat.pixelSize();
    auto* in = static_cast<unsigned char*>(GetCMMInpBuf(static_cast<unsigned long>(count * inSize), false));
    // Has to come before the read: getData fills in the channels that readFormat names, and the
    // hidden elements keep the neutral value for the converter.
    fillNeutral(in, count);
    getData(source, read, in, unsigned(read.width() * inSize), readFormat);
    auto* out = static_cast<unsigned char*>(GetCMMOutBuf(static_cast<unsigned long>(count * outSize), false));
    converter->Do(in, out, count);
    pixels += count;
    if (uniform) {
        fill(plane, piece, out, convertedFormat);
        ++uniformTilesDone;
    } else {
        setData(plane, piece, out, unsigned(piece.width() * outSize), convertedFormat);
    }
}

// The counts come in as arguments and no member is changed, because PrepareData runs this on
// several threads at once.
void sTextureCacheEntry::convertInto(const PyramidLevel& source, PixelPlane& plane,
    const std::vector<RectT<int>>& rects, long long& pixels, long long& uniformTilesDone) const
{
    for (const RectT<int>& r : rects) {
        if (hidden.isEmpty()) {
            // Uniform source tiles are converted as one pixel by the transfer.
            copy(plane, source, converter.get(), r, r.topLeft());
            pixels += (long long)(r.width()) * r.height();
            continue;
        }
        // Each step goes to the next tile edge, not 64 pixels on, which keeps every piece inside
        // one tile. A rectangle from x 50 to 140 is cut into 50 to 64, 64 to 128 and 128 to 140.
        for (int y = r.top; y < r.bottom; y = (y / SourceTileSide + 1) * SourceTileSide)
            for (int x = r.left; x < r.right; x = (x / SourceTileSide + 1) * SourceTileSide) {
                const RectT<int> piece(x, y, std::min(r.right, (x / SourceTileSide + 1) * SourceTileSide),
                    std::min(r.bottom, (y / SourceTileSide + 1) * SourceTileSide));
                refreshPiece(source, plane, piece, pixels, uniformTilesDone);
            }
    }
}

// False means that the copy cannot serve this level, and PrepareRead goes on to read the source.
// An empty overlap is a success with nothing to convert.
bool sTextureCacheEntry::readConverted(const PyramidLevel& source, int level, const RectT<int>& rect)
{
    if (level >= converted.levelCount() || !converter)
        return false;
    PyramidLevelPP& target = converted.level(level);
    const Channel first = layout.withoutSkips().descriptor(0).channel;
    const RectT<int> bounds = rect & target.rect() & source.rect();
    if (bounds.isEmpty())
        return true;
    // Holds just what is still stale, so tiles PrepareData has converted are not done twice. It is
    // a separate region, which lets the loop below take its rectangles out of the dirty one.
    const tRegion<int> stale = target.dirty()[first] & bounds;
    const std::vector<RectT<int>> rects(stale.begin(), stale.end());
    convertInto(source, target.plane(), rects, convertedPixels, uniformTiles);
    for (const RectT<int>& r : stale)
        target.dirty().Exclude(first, r);
    return true;
}

// Only looks: reductions that have ended are passed over here and stay in the list until heldBack
// adopts them.
tRegion<int> sTextureCacheEntry::ReducingRegion(int level) const
{
    tRegion<int> held;
    for (const auto& r : reductions)
        if (!r->finished() && r->level() == level && r->pyramid() == pyramid)
            held |= r->region();
    return held;
}

tRegion<int> sTextureCacheEntry::heldBack(
    int level, const tRegion<int>& region, const void* owner, const std::function<void()>& onReduced)
{
    tRegion<int> held;
    // Erasing already yields the next position, so the iterator is advanced by hand only for
    // reductions that stay. Ended ones are adopted whatever their level, while running ones hold
    // back tiles of this level alone.
    for (auto it = reductions.begin(); it != reductions.end();) {
        BackgroundReduction& r = **it;
        if (r.finished()) {
            r.adopt(*pyramid);
            it = reductions.erase(it);
            continue;
        }
        if (r.level() == level && r.pyramid() == pyramid) {
            tRegion<int> part = r.region();
            part.ClipTo(region);
            if (!part.isEmpty()) {
                held |= part;
                r.whenFinished(owner, onReduced);
            }
        }
        ++it;
    }
    return held;
}

// Whatever is held back is also taken out of the region worked on here, so no tile is converted
// from a level whose reduction is still running. The same region is returned, even when there is
// nothing to convert, so that the caller can leave it out of its reads.
tRegion<int> sTextureCacheEntry::PrepareData(
    int level, const tRegion<int>& asked, const void* owner, const std::function<void()>& onReduced)
{
    if (textureFormat == TexNone || !pyramid || level < 0 || level >= pyramid->levelCount() || asked.isEmpty())
        return {};
    ChannelSet read = readFormat.channels();
    read |= layout.withoutSkips().channels();
    tRegion<int> held;
    tRegion<int> region = asked;
    if (onReduced) {
        // The paint never waits for a large reduction: what it needs is left out until it ends.
        held = heldBack(level, asked, owner, onReduced);
        // Taken out before a new reduction is considered, so that one already running is not
        // started again for the same tiles.
        for (const RectT<int>& r : held)
            region.Exclude(r);
        if (std::shared_ptr<BackgroundReduction> r
            = BackgroundReduction::start(*pyramid, level, region, read, backgroundTiles)) {
            tRegion<int> part = r->region();
            part.ClipTo(region);
            held |= part;
            for (const RectT<int>& p : part)
                region.Exclude(p);
            // Registered before the move below, which leaves r empty.
            r->whenFinished(owner, onReduced);
            reductions.push_back(std::move(r));
        }
        if (region.isEmpty())
            return held;
        // A small one costs less here than the start of threads to share it.
        const PyramidLevel& source = pyramid->level(level);
        if (level > pyramid->baseLevel())
            for (const RectT<int>& r : region)
                for (Channel c : read)
                    if (source.hasChannel(c))
                        source.ValidateData(r & source.rect(), c);
    } else {
        // A coarser level the reads would reduce a tile at a time on this thread is reduced in
        // bands.
        validateInBands(*pyramid, level, region, read);
    }
    if (mode != SourceConverted || !converter || level >= converted.levelCount())
        return held;
    const PyramidLevel& source = pyramid->level(level);
    PyramidLevelPP& target = converted.level(level);
    const PixelFormat copyFormat = layout.withoutSkips();
    const Channel first = copyFormat.descriptor(0).channel;
    tRegion<int> stale = target.dirty()[first] & (target.rect() & source.rect());
    // Held-back tiles are no longer in the region, so they stay dirty in the copy and are
    // converted by a later call.
    stale.ClipTo(region);
    if (stale.isEmpty())
        return held;
    // Work in bands of one tile row, every piece of the region in that row together: no two
    // bands write one tile. The source is made current and the copy's channels its own here, so
    // that the threads only read the one and write the other.
    const RectT<int> box = stale.BoundsBox();
    const int firstRow = box.top / SourceTileSide;
    // The bottom edge is exclusive, hence the - 1. A box from y 100 to 200 covers tile rows 1 to 3
    // and gets 3 bands.
    std::vector<std::vector<RectT<int>>> bands(std::size_t((box.bottom - 1) / SourceTileSide - firstRow + 1));
    for (const RectT<int>& r : stale)
        for (int y = r.top; y < r.bottom; y = (y / SourceTileSide + 1) * SourceTileSide)
            bands[std::size_t(y / SourceTileSide - firstRow)].emplace_back(
                r.left, y, r.right, std::min(r.bottom, (y / SourceTileSide + 1) * SourceTileSide));
    for (int i = 0; i < readFormat.count(); ++i)
        if (readFormat.descriptor(i).channel != ChNone)
            source.channelReadOnly(box, readFormat.descriptor(i).channel);
    for (int i = 0; i < copyFormat.count(); ++i)
        target.plane().channelReadWrite(copyFormat.descriptor(i).channel);
    // Each run adds up its own counts and adds them here once at its end. The entry's members are
    // updated on the calling thread afterwards.
    std::atomic<long long> pixels { 0 }, uniform { 0 };
    parallelRows(int(bands.size()), 1, 0, [&](int begin, int end) {
        long long p = 0, u = 0;
        for (int b = begin; b < end; ++b)
            convertInto(source, target.plane(), bands[std::size_t(b)], p, u);
        pixels += p;
        uniform += u;
    });
    convertedPixels += pixels.load();
    uniformTiles += uniform.load();
    // The tiles count as current only now that all bands are written; the threads themselves never
    // touch the dirty region.
    for (const RectT<int>& r : stale)
        target.dirty().Exclude(first, r);
    return held;
}

// Builds the texture one channel at a time, where inks must be inverted or hidden colours written
// as 0. A missing alpha reads as opaque, 255; skipped elements and other missing channels leave
// the bytes in dst as they were.
void sTextureCacheEntry::readChannels(
    const PyramidLevel& source, const RectT<int>& rect, unsigned char* dst, unsigned pitch) const
{
    const int w = rect.width();
    const int h = rect.height();
    const int ps = layout.pixelSize();
    std::vector<unsigned char> values;
    for (int i = 0; i < layout.count(); ++i) {
        const Channel c = layout.descriptor(i).channel;
        if (c == ChNone)
            continue;
        const int offset = layout.offset(i);
        // valueAt gets an index into a packed block of w x h values, while the pitch, the
        // channel's offset and the pixel size apply to the destination alone.
        auto put = [&](auto valueAt) {
            for (int y = 0; y < h; ++y) {
                unsigned char* row = dst + std::size_t(y) * pitch + std::size_t(offset);
                for (int x = 0; x < w; ++x)
                    row[std::size_t(x) * std::size_t(ps)] = valueAt(std::size_t(y) * std::size_t(w) + std::size_t(x));
            }
        };
        if (hidden.hasChannel(c)) {
            put([](std::size_t) { return static_cast<unsigned char>(0); });
        } else if (source.hasChannel(c)) {
            // Inks are read in their own type, so that InvertedInkToGrey rounds once from full
            // precision. Other channels are asked for as 8-bit values straight away.
            const ChannelType type = isInk(c) ? source.channelType(c) : ChannelType(TypeU8);
            const int es = elementSize(type);
            if (isInk(c) && !isNumericType(type)) {
                qCritical("can't convert memory for src type: %d, dst type: %d\n", int(type), -1);
                continue;
            }
            values.assign(std::size_t(w) * std::size_t(h) * std::size_t(es), 0);
            getData(source, rect, values.data(), unsigned(w * es), oneChannel(c, type, false));
            if (isInk(c))
                put([&](std::size_t k) { return InvertedInkToGrey(values.data() + k * std::size_t(es), type); });
            else
                put([&](std::size_t k) { return values[k]; });
        } else if (c == ChAlpha) {
            put([](std::size_t) { return static_cast<unsigned char>(255); });
        }
    }
}

// Tries the paths from the most specific to the plainest: converted copy, own palette, the
// source's palette, channel by channel, then one plain read. It changes the entry, so it must not
// run while other threads are in ReadData.
int sTextureCacheEntry::PrepareRead(int level, const RectT<int>& rect)
{
    if (textureFormat == TexNone || !pyramid || level < 0 || level >= pyramid->levelCount() || rect.isEmpty())
        return ReadNothing;
    const PyramidLevel& source = pyramid->level(level);
    if (mode == SourceConverted && readConverted(source, level, rect))
        return ReadConverted;
    // The source brought up to date here: a read that computed tiles would copy the level's
    // channel objects while the other reads hold them.
    ChannelSet read = readFormat.channels();
    read |= layout.withoutSkips().channels();
    read |= channels;
    const RectT<int> inside = rect & source.rect();
    if (!inside.isEmpty())
        for (Channel c : read)
            if (source.hasChannel(c))
                source.ValidateData(inside, c);
    // The table is converted by the first read after a change; the rectangles that follow share
    // it.
    if (mode == SourcePalette) {
        if (paletteDirty)
            readPalette(true, false);
        return ReadOwnPalette;
    }
    if (pyramid->palette()) {
        if (!maskColors)
            return ReadSourcePalette;
        if (paletteDirty)
            readPalette(false, true);
        return ReadOwnPalette;
    }
    if (maskColors || channels.filter(FilterColor).incompleteColorSpace() == CsCMYK)
        return ReadChannels;
    return ReadLayout;
}

// The path must come from PrepareRead for the same level and rectangle, with no change to the
// entry or pyramid in between. ReadNothing, like any unknown value, writes nothing.
void sTextureCacheEntry::ReadData(int path, int level, const RectT<int>& rect, void* dst, unsigned pitch) const
{
    const PyramidLevel& source = pyramid->level(level);
    auto* out = static_cast<unsigned char*>(dst);
    switch (path) {
    case ReadOwnPalette:
        getData(source, rect, out, pitch, palette);
        break;
    case ReadConverted:
        // The copy stores no skipped elements, so the pixels are spread here into the layout the
        // texture expects.
        getData(converted.level(level).plane(), rect, out, pitch, layout);
        break;
    case ReadSourcePalette:
        getData(source, rect, out, pitch, *pyramid->palette());
        break;
    case ReadChannels:
        readChannels(source, rect, out, pitch);
        break;
    case ReadLayout:
        getData(source, rect, out, pitch, layout);
        break;
    default:
        break;
    }
}

bool sTextureCacheEntry::GetData(int level, const RectT<int>& rect, void* dst, unsigned pitch)
{
    const int path = PrepareRead(level, rect);
    if (path == ReadNothing)
        return false;
    ReadData(path, level, rect, dst, pitch);
    return true;
}

} // namespace Nuvra::GPU
