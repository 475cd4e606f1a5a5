#pragma once

// Puts 32-bit pixels (0xAARRGGBB words, top row first) straight into a native X window, without
// the window's OpenGL context: on a software renderer every drawn frame wakes all the renderer's
// threads, while a put is one request the X server carries out. It goes through the connection the
// application and its GLX contexts share, so it lands after what they sent before it.
//
// It works only where the server takes such words as they are: a window of depth 24 or 32 whose
// pixmap format stores them in 32 bits in this machine's byte order. Elsewhere (another display
// system, a remote server of other byte order) `usable()` is false and nothing is put. GUI thread.

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtGui/QImage>

#include <cstdint>

namespace Nuvra::GPU {

class WindowPixels
{
public:
    WindowPixels() = default;
    ~WindowPixels();
    WindowPixels(const WindowPixels&) = delete;
    WindowPixels& operator=(const WindowPixels&) = delete;

    // Binds to a native window, learning its depth with one round trip; 0 unbinds.
    void bind(std::uintptr_t window);
    bool usable() const noexcept { return m_gc != 0; }
    // Puts each image at its window position (device pixels, top-left origin). The images are 32
    // bits a pixel; one that is not, or whose size does not match its rectangle, is skipped.
    bool put(const QList<QRect>& rects, const QList<QImage>& images);

private:
    void release();

    void* m_connection = nullptr;
    std::uint32_t m_window = 0;
    std::uint32_t m_gc = 0;
    std::uint8_t m_depth = 0;
    // The largest request the server takes, in bytes.
    std::size_t m_maxRequest = 0;
};

} // namespace Nuvra::GPU
