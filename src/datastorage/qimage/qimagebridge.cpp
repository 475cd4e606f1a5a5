/*
 * Converts between the tiled channel storage and QImage, in both directions, and builds small
 * previews from planes and channels. Rendering chooses an image format, clears the pixels, then
 * reads the storage through a colour converter, a palette or a plain layout copy. Loading brings
 * the image to 32-bit pixels or 8-bit grey first, then either converts into the target's existing
 * layout or fills a new target and swaps it in. Previews of much larger sources are sampled to
 * twice the wanted size before rendering, so the final averaging step has four samples per pixel
 * and little work. The working state is local to each call, and results are assigned to the output
 * image once they are complete.
 */
#include "datastorage/qimage/qimagebridge.h"

#include "datastorage/color/cmmtransfer.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/pyramid/pyramidtransfer.h"
#include "datastorage/qimage/imagetables.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <QtGui/QPixmap>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Nuvra::DataStorage {

namespace {

using Detail::colourAndAlpha;
using Detail::grayRamp;
using Detail::paletteTable;

using Byte = unsigned char;
using I64 = std::int64_t;

// Whole images are converted once: the transform evaluates through the profiles, no table.
const QFlags<CMM::eXForm_Flags> ImageFlags(CMM::XFORM_NO_PRECALC);

// Entry i is the colour scaled by i/255 and rounded in integers, so entry 0 is black and entry 255
// is the colour itself. For a red of 200, entry 128 gives (25600 + 127) / 255 = 100.
QList<QRgb> colourRamp(const QColor& colour)
{
    const int r = colour.red();
    const int g = colour.green();
    const int b = colour.blue();
    QList<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb((i * r + 127) / 255, (i * g + 127) / 255, (i * b + 127) / 255);
    return table;
}

// The range is tested before the conversion because an out-of-range double to int conversion is
// undefined. Halves round away from zero, so 2.5 gives 3.
int clampToInt(double v)
{
    if (!(v >= 0.0)) // negative or NaN
        return 0;
    return v >= double(INT_MAX) ? INT_MAX : int(std::llround(v));
}

// Index of one element on the ramp: 8-bit itself, 16-bit divided by 257, floats clamped to 0..1,
// scaled by 255 and rounded half away from zero.
template <class F> int floatIndex(F v)
{
    if (!(v > F(0))) // also NaN
        return 0;
    if (v >= F(1))
        return 255;
    // The value is strictly between 0 and 1 here, so the sum stays below 256 and truncation does
    // the rounding: 0.5 gives 127.5 + 0.5 = 128.
    return int(v * F(255) + F(0.5));
}

// Multi-byte elements are read with memcpy, since the pointer is a plain byte pointer into tile
// data. The result is within 0..255 for every type, so callers can index a 256-entry table with it
// unchecked.
int elementIndex(const Byte* element, ChannelType type)
{
    switch (type) {
    case TypeU8:
        return *element;
    case TypeU16: {
        std::uint16_t v;
        std::memcpy(&v, element, sizeof v);
        // The division truncates: 65535 gives 255, 257 gives 1 and 256 still gives 0.
        return v / 257;
    }
    case TypeFloat: {
        float v;
        std::memcpy(&v, element, sizeof v);
        return floatIndex(v);
    }
    case TypeDouble: {
        double v;
        std::memcpy(&v, element, sizeof v);
        return floatIndex(v);
    }
    default:
        return 0;
    }
}

// Elements of destination pixels first..end-1 of a tile row from the source tile row they sample.
template <std::size_t Size> void copyNearestOf(Byte* line, const Byte* in, const int* columns, int first, int end)
{
    // Both x and columns[x] are whole-image coordinates; the remainders turn them into positions
    // inside the two open tiles. The caller must pass a range whose columns all lie in one source
    // tile, or the wrong tile's elements would be copied.
    for (int x = first; x < end; ++x)
        std::memcpy(line + std::size_t(x % TileSide) * Size, in + std::size_t(columns[x] % TileSide) * Size, Size);
}

// The common element sizes go to instances where the size is a constant, so each memcpy can become
// a single move. Other sizes, such as 8-byte doubles, are copied with the size known only at run
// time.
void copyNearest(Byte* line, const Byte* in, const int* columns, int first, int end, int es)
{
    switch (es) {
    case 1:
        return copyNearestOf<1>(line, in, columns, first, end);
    case 2:
        return copyNearestOf<2>(line, in, columns, first, end);
    case 4:
        return copyNearestOf<4>(line, in, columns, first, end);
    default:
        for (int x = first; x < end; ++x)
            std::memcpy(line + std::size_t(x % TileSide) * std::size_t(es),
                in + std::size_t(columns[x] % TileSide) * std::size_t(es), std::size_t(es));
    }
}

// Fills the destination channel from the source channel by nearest sampling at pixel centres: each
// destination element takes the source element under its centre.
void sampleNearest(DataChannel& dst, const DataChannel& src)
{
    const int dW = dst.width();
    const int dH = dst.height();
    const int sW = src.width();
    const int sH = src.height();
    const int es = src.elementSize();
    // Elements are copied as raw bytes without conversion, so differing element sizes are refused.
    // In that case, and for an empty channel, the destination is left as it was.
    if (dW < 1 || dH < 1 || sW < 1 || sH < 1 || es != dst.elementSize() || es <= 0)
        return;
    // Rounding half away from zero in single precision, clamped into the source.
    auto nearest = [](int i, float k, int limit) {
        // Maps a destination centre to a source index. Reducing 4 to 2 gives k = 2, so element 0
        // lands on 0.5 and takes source 1, and element 1 lands on 2.5 and takes source 3.
        // Enlarging can land below 0 or beyond the last element, hence the clamp.
        const float f = (float(i) + 0.5f) * k - 0.5f;
        const int v = int(f >= 0.0f ? f + 0.5f : f - 0.5f);
        return std::clamp(v, 0, limit - 1);
    };
    const float kx = float(sW) / float(dW);
    const float ky = float(sH) / float(dH);
    // The source column of each x and the source row of each y are worked out once here, because
    // every destination row uses the same columns.
    std::vector<int> columns(std::size_t(dW), 0);
    std::vector<int> rows(std::size_t(dH), 0);
    for (int x = 0; x < dW; ++x)
        columns[std::size_t(x)] = nearest(x, kx, sW);
    for (int y = 0; y < dH; ++y)
        rows[std::size_t(y)] = nearest(y, ky, sH);

    DataChannel::TileReadOnly reader(&src, -1);
    for (int ty = 0; ty < dst.tilesDown(); ++ty) {
        for (int tx = 0; tx < dst.tilesAcross(); ++tx) {
            DataChannel::TileReadWrite writer(&dst, ty * dst.tilesAcross() + tx, DataChannel::TileReadWrite::FullCheck);
            // A destination tile that offers no memory is skipped, and the walk goes on with the
            // next one.
            if (!writer.data())
                continue;
            Byte* out = static_cast<Byte*>(writer.data());
            const int yEnd = std::min(dH, ty * TileSide + TileSide);
            const int xEnd = std::min(dW, tx * TileSide + TileSide);
            for (int y = ty * TileSide; y < yEnd; ++y) {
                const int sy = rows[std::size_t(y)];
                // Index of the first tile in the source tile row that holds sy; adding a column's
                // tile number gives the full tile index.
                const int sourceRow = (sy / TileSide) * src.tilesAcross();
                // Tile rows are TileSide elements apart, also in border tiles that the channel
                // only partly covers, so the stride does not depend on the channel's width.
                Byte* line = out + std::size_t(y % TileSide) * TileSide * std::size_t(es);
                const std::size_t inRow = std::size_t(sy % TileSide) * TileSide * std::size_t(es);
                // A run of destination pixels under one source tile switches to it once.
                for (int x = tx * TileSide; x < xEnd;) {
                    const int tile = sourceRow + columns[std::size_t(x)] / TileSide;
                    int end = x + 1;
                    // The column map does not decrease, so pixels sharing a source tile are
                    // neighbours and the run ends at the first one that needs another tile. Both
                    // bounds matter: xEnd also keeps the run inside the open destination tile.
                    while (end < xEnd && sourceRow + columns[std::size_t(end)] / TileSide == tile)
                        ++end;
                    reader.switchTo(tile);
                    // Without source data the run's destination elements keep their present
                    // contents.
                    if (reader.data())
                        copyNearest(line, static_cast<const Byte*>(reader.data()) + inRow, columns.data(), x, end, es);
                    x = end;
                }
            }
        }
    }
}

// The sampling plane of a preview: the plane's channels at the given size in one channel type (the
// plane's common type, else that of its colour channels, else that of its lowest channel), codes up
// to 16 sampled from the plane, user channels left zero.
PixelPlane samplePlane(const PixelPlane& plane, const SizeT<int>& size)
{
    // Samples by picking existing elements rather than blending them. That matters for an indexed
    // plane, where a mean of two palette indices would name an unrelated colour.
    const ChannelSet set = plane.channelSet(FilterAll);
    int type = plane.channelType(ChNone);
    // A type of 0 is treated as "none found" and moves on to the next choice, so the order of
    // these tests is the order of preference.
    if (type == 0)
        type = plane.colorChannelType();
    if (type == 0)
        type = plane.channelType(set.lowest());
    PixelPlane sampled(set, type, size, plane.profile());
    // The sampled indices mean nothing without the palette, so it has to travel with them for the
    // later rendering.
    sampled.setPalette(plane.palette());
    for (Channel code : set) {
        if (code > ChExtra)
            continue;
        const DataChannel* source = plane.channelReadOnly(code);
        if (!source)
            continue;
        // Sampling runs in the source's own type because sampleNearest wants equal element sizes.
        // A conversion to the common type follows where needed, and then touches only the few
        // sampled elements.
        DataChannel channel(size, source->channelType());
        sampleNearest(channel, *source);
        if (channel.channelType() == type)
            sampled.addChannel(code, channel);
        else
            sampled.addChannel(code, DataChannel(channel, type));
    }
    return sampled;
}

// Width and height of a preview whose longer side is size.
SizeT<int> previewSize(int width, int height, int size)
{
    // Callers turn away empty sources first, so the division is by at least 1. With size 200, 4000
    // x 3000 gives r = 1.33 and 200 x 150, while 3000 x 4000 gives 150 x 200. The lower limit of 1
    // keeps very narrow sources visible: 10000 x 10 at size 100 would otherwise round to a height
    // of 0.
    const double r = double(width) / double(height);
    if (r >= 1.0)
        return SizeT<int>(size, std::max(1, clampToInt(double(size) / r)));
    return SizeT<int>(std::max(1, clampToInt(double(size) * r)), size);
}

// An Indexed8 image whose colour table holds only shades of gray. (QImage::isGrayscale() of Qt 6
// accepts only the identity ramp, although it is documented for any gray table.)
bool isGrayTable(const QImage& image)
{
    // An image without a colour table does not count as grey, so workingImage sends it through
    // Qt's general conversion instead.
    if (image.format() != QImage::Format_Indexed8 || image.colorCount() == 0)
        return false;
    for (QRgb c : image.colorTable())
        if (!qIsGray(c))
            return false;
    return true;
}

// Average of each byte of two pixels, rounding down.
inline std::uint32_t average(std::uint32_t a, std::uint32_t b)
{
    // Works on all four bytes at once: the common bits plus half of the differing bits. The mask
    // drops the bit that the shift moves in from the neighbouring byte. For bytes 5 and 8 this is
    // 0 + (13 >> 1) = 6.
    return (a & b) + (((a ^ b) >> 1) & 0x7F7F7F7Fu);
}

} // namespace

