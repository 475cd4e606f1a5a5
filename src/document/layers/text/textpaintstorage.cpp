/*
 * Keeps one reusable ARGB32 image per thread and enlarges it on demand instead of making one per
 * call; a separate helper zeroes a rectangle inside raw 4-byte pixel data.
 */
#include "document/layers/text/textpaintstorage.h"

#include <QtCore/QThreadStorage>

#include <algorithm>
#include <cstring>

namespace Nuvra::Document {

namespace PrivateText {

namespace {

constexpr int MinSide = 256;
constexpr int MaxSide = 2048;

} // namespace

QImage* cTextPaintStorage::Get(const Nuvra::Detail::SizeT<int>& size, bool clear)
{
    int w = size.width, h = size.height;
    // Each side grows on its own: after 300 x 100 gave 300 x 256, a request for 100 x 500 gives
    // 300 x 500. A side above 2048 is cut, so the image can be smaller than asked.
    if (!m_image.isNull()) {
        w = std::max(w, m_image.width());
        h = std::max(h, m_image.height());
    }
    w = std::clamp(w, MinSide, MaxSide);
    h = std::clamp(h, MinSide, MaxSide);
    if (m_image.width() != w || m_image.height() != h) {
        // QImage leaves new pixels uninitialised, so without `clear` their content is undefined.
        m_image = QImage(w, h, QImage::Format_ARGB32);
        if (m_image.isNull())
            throw std::bad_alloc();
    }
    if (clear)
        m_image.fill(0);
    return &m_image;
}

void clear4(unsigned char* data, int x, int y, int width, int height, unsigned stride)
{
    if (width <= 0 || height <= 0)
        return;
    unsigned char* row = data + std::size_t(x) + std::size_t(y) * stride;
    const std::size_t bytes = std::size_t(width) * 4;
    // Full-width rows lie back to back, so one call covers them all.
    if (stride == bytes) {
        std::memset(row, 0, bytes * std::size_t(height));
        return;
    }
    for (int j = 0; j < height; ++j, row += stride)
        std::memset(row, 0, bytes);
}

} // namespace PrivateText

QImage* GetTextPaintStorage(const Nuvra::Detail::SizeT<int>& size, bool clear)
{
    static QThreadStorage<PrivateText::cTextPaintStorage*> _TextPaintStorage_;
    if (!_TextPaintStorage_.hasLocalData())
        _TextPaintStorage_.setLocalData(new PrivateText::cTextPaintStorage);
    return _TextPaintStorage_.localData()->Get(size, clear);
}

} // namespace Nuvra::Document
