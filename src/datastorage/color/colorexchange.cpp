/*
 * A colour lives here as up to five floats in the standard channel order of its colour space, or
 * as one value of a single channel when the space is CsNone. The constructors bring Lab values, Qt
 * colours and raw pixels into that form. The ConvertTo that writes a pixel does the conversion
 * work, through a colour-management converter where one exists and channel by channel otherwise;
 * GetQColor and the ConvertTo for another object lead into it. IsEqual compares the stored floats
 * and profiles without converting anything.
 */
#include "datastorage/color/colorexchange.h"

#include "datastorage/plane/channelset.h"
#include "datastorage/tiles/convertmemory.h"

#include "cmm/xform/managercmm.h"
#include "datastorage/color/processingcmm.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace Nuvra::DataStorage {

namespace {

using Byte = unsigned char;

// Converters for single colours evaluate through the profiles: no precalculated table.
const QFlags<CMM::eXForm_Flags> SingleColourFlags(CMM::XFORM_NO_PRECALC);

// The float format of a colour space's standard channels plus Alpha (Indexed: the index alone).
PixelFormat standardFloatFormat(ColorSpace space)
{
    return PixelFormat(ChannelSet::standardChannels(space, true), TypeFloat);
}

PixelFormat singleChannelFloatFormat(Channel channel)
{
    PixelFormat format;
    format.addChannel(channel, TypeFloat);
    return format;
}

// One element of any type as float (element conversion); 0 when the type has no conversion.
float elementAsFloat(const Byte* element, ChannelType type)
{
    // The element can sit at any byte offset of a packed pixel, so it is copied into aligned
    // storage before being converted.
    alignas(16) Byte in[256];
    const int size = elementSize(type);
    if (size <= 0)
        return 0.0f;
    std::memcpy(in, element, std::size_t(size));
    float value = 0.0f;
    if (!convertMemory(&value, in, TypeFloat, type, 1))
        return 0.0f;
    return value;
}

// Writes a float value as one element of type (clamped and rounded for integer types). Nothing is
// written for a type without conversion.
void storeElement(Byte* element, ChannelType type, float value)
{
    // Converting into a local buffer first leaves the caller's element untouched on failure, and
    // only the element's own size is copied out.
    alignas(16) Byte out[256];
    if (!convertMemory(out, &value, type, TypeFloat, 1))
        return;
    std::memcpy(element, out, std::size_t(elementSize(type)));
}

bool handledType(ChannelType type)
{
    return type == TypeU8 || type == TypeU16 || type == TypeFloat;
}

bool isNonColourChannel(Channel code)
{
    // Relies on the enumeration keeping all non-colour channels contiguous from ChAlpha to
    // ChExtra.
    return code >= ChAlpha && code <= ChExtra;
}

// The registry's standard profile of a colour space; null when there is none.
SmartPtr<CMM::cProfile> standardProfile(ColorSpace space)
{
    const cManagerCMM_Profile* registry = ManagerCMM_Profile();
    if (!registry)
        return {};
    return registry->Get(registry->ProfileName(space));
}

bool unitRange(float v)
{
    return v >= 0.0f && v <= 1.0f; // false for NaN
}

// Qt 6 takes components outside 0..1 as an extended colour; here they give an invalid colour.
QColor rgbF(float r, float g, float b, float a)
{
    // A default-constructed QColor is invalid, so one component out of range, alpha included,
    // invalidates the whole result.
    QColor colour;
    if (unitRange(r) && unitRange(g) && unitRange(b) && unitRange(a))
        colour.setRgbF(r, g, b, a);
    return colour;
}

} // namespace

ColorExchange::ColorExchange()
    : m_colorSpace(CsRGB)
    , m_channel(ChNone)
    , m_components { 0.0f, 0.0f, 0.0f, 1.0f, 0.0f }
{
}

ColorExchange::ColorExchange(const ColorExchange& other)
    : m_colorSpace(other.m_colorSpace)
    , m_channel(other.m_channel)
    , m_profile(other.m_profile)
{
    std::memcpy(m_components, other.m_components, sizeof m_components);
}

ColorExchange::ColorExchange(const CMM::sCIELab& lab)
    : m_colorSpace(CsLab)
    , m_channel(ChNone)
    , m_components { lab.L / 100.0f + 0.0f, (lab.a + 128.0f) / 255.99609375f + 0.0f,
        (lab.b + 128.0f) / 255.99609375f + 0.0f, 1.0f, 0.0f }
{
}

