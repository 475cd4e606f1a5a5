#pragma once

// The background lister behind the file dialogs' model. On request it lists a folder on its
// worker and reports the entries in growing lists (after 17, 50, 115, 244 ... entries, then the
// whole folder), each holding every entry found so far, so that a large folder shows its first
// entries at once without flooding the model. A request for another folder cancels the listing
// in hand at its next entry; the cancelled folder is listed again after the newer requests.
//
// After the listings it reads each file's image summary through its own silent format registry,
// one file per job, in request order; a file a view shows can be moved to the front. A file that
// no format recognises, or that a reader refuses, keeps a zeroed summary: the readers check
// everything they read, and an allocation failure or any other exception ends only that job.

#include "filedialogs/fileextinfo.h"
#include "filedialogs/workjobcontext.h"
#include "formats/fileformatmanager.h"

#include <QtCore/QFileInfoList>
#include <QtCore/QObject>
#include <QtWidgets/QFileIconProvider>

#include <map>

class QFileSystemWatcher;

namespace Nuvra::Document::FileFormat {

// QCoreApplication::translate with the default encoding.
QString qt_translate(const char* context, const char* sourceText, const char* disambiguation = nullptr);

class NuvraFileInfoGatherer : public QObject, public WorkJobContext
{
    Q_OBJECT

public:
    // Request kinds of FillJobData.
    enum { KindFolder = 0, KindFile = 1 };
    // Result codes of the worker.
    enum { CodeCancelled = 0, CodeList = 1, CodeSummary = 2 };
    // The first list goes out after FirstBatch + 1 entries; each further batch is twice as long.
    static constexpr int FirstBatch = 16;

    NuvraFileInfoGatherer();
    ~NuvraFileInfoGatherer() override;

    // A record of the file with its icon, kind and rights; a file's summary is queued.
    PFileExtInfo getInfo(const QFileInfo& info);
    // Stops watching the folder.
    void removePath(const QString& path);
    void setIconProvider(QFileIconProvider* provider);
    QFileIconProvider* iconProvider() const { return m_iconProvider; }
    void setResolveSymlinks(bool) { }
    bool resolveSymlinks() const { return false; }
    // Reads the file's summary next (unless an abandoned request is dropped first).
    void MoveToBegin(const QString& path);
    // Enabling also clears the cancel request of the job in hand; disabling sets it.
    void SetEnableJobContext(bool enable) override;

    QStringList watchedFolders() const;

signals:
    void newListOfFiles(const QString& folder, const QFileInfoList& entries);
    void UpdateFile(const QString& path);
    // Declared for the model's connection; never emitted.
    void nameResolved(const QString& path, const QString& name);

public slots:
    // An empty path lists the drives.
    void list(const QString& path);
    void OnDirectoryChanged(const QString& path);
    QFile::Permissions translatePermissions(const QFileInfo& info) const;

private slots:
    void SignalFromWorkThread(int code, const void* data);

protected:
    void DoFillJobData(const void* data, int kind) override;
    bool PrepareJobData() override;
    void EvalJob() override;

private:
    void readSummary();
    void listFolder();

    QFileIconProvider m_defaultProvider;
    QFileIconProvider* m_iconProvider;
    QFileSystemWatcher* m_watcher;
    // Shared so that a job abandoned by the model still has the registry it reads with.
    std::shared_ptr<FileFormatManager> m_registry { std::make_shared<FileFormatManager>() };
    FileFormatManager& m_manager { *m_registry };
    QStringList m_folderQueue;
    QString m_currentFolder;
    std::map<QString, PFileExtInfo> m_pendingInfo;
    QStringList m_fileQueue;
    QString m_currentFile;
    unsigned m_userId;
    unsigned m_groupId;
};

} // namespace Nuvra::Document::FileFormat
