#pragma once

#include "base/geometry.h"

#include <QtGui/QImage>

namespace Nuvra::Document {

namespace PrivateText {

// One thread's paint image, shared by the text and shape renderers of that thread.
class cTextPaintStorage
{
public:
    // Grows (never shrinks) to cover `size`, each side within 256 .. 2048; a change of size loses
    // the content. `clear` zeroes the whole image.
    QImage* Get(const Nuvra::Detail::SizeT<int>& size, bool clear);

private:
    QImage m_image;
};

// Zeroes `height` rows of `width` 4-byte pixels; x is a byte offset.
void clear4(unsigned char* data, int x, int y, int width, int height, unsigned stride);

} // namespace PrivateText

// The calling thread's paint image, made on its first call and freed when the thread ends.
QImage* GetTextPaintStorage(const Nuvra::Detail::SizeT<int>& size, bool clear);

} // namespace Nuvra::Document
