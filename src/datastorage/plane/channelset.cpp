/*
 * Keeps a set of channel codes as one presence flag per code, together with a member count and the
 * lowest and highest member, and translates between codes, names and colour spaces. Changes to
 * single codes go through addChannel and removeChannel, while the intersecting and subtracting
 * operators edit the flags directly and then repair the bounds through set_front and set_back. The
 * iterator walks the flags in code order, and union and filter are built on it. Colour spaces are
 * derived from the flags on request and never stored.
 */
#include "datastorage/plane/channelset.h"

#include <QtCore/QMetaType>

#include <mutex>

namespace Nuvra::DataStorage {

namespace {

// Indexed by channel code, so the order must follow the codes. channelId depends on the spelling
// too: it reads the user digit at index 9 of "(UserType0)".
const char* const ChannelNames[ChannelCodeCount] = {
    "(None)",
    "Gray",
    "Red",
    "Green",
    "Blue",
    "Cyan",
    "Magenta",
    "Yellow",
    "Black",
    "L",
    "A",
    "B",
    "Indexed",
    "Alpha",
    "Mask",
    "Selection",
    "Extra",
    "(UserType0)",
    "(UserType1)",
    "(UserType2)",
    "(UserType3)",
    "(UserType4)",
    "(UserType5)",
    "(UserType6)",
    "(UserType7)",
};

// Character at index i of a NUL-terminated text, or 0 when the text ends before it.
char charAt(const char* text, int i) noexcept
{
    // Looks at each character before the wanted one, so a short text is not read past its end: for
    // "(None)" and index 9 the scan stops at the terminator, index 6, and returns 0.
    for (int k = 0; k < i; ++k)
        if (text[k] == 0)
            return 0;
    return text[i];
}

bool anyOf(const unsigned char* present, Channel first, Channel last) noexcept
{
    for (Channel c = first; c <= last; ++c)
        if (present[c])
            return true;
    return false;
}

bool allOf(const unsigned char* present, Channel first, Channel last) noexcept
{
    for (Channel c = first; c <= last; ++c)
        if (!present[c])
            return false;
    return true;
}

// Colour channels outside [first, last].
bool otherColorChannels(const unsigned char* present, Channel first, Channel last) noexcept
{
    // Codes above ChIndexed are not examined, so Alpha, Mask or user channels do not disturb the
    // colour space.
    for (Channel c = ChGray; c <= ChIndexed; ++c)
        if ((c < first || c > last) && present[c])
            return true;
    return false;
}

// With complete set, a space needs all its channels, otherwise one is enough. Red and Green give
// CsNone when complete and CsRGB when not; Red with Cyan gives CsNone either way, as each is a
// foreign colour to the other's range.
ColorSpace detectColorSpace(const unsigned char* present, bool complete) noexcept
{
    struct Range
    {
        ColorSpace space;
        Channel first, last;
    };
    // Order matters: the first space that fits wins.
    static constexpr Range ranges[] = {
        { CsRGB, ChRed, ChBlue },
        { CsCMYK, ChCyan, ChBlack },
        { CsLab, ChL, ChB },
        { CsGray, ChGray, ChGray },
        { CsIndexed, ChIndexed, ChIndexed },
    };
    for (const Range& r : ranges) {
        const bool members = complete ? allOf(present, r.first, r.last) : anyOf(present, r.first, r.last);
        if (members && !otherColorChannels(present, r.first, r.last))
            return r.space;
    }
    return CsNone;
}

// Must pass before a caller's code is used as an index into the names or the flags.
bool validCode(Channel channel) noexcept
{
    return channel >= 0 && channel < ChannelCodeCount;
}

// Runs the registration when the library is loaded, so queued signals carry sets from the start.
[[maybe_unused]] const bool channelSetRegistered = (registerChannelSetMetaType(), true);

} // namespace

bool isColorChannel(Channel channel) noexcept
{
    return channel >= ChGray && channel <= ChIndexed;
}

const char* channelName(Channel channel) noexcept
{
    return validCode(channel) ? ChannelNames[channel] : "(wrong channel id)";
}

// Recognises a name by a few telling characters instead of comparing it whole, so any text
// starting with 'R' gives ChRed. Upper and lower case differ.
Channel channelId(const char* name) noexcept
{
    if (!name)
        return ChNone;
    switch (name[0]) {
    case '(': {
        // "(None)" has no character at index 9, so it falls through to ChNone.
        const char d = charAt(name, 9);
        return d >= '0' && d <= '7' ? ChUser0 + (d - '0') : ChNone;
    }
    case 'A':
        // "A" alone is the Lab channel; anything longer is taken as Alpha.
        return name[1] == 0 ? ChA : ChAlpha;
    case 'B':
        if (name[1] == 0)
            return ChB;
        // The third character separates "Black" from "Blue"; the same test tells "Gray" from
        // "Green" below.
        return charAt(name, 2) == 'a' ? ChBlack : ChBlue;
    case 'G':
        return charAt(name, 2) == 'a' ? ChGray : ChGreen;
    case 'M':
        return charAt(name, 2) == 'g' ? ChMagenta : ChMask;
    case 'C':
        return ChCyan;
    case 'E':
        return ChExtra;
    case 'I':
        return ChIndexed;
    case 'L':
        return ChL;
    case 'R':
        return ChRed;
    case 'S':
        return ChSelection;
    case 'Y':
        return ChYellow;
    default:
        return ChNone;
    }
}

// ---- ChannelSet::const_iterator

ChannelSet::const_iterator::const_iterator(const ChannelSet& set, int start) noexcept
    : m_set(&set)
    , m_position(start < 0 ? 0 : start)
{
    skip();
}

// Stays put when already on a member, so stepping on requires raising the position first. An
// exhausted iterator, or one without a set, settles at ChannelCodeCount.
void ChannelSet::const_iterator::skip() noexcept
{
    if (m_position >= ChannelCodeCount || !m_set) {
        m_position = ChannelCodeCount;
        return;
    }
    while (m_position < ChannelCodeCount && !m_set->m_present[m_position])
        ++m_position;
}

// ---- ChannelSet

ChannelSet::ChannelSet(std::initializer_list<Channel> channels) noexcept
{
    for (Channel c : channels)
        addChannel(c);
}

void ChannelSet::clear() noexcept
{
    *this = ChannelSet();
}

void ChannelSet::addChannel(Channel channel) noexcept
{
    // A repeated code must stop here, or m_count would exceed the number of set flags.
    if (!validCode(channel) || m_present[channel])
        return;
    // An empty set takes the code as both bounds; testing the count rather than a zero bound
    // keeps the bounds right when code 0 is a member.
    const bool wasEmpty = m_count == 0;
    m_present[channel] = 1;
    ++m_count;
    if (wasEmpty || channel < m_lowest)
        m_lowest = static_cast<unsigned char>(channel);
    if (wasEmpty || channel > m_highest)
        m_highest = static_cast<unsigned char>(channel);
}

void ChannelSet::removeChannel(Channel channel) noexcept
{
    if (!validCode(channel) || !m_present[channel])
        return;
    // The flag is cleared before the bounds are searched, otherwise the search would find the
    // removed code again. Removing the sole member triggers both searches and leaves both bounds
    // 0.
    m_present[channel] = 0;
    --m_count;
    if (channel == m_lowest)
        set_front();
    if (channel == m_highest)
        set_back();
}

void ChannelSet::set_front() noexcept
{
    // Zero stands both for an empty set and for code 0 as lowest member; m_count tells them apart.
    m_lowest = 0;
    for (int c = 0; c < ChannelCodeCount; ++c) {
        if (m_present[c]) {
            m_lowest = static_cast<unsigned char>(c);
            return;
        }
    }
}

void ChannelSet::set_back() noexcept
{
    m_highest = 0;
    for (int c = ChannelCodeCount - 1; c >= 0; --c) {
        if (m_present[c]) {
            m_highest = static_cast<unsigned char>(c);
            return;
        }
    }
}

ChannelSet ChannelSet::standardChannels(ColorSpace space, bool withAlpha) noexcept
{
    ChannelSet set;
    switch (space) {
    case CsGray:
        set.addChannel(ChGray);
        break;
    case CsRGB:
        set = ChannelSet { ChRed, ChGreen, ChBlue };
        break;
    case CsCMYK:
        set = ChannelSet { ChCyan, ChMagenta, ChYellow, ChBlack };
        break;
    case CsLab:
        set = ChannelSet { ChL, ChA, ChB };
        break;
    case CsIndexed:
        // A palette image never carries alpha in its standard set.
        set.addChannel(ChIndexed);
        return set;
    // Other spaces give an empty set, even when alpha is requested.
    default:
        return set;
    }
    if (withAlpha)
        set.addChannel(ChAlpha);
    return set;
}

ColorSpace ChannelSet::colorSpace() const noexcept
{
    return detectColorSpace(m_present, true);
}

// Red with Alpha gives CsRGB here, but CsNone from colorSpace.
ColorSpace ChannelSet::incompleteColorSpace() const noexcept
{
    return detectColorSpace(m_present, false);
}

ChannelSet& ChannelSet::operator|=(const ChannelSet& other) noexcept
{
    // Joining a set with itself changes nothing, since addChannel ignores members already present.
    for (Channel c : other)
        addChannel(c);
    return *this;
}

ChannelSet& ChannelSet::operator&=(const ChannelSet& other) noexcept
{
    const Channel oldLowest = m_lowest;
    const Channel oldHighest = m_highest;
    for (int c = 0; c < ChannelCodeCount; ++c) {
        if (m_present[c] && !other.m_present[c]) {
            m_present[c] = 0;
            --m_count;
        }
    }
    // Removal can only narrow the range, so a bound is searched again only if its own member went.
    // Red, Green, Blue intersected with Green and Alpha leaves Green, and both bounds move to it.
    if (!m_present[oldLowest])
        set_front();
    if (!m_present[oldHighest])
        set_back();
    return *this;
}

ChannelSet& ChannelSet::operator-=(const ChannelSet& other) noexcept
{
    const Channel oldLowest = m_lowest;
    const Channel oldHighest = m_highest;
    for (int c = 0; c < ChannelCodeCount; ++c) {
        // Both flags are read before one is cleared, so subtracting a set from itself empties it.
        if (m_present[c] && other.m_present[c]) {
            m_present[c] = 0;
            --m_count;
        }
    }
    if (!m_present[oldLowest])
        set_front();
    if (!m_present[oldHighest])
        set_back();
    return *this;
}

bool ChannelSet::operator==(const ChannelSet& other) const noexcept
{
    // Unequal counts settle it early; the bounds follow from the flags and need no comparison.
    if (m_count != other.m_count)
        return false;
    for (int c = 0; c < ChannelCodeCount; ++c)
        if (m_present[c] != other.m_present[c])
            return false;
    return true;
}

ChannelSet ChannelSet::filter(ChannelFilter filter) const noexcept
{
    ChannelSet result;
    for (Channel c : *this) {
        // Filter bits combine: FilterColor | FilterUser keeps Red and ChUser0 but drops Alpha.
        // ChNone lies in none of the ranges and is dropped.
        const bool selected = (c >= ChGray && c <= ChIndexed && (filter & FilterColor))
            || (c >= ChAlpha && c <= ChExtra && (filter & FilterExtra))
            || (c >= ChUser0 && c <= ChUser7 && (filter & FilterUser));
        if (selected)
            result.addChannel(c);
    }
    return result;
}

void registerChannelSetMetaType()
{
    // The load-time initialiser above calls this too; later calls find the flag set and do
    // nothing.
    static std::once_flag once;
    std::call_once(once, [] { qRegisterMetaType<ChannelSet>("Nuvra::DataStorage::ChannelSet"); });
}

} // namespace Nuvra::DataStorage
