#pragma once

// The Panasonic raw format object (".rw2", ".raw"): recognised by the first four bytes "IIU\0" or
// "MM\0U", developed through the shared raw pipeline (raw/rawformat.h) with Rw2FileStruct.

#include "formats/raw/rawformat.h"

namespace Nuvra::Document::FileFormat {

class FileFormatRw2 : public RawFormat
{
public:
    const char* DefaultExtension() const override { return "rw2"; }
    const char* FilterString() const override { return "Panasonic raw format(*.rw2 *.raw)"; }
    bool CanLoadFile(QIODevice* device) const override;
    BaseCaps FormatCaps() const override { return CapExif; }
    int FormatNumber() const override { return 16; }

protected:
    std::unique_ptr<RawFileStruct> makeFile(QIODevice* device) const override;
    const char* hint() const override { return "RW2"; }
    const char* className() const override { return "FileFormatRw2"; }
};

} // namespace Nuvra::Document::FileFormat
