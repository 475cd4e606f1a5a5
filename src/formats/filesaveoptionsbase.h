#pragma once

// The record that carries one save from the choice of a format to its writer: which features the
// data has (present), which of them the user keeps (used), which the file will lose (lost), the
// data and its metadata, the target and, in the save dialog, the format's options panel.
//
// The panels are widgets, which the formats do not link: the file dialogs register a factory per
// record kind (SetPanelFactory), and a record asked for its panel has it made by its kind's
// factory as the last step of its constructor (AttachPanel), from the settled values. The record
// holds the panel as its QObject; without a factory for its kind it has none.
//
// Threads: the record is made on the GUI thread (save dialog) or on the worker that saves (batch,
// which takes native options without a panel), and its reference count is atomic, so the last
// reference may go on either thread. The destructor therefore never deletes the panel off the
// panel's own thread (it hands it to that thread's event loop instead), and the record never
// writes the shared settings store by itself: the save dialog calls CommitSettings on the GUI
// thread after the user accepted, so a cancelled dialog keeps the stored choices unchanged.

#include "base/refcounted.h"
#include "base/settings.h"
#include "datastorage/plane/pixelplane.h"
#include "document/scriptableptr.h"
#include "formats/formatfeatures.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <typeinfo>

class QIODevice;

namespace Nuvra::Document {
class MetaData;
}

namespace Nuvra::Document::FileFormat {

class FileFormatBase;

class FileSaveOptionsBase : public RefCounted<MultiThreadedLocks>
{
public:
    // Makes the save dialog's panel over a record of the kind it was registered for, unparented;
    // null where no panel can be made (off the application's thread, without a widget
    // application).
    using PanelFactory = QObject* (*)(FileSaveOptionsBase& options);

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

    // The factory of the panels of the records of exactly the kind Record (not its derived
    // kinds); null takes it back. Any thread; registered before the first record asks for a panel.
    template <class Record> static void SetPanelFactory(PanelFactory factory)
    {
        setPanelFactory(typeid(Record), factory);
    }

    // Bits of one sample of the channel type, as the records and their panels show them.
    static int SampleBits(DataStorage::ChannelType type) noexcept;

    const BaseCaps presentFeatures;
    BaseCaps usedFeatures;
    LostFeatures lostFeatures;
    DataStorage::PixelPlane data;
    shared_ptr<MetaData> metadata;
    // The panel made by AttachPanel (a widget; the file dialogs cast it back).
    QPointer<QObject> optionsPanel;
    const FileFormatBase* const format;
    QString targetPath;
    // Not owned. While the registry saves to the target path it is a write-only (seekable) temporary
    // file that replaces the target only after the writer succeeded.
    QIODevice* targetDevice = nullptr;

protected:
    // The derived record's choices under "FileOptions/<format>/..."; the base has none.
    virtual void StoreSettings(ISettings& settings) const;
    // Has the factory of this record's kind make its panel. Called last by the constructor of the
    // kind, where the record's dynamic type is that kind.
    void AttachPanel();

private:
    static void setPanelFactory(const std::type_info& kind, PanelFactory factory);
    void setUsed(eBaseCaps bit, bool used) { usedFeatures.setFlag(bit, used); }
};

} // namespace Nuvra::Document::FileFormat
