/*
 * Checks how pixel planes are copied, read and written when colours must pass through a colour
 * engine converter. Most tests build a patterned source plane, run the tile-based transfer, and
 * compare the destination with a reference made by the same converter pixel by pixel; this
 * verifies tile walking, clipping and offsets, not the accuracy of the colours. Planes are often
 * sized so that they do not end on a 64-pixel tile border, which brings in partial tiles. A
 * counting wrapper around a converter shows how the work was split, which the resulting pixels
 * alone would not reveal.
 */
#include "datastorage/color/transfertestutil.h"

#include "cmm/converters/cmmformat.h"
#include "cmm/xform/xform.h"
#include "datastorage/color/pixelformatbridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace test_cmmtransfer {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Test;

namespace {

const ChannelSet RGB { ChRed, ChGreen, ChBlue };
const ChannelSet RGBA { ChRed, ChGreen, ChBlue, ChAlpha };
const ChannelSet CMYK { ChCyan, ChMagenta, ChYellow, ChBlack };
const ChannelSet CMYKA { ChCyan, ChMagenta, ChYellow, ChBlack, ChAlpha };
const ChannelSet LAB { ChL, ChA, ChB };

// The pixel-by-pixel reference, which must say something: a converter that wrote nothing would
// match an untouched plane.
Bytes convertedPixels(const PixelPlane& source, const RectT<int>& rect, const CMM::cProcessing& converter)
{
    const Bytes out = converted(source, rect, converter);
    // The rectangle must hold pixels and must not convert to zeros throughout. An empty result
    // fails here as well, since its zero count and its size are both 0.
    EXPECT_NE(std::count(out.begin(), out.end(), 0), std::ptrdiff_t(out.size()));
    return out;
}

// The destination's pixels of a rectangle interleaved in the converter's output layout.
Bytes destinationPixels(const PixelPlane& plane, const RectT<int>& rect, const CMM::cProcessing& converter)
{
    // Takes the layout from the converter itself and packs the rows without padding, so the bytes
    // can be compared directly with convertedPixels. For 16-bit Lab a pixel takes 6 bytes and a
    // row of 128 pixels takes 768.
    const PixelFormat out = CMM_PF2PixelFormat(converter.XForm().OutputFormat());
    Bytes data(std::size_t(rect.width()) * std::size_t(rect.height()) * std::size_t(out.pixelSize()));
    getData(plane, rect, data.data(), unsigned(rect.width() * out.pixelSize()), out);
    return data;
}

// ---- Profile test ----------------------------------------------------------------------------------

TEST(CMMTransfer, IsCompatibleByColourSpace)
{
    const auto rgb = registryProfile("*sRGB");
    const auto gray = registryProfile("*Gray22");
    const auto cmyk = registryProfile("*CMYK");
    const auto lab = registryProfile("*Lab");
    // A failed lookup would put a null profile into the table below, where null is a case of its
    // own with a different answer, so the test stops here.
    ASSERT_TRUE(rgb && gray && cmyk && lab);
    const SizeT<int> size(3, 2);
    struct Case
    {
        ChannelSet set;
        SizeT<int> size;
        SmartPtr<CMM::cProfile> profile;
        bool compatible;
    };
    // Rules covered by the rows: alpha does not affect the match; Indexed accepts an RGB profile;
    // a plane with only a Mask accepts no profile but rejects a gray one; a plane of size 0 x 0
    // accepts a profile of another space; and an incomplete colour set such as red and green does
    // not count as RGB.
    const Case cases[] = {
        { ChannelSet { ChIndexed }, size, rgb, true },
        { ChannelSet { ChGray }, size, rgb, false },
        { ChannelSet { ChGray, ChAlpha }, size, gray, true },
        { RGBA, size, rgb, true },
        { RGB, size, cmyk, false },
        { CMYK, size, cmyk, true },
        { LAB, size, lab, true },
        { ChannelSet { ChMask }, size, gray, false },
        { ChannelSet { ChMask }, size, nullptr, true },
        { RGB, SizeT<int>(0, 0), gray, true },
        { ChannelSet { ChRed, ChGreen }, size, rgb, false },
    };
    for (const Case& c : cases) {
        const PixelPlane plane(c.set, TypeU8, c.size);
        // The lowest channel and the channel count are printed to identify the failing row, as the
        // rows have no names.
        EXPECT_EQ(isCompatible(plane, c.profile), c.compatible) << c.set.lowest() << " " << c.set.count();
    }
}

// ---- Tile-side layout of converter codes -------------------------------------------------------

TEST(CMMTransfer, TileFormatKeepsTheConverterPixelSize)
{
    EXPECT_EQ(CMMTileFormat(CMM::FMT_RGBA_8), CMM_PF2PixelFormat(CMM::FMT_RGBA_8));
    EXPECT_EQ(CMMTileFormat(CMM::FMT_BGRA_8), PixelFormat::qrgbaFormat());
    // Two extras after RGB: the colour where the converter reads it, the extras' bytes skipped.
    const PixelFormat two = CMMTileFormat(0x60119);
    // Stops on a wrong count, because the descriptor lookups below need five entries.
    ASSERT_EQ(two.count(), 5);
    EXPECT_EQ(two.pixelSize(), 5);
    EXPECT_EQ(two.descriptor(0).channel, ChRed);
    EXPECT_EQ(two.descriptor(2).channel, ChBlue);
    EXPECT_EQ(two.descriptor(3).channel, ChNone);
    EXPECT_EQ(two.descriptor(4).channel, ChNone);
    // Reversed with two extras in front (ABGR-like with two extras): extras first, colour reversed.
    const PixelFormat front = CMMTileFormat(CMM::MakeFormat(6, 3, 2, 2, true, false));
    ASSERT_EQ(front.count(), 5);
    // Five samples of 2 bytes each: the skipped extras still count towards the pixel size,
    // otherwise the following pixels would be read from shifted positions.
    EXPECT_EQ(front.pixelSize(), 10);
    EXPECT_EQ(front.descriptor(0).channel, ChNone);
    EXPECT_EQ(front.descriptor(2).channel, ChBlue);
    EXPECT_EQ(front.descriptor(4).channel, ChRed);
    // No layout: a colour count that disagrees with the space, an unsupported sample type.
    EXPECT_TRUE(CMMTileFormat(CMM::MakeFormat(6, 4, 2, 1)).isEmpty());
    EXPECT_TRUE(CMMTileFormat(CMM::MakeFormat(6, 3, 0, 3)).isEmpty());
}

// ---- Choice of converter and the copy of all channels ------------------------------------------

TEST(CMMTransfer, SameSpaceAndStandardProfileTakesTheDirectPath)
{
    const PixelPlane source = patternPlane(RGBA, SizeT<int>(70, 70));
    PixelPlane destination(RGBA, TypeU8, SizeT<int>(70, 70), registryProfile("*sRGB"));
    // The source has no profile and the destination has the registry's sRGB profile. The two count
    // as the same colour space, so no converter is returned and the bytes are copied unchanged.
    EXPECT_FALSE(tGetProcessingCMM(source, destination));
    copy(destination, source, source.rect(), PointT<int>(0, 0));
    for (Channel c : RGBA)
        EXPECT_EQ(interleaved(destination, PixelFormat(ChannelSet { c }, TypeU8)),
            interleaved(source, PixelFormat(ChannelSet { c }, TypeU8)));
    // Copying pixels does not replace the destination's own profile with that of the source.
    EXPECT_EQ(destination.profile(), registryProfile("*sRGB"));

    // A whole compatible plane is shared.
    PixelPlane same(RGBA, TypeU8, SizeT<int>(70, 70));
    // Size, type, channels and profile all agree here and the whole plane is copied, so the
    // destination ends up pointing to the same channel object instead of holding a second copy.
    copy(same, source, source.rect(), PointT<int>(0, 0));
    EXPECT_EQ(same.channelReadOnly(ChRed), source.channelReadOnly(ChRed));
}

TEST(CMMTransfer, RGBAOntoCMYKAConvertsColourAndCopiesAlpha)
{
    // 150 x 90 spans three by two tiles, with 22 columns used in the last tile column and 26 rows
    // in the last tile row.
    const SizeT<int> size(150, 90);
    const PixelPlane source = patternPlane(RGBA, size);
    PixelPlane destination(CMYKA, TypeU8, size, registryProfile("*CMYK"));
    const auto converter = tGetProcessingCMM(source, destination);
    ASSERT_TRUE(converter);
    copy(destination, source, source.rect(), PointT<int>(0, 0));
    EXPECT_EQ(
        destinationPixels(destination, source.rect(), *converter), convertedPixels(source, source.rect(), *converter));
    // Alpha has to arrive byte for byte, so it is compared with the source and not with converter
    // output.
    EXPECT_EQ(interleaved(destination, PixelFormat(ChannelSet { ChAlpha }, TypeU8)),
        interleaved(source, PixelFormat(ChannelSet { ChAlpha }, TypeU8)));
}

TEST(CMMTransfer, ColourChannelsWithoutCodeAreCopiedDirectly)
{
    // Indexed has no code in the colour engine; 64-bit float neither.
    PixelPlane indexed = patternPlane(ChannelSet { ChIndexed, ChAlpha }, SizeT<int>(40, 30));
    PixelPlane target(ChannelSet { ChIndexed, ChAlpha }, TypeU8, SizeT<int>(40, 30), registryProfile("*CMYK"));
    // The target carries a CMYK profile, yet no converter is offered, and the index values must
    // arrive unchanged.
    EXPECT_FALSE(tGetProcessingCMM(indexed, target));
    copy(target, indexed, RectT<int>(0, 0, 40, 30), PointT<int>(0, 0));
    EXPECT_EQ(interleaved(target, PixelFormat(ChannelSet { ChIndexed }, TypeU8)),
        interleaved(indexed, PixelFormat(ChannelSet { ChIndexed }, TypeU8)));

    PixelPlane wide(RGB, TypeDouble, SizeT<int>(20, 20));
    const double value = 0.25;
    // Only green is filled. The value 0.25 is exact in binary, so the comparison at the end needs
    // no tolerance.
    fill(wide, wide.rect(), &value, PixelFormat(ChannelSet { ChGreen }, TypeDouble));
    PixelPlane wideTarget(RGB, TypeDouble, SizeT<int>(20, 20), registryProfile("*sRGB"));
    EXPECT_FALSE(tGetProcessingCMM(wide, wideTarget));
    // Uses the overload that takes a region, whereas the indexed case above uses the one that
    // takes a rectangle; both must fall back to the direct copy.
    copy(wideTarget, wide, tRegion<int>(RectT<int>(0, 0, 20, 20)), PointT<int>(0, 0));
    double read = 0;
    getData(wideTarget, RectT<int>(5, 5, 6, 6), &read, 8, PixelFormat(ChannelSet { ChGreen }, TypeDouble));
    EXPECT_EQ(read, 0.25);
}

TEST(CMMTransfer, RegionFormConvertsEachRectangleWithItsOffset)
{
    const SizeT<int> size(100, 80);
    const PixelPlane source = patternPlane(RGBA, size);
    PixelPlane destination(CMYKA, TypeU8, size, registryProfile("*CMYK"));
    const auto converter = tGetProcessingCMM(source, destination);
    ASSERT_TRUE(converter);
    tRegion<int> region(RectT<int>(0, 0, 10, 10));
    // Spans columns 50 to 69 and so crosses the tile border at 64. Moved by the offset it covers
    // columns 55 to 74 and crosses the border again, but at another source column.
    region.Include(RectT<int>(50, 40, 70, 45));
    copy(destination, source, region, PointT<int>(5, 3));
    for (const RectT<int>& r : region) {
        // The point passed to the region form is an offset added to each rectangle, not the
        // position of the region's corner: (50, 40, 70, 45) lands at (55, 43, 75, 48).
        const RectT<int> landed(r.left + 5, r.top + 3, r.right + 5, r.bottom + 3);
        EXPECT_EQ(destinationPixels(destination, landed, *converter), convertedPixels(source, r, *converter));
    }
    // Outside the region nothing was written (zero CMYK).
    unsigned char outside[5] = { 1, 1, 1, 1, 1 };
    getData(destination, RectT<int>(30, 30, 31, 31), outside, 5, PixelFormat(CMYKA, TypeU8));
    for (unsigned char b : outside)
        EXPECT_EQ(b, 0);
    // Alpha went directly, moved by the offset.
    unsigned char alpha = 0;
    // Destination pixel (55, 43) minus the offset (5, 3) is source pixel (50, 40), whose pattern
    // value is expected.
    getData(destination, RectT<int>(55, 43, 56, 44), &alpha, 1, PixelFormat(ChannelSet { ChAlpha }, TypeU8));
    EXPECT_EQ(alpha, pattern(ChAlpha, 50, 40));
}

// ---- Converting copy through a given converter --------------------------------------------------

TEST(CMMTransfer, AlignedPiecesConvertWholeTilesOffsetPiecesRowByRow)
{
    const SizeT<int> size(192, 128);
    const PixelPlane source = patternPlane(RGB, size);
    const auto inner = converterFor(PixelFormat(RGB, TypeU8), nullptr, PixelFormat(LAB, TypeU16), nullptr);
    ASSERT_TRUE(inner);
    const RectT<int> rect(0, 0, 128, 128);

    struct Case
    {
        PointT<int> to;
        int calls;
    };
    // Offset 64: four aligned tiles, one call each. Offset 10: every source tile meets two
    // destination tiles, each piece converted row by row.
    for (const Case& c : { Case { PointT<int>(64, 0), 4 }, Case { PointT<int>(10, 0), 4 * 2 * 64 } }) {
        SCOPED_TRACE(c.to.x);
        PixelPlane destination(LAB, TypeU16, SizeT<int>(200, 140));
        const SmartPtr<CountingProcessing> counting(new CountingProcessing(inner));
        copy(destination, source, counting.get(), rect, c.to);
        EXPECT_EQ(counting->calls.load(), c.calls);
        // The pixel total must be the same for both offsets: however the work is split, no pixel
        // is converted twice or left out.
        EXPECT_EQ(counting->pixels.load(), 128 * 128);
        const RectT<int> landed(c.to.x, c.to.y, c.to.x + 128, c.to.y + 128);
        EXPECT_EQ(destinationPixels(destination, landed, *inner), convertedPixels(source, rect, *inner));
    }
}

TEST(CMMTransfer, ConvertingCopyClipsBothSides)
{
    const PixelPlane source = patternPlane(RGB, SizeT<int>(50, 40));
    const auto converter
        = converterFor(PixelFormat(RGB, TypeU8), nullptr, PixelFormat(CMYK, TypeU8), registryProfile("*CMYK"));
    ASSERT_TRUE(converter);
    // Corner (-10, 20) goes to (-5, 0), so pixels move by +5 columns and -20 rows. Clipping to the
    // source leaves columns 0 to 49 and rows 20 to 39; they would land in columns 5 to 54, and the
    // destination's width of 30 cuts that down to source columns 0 to 24.
    PixelPlane destination(CMYK, TypeU8, SizeT<int>(30, 30));
    // Source rectangle reaching left and right of the source, landing partly outside the destination.
    copy(destination, source, converter.get(), RectT<int>(-10, 20, 60, 60), PointT<int>(-5, 0));
    // Source column 0 landed at destination column 5; rows 20..39 at 0..19.
    EXPECT_EQ(destinationPixels(destination, RectT<int>(5, 0, 30, 20), *converter),
        convertedPixels(source, RectT<int>(0, 20, 25, 40), *converter));
    // Row 25 lies below the last landed row, 19. The nines make sure that the zeros checked next
    // really came from the plane.
    unsigned char below[4] = { 9, 9, 9, 9 };
    getData(destination, RectT<int>(10, 25, 11, 26), below, 4, PixelFormat(CMYK, TypeU8));
    EXPECT_EQ(below[0] + below[1] + below[2] + below[3], 0);

    // Nothing at all for empty rectangles or no converter.
    PixelPlane untouched(CMYK, TypeU8, SizeT<int>(30, 30));
    copy(untouched, source, converter.get(), RectT<int>(), PointT<int>(0, 0));
    // Column 30 is the first one past the right edge, so the landed rectangle has no pixel in
    // common with the destination.
    copy(untouched, source, converter.get(), RectT<int>(0, 0, 10, 10), PointT<int>(30, 0));
    copy(untouched, source, nullptr, RectT<int>(0, 0, 10, 10), PointT<int>(0, 0));
    EXPECT_TRUE(untouched.channelReadOnly(ChCyan)->isMonotone(below));
    EXPECT_EQ(below[0], 0);
}

TEST(CMMTransfer, UniformSourceTileGivesSharedUniformTiles)
{
    const SizeT<int> size(128, 64);
    PixelPlane source(RGB, TypeU8, size);
    const unsigned char orange[3] = { 250, 120, 10 };
    fill(source, source.rect(), orange, PixelFormat(RGB, TypeU8));
    // Make the second tile non-uniform.
    const unsigned char dot[3] = { 1, 2, 3 };
    // Column 100 falls into the second tile (columns 64 to 127), so the first tile keeps a single
    // colour.
    fill(source, RectT<int>(100, 10, 101, 11), dot, PixelFormat(RGB, TypeU8));

    const auto inner
        = converterFor(PixelFormat(RGB, TypeU8), nullptr, PixelFormat(CMYK, TypeU8), registryProfile("*CMYK"));
    ASSERT_TRUE(inner);
    PixelPlane destination(CMYK, TypeU8, SizeT<int>(128, 64));
    const SmartPtr<CountingProcessing> counting(new CountingProcessing(inner));
    copy(destination, source, counting.get(), source.rect(), PointT<int>(0, 0));
    // The call for a single pixel is also part of the total below: one pixel stands in for the
    // 4096 of the uniform tile, and the second call converts the other tile as a whole.
    EXPECT_EQ(counting->singles.load(), 1); // the uniform tile
    EXPECT_EQ(counting->calls.load(), 2); // and one call for the other tile

    unsigned char expected[4];
    // One pixel converted directly gives the value that the whole uniform tile must hold.
    inner->Do(orange, expected, 1);
    for (int k = 0; k < 4; ++k) {
        // Relies on the codes of cyan, magenta, yellow and black being consecutive, in the order
        // of the converter's output bytes.
        const DataChannel* channel = destination.channelReadOnly(Channel(ChCyan + k));
        ASSERT_TRUE(channel->isTileMonotone(0));
        EXPECT_FALSE(channel->isTileMonotone(1));
        unsigned char value = 0;
        channel->getTileMonotoneValue(0, &value);
        EXPECT_EQ(value, expected[k]);
        // The uniform tile is the shared instance of its value.
        EXPECT_GT(channel->pointer_by_number(0)->refCount(), 1);
    }

    // A uniform source piece that covers part of a destination tile fills that part only.
    PixelPlane offset(CMYK, TypeU8, SizeT<int>(128, 64));
    // The tile lands in columns 32 to 95 and covers half of each of two destination tiles. Neither
    // may be replaced by a shared uniform tile, because that would also overwrite columns 0 to 31.
    copy(offset, source, inner.get(), RectT<int>(0, 0, 64, 64), PointT<int>(32, 0));
    unsigned char left[4] = { 9, 9, 9, 9 };
    unsigned char inside[4] = {};
    getData(offset, RectT<int>(31, 5, 32, 6), left, 4, PixelFormat(CMYK, TypeU8));
    getData(offset, RectT<int>(32, 5, 33, 6), inside, 4, PixelFormat(CMYK, TypeU8));
    EXPECT_EQ(left[0] + left[1] + left[2] + left[3], 0);
    EXPECT_EQ(std::memcmp(inside, expected, 4), 0);
}

TEST(CMMTransfer, ConverterNamingAbsentSourceChannelsConvertsNothing)
{
    // Blue is missing from the plane although the converter's input names it. The piece is skipped
    // as a whole instead of being converted with a made-up blue.
    const PixelPlane source = patternPlane(ChannelSet { ChRed, ChGreen }, SizeT<int>(20, 20));
    const auto converter = converterFor(PixelFormat(RGB, TypeU8), nullptr, PixelFormat(LAB, TypeU8), nullptr);
    ASSERT_TRUE(converter);
    PixelPlane destination(LAB, TypeU8, SizeT<int>(20, 20));
    copy(destination, source, converter.get(), source.rect(), PointT<int>(0, 0));
    // Starts at 1, so the zero checked below must have been delivered by isMonotone.
    unsigned char value = 1;
    EXPECT_TRUE(destination.channelReadOnly(ChL)->isMonotone(&value));
    EXPECT_EQ(value, 0);

    // A source of another element type than the converter's is not read either.
    const PixelPlane wide(RGB, TypeU16, SizeT<int>(20, 20));
    // Sized for the converter's 8-bit Lab output, 60 bytes per row. The marker bytes must survive,
    // since 16-bit elements read as 8-bit input would give wrong colours.
    Bytes buffer(20 * 20 * 3, 0xEE);
    getData(wide, wide.rect(), buffer.data(), 60, converter.get());
    for (unsigned char b : buffer)
        ASSERT_EQ(b, 0xEE);
}

TEST(CMMTransfer, ConverterWithTwoExtrasReadsTheColourChannels)
{
    // 8-bit R, G, B, Alpha, Mask has a code with two extra channels; the tile side keeps the colour
    // channels at their places and passes defined (zero) extras.
    const ChannelSet withMask { ChRed, ChGreen, ChBlue, ChAlpha, ChMask };
    // 70 columns cross the tile border at 64, so a row is put together from two pieces.
    const PixelPlane plane = patternPlane(withMask, SizeT<int>(70, 3));
    const auto converter = converterFor(PixelFormat(withMask, TypeU8), nullptr, PixelFormat(LAB, TypeU8), nullptr);
    ASSERT_TRUE(converter);
    // Makes sure the converter really takes two extra channels; with another input code the rest
    // of the test would not exercise the padding.
    ASSERT_EQ(converter->XForm().InputFormat(), 0x60119u);
    Bytes lab(70 * 3 * 3, 0xEE);
    getData(plane, plane.rect(), lab.data(), 70 * 3, converter.get());
    for (int i = 0; i < 70 * 3; ++i) {
        const int x = i % 70;
        const int y = i / 70;
        // Alpha and Mask hold pattern values in the plane, but the converter is expected to see
        // zeros in their places, so the reference input uses zeros too.
        const unsigned char in[5] = { pattern(ChRed, x, y), pattern(ChGreen, x, y), pattern(ChBlue, x, y), 0, 0 };
        unsigned char expected[3];
        converter->Do(in, expected, 1);
        ASSERT_EQ(std::memcmp(lab.data() + i * 3, expected, 3), 0) << x << "," << y;
    }
}

// ---- Buffers through a converter -----------------------------------------------------------------

TEST(CMMTransfer, GetDataConvertsIntoTheRequestedLayout)
{
    const SizeT<int> size(100, 70);
    PixelPlane plane = patternPlane(RGB, size);
    const unsigned char flat[3] = { 30, 60, 90 };
    // Makes the plane's part of the upper right tile uniform, so the read meets both uniform and
    // patterned tiles.
    fill(plane, RectT<int>(64, 0, 100, 64), flat, PixelFormat(RGB, TypeU8)); // a uniform tile
    const auto converter
        = converterFor(PixelFormat(RGB, TypeU8), nullptr, PixelFormat(CMYK, TypeU16), registryProfile("*CMYK"));
    ASSERT_TRUE(converter);

    // Requested rectangle reaching past the plane: the layout stays that of the request, bytes of
    // pixels outside the plane are left alone.
    const RectT<int> requested(-3, 50, 110, 75);
    // A CMYK pixel with 16-bit samples takes 8 bytes, so 113 requested columns take 904 bytes; six
    // padding bytes bring the stride to 910.
    const unsigned int stride = unsigned(requested.width() * 8 + 6);
    Bytes buffer(std::size_t(stride) * std::size_t(requested.height()), 0xAB);
    getData(plane, requested, buffer.data(), stride, converter.get());
    const RectT<int> inside = requested & plane.rect();
    const Bytes expected = convertedPixels(plane, inside, *converter);
    for (int y = 0; y < requested.height(); ++y) {
        for (int x = 0; x < requested.width(); ++x) {
            const unsigned char* p = buffer.data() + std::size_t(y) * stride + std::size_t(x) * 8;
            const int px = requested.left + x;
            const int py = requested.top + y;
            // There is no test for negative rows because the request starts at row 50.
            if (px < 0 || px >= 100 || py >= 70) {
                for (int b = 0; b < 8; ++b)
                    ASSERT_EQ(p[b], 0xAB) << px << "," << py;
                continue;
            }
            // The reference is packed for the clipped rectangle, so it is indexed from that
            // rectangle's corner with its width of 100. Plane pixel (0, 50) is at byte 0 here, but
            // at byte 24 of the buffer, behind three columns outside the plane.
            const unsigned char* e = expected.data()
                + (std::size_t(py - inside.top) * std::size_t(inside.width()) + std::size_t(px - inside.left)) * 8;
            ASSERT_EQ(std::memcmp(p, e, 8), 0) << px << "," << py;
        }
        // The padding at the end of a row does not belong to the request and must keep its marker
        // bytes.
        for (unsigned b = unsigned(requested.width() * 8); b < stride; ++b)
            ASSERT_EQ(buffer[std::size_t(y) * stride + b], 0xAB);
    }
}

TEST(CMMTransfer, SetDataConvertsFromTheBuffer)
{
    const SizeT<int> size(90, 70);
    const PixelPlane source = patternPlane(RGB, size);
    const Bytes rgb = interleaved(source, PixelFormat(RGB, TypeU8));
    const auto converter = converterFor(PixelFormat(RGB, TypeU8), nullptr, PixelFormat(LAB, TypeU8), nullptr);
    ASSERT_TRUE(converter);
    PixelPlane plane(LAB, TypeU8, size);
    // The buffer is the source's own pixels packed at 270 bytes per row, so the result must match
    // a direct conversion of the source plane.
    setData(plane, RectT<int>(0, 0, 90, 70), rgb.data(), 90 * 3, converter.get());
    EXPECT_EQ(destinationPixels(plane, plane.rect(), *converter), convertedPixels(source, source.rect(), *converter));

    // A buffer of one colour leaves uniform, shared tiles.
    const Bytes gray(64 * 64 * 3, 128);
    // Exactly one tile, fully covered by the buffer, which is what allows it to be replaced by a
    // shared uniform tile.
    PixelPlane flat(LAB, TypeU8, SizeT<int>(64, 64));
    setData(flat, flat.rect(), gray.data(), 64 * 3, converter.get());
    EXPECT_TRUE(flat.channelReadOnly(ChL)->isTileMonotone(0));
    EXPECT_GT(flat.channelReadOnly(ChL)->pointer_by_number(0)->refCount(), 1);
}

TEST(CMMTransfer, SetDataWritesOnlyDestinationChannelsItHas)
{
    const auto converter = converterFor(PixelFormat(RGB, TypeU8), nullptr, PixelFormat(LAB, TypeU8), nullptr);
    ASSERT_TRUE(converter);
    // The converter produces three Lab channels but the plane has only L of them. The other two
    // results are dropped, and the write does not add channels to the plane.
    PixelPlane plane(ChannelSet { ChL, ChMask }, TypeU8, SizeT<int>(10, 10));
    const Bytes white(10 * 10 * 3, 255);
    setData(plane, plane.rect(), white.data(), 30, converter.get());
    unsigned char l = 0;
    getData(plane, RectT<int>(3, 3, 4, 4), &l, 1, PixelFormat(ChannelSet { ChL }, TypeU8));
    // White has the highest lightness, so L must come out near 255; a small margin is left for
    // rounding.
    EXPECT_GT(l, 250);
    EXPECT_FALSE(plane.hasChannel(ChA));
}

} // namespace

} // namespace test_cmmtransfer
