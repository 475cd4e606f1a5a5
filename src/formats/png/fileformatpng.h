#pragma once

// The PNG format object: recognises PNG files by their signature, loads them into Gray or RGB
// planes with Alpha (8-bit for depths 1 to 8, 16-bit for 16) with their profile, resolution and
// modification time, upright by the Orientation of an eXIf chunk (camerasensor.h), makes previews
// and thumbnails by reduced reads, and saves Gray and RGB planes of 8 or 16 bits with an embedded
// profile.
//
// Each call builds its own PngFileStruct over the device it is given; the object keeps nothing
// but its last error text, so it serves any thread.

#include "formats/readerformat.h"

namespace Nuvra::Document::FileFormat {

class FileSaveOptionsPNG;

class FileFormatPNG : public ReaderFormat<FileFormatPNG, FileSaveOptionsPNG>
{
public:
    static constexpr FormatIdentity Identity { "png", "Portable Network Graphics (*.png)",
        CapSave | CapAlpha | CapProfile, 2, NoSizeLimit, "FileFormatPNG" };
    // Side of the thumbnail made from that preview.
    static constexpr int ThumbnailSize = 256;

    struct Steps; // fileformatpng.cpp
};

extern template class ReaderFormat<FileFormatPNG, FileSaveOptionsPNG>;

} // namespace Nuvra::Document::FileFormat
