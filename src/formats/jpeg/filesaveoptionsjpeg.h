#pragma once

// The save record of JPEG files: the quality and the libjpeg input colour code besides the
// features of every record. The choices start from the settings "FileOptions/Jpeg/..." when the
// record is made on the application's thread (the store belongs to it); a record made elsewhere,
// such as by a batch worker, starts from the defaults. Asked for a panel, the record has it made
// last, from the settled values (AttachPanel: the file dialogs' SaveOptionsJpeg).

#include "base/settings.h"
#include "formats/filesaveoptionsbase.h"

#include "base/types.h"

namespace Nuvra::Document::FileFormat {

class FileSaveOptionsJpeg : public FileSaveOptionsBase
{
public:
    static constexpr unsigned DefaultQuality = 90;
    static constexpr unsigned MaxQuality = 100;
    // libjpeg's J_COLOR_SPACE codes of the input.
    static constexpr int ColorCodeGray = 1;
    static constexpr int ColorCodeRGB = 2;
    static constexpr int ColorCodeCMYK = 4;

    FileSaveOptionsJpeg(const FileFormatBase* format, DataStorage::ColorSpace space, DataStorage::ChannelType type,
        BaseCaps present, LostFeatures lost, bool withWidget);

    unsigned quality = DefaultQuality; // 0..MaxQuality
    int colorCode = ColorCodeRGB;

protected:
    void StoreSettings(ISettings& settings) const override;
};

} // namespace Nuvra::Document::FileFormat