ColorExchange::ColorExchange(const QColor& colour)
    : m_colorSpace(CsRGB)
    , m_channel(ChNone)
    , m_components { float(colour.redF()), float(colour.greenF()), float(colour.blueF()), float(colour.alphaF()), 0.0f }
{
}

ColorExchange::ColorExchange(const PixelFormat& format, const ProfilePtr& profile, const void* pixel)
    : m_colorSpace(format.channels().incompleteColorSpace())
    , m_channel(ChNone)
    , m_profile(profile)
    , m_components { 0.0f, 0.0f, 0.0f, 1.0f, 0.0f }
{
    const Byte* bytes = static_cast<const Byte*>(pixel);
    // Without a colour space only the lowest extra channel is kept, as one value in component 0,
    // and the profile is dropped. A null pixel or an absent channel leaves that value at 0.
    if (m_colorSpace == CsNone) {
        m_channel = format.channels().filter(FilterExtra).lowest();
        m_profile.reset();
        m_components[0] = 0.0f;
        m_components[1] = 1.0f;
        m_components[3] = 0.0f;
        const int i = m_channel != ChNone ? format.indexOf(m_channel) : -1;
        if (!bytes || i < 0)
            return;
        const Byte* element = bytes + format.offset(i);
        switch (format.descriptor(i).type) {
        case TypeFloat:
            std::memcpy(&m_components[0], element, sizeof(float));
            break;
        case TypeU16: {
            std::uint16_t v;
            std::memcpy(&v, element, sizeof v);
            // The factor is 1/65535 to float precision and is exactly representable: 65535 * 65537
            // is 2^32 - 1, which rounds to 2^32 as a float, so full scale gives exactly 1.
            m_components[0] = float(v) * float(65537.0 / 4294967296.0);
            break;
        }
        case TypeU8:
            m_components[0] = float(*element) * (1.0f / 255.0f);
            break;
        default:
            break;
        }
        return;
    }
    if (!bytes)
        return;
    int position = 0;
    // Components follow the standard channel order, not the pixel's: a blue-first pixel still ends
    // up as R, G, B. A missing colour channel reads as 0 and a missing Alpha as 1, so a pixel
    // without Alpha is opaque.
    for (Channel code : ChannelSet::standardChannels(m_colorSpace, true)) {
        const int i = format.indexOf(code);
        if (i >= 0)
            m_components[position] = elementAsFloat(bytes + format.offset(i), format.descriptor(i).type);
        else
            m_components[position] = isColorChannel(code) ? 0.0f : 1.0f;
        ++position;
    }
}

ColorExchange::~ColorExchange() = default;

ColorExchange& ColorExchange::operator=(const ColorExchange& other)
{
    // Copying first and swapping afterwards makes self-assignment harmless; the old profile
    // reference goes away with the temporary.
    ColorExchange temporary(other);
    swap(temporary);
    return *this;
}

ColorExchange& ColorExchange::operator=(const QColor& colour)
{
    ColorExchange temporary(colour);
    swap(temporary);
    return *this;
}

void ColorExchange::swap(ColorExchange& other) noexcept
{
    std::swap(m_colorSpace, other.m_colorSpace);
    std::swap(m_channel, other.m_channel);
    m_profile.swap(other.m_profile);
    for (int i = 0; i < ComponentCount; ++i)
        std::swap(m_components[i], other.m_components[i]);
}

// Describes the memory layout of m_components, which is handed to converters as a pixel of this
// format. The order of the stored floats must therefore match it.
PixelFormat ColorExchange::PF() const
{
    if (m_colorSpace == CsNone)
        return singleChannelFloatFormat(m_channel);
    return standardFloatFormat(m_colorSpace);
}

