#pragma once

// CMM pixel-format codes: one 32-bit number describing an interleaved pixel for the colour
// engine, and the pixel converter interface that carries runs of such pixels through a
// colour transform.
//
//   bits 0-2   bytes per sample (0 float, 1 8-bit, 2 16-bit; 3-7 unsupported)
//   bits 3-6   colour channels (0-15)
//   bits 7-9   extra channels (0-7), bypassing the transform
//   bit 10     reversed sample order
//   bit 11     first sample in memory belongs at the end of the pixel
//   bit 12     reserved (no converter supports it)
//   bit 13     flavour (no converter supports it)
//   bits 16-20 engine colour-space number (0 = not stated)

#include "base/refcounted.h"
#include "base/smartptr.h"
#include "cmm/profile/icccolorspace.h"

namespace Nuvra::CMM {

class cXForm;

// ---- field masks and accessors -------------------------------------------------------------

inline constexpr unsigned CMM_BYTES_MASK = 0x7;
inline constexpr unsigned CMM_CHANNELS_MASK = 0x78;
inline constexpr unsigned CMM_EXTRA_MASK = 0x380;
inline constexpr unsigned CMM_REVERSED = 0x400;
inline constexpr unsigned CMM_FIRST_TO_LAST = 0x800;
inline constexpr unsigned CMM_ORDER_MASK = CMM_REVERSED | CMM_FIRST_TO_LAST;
inline constexpr unsigned CMM_RESERVED_BIT = 0x1000;
inline constexpr unsigned CMM_FLAVOR = 0x2000;
inline constexpr unsigned CMM_COLORSPACE_MASK = 0x1F0000;

// Working pixels hold this many 16-bit values.
inline constexpr int CMM_WORKING_PIXEL_SIZE = 16;

// Bytes-per-sample field (0 float, 1 8-bit, 2 16-bit).
constexpr unsigned FormatBytesField(unsigned code) noexcept
{
    return code & CMM_BYTES_MASK;
}
// Size in bytes of one sample: 4, 1 or 2; 0 for the unsupported field values 3 to 7.
constexpr int FormatSampleSize(unsigned code) noexcept
{
    const unsigned b = FormatBytesField(code);
    return b == 0 ? 4 : (b <= 2 ? int(b) : 0);
}
constexpr int FormatChannels(unsigned code) noexcept
{
    return int((code >> 3) & 0xF);
}
constexpr int FormatExtra(unsigned code) noexcept
{
    return int((code >> 7) & 0x7);
}
// Samples per pixel: colour channels plus extra channels.
constexpr int FormatSamples(unsigned code) noexcept
{
    return FormatChannels(code) + FormatExtra(code);
}
// Bytes per pixel; 0 for an unsupported sample size.
constexpr int FormatPixelSize(unsigned code) noexcept
{
    return FormatSamples(code) * FormatSampleSize(code);
}
constexpr bool FormatReversed(unsigned code) noexcept
{
    return (code & CMM_REVERSED) != 0;
}
constexpr bool FormatFirstToLast(unsigned code) noexcept
{
    return (code & CMM_FIRST_TO_LAST) != 0;
}
constexpr bool FormatReserved(unsigned code) noexcept
{
    return (code & CMM_RESERVED_BIT) != 0;
}
constexpr bool FormatFlavor(unsigned code) noexcept
{
    return (code & CMM_FLAVOR) != 0;
}
constexpr int FormatColorSpace(unsigned code) noexcept
{
    return int((code >> 16) & 0x1F);
}

// Builds a code from its fields (each masked to its width).
constexpr unsigned MakeFormat(int colorSpace, int channels, int extra, unsigned bytesField, bool reversed = false,
    bool firstToLast = false) noexcept
{
    return ((unsigned(colorSpace) & 0x1F) << 16) | ((unsigned(channels) & 0xF) << 3) | ((unsigned(extra) & 0x7) << 7)
        | (bytesField & CMM_BYTES_MASK) | (reversed ? CMM_REVERSED : 0u) | (firstToLast ? CMM_FIRST_TO_LAST : 0u);
}

// n 16-bit channels without colour space: the engine's code for a profile of n channels.
constexpr unsigned FormatChannels16(int n) noexcept
{
    return MakeFormat(0, n, 0, 2);
}

// Working-pixel slots that a code occupies: max(colour, 3) + extra on the input side,
// colour + extra on the output side.
constexpr int FormatInputSlots(unsigned code) noexcept
{
    return (FormatChannels(code) > 3 ? FormatChannels(code) : 3) + FormatExtra(code);
}
constexpr int FormatOutputSlots(unsigned code) noexcept
{
    return FormatSamples(code);
}

// True when a converter can be built for the code on the given side: a supported sample size,
// neither the reserved nor the flavour bit, and a pixel that fits the working pixel.
constexpr bool FormatSupported(unsigned code, bool input) noexcept
{
    return FormatSampleSize(code) != 0 && !FormatReserved(code) && !FormatFlavor(code)
        && (input ? FormatInputSlots(code) : FormatOutputSlots(code)) <= CMM_WORKING_PIXEL_SIZE;
}

// Logical index (colour values in standard order, then extras) of the sample found at memory
// position i (0..k-1) of a pixel of k samples, under the order bits of the code.
constexpr int FormatLogicalIndex(unsigned code, int i, int k) noexcept
{
    switch (code & CMM_ORDER_MASK) {
    case 0:
        return i;
    case CMM_REVERSED:
        return k - 1 - i;
    case CMM_FIRST_TO_LAST:
        return i == 0 ? k - 1 : i - 1;
    default: // reversed and first to last
        return i == k - 1 ? k - 1 : k - 2 - i;
    }
}

// ---- engine colour-space numbers (bits 16-20) ----------------------------------------------

enum eCMMColorSpace : int {
    CMMCS_None = 0,
    CMMCS_XYZ = 3,
    CMMCS_Lab = 4,
    CMMCS_Gray = 5,
    CMMCS_RGB = 6,
    CMMCS_CMY = 7,
    CMMCS_CMYK = 8,
    CMMCS_YCbCr = 9,
    CMMCS_Luv = 10,
    CMMCS_LuvK = 11,
    CMMCS_HSV = 12,
    CMMCS_HLS = 13,
    CMMCS_Yxy = 14,
    CMMCS_MCH6 = 15,
    CMMCS_MCH7 = 16,
    CMMCS_MCH8 = 17,
    CMMCS_MCH9 = 18,
    CMMCS_MCHA = 19,
    CMMCS_MCHB = 20,
    CMMCS_MCHC = 21,
    CMMCS_MCHD = 22,
    CMMCS_MCHE = 23,
    CMMCS_MCHF = 24
};

// Engine colour-space number of an ICC colour-space signature; 0 for any signature not in the
// table (two to five colourants among them).
int ColorSpace_ICC2CMM(icColorSpaceSignature space);

// ---- codes in use --------------------------------------------------------------------------

inline constexpr unsigned FMT_RGB_8 = 0x60019;
inline constexpr unsigned FMT_RGB_16 = 0x6001A;
inline constexpr unsigned FMT_RGB_FLT = 0x60018;
inline constexpr unsigned FMT_RGBA_8 = 0x60099;
inline constexpr unsigned FMT_RGBA_16 = 0x6009A;
inline constexpr unsigned FMT_RGBA_FLT = 0x60098;
inline constexpr unsigned FMT_BGR_8 = 0x60419;
inline constexpr unsigned FMT_BGRA_8 = 0x60C99;
inline constexpr unsigned FMT_GRAY_8 = 0x50009;
inline constexpr unsigned FMT_GRAY_16 = 0x5000A;
inline constexpr unsigned FMT_GRAY_FLT = 0x50008;
inline constexpr unsigned FMT_GRAYA_8 = 0x50089;
inline constexpr unsigned FMT_CMYK_8 = 0x80021;
inline constexpr unsigned FMT_CMYK_16 = 0x80022;
inline constexpr unsigned FMT_CMYK_FLT = 0x80020;
inline constexpr unsigned FMT_CMYKA_8 = 0x800A1;
inline constexpr unsigned FMT_Lab_8 = 0x40019;
inline constexpr unsigned FMT_Lab_16 = 0x4001A;
inline constexpr unsigned FMT_Lab_FLT = 0x40018;
inline constexpr unsigned FMT_LabA_8 = 0x40099;
// One 16-bit channel, no colour space: the only input a named-colour transform takes.
inline constexpr unsigned FMT_NAMED_COLOR_INDEX = 0xA;
inline constexpr unsigned FMT_CHANNELS4_16 = 0x22;

// ---- pixel converter -----------------------------------------------------------------------

// Converts runs of pixels from the input layout of a transform to its output layout through
// the transform's evaluation routine. The state is fixed at construction, so one converter
// may serve several threads at once.
//
// The image converters keep their transform alive through a counted reference; the engine's
// local converters live inside the scope of their transform and only point to it.
class cProcessing : public RefCounted<MultiThreadedLocks>
{
public:
    using ptr_t = SmartPtr<cProcessing>;

