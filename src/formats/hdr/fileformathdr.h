#pragma once

// The Radiance HDR format object: recognises "#?RADIANCE" files, loads them into float RGB planes
// with Alpha whose values are mapped into 0..1, with a profile when the file's primaries are not
// the standard ones, metadata and a thumbnail; saves the colour of a float plane as run-length
// RGBE. The registry creates it only where its HDR switch is on.
//
// Each call builds its own HdrFileStruct; the object keeps only its last error text. A resolution
// line that cannot describe an image fails with "Damaged file!".

#include "formats/readerformat.h"

namespace Nuvra::Document::FileFormat {

class FileSaveOptionsHDR;

class FileFormatHDR : public ReaderFormat<FileFormatHDR, FileSaveOptionsHDR>
{
public:
    static constexpr FormatIdentity Identity { "hdr", "High Dynamic Range Image File (*.hdr)", CapSave, 6, 32767,
        "FileFormatHDR" };
    static constexpr int ThumbnailSize = 256;

    struct Steps; // fileformathdr.cpp
};

extern template class ReaderFormat<FileFormatHDR, FileSaveOptionsHDR>;

} // namespace Nuvra::Document::FileFormat
