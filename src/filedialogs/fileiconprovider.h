#pragma once

// Thumbnails of the files the dialogs show. Every icon the provider hands out paints from a
// record that the provider's worker fills with thumbnails decoded from the file's embedded
// previews, one size per job, so that the files the thumbnail view shows get the size the user
// chose before any file gets its other sizes. Until the first thumbnail arrives the icon paints
// the system icon.
//
// Decoding runs on the worker through the provider's own silent registry: a damaged file, a
// reader's refusal or an allocation failure leaves the file with its system icon. A change of
// folder cancels the decode in hand when it belongs to another folder; the job comes back later.

#include "filedialogs/workjobcontext.h"
#include "formats/fileformatmanager.h"

#include <QtCore/QFileInfo>
#include <QtCore/QObject>
#include <QtGui/QIconEngine>
#include <QtGui/QPixmap>
#include <QtWidgets/QFileIconProvider>

#include <atomic>
#include <map>
#include <memory>

namespace Nuvra::Document::FileFormat {

class FileDialogHost;

// The largest thumbnail size recorded for a file.
constexpr int FileDialogMaxThumbnailSize = 256;

struct IconPropertyes
{
    QIcon icon; // the system icon
    std::map<int, QPixmap> pixmaps; // by thumbnail size (the longer side)
    // The last thumbnail scaled down for painting, kept for the next paint at that side.
    QPixmap scaled;
    qint64 scaledFrom = 0; // cache key of the pixmap it was scaled from
    int scaledSide = 0;
};
using PIconPropertyes = std::shared_ptr<IconPropertyes>;

struct DataContainer
{
    // A copy of its own, never shared with the caller's string: the worker reads it.
    static QString absoluteCopy(const QString& file)
    {
        const QString path = QFileInfo(file).absoluteFilePath();
        return QString(path.constData(), path.size());
    }
    explicit DataContainer(const QString& file = QString())
        : path(absoluteCopy(file))
        , folder(QFileInfo(path).absolutePath())
    {
    }
    // Worked out once: the queue is walked under its lock at every paint of the view.
    const QString path; // absolute
    const QString folder; // absolute path of the folder holding it
    std::map<int, bool> sizes; // offered sizes; true once decoded and cached
    bool visible = false;
};
using PDataContainer = std::shared_ptr<DataContainer>;

class FileIconEngine : public QIconEngine
{
public:
    // Below this side the system icon is drawn, however many thumbnails there are.
    static constexpr int ThumbnailThreshold = 96;

    explicit FileIconEngine(const PIconPropertyes& properties);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;

private:
    PIconPropertyes m_properties;
};

class FileIconProvider : public QObject, public QFileIconProvider, public WorkJobContext
{
    Q_OBJECT

public:
    enum { CodeCancelled = 0, CodeDecoded = 1 };

    explicit FileIconProvider(FileDialogHost* dialog);
    ~FileIconProvider() override;

    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;

    void SetEnableJobContext(bool enable) override;

    // The record of a file still waiting for thumbnails; null once all its sizes are cached.
    PIconPropertyes pendingRecord(const QString& path) const;
    // No job queued or in hand, and the worker asleep.
    bool IsIdle() const;

signals:
    void UpdateThumbnail(const QString& path);

public slots:
    // The paths the thumbnail view paints, last row first.
    void OnGetPaths(const QStringList& paths);
    void OnChangePath(const QString& folder);

private slots:
    void SignalFromWorkThread(int code, const void* data);

protected:
    void DoFillJobData(const void* data, int kind) override;
    bool PrepareJobData() override;
    void EvalJob() override;

private:
    // The queued jobs of these files (last row first) to the front, the first row's first.
    void MoveToBegin(const QStringList& paths);
    void ClearVisible();
    static void GetSizes(
        const FileFormatManager& registry, const PDataContainer& job, DataStorage::ProgressData* progress);
    void AddPixmap(const PDataContainer& job, const QPixmap& pixmap, int requested);

    // icon() is const for the toolkit but queues a job.
    mutable std::map<QString, PIconPropertyes> pendingIcons;
    QList<PDataContainer> jobQueue;
    FileDialogHost* dialog;
    // Shared so that a job abandoned by the dialog still has the registry it decodes with.
    std::shared_ptr<FileFormatManager> m_registry { std::make_shared<FileFormatManager>() };
    FileFormatManager& manager { *m_registry };
    QString currentPath;
    QString shownFolder;
    PDataContainer currentJob;
    std::atomic<int> resortRequested { 0 };
    std::atomic<int> wantedSize { 0 };
    bool inSetEnable = false;
};

} // namespace Nuvra::Document::FileFormat
