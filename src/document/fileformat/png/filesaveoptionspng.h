#pragma once

// The save options of PNG: which features are kept (alpha, profile), the bit depth that follows
// the data's channel type, the deflate level, Adam7 interlacing and whether pHYs is written.
//
// The choices start from the settings under "FileOptions/PNG/" and the screen resolution that
// stands in for a plane without resolution metadata. The settings store belongs to the GUI
// thread, so both are read only when the record is made there; a record made on a worker (batch)
// starts from the defaults.

#include "document/fileformat/filesaveoptionsbase.h"

namespace Nuvra::Document::FileFormat {

class FileSaveOptionsPNG : public FileSaveOptionsBase
{
public:
    static constexpr int DefaultCompression = 6;
    static constexpr int MaxCompression = 9;
    static constexpr int DefaultScreenResolution = 72;

    FileSaveOptionsPNG(const FileFormatBase* format, DataStorage::ColorSpace space, DataStorage::ChannelType type,
        BaseCaps present, LostFeatures lost);

    int bitDepth = 8;
    int compression = DefaultCompression; // deflate level 0 to 9
    bool interlaced = false;
    bool resolution = true;
    // Pixels per inch written when the metadata holds no resolution.
    int screenResolution = DefaultScreenResolution;

protected:
    void StoreSettings(QSettings& settings) const override;
};

} // namespace Nuvra::Document::FileFormat
