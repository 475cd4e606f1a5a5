#pragma once

// The Pentax raw format object (".pef"): a TIFF file whose IFD0 "Model" begins "PENTAX" and whose
// EXIF directory has a MakerNote, developed through the shared raw pipeline (raw/rawformat.h)
// with PefFileStruct.

#include "formats/raw/rawformat.h"

namespace Nuvra::Document::FileFormat {

class FileFormatPef : public RawFormat
{
public:
    const char* DefaultExtension() const override { return "pef"; }
    const char* FilterString() const override { return "Pentax raw format(*.pef)"; }
    bool CanLoadFile(QIODevice* device) const override;
    int FormatNumber() const override { return 14; }

protected:
    std::unique_ptr<RawFileStruct> makeFile(QIODevice* device) const override;
    const char* hint() const override { return "PEF"; }
    const char* className() const override { return "FileFormatPef"; }
};

} // namespace Nuvra::Document::FileFormat
