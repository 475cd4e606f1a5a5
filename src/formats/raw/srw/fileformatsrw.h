#pragma once

// The Samsung raw format object (".srw"): a TIFF file whose IFD0 "Make" begins "SAMSUNG" and whose
// EXIF directory has a MakerNote, developed through the shared raw pipeline (raw/rawformat.h)
// with SrwFileStruct.

#include "formats/raw/rawformat.h"

namespace Nuvra::Document::FileFormat {

class FileFormatSRW : public RawFormat
{
public:
    const char* DefaultExtension() const override { return "srw"; }
    const char* FilterString() const override { return "Samsung raw format(*.srw)"; }
    bool CanLoadFile(QIODevice* device) const override;
    int FormatNumber() const override { return 17; }

protected:
    std::unique_ptr<RawFileStruct> makeFile(QIODevice* device) const override;
    const char* hint() const override { return "SRW"; }
    const char* className() const override { return "FileFormatSRW"; }
};

} // namespace Nuvra::Document::FileFormat
