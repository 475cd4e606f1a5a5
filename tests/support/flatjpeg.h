#pragma once

// A flat 48 x 32 RGB JPEG file written through our own stream wrapper, for the conversion tests.

#include "formats/jpeg/jpegfilestruct.h"

#include <QtCore/QFile>
#include <QtCore/QString>

#include <vector>

namespace Nuvra::Test {

constexpr int FlatJpegWidth = 48;
constexpr int FlatJpegHeight = 32;

// False when the file could not be created.
inline bool writeFlatJpeg(const QString& path)
{
    using Nuvra::Document::FileFormat::JpegFileStruct;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    JpegFileStruct jpeg(&file);
    jpeg_compress_struct* c = jpeg.compress();
    c->image_width = FlatJpegWidth;
    c->image_height = FlatJpegHeight;
    c->in_color_space = JCS_RGB;
    c->input_components = 3;
    jpeg.SetDefaults();
    jpeg.StartCompress(1);
    std::vector<JSAMPLE> row(FlatJpegWidth * 3, 90);
    JSAMPROW rows[1] = { row.data() };
    for (int y = 0; y < FlatJpegHeight; ++y)
        jpeg.WriteScanlines(rows, 1);
    jpeg.FinishCompress();
    return true;
}

} // namespace Nuvra::Test
