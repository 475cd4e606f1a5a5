#pragma once

// The unpacking steps that one member of the TIFF decoders uses: which rules it derives from the
// directory and which functions turn its decoded rows and tiles into pixels of its target type.
// Each family of accessors specialises TiffUnpackSteps for its target; the decoders call nothing
// else, so a new sample width is one accessor class and, for a new target, one specialisation.
// The steps unpack the pixels a TiffTake names: the whole buffer or every s-th of every s-th row.

#include "formats/tiff/tiffprocessing.h"
#include "formats/tiff/tiffunpack.h"
#include "formats/tiff/tiffunpackfloat.h"

#include <vector>

namespace Nuvra::Document::FileFormat {

template <class Accessor, DataStorage::ChannelType Target> struct TiffUnpackSteps;

// The rules of an 8-bit target; `palette` receives the ColorMap's high bytes.
TiffUnpackRules TiffUnpackRules8(const TiffImageLayout& layout, DataStorage::ColorSpace space, unsigned channels,
    bool alpha, std::vector<unsigned char>& palette);

// Samples of 1 to 8 bits into 8-bit channels.
template <class Accessor> struct TiffUnpackSteps<Accessor, DataStorage::TypeU8>
{
    static_assert(Accessor::bits <= 8, "8-bit channels take samples of at most 8 bits");

    using Pixel = unsigned char;
    using Rules = TiffUnpackRules;
    using PaletteStore = std::vector<unsigned char>;
    static constexpr Pixel opaque = 255;

    static Rules rules(const TiffImageLayout& layout, DataStorage::ColorSpace space, unsigned channels, bool alpha,
        PaletteStore& palette)
    {
        return TiffUnpackRules8(layout, space, channels, alpha, palette);
    }
    static void contiguous(const Rules& r, const unsigned char* decoded, const TiffTake& take, Pixel* out)
    {
        unpackContiguous<Accessor>(r, decoded, take, out);
    }
    static void plane(const Rules& r, const unsigned char* decoded, const TiffTake& take, unsigned plane, Pixel* out)
    {
        unpackPlane<Accessor>(r, decoded, take, plane, out);
    }
    static void palette(const Rules& r, const unsigned char* decoded, const TiffTake& take, bool contiguous, Pixel* out)
    {
        unpackPalette<Accessor>(r, decoded, take, contiguous, out);
    }
    static void paletteAlpha(const Rules& r, const unsigned char* decoded, const TiffTake& take, Pixel* out)
    {
        unpackPaletteAlpha<Accessor>(r, decoded, take, out);
    }
    static void finish(const Rules& r, Pixel* pixels, std::size_t count, int plane)
    {
        finishPixels(r, pixels, count, plane);
    }
};

// The rules of a 16-bit target; `palette` receives the ColorMap's values unchanged.
TiffUnpackRules16 TiffUnpackRules16Bit(const TiffImageLayout& layout, DataStorage::ColorSpace space, unsigned channels,
    bool alpha, std::vector<unsigned short>& palette);

// Samples of 9 to 16 bits into 16-bit channels.
template <class Accessor> struct TiffUnpackSteps<Accessor, DataStorage::TypeU16>
{
    static_assert(Accessor::bits > 8 && Accessor::bits <= 16, "16-bit channels take samples of 9 to 16 bits");

    using Pixel = unsigned short;
    using Rules = TiffUnpackRules16;
    using PaletteStore = std::vector<unsigned short>;
    using Element = typename Accessor::Element;
    static constexpr Pixel opaque = 65535;

    static Rules rules(const TiffImageLayout& layout, DataStorage::ColorSpace space, unsigned channels, bool alpha,
        PaletteStore& palette)
    {
        return TiffUnpackRules16Bit(layout, space, channels, alpha, palette);
    }
    static void contiguous(const Rules& r, const Element* decoded, const TiffTake& take, Pixel* out)
    {
        unpackContiguous<Accessor>(r, decoded, take, out);
    }
    static void plane(const Rules& r, const Element* decoded, const TiffTake& take, unsigned plane, Pixel* out)
    {
        unpackPlane<Accessor>(r, decoded, take, plane, out);
    }
    static void palette(const Rules& r, const Element* decoded, const TiffTake& take, bool contiguous, Pixel* out)
    {
        unpackPalette<Accessor>(r, decoded, take, contiguous, out);
    }
    static void paletteAlpha(const Rules& r, const Element* decoded, const TiffTake& take, Pixel* out)
    {
        unpackPaletteAlpha<Accessor>(r, decoded, take, out);
    }
    static void finish(const Rules& r, Pixel* pixels, std::size_t count, int plane)
    {
        finishPixels(r, pixels, count, plane);
    }
};

// Samples of 16 (half float), 24, 32 and 64 bits into float channels.
template <class Accessor> struct TiffUnpackSteps<Accessor, DataStorage::TypeFloat>
{
    static_assert(Accessor::bits >= 16, "float channels take the wide accessors");

    using Pixel = float;
    using Rules = TiffUnpackRulesFloat;
    using PaletteStore = std::vector<float>;
    using Element = typename Accessor::Element;
    static constexpr Pixel opaque = 1.0f;

    static Rules rules(const TiffImageLayout& layout, DataStorage::ColorSpace space, unsigned channels, bool alpha,
        PaletteStore& palette)
    {
        return TiffUnpackRulesFloatBits(layout, space, channels, alpha, Accessor::floating, Accessor::bits, palette);
    }
    static void contiguous(const Rules& r, const Element* decoded, const TiffTake& take, Pixel* out)
    {
        unpackContiguousFloat<Accessor>(r, decoded, take, out);
    }
    static void plane(const Rules& r, const Element* decoded, const TiffTake& take, unsigned plane, Pixel* out)
    {
        unpackPlaneFloat<Accessor>(r, decoded, take, plane, out);
    }
    static void palette(const Rules& r, const Element* decoded, const TiffTake& take, bool contiguous, Pixel* out)
    {
        unpackPaletteFloat<Accessor>(r, decoded, take, contiguous, out);
    }
    static void paletteAlpha(const Rules& r, const Element* decoded, const TiffTake& take, Pixel* out)
    {
        unpackPaletteAlphaFloat<Accessor>(r, decoded, take, out);
    }
    // Every fix-up is done while converting.
    static void finish(const Rules&, Pixel*, std::size_t, int) { }
};

} // namespace Nuvra::Document::FileFormat
