/*
 * Translates between the storage's list of channel descriptors and the engine's packed 32-bit
 * code. Towards a code, the layout is reduced to a colour space, two counts, a sample size and two
 * order bits, and a layout these cannot express gives 0. Towards a format, the standard channels
 * are laid out first and the order bits are then applied to them. A code with several extra
 * channels comes back without them, so a round trip can lose channels.
 */
#include "datastorage/color/pixelformatbridge.h"

#include "cmm/converters/cmmformat.h"

#include <QtCore/QtGlobal>

#include <algorithm>

namespace Nuvra::DataStorage {

using namespace Nuvra::CMM;

namespace {

int engineColorSpace(ColorSpace space) noexcept
{
    switch (space) {
    case CsGray:
        return CMMCS_Gray;
    case CsRGB:
        return CMMCS_RGB;
    case CsCMYK:
        return CMMCS_CMYK;
    case CsLab:
        return CMMCS_Lab;
    default:
        return CMMCS_None;
    }
}

ColorSpace storageColorSpace(int engineSpace) noexcept
{
    switch (engineSpace) {
    case CMMCS_Gray:
        return CsGray;
    case CMMCS_RGB:
        return CsRGB;
    case CMMCS_CMYK:
        return CsCMYK;
    case CMMCS_Lab:
        return CsLab;
    default:
        return CsNone;
    }
}

// Bytes-per-sample field of a storage element type; -1 when the engine has none for it.
int bytesField(ChannelType type) noexcept
{
    // Float takes the field value 0, which is why a type without a field has to be reported as -1.
    switch (type) {
    case TypeFloat:
        return 0;
    case TypeU8:
        return 1;
    case TypeU16:
        return 2;
    default:
        return -1;
    }
}

constexpr int MaxExtraChannels = 7;

} // namespace

std::uint32_t PixelFormat2CMM_PF(const PixelFormat& format)
{
    if (format.commonType() == 0) {
        qCritical("Not identical pixel type in Nuvra pixel format not supported\n");
        return 0;
    }

    const ColorSpace space = format.channels().colorSpace();
    const int engineSpace = engineColorSpace(space);
    if (engineSpace == CMMCS_None)
        return 0;

    // Colour channels in standard order (ascending codes).
    const ChannelSet colour = ChannelSet::standardChannels(space, false);
    bool reversed = false;
    // Notes whether the colour channels stand side by side, rising or falling. Blue, green, red,
    // alpha has red at 2, green at 1 and blue at 0, so it is reversed; positions 0, 2, 3 are
    // neither and give 0. A single gray channel has no order to test.
    if (colour.count() > 1) {
        bool descending = true;
        bool ascending = true;
        int previous = -1;
        for (Channel c : colour) {
            const int index = format.indexOf(c);
            if (previous >= 0) {
                descending = descending && index == previous - 1;
                ascending = ascending && index == previous + 1;
            }
            previous = index;
        }
        if (descending)
            reversed = true;
        else if (!ascending)
            return 0;
    }

    const int bytes = bytesField(format.commonType());
    if (bytes < 0)
        return 0;

    const int n = format.count();
    const int extra = n - colour.count();
    if (extra == 0)
        return MakeFormat(engineSpace, colour.count(), 0, unsigned(bytes), reversed, false);

    // The count field holds 0..7; a larger count would misplace every sample after the colour.
    if (extra < 0 || extra > MaxExtraChannels)
        return 0;

    // The order bits mean "last channel to the front", then "reverse all", so the first bit
    // depends on the second. RGBA needs neither; ARGB only the move; ABGR only the reversal; BGRA
    // both, as RGBA becomes ARGB and then BGRA.
    bool firstToLast;
    if (!isColorChannel(format.descriptor(n - 1).channel)) {
        for (int i = n - extra; i < n; ++i)
            if (isColorChannel(format.descriptor(i).channel))
                return 0;
        // With several extras the converters put the first extra sample after the reversed
        // colour and the others before it: not this format's layout.
        if (reversed && extra > 1)
            return 0;
        firstToLast = reversed;
    } else {
        for (int i = 0; i < extra; ++i)
            if (isColorChannel(format.descriptor(i).channel))
                return 0;
        // Rotating the whole pixel puts only the last extra sample first: with several extras
        // in front of standard-order colour the layouts differ.
        if (!reversed && extra > 1)
            return 0;
        firstToLast = !reversed;
    }
    return MakeFormat(engineSpace, colour.count(), extra, unsigned(bytes), reversed, firstToLast);
}

PixelFormat CMM_PF2PixelFormat(std::uint32_t code)
{
    if (FormatFlavor(code)) {
        qCritical("CMM Flavor in color format not supported\n");
        return PixelFormat();
    }

    ChannelType type;
    switch (FormatBytesField(code)) {
    case 0:
        type = TypeFloat;
        break;
    case 1:
        type = TypeU8;
        break;
    case 2:
        type = TypeU16;
        break;
    default:
        return PixelFormat();
    }

    const ColorSpace space = storageColorSpace(FormatColorSpace(code));
    const bool withAlpha = FormatExtra(code) == 1;
    PixelFormat format(ChannelSet::standardChannels(space, withAlpha), type);

    const int count = format.count();
    // A single channel cannot be rearranged, and without order bits the standard order already
    // fits.
    if (count >= 2 && (code & CMM_ORDER_MASK) != 0) {
        ChannelDescriptor order[PixelFormat::MaxDescriptors + 1];
        std::copy(format.descriptors(), format.descriptors() + count, order);
        // The rotation has to come before the reversal: RGBA with both bits gives BGRA this way,
        // but GBAR... the other way round would give RABG.
        if (FormatFirstToLast(code))
            std::rotate(order, order + count - 1, order + count);
        if (FormatReversed(code))
            std::reverse(order, order + count);
        // addChannels gets no count, so this entry marks the end; the array has one element more
        // for it.
        order[count] = ChannelDescriptor { -1, 0 };
        format.clear();
        format.addChannels(order);
    }
    return format;
}

} // namespace Nuvra::DataStorage
