#pragma once

// Textures whose pixels all hold one value share one OpenGL texture per value, size, upload
// format, level count and addressing: the single-value test finds them, and the cache of each
// context owns the shared textures until the context's cleanup. Negative codes tell the drawing
// passes that a texture is fully transparent and need not be drawn.

#include "gpu/texture2d.h"

#include <cstdint>
#include <map>

namespace Nuvra::GPU {

// Codes of the test.
enum eMonotoneCode : int {
    MonotoneNone = 0, // the pixels differ
    MonotoneValue = 1, // one value
    MonotoneTransparent = -1, // one value with alpha 0
    MonotoneTransparentMixed = -2, // all alpha 0 but differing, or a format without conversion
};

// The code, and in `value` the cache key (a BGRA word). Formats 3, 4 and 5 are never uniform.
int CheckMonotone(unsigned& value, const unsigned char* data, const SizeT<int>& size, eTexFormat format);

class cMonotoneCache
{
public:
    cMonotoneCache() = default;
    cMonotoneCache(const cMonotoneCache&) = delete;
    cMonotoneCache& operator=(const cMonotoneCache&) = delete;
    ~cMonotoneCache();

    bool IsEmpty() const noexcept { return m_entries.empty(); }
    std::size_t Count() const noexcept { return m_entries.size(); }
    // Releases and deletes every cached texture (current context needed).
    void Clear();
    // Makes the lock's texture show the shared texture of the key, making and uploading it first
    // when the cache has none that fits.
    void Get(unsigned key, const sTexLockInfo& lock);

private:
    std::multimap<std::uint32_t, cTexture2D*> m_entries;
};

} // namespace Nuvra::GPU
