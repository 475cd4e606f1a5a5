#pragma once

// A 2-D OpenGL texture filled through a lock/unlock protocol: lock (the whole texture or a
// rectangle), write pixels in the texture's own format into the scratch buffer, unlock. The unlock
// converts the pixels when the driver refuses that format, makes a texture whose pixels all hold
// one value show the context's shared texture of that value (monotonecache.h), and otherwise
// uploads the pixels and, when the driver cannot, the mip levels. Sizes are powers of two.
//
// GUI thread only, with the texture's context current (gpu/ogl/context.h).

#include "base/geometry.h"

namespace Nuvra::GPU {

using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;

enum eTexFormat : int {
    TexAlpha8 = 0,
    TexLuminance8 = 1,
    TexLuminanceAlpha8 = 2,
    TexRGB565 = 3,
    TexRGB5A1 = 4,
    TexRGBA4 = 5,
    TexBGRX8 = 6, // the fourth byte is ignored: uploaded as 7 with alpha 255
    TexBGRA8 = 7, // one 0xAARRGGBB word in machine order, as QColor::rgba()
    TexNone = 8, // a new texture, or a source that cannot be shown
};
inline constexpr int TexFormatCount = 8;

enum eTexAddr : int { TexRepeat = 0, TexClampToEdge = 1 };

// 3 (and anything else) behaves as nearest; the texture grid starts with 3 to mean "not set".
enum eTexFilter : int { TexNearest = 0, TexLinear = 1, TexLinearBetweenLevels = 2, TexFilterUnset = 3 };

// Marks a lock whose format has no conversion: the unlock shows the zero texture.
inline constexpr int NoConversionMark = -666;
// Texture objects keep this priority so that the driver evicts them late.
inline constexpr float TexturePriority = 0.9f;

int TexPixelSize(eTexFormat format) noexcept;
bool HasTextureAlpha(eTexFormat format) noexcept;

class cTexture2D;

// The lock record: filled by Lock, consumed and zeroed by Unlock.
struct sTexLockInfo
{
    int rows = 0;
    int pitch = 0; // bytes per scratch row: area width x bytes per pixel of the texture's format
    unsigned char* data = nullptr;
    const RectT<int>* rect = nullptr; // null: the whole texture
    cTexture2D* texture = nullptr;
    eTexFormat uploadFormat = TexNone; // what is sent to the driver
    // On lock: non-zero asks for the single-value test; NoConversionMark: no conversion exists.
    // After the unlock: the test's code (0, 1, -1, -2).
    int uniformTest = 0;
    RectT<int> rectStorage;
};

// The OpenGL texture name shared by every texture that shows one single-value texture.
struct sTexHandle
{
    int count = 1;
    unsigned name = 0;
};

class cTexture2D
{
public:
    cTexture2D() = default;
    cTexture2D(const cTexture2D&) = delete;
    cTexture2D& operator=(const cTexture2D&) = delete;
    ~cTexture2D();

    // Sizes become the largest power of two not above min(side, maximum texture size); keeps the
    // OpenGL texture (and its filters) when nothing changes. Makes no OpenGL object. Always true.
    bool Init(int width, int height, eTexFormat format, eTexAddr addressing, bool mipmaps, eTexFilter filterMin,
        eTexFilter filterMag);
    // Whole texture; drops a shared or tested handle first, so no upload writes into a shared texture.
    bool Lock(sTexLockInfo& lock, int uniformTest);
    // Sub-rectangle of an existing OpenGL texture (right and bottom exclusive).
    bool Lock(sTexLockInfo& lock, const RectT<int>& rect, int uniformTest);
    void Unlock(sTexLockInfo& lock);
    // Drops the handle (deleting the OpenGL texture with the last reference); uniformCode 0.
    void Release();

    void SetFilterMin(eTexFilter filter);
    void SetFilterMag(eTexFilter filter);
    // Binds to GL_TEXTURE_2D of the caller's active unit and applies pending filters.
    void Bind(int unit) const;

    SizeT<int> size() const noexcept { return m_size; }
    int width() const noexcept { return m_size.width; }
    int height() const noexcept { return m_size.height; }
    int levels() const noexcept { return m_levels; }
    int uniformCode() const noexcept { return m_uniformCode; }
    eTexFormat format() const noexcept { return m_format; }
    eTexAddr addressing() const noexcept { return m_addressing; }
    eTexFilter filterMin() const noexcept { return m_filterMin; }
    eTexFilter filterMag() const noexcept { return m_filterMag; }
    unsigned pendingMin() const noexcept { return m_pendingMin; }
    unsigned pendingMag() const noexcept { return m_pendingMag; }
    bool hasHandle() const noexcept { return m_handle != nullptr; }
    // The OpenGL texture name; 0 without one.
    unsigned name() const noexcept { return m_handle ? m_handle->name : 0; }

private:
    friend class cMonotoneCache;

    bool implLock(sTexLockInfo& lock);
    void dropHandle();
    // This texture shows the other's handle and code.
    void share(const cTexture2D& other);
    void applyParameters(eTexFormat uploadFormat);
    void upload(sTexLockInfo& lock, unsigned char* data, eTexFormat uploadFormat, bool softwareMipmaps);

    SizeT<int> m_size;
    int m_levels = 0;
    int m_uniformCode = 0;
    sTexHandle* m_handle = nullptr;
    eTexFormat m_format = TexNone;
    eTexAddr m_addressing = TexClampToEdge;
    eTexFilter m_filterMin = TexNearest;
    eTexFilter m_filterMag = TexNearest;
    mutable unsigned m_pendingMin = 0;
    mutable unsigned m_appliedMin = 0;
    mutable unsigned m_pendingMag = 0;
    mutable unsigned m_appliedMag = 0;
};

} // namespace Nuvra::GPU
