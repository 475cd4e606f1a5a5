#pragma once

// The Windows BMP format object: recognises BMP files by "BM", loads 1-, 4-, 8-, 16-, 24- and
// 32-bit files (palette, run-length and bit-field forms, bottom-up or top-down) into 8-bit Gray or
// RGB planes with Alpha, with their profile and resolution, makes previews and thumbnails by
// reduced reads, and saves 8-bit Gray (optionally run-length coded), 24-bit RGB and 32-bit RGB
// with alpha under a 40-byte info header.
//
// Each call builds its own BmpFileStruct over the device it is given; the object keeps nothing but
// its last error text, so it serves any thread.

#include "formats/readerformat.h"

namespace Nuvra::Document::FileFormat {

class FileSaveOptionsBMP;

class FileFormatBMP : public ReaderFormat<FileFormatBMP, FileSaveOptionsBMP>
{
public:
    static constexpr FormatIdentity Identity { "bmp", "Windows Bitmap (*.bmp)", CapSave | CapAlpha, 1, NoSizeLimit,
        "FileFormatBMP" };
    static constexpr int ThumbnailSize = 256;
    // Bytes before the pixels of a saved file: the headers, and for Gray the 256-entry table.
    static constexpr unsigned RgbDataOffset = 54;
    static constexpr unsigned GrayDataOffset = 1078;

    struct Steps; // fileformatbmp.cpp
};

extern template class ReaderFormat<FileFormatBMP, FileSaveOptionsBMP>;

} // namespace Nuvra::Document::FileFormat