// The format decides the route. A palette shown in 32 bits is expanded by Qt from an index image;
// everything else is read straight into the result, through a converter when one is needed. Failed
// allocations also end in a null image and true, so a caller has to test the image rather than the
// return value.
bool DataStorage2QImage(QImage& image, const PixelPlane& plane, bool forceRGB)
{
    if (plane.width() < 1 || plane.height() < 1) {
        image = QImage();
        return true;
    }
    PixelFormat shown = plane.pixelFormat(FilterColor | FilterExtra);
    const bool indexed = shown.hasChannel(ChIndexed);
    const bool alpha = shown.hasChannel(ChAlpha);
    // The test for a uniform Alpha is handed over as a callable, so it runs only if the choice of
    // format asks for it. The buffer receives the uniform value, which is not used further; only
    // the answer counts.
    const QImage::Format format = Detail::imageFormat(shown, forceRGB, [&plane] {
        alignas(8) Byte value[256];
        const DataChannel* channel = plane.channelReadOnly(ChAlpha);
        return channel && channel->isMonotone(value);
    });

    QImage result(plane.width(), plane.height(), format);
    if (result.isNull()) { // too large to allocate
        image = QImage();
        return true;
    }
    // Every byte defined, also the row padding and the bytes of channels the plane lacks.
    std::memset(result.bits(), 0, std::size_t(result.sizeInBytes()));
    const unsigned int stride = unsigned(result.bytesPerLine());
    const RectT<int> whole = plane.rect();
    // The table can be empty even for an indexed plane. The branch below is then passed over, and
    // an Indexed8 result falls back to the grey ramp.
    const QList<QRgb> palette = indexed ? paletteTable(plane.palette()) : QList<QRgb>();

    if (format != QImage::Format_Indexed8 && indexed && !palette.isEmpty()) {
        // No colour engine code exists for palette indices: the colours come from the palette.
        QImage indices(plane.width(), plane.height(), QImage::Format_Indexed8);
        if (indices.isNull()) {
            image = QImage();
            return true;
        }
        std::memset(indices.bits(), 0, std::size_t(indices.sizeInBytes()));
        indices.setColorTable(palette);
        PixelFormat index;
        index.addChannel(ChIndexed, TypeU8);
        getData(plane, whole, indices.bits(), unsigned(indices.bytesPerLine()), index);
        // This replaces the whole result, so the stride taken earlier no longer has to match; the
        // Alpha read below asks the new image for its own.
        result = indices.convertToFormat(format);
        if (alpha) {
            PixelFormat alphaOnly;
            // The three empty entries stand for the colour bytes of a pixel, so Alpha goes to the
            // fourth byte and the palette colours just written remain.
            for (int i = 0; i < 3; ++i)
                alphaOnly.addChannel(ChNone, TypeU8);
            alphaOnly.addChannel(ChAlpha, TypeU8);
            getData(plane, whole, result.bits(), unsigned(result.bytesPerLine()), alphaOnly);
        }
        image = result;
        return true;
    }

    PixelFormat target;
    if (format == QImage::Format_Indexed8) {
        target.addChannel(shown.descriptor(0).channel, TypeU8);
        result.setColorTable(!palette.isEmpty() ? palette : grayRamp());
    } else {
        target = PixelFormat::qrgbaFormat();
    }
    const CMM::cProcessing::ptr_t converter = GetProcessingCMM(colourAndAlpha(shown), plane.profile(), target, nullptr,
        DefaultRenderingIntent, DefaultRenderingIntent, ImageFlags);
    // A copy of the target's own profile converts 8-bit samples into themselves; with an Alpha
    // read from the plane, the plain read writes every byte the conversion would.
    const bool unchanged = converter && shown.hasChannel(ChAlpha) && converter->XForm().IsIdentity8();
    if (converter && !unchanged)
        getData(plane, whole, result.bits(), stride, converter.get());
    else
        getData(plane, whole, result.bits(), stride, target);
    image = result;
    return true;
}