QColor ColorExchange::GetQColor(const ProfilePtr& displayProfile) const
{
    if (m_colorSpace == CsNone) {
        const float v = m_components[0];
        return rgbF(v, v, v, 1.0f);
    }
    // Gray with no profile on either side needs no converter: the value is repeated for red, green
    // and blue, and alpha is component 1, right after the single gray component.
    if (m_colorSpace == CsGray && !m_profile && !displayProfile)
        return rgbF(m_components[0], m_components[0], m_components[0], m_components[1]);
    float rgba[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    ConvertTo(standardFloatFormat(CsRGB), displayProfile, rgba);
    return rgbF(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void ColorExchange::ConvertTo(const PixelFormat& format, const ProfilePtr& profile, void* pixel) const
{
    if (!pixel)
        return;
    Byte* bytes = static_cast<Byte*>(pixel);
    const ChannelType type = format.commonType();

    if (m_colorSpace != CsNone) {
        const PixelFormat own = PF();
        const CMM::cProcessing::ptr_t converter = GetProcessingCMM(
            own, m_profile, format, profile, DefaultRenderingIntent, DefaultRenderingIntent, SingleColourFlags);
        if (converter) {
            converter->Do(m_components, pixel, 1);
            return;
        }
        // A null converter can mean that none is needed or that none can be made. Both cases end
        // in a copy by channel code.
        if (!handledType(type))
            return;
        for (int i = 0; i < format.count(); ++i) {
            const Channel code = format.descriptor(i).channel;
            if (code == ChNone)
                continue;
            const int j = own.indexOf(code);
            // A channel this colour lacks gets 0 if it is a colour channel and 1 otherwise. For
            // example, an RGB colour with blue 0.6 written to a U8 format stores 153 in the blue
            // element, wherever that lies in the pixel.
            const float value = j >= 0 ? m_components[j] : (isColorChannel(code) ? 0.0f : 1.0f);
            storeElement(bytes + format.offset(i), type, value);
        }
        return;
    }

    // The value of a non-colour channel.
    const float v = m_components[0];
    const ChannelSet colours = format.channels().filter(FilterColor);
    // For a target with colour channels other than plain gray, the single value is converted as a
    // gray level. Without a converter the pixel stays unwritten.
    if (!colours.isEmpty() && colours.colorSpace() != CsGray) {
        const CMM::cProcessing::ptr_t converter = GetProcessingCMM(singleChannelFloatFormat(ChGray), m_profile, format,
            profile, DefaultRenderingIntent, DefaultRenderingIntent, SingleColourFlags);
        if (converter)
            converter->Do(&v, pixel, 1);
        return;
    }
    if (!handledType(type))
        return;
    // With a gray target the value goes to ChGray and the other channels become 1; without colour
    // channels, each non-colour channel takes the value. So 0.25 gives 0.25 and 1 in Gray plus
    // Alpha, but 0.25 in Alpha alone.
    const bool gray = !colours.isEmpty();
    for (int i = 0; i < format.count(); ++i) {
        const Channel code = format.descriptor(i).channel;
        if (gray && code == ChGray)
            storeElement(bytes + format.offset(i), type, v);
        else if (isNonColourChannel(code))
            storeElement(bytes + format.offset(i), type, gray ? 1.0f : v);
    }
}

void ColorExchange::ConvertTo(ColorExchange& target) const
{
    // Between two single values the channel codes are ignored and the number is carried over as it
    // is.
    if (m_colorSpace == CsNone && target.m_colorSpace == CsNone) {
        target.m_components[0] = m_components[0];
        return;
    }
    const PixelFormat format = target.m_colorSpace == CsNone ? singleChannelFloatFormat(target.m_channel)
                                                             : standardFloatFormat(target.m_colorSpace);
    // The target keeps its own space, channel and profile; only its components are overwritten, in
    // the layout its PF() reports.
    ConvertTo(format, target.m_profile, target.m_components);
}

bool ColorExchange::IsEqual(const ColorExchange& other, bool ignoreAlpha) const
{
    // Spaces ordered after CsLab never compare equal, not even a colour with itself.
    if (m_colorSpace != other.m_colorSpace || m_channel != other.m_channel || m_colorSpace > CsLab)
        return false;
    int n = 1;
    switch (m_colorSpace) {
    case CsRGB:
    case CsLab:
        n = 3;
        break;
    case CsCMYK:
        n = 4;
        break;
    default:
        break;
    }
    // Alpha directly follows the colour components, so one more comparison covers it: four values
    // for RGB, five for CMYK. A single value has no alpha to add.
    if (!ignoreAlpha && m_colorSpace != CsNone)
        ++n;
    for (int i = 0; i < n; ++i)
        if (!(m_components[i] == other.m_components[i]))
            return false;
    if (m_profile == other.m_profile)
        return true;
    if (m_profile && other.m_profile)
        return false;
    // Exactly one side has a profile here. The missing one stands for the colour space's standard
    // profile, so the colours match only if the given profile is that one.
    const ProfilePtr& given = m_profile ? m_profile : other.m_profile;
    return given == standardProfile(m_colorSpace);
}

} // namespace Nuvra::DataStorage
