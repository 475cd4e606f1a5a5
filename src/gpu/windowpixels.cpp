/*
 * Checks once, in bind, that a window's pixel layout matches the host's 32-bit words, then sends
 * images to it as plain X requests. The graphics context id doubles as the bound state: it is set
 * only after each check has passed, and release zeroes it with the rest. The connection is
 * borrowed from the application and never closed here.
 */
#include "gpu/windowpixels.h"

#include <QtCore/QSysInfo>
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <memory>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace Nuvra::GPU {

namespace {

constexpr int WordBits = 32;
// A put request's fixed part, before its pixels.
constexpr std::size_t PutHeaderBytes = 24;

} // namespace

WindowPixels::~WindowPixels()
{
    release();
}

void WindowPixels::release()
{
#if QT_CONFIG(xcb)
    if (m_gc && m_connection)
        xcb_free_gc(static_cast<xcb_connection_t*>(m_connection), m_gc);
#endif
    m_gc = 0;
    m_window = 0;
    m_depth = 0;
    m_connection = nullptr;
}

void WindowPixels::bind(std::uintptr_t window)
{
    release();
#if QT_CONFIG(xcb)
    if (!window || !qGuiApp)
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || xcb_connection_has_error(c))
        return;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const bool hostLittle = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    if (!setup || (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != hostLittle)
        return;
    const auto id = std::uint32_t(window);
    // The reply is allocated by xcb and freed by its receiver; it is null when the request fails,
    // for instance because the window is gone.
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr), &std::free);
    if (!geometry || (geometry->depth != 24 && geometry->depth != 32))
        return;
    // Depth alone does not settle the storage: a server may pack depth 24 into 24 bits a pixel.
    bool words = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == geometry->depth)
            words = it.data->bits_per_pixel == WordBits;
    if (!words)
        return;
    m_connection = c;
    m_window = id;
    m_depth = geometry->depth;
    // xcb counts this length in units of four bytes, so 65535 means 262140 bytes.
    m_maxRequest = std::size_t(xcb_get_maximum_request_length(c)) * 4;
    // A graphics context serves only drawables of the same root and depth as the one it was made
    // for, hence a new one at every bind.
    m_gc = xcb_generate_id(c);
    xcb_create_gc(c, m_gc, id, 0, nullptr);
#else
    Q_UNUSED(window);
#endif
}

// Returns true even when images were skipped; false means unusable, lists of unequal length, or a
// broken connection.
bool WindowPixels::put(const QList<QRect>& rects, const QList<QImage>& images)
{
    if (!usable() || rects.size() != images.size())
        return false;
#if QT_CONFIG(xcb)
    auto* c = static_cast<xcb_connection_t*>(m_connection);
    for (qsizetype i = 0; i < rects.size(); ++i) {
        const QRect& r = rects[i];
        const QImage& image = images[i];
        if (image.depth() != WordBits || image.size() != r.size() || r.isEmpty())
            continue;
        // The rows of a 32-bit image are packed: its line length is the row's bytes.
        const std::size_t rowBytes = std::size_t(r.width()) * 4;
        // This also guarantees at least one row per request, without which the loop below would
        // not advance.
        if (std::size_t(image.bytesPerLine()) != rowBytes || m_maxRequest < PutHeaderBytes + rowBytes)
            continue;
        // Rows go in as many requests as the server's limit needs; a row is always whole.
        const int rowsPerRequest = int(std::min<std::size_t>((m_maxRequest - PutHeaderBytes) / rowBytes, 1u << 15));
        // With a limit of 262140 bytes and a width of 800, a row takes 3200 bytes and 81 rows fit,
        // so 200 rows go as 81, 81 and 38.
        for (int y = 0; y < r.height(); y += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, r.height() - y);
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc, std::uint16_t(r.width()), std::uint16_t(rows),
                std::int16_t(r.x()), std::int16_t(r.y() + y), 0, m_depth, std::uint32_t(rowBytes * std::size_t(rows)),
                image.constScanLine(y));
        }
    }
    // Requests may otherwise wait in xcb's output buffer until something else sends them.
    xcb_flush(c);
    return !xcb_connection_has_error(c);
#else
    return false;
#endif
}

} // namespace Nuvra::GPU