namespace {

// The image as the rasters read it: 32-bit pixels (qrgbaFormat) or, for a grey Indexed8 image,
// 8-bit grey values.
void workingImage(const QImage& image, QImage& work, PixelFormat& source)
{
    // A 32-bit image is taken over without copying pixels, because QImage shares its data and the
    // caller only reads through constBits().
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32) {
        work = image;
        source = PixelFormat::qrgbaFormat();
    } else if (isGrayTable(image)) {
        // A separate copy, since the indices may be rewritten below and the caller's image must
        // not change.
        work = image.copy();
        source.addChannel(ChGray, TypeU8);
        const QList<QRgb> table = work.colorTable();
        for (int i = 0; i < int(table.size()); ++i) {
            // Entries equal to their index need no work, so an identity ramp leaves the loop
            // without touching a pixel. The first entry that differs triggers one remap of the
            // whole image: with an inverted table, index 0 becomes 255. Indices beyond a short
            // table become 0.
            if (qRed(table[i]) == i)
                continue;
            Byte map[256];
            for (int v = 0; v < 256; ++v)
                map[v] = v < int(table.size()) ? Byte(qRed(table[v])) : Byte(0);
            for (int y = 0; y < work.height(); ++y) {
                Byte* row = work.scanLine(y);
                for (int x = 0; x < work.width(); ++x)
                    row[x] = map[row[x]];
            }
            // The remap must run once only; a second pass would look up values that are already
            // grey levels as if they were indices.
            break;
        }
    } else {
        work = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        source = PixelFormat::qrgbaFormat();
    }
}

