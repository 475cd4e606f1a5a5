#pragma once

// The Nikon raw format object (".nef", ".nrw"): a TIFF file whose IFD0 "Make" begins "NIKON" and
// whose EXIF directory has a MakerNote, developed through the shared raw pipeline
// (raw/rawformat.h) with NefFileStruct.

#include "formats/raw/rawformat.h"

namespace Nuvra::Document::FileFormat {

class FileFormatNef : public RawFormat
{
public:
    BaseCaps FormatCaps() const override { return BaseCaps(8); }
    const char* DefaultExtension() const override { return "nef"; }
    const char* FilterString() const override { return "Nikon raw format(*.nef *.nrw)"; }
    bool CanLoadFile(QIODevice* device) const override;
    int FormatNumber() const override { return 12; }

protected:
    std::unique_ptr<RawFileStruct> makeFile(QIODevice* device) const override;
    const char* hint() const override { return "NEF"; }
    const char* className() const override { return "FileFormatNef"; }
};

} // namespace Nuvra::Document::FileFormat