    // Unpacks/packs one pixel between a memory layout and a working pixel. Defined with the
    // adapter sets; T is the sample type, Conv the adapter set, Key an Int2Type layout key.
    template <class T, class Conv, class Key> struct tAdapter;

    ~cProcessing() override;

    // Converts count pixels from in (input layout) to out (output layout). count <= 0 converts
    // nothing.
    virtual void Do(const void* in, void* out, int count) const = 0;

    const cXForm& XForm() const noexcept { return *m_xform; }

protected:
    // Plain reference: the transform must outlive the converter.
    explicit cProcessing(const cXForm& xform) noexcept
        : m_xform(&xform)
    {
    }
    // Counted reference: keepAlive is the transform itself, seen as its reference-counted base
    // (a derived class passes the transform twice). Raised here, released when the converter
    // dies, so the transform survives whatever the transform cache does meanwhile.
    cProcessing(const cXForm& xform, const RefCounted<MultiThreadedLocks>& keepAlive) noexcept
        : m_xform(&xform)
        , m_keepAlive(&keepAlive)
    {
        m_keepAlive->addRef();
    }

private:
    const cXForm* const m_xform;
    const RefCounted<MultiThreadedLocks>* const m_keepAlive = nullptr;
};

} // namespace Nuvra::CMM
