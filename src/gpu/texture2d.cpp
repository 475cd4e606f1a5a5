/*
 * Carries pixels from a scratch buffer into an OpenGL texture whose name can be shared through a
 * counted handle. Init only records size, format and filters; Lock hands out the buffer and
 * chooses the upload format; Unlock fixes alpha, tests for a single value, converts and ends in
 * upload, which creates the OpenGL name when there is none. Init therefore has to come first, and
 * each successful Lock needs its Unlock to give the buffer back. Filter changes made later are
 * kept as pending values until the next Bind.
 */
#include "gpu/texture2d.h"

#include "gpu/gpucaps.h"
#include "gpu/gpuwidget.h"
#include "gpu/growheap.h"
#include "gpu/monotonecache.h"
#include "gpu/ogl/context.h"
#include "gpu/texturetools.h"

#include <QtCore/QtGlobal>
#include <QtOpenGL/QOpenGLFunctions_2_1>

#include <cstring>

namespace Nuvra::GPU {

namespace {

constexpr GLenum TextureStorageHint = 0x85BC; // GL_TEXTURE_STORAGE_HINT_APPLE
constexpr GLenum StorageShared = 0x85BF; // GL_STORAGE_SHARED_APPLE
constexpr GLenum GenerateMipmap = 0x8191;
constexpr GLenum GenerateMipmapHint = 0x8192;

tGPUCaps* activeCaps()
{
    // Without an active context that has a widget, the general entry for -1 stands in, so callers
    // need no null test for the context.
    OGL::cContext* ctx = OGL::GetActiveContext();
    return ctx && ctx->widget() ? ctx->widget()->getGPUCaps() : tGPUCaps::Get(-1);
}

int sideFor(int side, int limit)
{
    // A side of 300 with a limit of 4096 becomes 256; a side of 0 becomes 1, so an initialised
    // texture is never empty.
    const int bounded = std::min(side, limit);
    return bounded <= 1 ? 1 : FloorPowerOfTwo(bounded, bounded);
}

int log2Floor(int n)
{
    // Finds the largest e with 2^e <= n: 256 gives 8, 300 also gives 8, and 1 gives 0.
    int e = 0;
    while ((1 << (e + 1)) <= n)
        ++e;
    return e;
}

unsigned minFilterFor(eTexFilter filter, int levels)
{
    // A texture with a single level gets a filter without mipmaps, since there are no further
    // levels to choose from.
    if (levels < 2)
        return filter == TexLinear || filter == TexLinearBetweenLevels ? GL_LINEAR : GL_NEAREST;
    if (filter == TexLinear)
        return GL_LINEAR_MIPMAP_NEAREST;
    if (filter == TexLinearBetweenLevels)
        return GL_LINEAR_MIPMAP_LINEAR;
    return GL_NEAREST_MIPMAP_NEAREST;
}

// Magnification reads level 0 only, so both linear kinds come to the same filter.
unsigned magFilterFor(eTexFilter filter)
{
    return filter == TexLinear || filter == TexLinearBetweenLevels ? GL_LINEAR : GL_NEAREST;
}

} // namespace

cTexture2D::~cTexture2D()
{
    dropHandle();
}

void cTexture2D::dropHandle()
{
    if (!m_handle)
        return;
    // The OpenGL name goes with the last texture that refers to it; others that share the handle
    // keep showing it.
    if (--m_handle->count == 0) {
        if (QOpenGLFunctions_2_1* gl = OGL::CurrentGL())
            gl->glDeleteTextures(1, &m_handle->name);
        delete m_handle;
    }
    m_handle = nullptr;
    // The code and the applied filters describe the handle just given up. Size, format and the
    // requested filters stay, so the texture can be locked again without another Init.
    m_uniformCode = 0;
    m_appliedMin = m_appliedMag = 0;
}

void cTexture2D::Release()
{
    dropHandle();
    m_uniformCode = 0;
}

void cTexture2D::share(const cTexture2D& other)
{
    // Also covers sharing with itself, where dropping first could free the very handle about to be
    // copied.
    if (m_handle == other.m_handle) {
        m_uniformCode = other.m_uniformCode;
        return;
    }
    dropHandle();
    m_handle = other.m_handle;
    if (m_handle)
        ++m_handle->count;
    m_uniformCode = other.m_uniformCode;
    // The filters are state of the OpenGL texture, so the record of what is applied there comes
    // along with the handle.
    m_appliedMin = other.m_appliedMin;
    m_appliedMag = other.m_appliedMag;
    m_pendingMin = other.m_pendingMin;
    m_pendingMag = other.m_pendingMag;
}

bool cTexture2D::Init(int width, int height, eTexFormat format, eTexAddr addressing, bool mipmaps, eTexFilter filterMin,
    eTexFilter filterMag)
{
    const int limit = std::max(1, activeCaps()->maxTextureSize());
    const SizeT<int> size(sideFor(std::max(0, width), limit), sideFor(std::max(0, height), limit));
    // The longer side decides: 300 x 100 is stored as 256 x 64, which gives 1 + max(8, 6) = 9
    // levels, down to 1 x 1.
    const int levels = mipmaps ? 1 + std::max(log2Floor(size.width), log2Floor(size.height)) : 1;
    if (m_handle && size == m_size && format == m_format && levels == m_levels && addressing == m_addressing)
        return true;
    dropHandle();
    m_size = size;
    m_levels = levels;
    m_format = format;
    m_addressing = addressing;
    m_filterMin = filterMin;
    m_filterMag = filterMag;
    return true;
}

bool cTexture2D::Lock(sTexLockInfo& lock, int uniformTest)
{
    lock = sTexLockInfo();
    if (m_size.width < 1 || m_size.height < 1 || m_levels == 0) {
        qCritical("Texture not initialized\n");
        return false;
    }
    if (m_handle && (uniformTest != 0 || m_uniformCode != 0))
        dropHandle();
    lock.rows = m_size.height;
    // The pitch follows the texture's own format, even if implLock then picks another one for the
    // upload: the caller writes its own format and Unlock converts.
    lock.pitch = m_size.width * TexPixelSize(m_format);
    lock.texture = this;
    lock.uploadFormat = m_format;
    lock.uniformTest = uniformTest;
    return implLock(lock);
}

bool cTexture2D::Lock(sTexLockInfo& lock, const RectT<int>& rect, int uniformTest)
{
    lock = sTexLockInfo();
    if (!m_handle) {
        qCritical("Updated texture don't created\n");
        return false;
    }
    // A rectangle lies inside the texture exactly when intersecting it with the full area leaves
    // it unchanged.
    if (!rect.isEmpty() && !(((rect & RectT<int>(m_size)) == rect))) {
        qCritical("Invalid locked rectange\n");
        return false;
    }
    if (rect.isEmpty()) {
        qCritical("Invalid locked rectange\n");
        return false;
    }
    lock.rectStorage = rect;
    // Points into the record itself, so the record must stay where it is until Unlock; a copy
    // would still point at the old one.
    lock.rect = &lock.rectStorage;
    lock.rows = rect.height();
    lock.pitch = rect.width() * TexPixelSize(m_format);
    lock.texture = this;
    lock.uploadFormat = m_format;
    // A single value in a part says nothing about the other pixels, so the test is kept only when
    // the rectangle covers the whole texture.
    lock.uniformTest = rect == RectT<int>(m_size) ? uniformTest : 0;
    return implLock(lock);
}

// Chooses a format the driver accepts, then takes a scratch buffer sized by the caller's rows and
// pitch, not by the upload format.
bool cTexture2D::implLock(sTexLockInfo& lock)
{
    const tGPUCaps* caps = activeCaps();
    if (!caps->format(lock.uploadFormat)) {
        switch (lock.uploadFormat) {
        case TexAlpha8:
        case TexLuminance8:
            lock.uploadFormat = caps->format(TexLuminanceAlpha8) ? TexLuminanceAlpha8 : TexBGRA8;
            break;
        case TexLuminanceAlpha8:
        case TexBGRX8:
            lock.uploadFormat = TexBGRA8;
            break;
        default:
            qCritical("Convertion not found for texture format: %d\n", int(lock.uploadFormat));
            lock.uploadFormat = TexBGRA8;
            // Replaces the caller's test request, so that Unlock takes its own branch before any
            // conversion or upload.
            lock.uniformTest = NoConversionMark;
            break;
        }
    }
    lock.data = LockTmpBuffer(std::size_t(lock.rows) * std::size_t(lock.pitch));
    return true;
}

void cTexture2D::applyParameters(eTexFormat uploadFormat)
{
    Q_UNUSED(uploadFormat);
    QOpenGLFunctions_2_1* gl = OGL::CurrentGL();
    // Leaves the texture bound; the parameter and image calls that follow in upload act on this
    // binding.
    gl->glBindTexture(GL_TEXTURE_2D, m_handle->name);
    const GLuint name = m_handle->name;
    const GLclampf priority = TexturePriority;
    gl->glPrioritizeTextures(1, &name, &priority);
    if (activeCaps()->extensions().testFlag(OGL::ExtSharedTextureStorage))
        gl->glTexParameteri(GL_TEXTURE_2D, TextureStorageHint, StorageShared);
    const GLint wrap = m_addressing == TexClampToEdge ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void cTexture2D::Unlock(sTexLockInfo& lock)
{
    // A record from a failed Lock, or one already unlocked, has no texture and is ignored.
    if (!lock.texture || !lock.data)
        return;
    OGL::cContext* ctx = OGL::GetActiveContext();
    if (lock.uniformTest == NoConversionMark) {
        if (ctx)
            ctx->monotoneCache().Get(0, lock);
        UnlockTmpBuffer(lock.data);
        lock = sTexLockInfo();
        return;
    }
    const RectT<int> area = lock.rect ? *lock.rect : RectT<int>(m_size);
    unsigned char* data = lock.data;
    // Both formats have four bytes per pixel, so setting every fourth byte to 255 is the whole
    // conversion. It comes before the single-value test, or leftover fourth bytes would make equal
    // colours look different.
    if (m_format == TexBGRX8 && lock.uploadFormat == TexBGRA8) {
        for (std::size_t i = 3; i < std::size_t(lock.rows) * std::size_t(lock.pitch); i += 4)
            data[i] = 255;
    }
    if (lock.uniformTest != 0 && ctx) {
        unsigned value = 0;
        // The test reads the pixels in the texture's own format, ahead of any conversion. Its
        // result overwrites the request, and a non-zero code goes to the cache in the record; the
        // pixels are then not uploaded.
        lock.uniformTest = CheckMonotone(value, data, m_size, m_format);
        if (lock.uniformTest != 0) {
            ctx->monotoneCache().Get(value, lock);
            UnlockTmpBuffer(lock.data);
            lock = sTexLockInfo();
            return;
        }
    }
    const bool softwareMipmaps = m_levels >= 2 && !activeCaps()->extensions().testFlag(OGL::ExtSGISGenerateMipmap);
    if (lock.uploadFormat != m_format && m_format != TexBGRX8) {
        const int pitch = area.width() * TexPixelSize(lock.uploadFormat);
        // The second buffer is taken while the first is still held, because the conversion reads
        // one and writes the other. From here data, not lock.data, is the buffer to give back.
        unsigned char* converted = LockTmpBuffer(std::size_t(lock.rows) * std::size_t(pitch));
        ConvertTexture(converted, lock.uploadFormat, pitch, data, area.size(), m_format);
        UnlockTmpBuffer(data);
        data = converted;
    }
    upload(lock, data, lock.uploadFormat, softwareMipmaps);
}

// Takes over the scratch buffer: each path gives it back and resets the lock record.
void cTexture2D::upload(sTexLockInfo& lock, unsigned char* data, eTexFormat uploadFormat, bool softwareMipmaps)
{
    QOpenGLFunctions_2_1* gl = OGL::CurrentGL();
    if (!gl) {
        UnlockTmpBuffer(data);
        lock = sTexLockInfo();
        return;
    }
    if (!m_handle) {
        m_handle = new sTexHandle;
        gl->glGenTextures(1, &m_handle->name);
    }
    applyParameters(uploadFormat);
    const unsigned minFilter = minFilterFor(m_filterMin, m_levels);
    // Has to be set before level 0 is sent, since the driver builds the lower levels when level 0
    // changes.
    if (m_levels >= 2 && !softwareMipmaps) {
        gl->glHint(GenerateMipmapHint, GL_NICEST);
        gl->glTexParameteri(GL_TEXTURE_2D, GenerateMipmap, GL_TRUE);
    }
    const unsigned magFilter = magFilterFor(m_filterMag);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(magFilter));
    // Pending and applied now agree, so the next Bind sends no filter unless one is changed in
    // between.
    m_pendingMin = m_appliedMin = minFilter;
    m_pendingMag = m_appliedMag = magFilter;

    unsigned internalFormat = 0, pixelFormat = 0, pixelType = 0, bytes = 0;
    OGL::glGetColorFormat(uploadFormat, internalFormat, pixelFormat, pixelType, bytes);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, GLint(bytes));
    // Scratch rows follow each other without padding. With the default alignment of 4, a row of
    // two one-byte pixels would be read as four bytes, shifting the rows after it.
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, GLint(bytes));
    gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);

    RectT<int> area = lock.rect ? *lock.rect : RectT<int>(m_size);
    // A partial lock writes into the existing storage; a whole one defines the level anew with its
    // size and format.
    auto send = [&](int level, const RectT<int>& r, const unsigned char* pixels) {
        if (lock.rect)
            gl->glTexSubImage2D(
                GL_TEXTURE_2D, level, r.left, r.top, r.width(), r.height(), pixelFormat, pixelType, pixels);
        else
            gl->glTexImage2D(
                GL_TEXTURE_2D, level, GLint(internalFormat), r.width(), r.height(), 0, pixelFormat, pixelType, pixels);
    };
    if (!lock.rect) {
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        // Limits sampling to the levels that exist; OpenGL's default range expects more, and a
        // mipmap filter would find the texture incomplete.
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, m_levels - 1);
    }
    send(0, area, data);
    if (softwareMipmaps) {
        // Each level is reduced from the one before, so the previous buffer is given back only
        // after the reduction. Position and size are halved, with sides kept at 1 or more: 4 x 1
        // goes to 2 x 1, then 1 x 1.
        for (int level = 1; level < m_levels; ++level) {
            const SizeT<int> from = area.size();
            const RectT<int> next(area.left / 2, area.top / 2, area.left / 2 + std::max(1, from.width / 2),
                area.top / 2 + std::max(1, from.height / 2));
            const int pitch = next.width() * int(bytes);
            unsigned char* reduced = LockTmpBuffer(std::size_t(next.height()) * std::size_t(pitch));
            GenMipMap(reduced, pitch, data, from, uploadFormat);
            UnlockTmpBuffer(data);
            data = reduced;
            area = next;
            send(level, area, data);
        }
    }
    UnlockTmpBuffer(data);
    lock = sTexLockInfo();
}

void cTexture2D::SetFilterMin(eTexFilter filter)
{
    if (filter == m_filterMin)
        return;
    m_filterMin = filter;
    // Makes no OpenGL call, so it needs no current context. The value depends on m_levels, which
    // Init sets.
    m_pendingMin = minFilterFor(filter, m_levels);
}

void cTexture2D::SetFilterMag(eTexFilter filter)
{
    if (filter == m_filterMag)
        return;
    m_filterMag = filter;
    m_pendingMag = magFilterFor(filter);
}

void cTexture2D::Bind(int unit) const
{
    Q_UNUSED(unit);
    if (!m_handle)
        return;
    QOpenGLFunctions_2_1* gl = OGL::CurrentGL();
    if (!gl)
        return;
    gl->glBindTexture(GL_TEXTURE_2D, m_handle->name);
    // Parameters act on the bound texture, so pending filters are sent only after the bind and
    // only when they differ. The applied values are mutable because Bind is const.
    if (m_pendingMin != m_appliedMin) {
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(m_pendingMin));
        m_appliedMin = m_pendingMin;
    }
    if (m_pendingMag != m_appliedMag) {
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(m_pendingMag));
        m_appliedMag = m_pendingMag;
    }
}

} // namespace Nuvra::GPU
