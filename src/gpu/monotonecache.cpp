/*
 * Detects pictures whose texels are all alike or all fully transparent, and lets textures with
 * such pictures share one stored texture. CheckMonotone returns a code for the kind of uniformity
 * and packs the colour into a 32-bit value with alpha in the top byte. Get searches the stored
 * textures under a key and, on a miss, builds one from the locked data, stores it and shares it
 * with the target. The cache owns the stored textures until Clear or its destruction.
 */
#include "gpu/monotonecache.h"

#include "gpu/texturetools.h"

#include <cstring>

namespace Nuvra::GPU {

namespace {

constexpr std::uint32_t MixedTransparentKey = 0x00FFFFFFu;

// Copying the bytes makes the read valid at any address; texel data need not be aligned to 4.
std::uint32_t word(const unsigned char* p)
{
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

std::uint32_t greyWord(unsigned l, unsigned a)
{
    return (std::uint32_t(a) << 24) | (std::uint32_t(l) << 16) | (std::uint32_t(l) << 8) | std::uint32_t(l);
}

int checkBytes(unsigned& value, const unsigned char* data, std::size_t count, eTexFormat format)
{
    const unsigned char first = data[0];
    for (std::size_t i = 1; i < count; ++i)
        if (data[i] != first)
            return MonotoneNone;
    if (format == TexLuminance8) {
        value = greyWord(first, 255);
        return MonotoneValue;
    }
    // Alpha texels carry no colour, so a byte of 0x80 gives 0x80000000 here, while as luminance it
    // gives 0xFF808080 above.
    value = std::uint32_t(first) << 24;
    return first == 0 ? MonotoneTransparent : MonotoneValue;
}

int checkLuminanceAlpha(unsigned& value, const unsigned char* data, std::size_t count)
{
    const unsigned char l = data[0];
    const unsigned char a = data[1];
    if (a != 0) {
        for (std::size_t i = 1; i < count; ++i)
            if (data[2 * i] != l || data[2 * i + 1] != a)
                return MonotoneNone;
        value = greyWord(l, a);
        return MonotoneValue;
    }
    bool identical = true;
    for (std::size_t i = 1; i < count; ++i) {
        if (data[2 * i + 1] != 0)
            return MonotoneNone;
        identical = identical && data[2 * i] == l;
    }
    // The second texel's luminance fills the upper two colour bytes: 0x10 followed by 0x20 gives
    // 0x00202010. With a single texel the first one is used for both.
    const unsigned second = count > 1 ? data[2] : l;
    value = (std::uint32_t(second) << 16) | (std::uint32_t(second) << 8) | std::uint32_t(l);
    return identical ? MonotoneTransparent : MonotoneTransparentMixed;
}

int checkWords(unsigned& value, const unsigned char* data, std::size_t count)
{
    const std::uint32_t first = word(data);
    if ((first >> 24) != 0) {
        for (std::size_t i = 1; i < count; ++i)
            if (word(data + 4 * i) != first)
                return MonotoneNone;
        value = first;
        return MonotoneValue;
    }
    // Once the first alpha is 0, colours may differ as long as each alpha is 0; one texel with any
    // opacity ends the match.
    bool identical = true;
    for (std::size_t i = 1; i < count; ++i) {
        const std::uint32_t w = word(data + 4 * i);
        if ((w >> 24) != 0)
            return MonotoneNone;
        identical = identical && w == first;
    }
    value = identical ? first : MixedTransparentKey;
    return identical ? MonotoneTransparent : MonotoneTransparentMixed;
}

} // namespace

int CheckMonotone(unsigned& value, const unsigned char* data, const SizeT<int>& size, eTexFormat format)
{
    value = 0;
    // The helpers read the first texel without a check, so null data and empty sizes must stop
    // here.
    if (!data || size.isEmpty())
        return MonotoneNone;
    // The texels are read as one run with no pitch, so rows must be tightly packed. Widening
    // before the multiplication keeps large sizes from overflowing int.
    const std::size_t count = std::size_t(size.width) * std::size_t(size.height);
    switch (format) {
    case TexAlpha8:
    case TexLuminance8:
        return checkBytes(value, data, count, format);
    case TexLuminanceAlpha8:
        return checkLuminanceAlpha(value, data, count);
    case TexBGRX8:
    case TexBGRA8:
        return checkWords(value, data, count);
    default:
        return MonotoneNone;
    }
}

cMonotoneCache::~cMonotoneCache()
{
    Clear();
}

void cMonotoneCache::Clear()
{
    for (auto& [key, texture] : m_entries) {
        texture->Release();
        delete texture;
    }
    m_entries.clear();
}

void cMonotoneCache::Get(unsigned key, const sTexLockInfo& lock)
{
    cTexture2D& target = *lock.texture;
    auto [first, last] = m_entries.equal_range(key);
    for (auto it = first; it != last; ++it) {
        const cTexture2D& shared = *it->second;
        // An equal key is not enough to share. The format is compared with uploadFormat, not the
        // target's own, because that is what stored textures are created with.
        if (shared.size() == target.size() && shared.levels() == target.levels()
            && shared.addressing() == target.addressing() && shared.format() == lock.uploadFormat) {
            target.share(shared);
            return;
        }
    }

    auto* made = new cTexture2D;
    made->Init(target.width(), target.height(), lock.uploadFormat, target.addressing(), target.levels() > 1,
        target.filterMin(), TexNearest);
    sTexLockInfo own;
    if (!made->Lock(own, 0)) {
        delete made;
        return;
    }
    int code = lock.uniformTest;
    // With this mark the source pixels are not read: the stored texture is filled with zeros and
    // gets the mixed transparent code.
    if (lock.uniformTest == NoConversionMark) {
        std::memset(own.data, 0, std::size_t(own.rows) * std::size_t(own.pitch));
        code = MonotoneTransparentMixed;
    } else if (made->format() == target.format()) {
        if (own.pitch == lock.pitch) {
            std::memcpy(own.data, lock.data, std::size_t(own.rows) * std::size_t(own.pitch));
        } else {
            // Pitches differ, so rows are copied singly, and the smaller pitch keeps each copy
            // inside the row of both buffers.
            const std::size_t row = std::size_t(std::min(own.pitch, lock.pitch));
            for (int y = 0; y < own.rows; ++y)
                std::memcpy(own.data + std::size_t(y) * own.pitch, lock.data + std::size_t(y) * lock.pitch, row);
        }
    } else {
        ConvertTexture(own.data, made->format(), own.pitch, lock.data, target.size(), target.format());
    }
    made->Unlock(own);
    made->m_uniformCode = code;
    target.share(*made);
    m_entries.emplace(key, made);
}

} // namespace Nuvra::GPU
