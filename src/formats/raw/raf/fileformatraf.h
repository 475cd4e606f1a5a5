#pragma once

// The Fujifilm raw format object (".raf"): files that begin "FUJIFILM", developed through the
// shared raw pipeline (raw/rawformat.h) with RafFileStruct, whose sensor layouts choose their own
// readers and demosaicing.

#include "formats/raw/rawformat.h"

namespace Nuvra::Document::FileFormat {

class FileFormatRaf : public RawFormat
{
public:
    BaseCaps FormatCaps() const override { return BaseCaps(8); }
    const char* DefaultExtension() const override { return "raf"; }
    const char* FilterString() const override { return "Fujifilm raw format(*.raf)"; }
    bool CanLoadFile(QIODevice* device) const override;
    int FormatNumber() const override { return 15; }

protected:
    std::unique_ptr<RawFileStruct> makeFile(QIODevice* device) const override;
    const char* hint() const override { return "RAF"; }
    const char* className() const override { return "FileFormatRaf"; }
};

} // namespace Nuvra::Document::FileFormat
