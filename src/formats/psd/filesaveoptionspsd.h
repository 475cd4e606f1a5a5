#pragma once

// The save record of PSD and PSB files: the features kept (transparency, profile, EXIF/IPTC,
// layers), the sample depth, the file version (1 PSD, 2 PSB for large documents) and the layers to
// write, which the format's finalize step fills from the document's active snapshot just before
// the save (the layer records, and the positions among them of the layers the document marks
// active, which the file keeps as its selected layers).
//
// The kept features start from "FileOptions/PSD/..." when the record is made on the application's
// thread; elsewhere (batch) they are all kept. Asked for a panel, the record has it made last
// (AttachPanel: the file dialogs' SaveOptionsPSD). PSD and PSB share the keys and the panel.

#include "base/settings.h"
#include "formats/filesaveoptionsbase.h"

#include <memory>
#include <set>
#include <vector>

namespace Nuvra::Document::FileFormat {

class PSDLayerStruct;

class FileSaveOptionsPSD : public FileSaveOptionsBase
{
public:
    static constexpr unsigned short VersionPSD = 1;
    static constexpr unsigned short VersionPSB = 2;

    FileSaveOptionsPSD(const FileFormatBase* format, DataStorage::ColorSpace space, DataStorage::ChannelType type,
        BaseCaps present, LostFeatures lost, unsigned short version, bool withWidget);

    DataStorage::ColorSpace colorSpace;
    unsigned short bitsPerSample = 8;
    std::vector<std::shared_ptr<PSDLayerStruct>> layerRecords;
    std::set<unsigned> activeLayers;
    const unsigned short version;

protected:
    void StoreSettings(ISettings& settings) const override;
};

} // namespace Nuvra::Document::FileFormat
