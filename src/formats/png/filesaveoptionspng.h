#pragma once

// The save options of PNG: which features are kept (alpha, profile), the bit depth that follows
// the data's channel type, the deflate level, Adam7 interlacing and whether pHYs is written.
//
// The choices start from the settings under "FileOptions/PNG/" and the screen resolution that
// stands in for a plane without resolution metadata. The settings store belongs to the GUI
// thread, so both are read only when the record is made there; a record made on a worker (batch)
// starts from the defaults. Asked for a panel, the record has it made last, from the settled
// values (AttachPanel: the file dialogs' SaveOptionsPNG).

#include "base/settings.h"
#include "formats/filesaveoptionsbase.h"

namespace Nuvra::Document::FileFormat {

class FileSaveOptionsPNG : public FileSaveOptionsBase
{
public:
    static constexpr int DefaultCompression = 6;
    static constexpr int MaxCompression = 9;
    static constexpr int DefaultScreenResolution = 72;
    // The PNG colour types the panel shows.
    static constexpr unsigned char ColorTypeGray = 0;
    static constexpr unsigned char ColorTypeRGB = 2;
    static constexpr unsigned char ColorTypePalette = 3;
    static constexpr unsigned char ColorTypeGrayAlpha = 4;
    static constexpr unsigned char ColorTypeRGBAlpha = 6;

    FileSaveOptionsPNG(const FileFormatBase* format, DataStorage::ColorSpace space, DataStorage::ChannelType type,
        BaseCaps present, LostFeatures lost, bool withWidget = false);

    // The colour type from the colour space and whether alpha is both present and used.
    void UpdateColorType();

    int bitDepth = 8;
    int compression = DefaultCompression; // deflate level 0 to 9
    bool interlaced = false;
    bool resolution = true;
    // Pixels per inch written when the metadata holds no resolution.
    int screenResolution = DefaultScreenResolution;
    // What the panel shows; the writer takes grey or RGB from the data itself.
    unsigned char colorType = ColorTypeRGB;
    DataStorage::ColorSpace colorSpace;

protected:
    void StoreSettings(ISettings& settings) const override;
};

} // namespace Nuvra::Document::FileFormat