// Makes the target ready to receive the whole image in its own layout; returns that layout
// (colour and Alpha: what a converter can write).
PixelFormat prepareKept(PixelPlane& plane, const SizeT<int>& size)
{
    plane.resize(size, true);
    return colourAndAlpha(plane.pixelFormat(FilterColor | FilterExtra));
}

PixelFormat prepareKept(DataPyramid& pyramid, const SizeT<int>& size)
{
    pyramid.resize(size, true);
    // The image has level 0's size: a pyramid based on a coarser level (kept at the same size)
    // moves its data to level 0 first, so that the whole image lands at full resolution and
    // the channels the image lacks keep their contents.
    if (pyramid.levelCount() > 0 && pyramid.baseLevel() != 0)
        pyramid.SetBaseLevel(0, true);
    return pyramid.levelCount() > 0 ? colourAndAlpha(pyramid.level(0).pixelFormat(FilterColor | FilterExtra))
                                    : PixelFormat();
}

// The pointer is never read. It only selects the overload, so that the template below can create a
// new target of its own type.
PixelPlane freshTarget(const PixelPlane*, const PixelFormat& layout, const SizeT<int>& size)
{
    return PixelPlane(layout, size);
}

DataPyramid freshTarget(const DataPyramid*, const PixelFormat& layout, const SizeT<int>& size)
{
    return DataPyramid(layout, size, nullptr);
}

