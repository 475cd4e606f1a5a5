#pragma once

// The thread that reads one image file and builds a one-layer document from it.
//
// The GUI thread writes the inputs before start() and reads the outputs only after the thread
// has finished (in the slot its queued finished() reaches); the busy flag of the main window keeps
// a second operation away meanwhile, so no lock guards the fields. The progress record is the one
// value shared while the thread runs: the GUI thread may set its cancel flag at any time.

#include "base/progressdata.h"
#include "document/snapshots.h"
#include "document/usercommands.h"
#include "platform/applicationsettings.h"

#include <QtCore/QThread>

namespace Nuvra::Document::FileFormat {
class FileFormatManager;
}

namespace Nuvra {

class FileLoadThread : public QThread
{
    Q_OBJECT

public:
    explicit FileLoadThread(QObject* parent = nullptr);
    ~FileLoadThread() override;

    // Inputs.
    QString path;
    const Document::FileFormat::FileFormatManager* registry = nullptr;
    DataStorage::ProgressData* progress = nullptr;
    // Read from the settings store on the GUI thread: the store belongs to that thread.
    Platform::NewDocumentSettings documentSettings;

    // Outputs.
    QString errorText;
    Document::snapshots_t snapshots;
    bool result = false;
    Document::UserCommands::PlaneHolder plane;

protected:
    void run() override;

private:
    void load();
};

} // namespace Nuvra
