#pragma once

// The save record of the native layered format. The format keeps everything of a document:
// transparency, layers and the program's own data are always written, and only the ICC profile and
// EXIF/IPTC can be dropped (remembered under "FileOptions/Nuvra/..." when the record is made on the
// application's thread; elsewhere both are kept). The format's finalize step fills the snapshots,
// the active snapshot, the document's metadata and the thumbnail just before the save; the tile
// codec says how pixel data is compressed. Asked for a panel, the record has it made last
// (AttachPanel: the file dialogs' SaveOptionsNuvra).

#include "base/settings.h"
#include "formats/filesaveoptionsbase.h"

#include <QtGui/QImage>

#include <memory>
#include <vector>

namespace Nuvra::Document {
class DocumentData;
}

namespace Nuvra::Document::FileFormat {

class SnapshotStruct;

// How the native format compresses a tile.
enum eCodecType : unsigned {
    CodecNone = 0,
    CodecZip = 1,
    CodecZipPredictor = 2,
    CodecLossy = 3,
};

class FileSaveOptionsNuvra : public FileSaveOptionsBase
{
public:
    FileSaveOptionsNuvra(const FileFormatBase* format, DataStorage::ColorSpace space, DataStorage::ChannelType type,
        BaseCaps present, LostFeatures lost, bool withWidget);

    DataStorage::ColorSpace colorSpace;
    unsigned short bitsPerSample = 8;
    std::vector<std::shared_ptr<SnapshotStruct>> snapshots;
    // The documents the snapshot records borrow their planes from, held until the save is done:
    // the caller's own copies may be gone by then.
    std::vector<shared_ptr<DocumentData>> documents;
    // Stored right after the file's signature; 0 when a single plane is saved.
    short activeSnapshot = 0;
    shared_ptr<MetaData> documentMetadata;
    unsigned tileCodec = CodecZipPredictor;
    bool thumbnailWanted = true;
    QImage thumbnail;

protected:
    void StoreSettings(ISettings& settings) const override;
};

} // namespace Nuvra::Document::FileFormat