// With keepFormat the pixels go into the existing target. Otherwise they go into a new one that
// replaces the target at the end. Both routes start from the same working image, so only two
// source layouts have to be handled.
template <class Target> bool imageToStorage(Target& target, const QImage& image, bool keepFormat, bool addAlpha)
{
    QImage work;
    PixelFormat source;
    workingImage(image, work, source);
    const SizeT<int> size(work.width(), work.height());
    const RectT<int> whole(0, 0, size.width, size.height);
    const unsigned int stride = unsigned(work.bytesPerLine());
    const Byte* bits = work.constBits();

    if (keepFormat) {
        // The target is prepared before the converter is requested, because the converter depends
        // on the layout returned here. It also precedes the test for missing pixels, so a null
        // image still resizes the target to 0 x 0.
        const PixelFormat kept = prepareKept(target, size);
        const CMM::cProcessing::ptr_t converter = GetProcessingCMM(
            source, nullptr, kept, target.profile(), DefaultRenderingIntent, DefaultRenderingIntent, ImageFlags);
        if (!bits)
            return true;
        if (converter)
            setData(target, whole, bits, stride, converter.get());
        else
            setData(target, whole, bits, stride, source);
        return true;
    }

    PixelFormat layout = source;
    // The 32-bit layout already carries Alpha, so in practice the extra channel is added for grey
    // images.
    const bool alphaAdded = addAlpha && !source.hasChannel(ChAlpha);
    if (alphaAdded)
        layout.addChannel(ChAlpha, source.commonType());
    Target fresh = freshTarget(&target, layout, size);
    if (bits)
        setData(fresh, whole, bits, stride, source);
    // The image data covered only the channels of the source layout, so the added Alpha gets its
    // value separately.
    if (alphaAdded) {
        const Byte opaque = 255;
        PixelFormat alphaFormat;
        alphaFormat.addChannel(ChAlpha, TypeU8);
        fill(fresh, whole, &opaque, alphaFormat);
    }
    // The target is first touched here. If building the new one throws, the old contents are still
    // in place; after the swap they are released together with the local object.
    target.swap(fresh);
    return true;
}

} // namespace

bool QImage2DataStorage(PixelPlane& plane, const QImage& image, bool keepFormat, bool addAlpha)
{
    return imageToStorage(plane, image, keepFormat, addAlpha);
}

