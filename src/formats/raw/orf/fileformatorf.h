#pragma once

// The Olympus raw format object (".orf"): files that begin "IIRO", "MMOR", "IIRS" or "MMSR",
// developed through the shared raw pipeline (raw/rawformat.h) with OrfFileStruct.

#include "formats/raw/rawformat.h"

namespace Nuvra::Document::FileFormat {

class FileFormatOrf : public RawFormat
{
public:
    BaseCaps FormatCaps() const override { return BaseCaps(8); }
    const char* DefaultExtension() const override { return "orf"; }
    const char* FilterString() const override { return "Olympus raw format(*.orf)"; }
    bool CanLoadFile(QIODevice* device) const override;
    int FormatNumber() const override { return 13; }

protected:
    std::unique_ptr<RawFileStruct> makeFile(QIODevice* device) const override;
    const char* hint() const override { return "ORF"; }
    const char* className() const override { return "FileFormatOrf"; }
};

} // namespace Nuvra::Document::FileFormat
