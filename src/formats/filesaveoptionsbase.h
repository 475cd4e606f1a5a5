#pragma once

// The record that carries one save from the choice of a format to its writer: which features the
// data has (present), which of them the user keeps (used), which the file will lose (lost), the
// data and its metadata, the target and, in the save dialog, the format's options panel.
//
// Threads: the record is made on the GUI thread (save dialog) or on the worker that saves (batch,
// which takes native options without a panel), and its reference count is atomic, so the last
// reference may go on either thread. The destructor therefore never deletes the panel off the
// panel's own thread (it hands it to that thread's event loop instead), and the record never
// writes the shared settings store by itself: the save dialog calls CommitSettings on the GUI
// thread after the user accepted, so a cancelled dialog keeps the stored choices unchanged.

#include "datastorage/base/refcounted.h"
#include "datastorage/plane/pixelplane.h"
#include "formats/formatfeatures.h"
#include "document/scriptableptr.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

class QIODevice;
class QSettings;
class QWidget;

namespace Nuvra::Document {
class MetaData;
}

namespace Nuvra::Document::FileFormat {

class FileFormatBase;

class FileSaveOptionsBase : public RefCounted<MultiThreadedLocks>
{
public:
    FileSaveOptionsBase(const FileFormatBase* format, BaseCaps present, LostFeatures lost);
    FileSaveOptionsBase(const FileSaveOptionsBase&) = delete;
    FileSaveOptionsBase& operator=(const FileSaveOptionsBase&) = delete;
    ~FileSaveOptionsBase() override;

    // Recomputes the lost bits of the five feature pairs from the present and used bits; the
    // snapshot, colour-space and bit-depth bits keep their values.
    virtual void OptionsToLostFeatures();

    void SetUsedAlpha(bool used) { setUsed(CapAlpha, used); }
    void SetUsedProfile(bool used) { setUsed(CapProfile, used); }
    void SetUsedExif(bool used) { setUsed(CapExif, used); }
    void SetUsedLayers(bool used) { setUsed(CapLayers, used); }
    void SetUsedNuvraSpecific(bool used) { setUsed(CapNuvraSpecific, used); }

    // Writes the record's choices into the application's settings store. Only on the application
    // object's thread (elsewhere it refuses with a critical log line and returns false); called by
    // the save dialog once the user accepted.
    bool CommitSettings() const;

    const BaseCaps presentFeatures;
    BaseCaps usedFeatures;
    LostFeatures lostFeatures;
    DataStorage::PixelPlane data;
    shared_ptr<MetaData> metadata;
    QPointer<QWidget> optionsWidget;
    const FileFormatBase* const format;
    QString targetPath;
    // Not owned. While the registry saves to the target path it is a write-only (seekable) temporary
    // file that replaces the target only after the writer succeeded.
    QIODevice* targetDevice = nullptr;

protected:
    // The derived record's choices under "FileOptions/<format>/..."; the base has none.
    virtual void StoreSettings(QSettings& settings) const;

private:
    void setUsed(eBaseCaps bit, bool used) { usedFeatures.setFlag(bit, used); }
};

} // namespace Nuvra::Document::FileFormat