bool QImage2DataStorage(DataPyramid& pyramid, const QImage& image, bool keepFormat, bool addAlpha)
{
    return imageToStorage(pyramid, image, keepFormat, addAlpha);
}

// Walks the channel tile by tile and turns each element into a ramp index. The index is stored
// directly with the ramp as colour table, or looked up at once for RGB32.
void DataChannel2QImage(QImage& image, const DataChannel* channel, const QColor& colour, bool asRGB)
{
    if (!channel || channel->width() < 1 || channel->height() < 1) {
        image = QImage();
        return;
    }
    const QList<QRgb> ramp = colourRamp(colour);
    QImage result(channel->width(), channel->height(), asRGB ? QImage::Format_RGB32 : QImage::Format_Indexed8);
    if (result.isNull()) {
        image = QImage();
        return;
    }
    // Tiles without data are skipped below, and these zeros make them show as black in either
    // format.
    std::memset(result.bits(), 0, std::size_t(result.sizeInBytes()));
    if (!asRGB)
        result.setColorTable(ramp);
    const ChannelType type = channel->channelType();
    const int es = channel->elementSize();
    for (int ty = 0; ty < channel->tilesDown(); ++ty) {
        for (int tx = 0; tx < channel->tilesAcross(); ++tx) {
            DataChannel::TileReadOnly tile(channel, ty * channel->tilesAcross() + tx);
            if (!tile.data())
                continue;
            const Byte* data = static_cast<const Byte*>(tile.data());
            const int yEnd = std::min(channel->height(), ty * TileSide + TileSide);
            const int xEnd = std::min(channel->width(), tx * TileSide + TileSide);
            for (int y = ty * TileSide; y < yEnd; ++y) {
                const Byte* element = data + std::size_t((y % TileSide) * TileSide) * std::size_t(es);
                Byte* line = result.scanLine(y);
                for (int x = tx * TileSide; x < xEnd; ++x, element += es) {
                    const int index = elementIndex(element, type);
                    if (asRGB)
                        reinterpret_cast<QRgb*>(line)[x] = ramp[index];
                    else
                        line[x] = Byte(index);
                }
            }
        }
    }
    image = result;
}

// A plane with a single channel is passed on as that channel with a white ramp, which means plain
// grey. Others are rendered in 32 bits, because CheatScaled averages packed pixels.
bool ThumbnailToQImage(QImage& image, const PixelPlane& plane, int size)
{
    const ChannelSet all = plane.channelSet(FilterAll);
    if (all.count() == 1)
        return ThumbnailToQImage(image, plane.channelReadOnly(all.lowest()), QColor(Qt::white), size);
    const int w = plane.width();
    const int h = plane.height();
    if (w < 1 || h < 1) {
        image = QImage();
        return true;
    }
    size = std::max(size, 1);
    const int longer = std::max(w, h);
    // A preview is not enlarged: a source that already fits is rendered at its own size.
    if (size >= longer)
        return DataStorage2QImage(image, plane, true);
    QImage rendered;
    // With a longer side of 4000 and size 200, a 4000 x 3000 plane is sampled to 400 x 300,
    // rendered, then halved. At half the source size or more, sampling would save nothing, so the
    // full plane is rendered. The 64-bit product keeps a large size from overflowing.
    if (2 * I64(size) < longer) {
        const SizeT<int> preview = previewSize(w, h, size);
        const PixelPlane sampled = samplePlane(plane, SizeT<int>(2 * preview.width, 2 * preview.height));
        DataStorage2QImage(rendered, sampled, true);
    } else {
        DataStorage2QImage(rendered, plane, true);
    }
    image = CheatScaled_FitToSize(rendered, size);
    return true;
}

