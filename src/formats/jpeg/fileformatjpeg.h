#pragma once

// JPEG files through the format registry: recognition, loading with metadata, colour profile,
// EXIF orientation and thumbnail (fileformatjpeg.cpp), saving as a baseline JPEG with optimised
// tables, JFIF density, an Adobe marker, EXIF with a thumbnail, XMP, IPTC and always an ICC
// profile (fileformatjpegsave.cpp). Every operation builds its own JpegFileStruct, so the
// operations may be called in any order on one device; the object keeps only its last error.

#include "formats/readerformat.h"

namespace Nuvra::Document::FileFormat {

class FileSaveOptionsJpeg;

class FileFormatJpeg : public ReaderFormat<FileFormatJpeg, FileSaveOptionsJpeg>
{
public:
    static constexpr int Number = 3;
    // The largest side a JPEG frame header can state.
    static constexpr unsigned MaxSide = 65535;
    // Longer side of the thumbnail a load makes for the document.
    static constexpr int DocumentThumbnailSize = 256;
    static constexpr FormatIdentity Identity { "jpg", "Joint Photographic Experts Group (*.jpg *.jpeg)",
        CapSave | CapProfile | CapExif, Number, MaxSide, "FileFormatJpeg" };

    struct Steps; // fileformatjpeg.cpp

private:
    // The writing of a save (fileformatjpegsave.cpp).
    bool write(const FileSaveOptionsJpeg& options, ProgressData* progress) const;
};

extern template class ReaderFormat<FileFormatJpeg, FileSaveOptionsJpeg>;

} // namespace Nuvra::Document::FileFormat
