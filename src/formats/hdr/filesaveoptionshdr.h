#pragma once

// The save options of Radiance HDR: no settings of their own; the writer takes the plane and the
// target device.

#include "formats/filesaveoptionsbase.h"

namespace Nuvra::Document::FileFormat {

class FileSaveOptionsHDR : public FileSaveOptionsBase
{
public:
    FileSaveOptionsHDR(const FileFormatBase* format, DataStorage::ColorSpace space, DataStorage::ChannelType type,
        BaseCaps present, LostFeatures lost)
        : FileSaveOptionsBase(format, present, lost)
    {
        (void)space;
        (void)type;
        OptionsToLostFeatures();
    }
};

} // namespace Nuvra::Document::FileFormat
