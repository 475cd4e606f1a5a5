#pragma once

// The thread that writes the current result through the format registry. Inputs are written
// by the GUI thread before start() and the result is read after the queued finished(); the
// registry saves through a temporary file renamed over the target, so a failed save leaves the
// user's file as it was.

#include "base/progressdata.h"
#include "formats/fileformatbase.h"
#include "formats/filesaveoptionsbase.h"

#include <QtCore/QThread>

namespace Nuvra::Document::FileFormat {
class FileFormatManager;
}

namespace Nuvra {

class FileSaveThread : public QThread
{
    Q_OBJECT

public:
    explicit FileSaveThread(QObject* parent = nullptr);
    ~FileSaveThread() override;

    const Document::FileFormat::FileFormatManager* registry = nullptr;
    Document::FileFormat::SaveOptionsPtr options;
    DataStorage::ProgressData* progress = nullptr;
    bool result = false;

protected:
    void run() override;
};

} // namespace Nuvra
