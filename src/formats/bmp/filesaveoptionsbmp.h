#pragma once

// The save options of BMP: the bit depth (8 for Gray, 24 for colour, 32 with alpha), run-length
// compression (offered for Gray only), rows stored top to bottom, and the screen resolution
// written when the metadata holds none.
//
// The choices start from the settings under "FileOptions/BMP/"; the settings store belongs to the
// GUI thread, so they are read only when the record is made there, and a record made on a worker
// (batch) starts from the defaults. Asked for a panel, the record has it made last, from the
// settled values (AttachPanel: the file dialogs' SaveOptionsBMP).

#include "base/settings.h"
#include "formats/filesaveoptionsbase.h"

namespace Nuvra::Document::FileFormat {

class FileSaveOptionsBMP : public FileSaveOptionsBase
{
public:
    static constexpr int DefaultScreenResolution = 72;

    FileSaveOptionsBMP(const FileFormatBase* format, DataStorage::ColorSpace space, DataStorage::ChannelType type,
        BaseCaps present, LostFeatures lost, bool withWidget = false);

    void OptionsToLostFeatures() override;
    // The bit depth from the colour space and whether alpha is both present and used.
    void UpdateBitDepth();

    int bitDepth = 24;
    bool compress = false;
    bool flipped = false;
    int screenResolution = DefaultScreenResolution;
    // Run-length coding exists for palette (grey) images only.
    const bool compressionAllowed;

protected:
    void StoreSettings(ISettings& settings) const override;
};

} // namespace Nuvra::Document::FileFormat
