#pragma once

// The one colour value of the system: a colour in a colour space, optionally tied to an ICC profile,
// or the value of a single non-colour channel (Alpha, Mask, Selection or Extra). Copying copies the
// components and shares the profile.

#include "base/smartptr.h"
#include "base/types.h"
#include "datastorage/plane/pixelformat.h"

#include "cmm/math/cie.h"
#include "cmm/profile/cprofile.h"

#include <QtCore/QMetaType>
#include <QtGui/QColor>

namespace Nuvra::DataStorage {

// Components follow the standard channels of the colour space, then alpha, each nominally 0 to 1:
//   none: the channel's value; Gray: gray, alpha; RGB: red, green, blue, alpha;
//   CMYK: cyan, magenta, yellow, black, alpha; Lab: L, a, b, alpha; Indexed: the palette index.
// Lab is normalised: L / 100, (a + 128) / 255.99609375, (b + 128) / 255.99609375.
// A null profile means the registry's standard working profile of the colour space.
class ColorExchange
{
public:
    using ProfilePtr = SmartPtr<CMM::cProfile>;
    static constexpr int ComponentCount = 5;

    // Opaque black RGB without profile.
    ColorExchange();
    ColorExchange(const ColorExchange& other);
    // Lab without profile, alpha 1.
    explicit ColorExchange(const CMM::sCIELab& lab);
    // RGB without profile.
    explicit ColorExchange(const QColor& colour);
    // One pixel of any format, expressed in profile (which it keeps, except for a value of a
    // non-colour channel). A null pixel gives the default components of the space.
    ColorExchange(const PixelFormat& format, const ProfilePtr& profile, const void* pixel);
    ~ColorExchange();

    ColorExchange& operator=(const ColorExchange& other);
    ColorExchange& operator=(const QColor& colour);
    void swap(ColorExchange& other) noexcept;

    // The components as a pixel: the standard channels of the space plus Alpha (Indexed without),
    // or the value's channel alone, all 32-bit float.
    PixelFormat PF() const;
    // The colour for display in the given profile (null: the standard RGB profile). Components
    // outside 0 to 1 give an invalid QColor.
    QColor GetQColor(const ProfilePtr& displayProfile) const;
    // Writes the colour as one pixel of the format, expressed in profile (null: the standard
    // profile of the format's space). Float components are clamped to 0..1 for integer elements.
    void ConvertTo(const PixelFormat& format, const ProfilePtr& profile, void* pixel) const;
    // Re-expresses the colour in the target's colour space, channel and profile.
    void ConvertTo(ColorExchange& target) const;
    // Same space, channel, components (exact float equality) and profile, a null profile being the
    // registry's standard profile of the space. Indexed values are never equal.
    bool IsEqual(const ColorExchange& other, bool ignoreAlpha) const;

    ColorSpace colorSpace() const noexcept { return m_colorSpace; }
    Channel channel() const noexcept { return m_channel; }
    const ProfilePtr& profile() const noexcept { return m_profile; }
    // Component i, 0 to 4.
    float component(int i) const noexcept { return m_components[i]; }
    const float* components() const noexcept { return m_components; }

private:
    ColorSpace m_colorSpace;
    Channel m_channel;
    ProfilePtr m_profile;
    float m_components[ComponentCount];
};

} // namespace Nuvra::DataStorage

Q_DECLARE_METATYPE(Nuvra::DataStorage::ColorExchange)