// Takes the same route as the plane version, but samples the raw elements before the ramp is
// applied, so only the small channel is turned into colours.
bool ThumbnailToQImage(QImage& image, const DataChannel* channel, const QColor& colour, int size)
{
    if (!channel || channel->width() < 1 || channel->height() < 1) {
        image = QImage();
        return true;
    }
    const int w = channel->width();
    const int h = channel->height();
    size = std::max(size, 1);
    const int longer = std::max(w, h);
    if (size >= longer) {
        DataChannel2QImage(image, channel, colour, true);
        return true;
    }
    QImage rendered;
    if (2 * I64(size) < longer) {
        const SizeT<int> preview = previewSize(w, h, size);
        DataChannel sampled(SizeT<int>(2 * preview.width, 2 * preview.height), channel->channelType());
        sampleNearest(sampled, *channel);
        DataChannel2QImage(rendered, &sampled, colour, true);
    } else {
        DataChannel2QImage(rendered, channel, colour, true);
    }
    image = CheatScaled_FitToSize(rendered, size);
    return true;
}

QImage CheatScaled(const QImage& image, int width, int height)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return QImage();
    const QImage work = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
        ? image
        : image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    width = std::max(width, 1);
    height = std::max(height, 1);
    QImage result(width, height, work.format());
    if (result.isNull())
        return QImage();
    // Source pixels per output pixel, in 1/256 units. For 300 to 200 the step is 384, so output 1
    // samples at (96 + 384) / 256 = 1 and (288 + 384) / 256 = 2. The three-quarter point of the
    // last pixel stays below the source width, so no clamp is needed.
    const I64 sx = I64(work.width()) * 256 / width;
    const I64 sy = I64(work.height()) * 256 / height;
    std::vector<int> x0(std::size_t(width), 0);
    std::vector<int> x1(std::size_t(width), 0);
    for (int x = 0; x < width; ++x) {
        x0[std::size_t(x)] = int((sx / 4 + x * sx) / 256);
        x1[std::size_t(x)] = int((sx * 3 / 4 + x * sx) / 256);
    }
    for (int y = 0; y < height; ++y) {
        const auto* row0 = reinterpret_cast<const std::uint32_t*>(work.constScanLine(int((sy / 4 + y * sy) / 256)));
        const auto* row1
            = reinterpret_cast<const std::uint32_t*>(work.constScanLine(int((sy / 2 + sy / 4 + y * sy) / 256)));
        auto* out = reinterpret_cast<std::uint32_t*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::size_t a = std::size_t(x0[std::size_t(x)]);
            const std::size_t b = std::size_t(x1[std::size_t(x)]);
            // Rounding down happens at both levels, so the result can be slightly below the true
            // mean: 1, 2, 2, 2 gives average(1, 2) = 1, where the exact mean is 1.75.
            out[x] = average(average(row0[a], row0[b]), average(row1[a], row1[b]));
        }
    }
    return result;
}

// One factor serves both sides, which keeps the proportions: 400 x 300 at height 150 gives 200 x
// 150. A side that rounds to 0, or a negative height, is raised to 1 by CheatScaled.
QImage CheatScaled_ToHeight(const QImage& image, int height)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return QImage();
    const double f = double(height) / double(image.height());
    return CheatScaled(image, clampToInt(f * image.width()), clampToInt(f * image.height()));
}

QImage CheatScaled_ToWidth(const QImage& image, int width)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return QImage();
    const double f = double(width) / double(image.width());
    return CheatScaled(image, clampToInt(f * image.width()), clampToInt(f * image.height()));
}

QImage CheatScaled_FitToSize(const QImage& image, int size)
{
    // An image whose longer side already matches is returned without resampling, which would only
    // cost time.
    if (size == std::max(image.width(), image.height()))
        return image;
    if (image.height() > image.width())
        return CheatScaled_ToHeight(image, size);
    return CheatScaled_ToWidth(image, size);
}

QCursor LoadResourceCursor(const char* name, int hotX, int hotY)
{
    // A null name is read as an empty one. The two resource folders are then tried in order, and
    // the second is consulted only if the first yields no picture.
    const QString file = QString::fromLatin1(name ? name : "");
    QPixmap pixmap(QStringLiteral(":/cursors/") + file);
    if (pixmap.isNull())
        pixmap = QPixmap(QStringLiteral(":/cursors/Resources/") + file);
    if (pixmap.isNull()) {
        qCritical("Resource %s not found (searched: :/cursors and :/cursors/Resources)\n", qPrintable(file));
        return QCursor(Qt::ArrowCursor);
    }
    return QCursor(pixmap, hotX, hotY);
}

} // namespace Nuvra::DataStorage
