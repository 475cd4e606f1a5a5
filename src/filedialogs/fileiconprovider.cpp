#include "filedialogs/fileiconprovider.h"

#include "platform/filenames.h"

#include "filedialogs/filedialoghost.h"

#include <QtCore/QHash>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <algorithm>
#include <utility>
#include <vector>

namespace Nuvra::Document::FileFormat {

namespace {

using IconRequest = std::pair<QString, PIconPropertyes>;

struct DecodedThumbnail
{
    QImage image;
    int size; // the recorded size it was decoded for
};

// The place of a thumbnail job in the queue, lower first: the shown folder's first, among them
// those still lacking the wanted size, among those the visible ones.
int jobRank(const DataContainer& job, int wantedSize, const QString& shownFolder)
{
    const auto wanted = job.sizes.find(wantedSize);
    const bool hasWanted = wanted != job.sizes.end() && wanted->second;
    return (job.folder == shownFolder ? 0 : 4) + (hasWanted ? 2 : 0) + (job.visible ? 0 : 1);
}

const QBrush& checkerBrush()
{
    static const QBrush brush = [] {
        QImage tile(4, 4, QImage::Format_RGB32);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x)
                tile.setPixel(x, y, ((x < 2) == (y < 2)) ? qRgb(0xC0, 0xC0, 0xC0) : qRgb(0xFF, 0xFF, 0xFF));
        }
        return QBrush(tile);
    }();
    return brush;
}

QPoint centred(const QRect& rect, const QSize& size)
{
    return QPoint(rect.left() + (rect.width() - size.width()) / 2, rect.top() + (rect.height() - size.height()) / 2);
}

} // namespace

// ---- icon engine --------------------------------------------------------------------------

FileIconEngine::FileIconEngine(const PIconPropertyes& properties)
    : m_properties(properties)
{
}

QIconEngine* FileIconEngine::clone() const
{
    return new FileIconEngine(m_properties);
}

QPixmap FileIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return m_properties->icon.pixmap(size, mode, state);
}

void FileIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    const int w = rect.width();
    const int h = rect.height();
    const int side = std::max(w, h);
    const QPixmap system = m_properties->icon.pixmap(QSize(w, h), mode, state);
    if (side < ThumbnailThreshold) {
        painter->drawPixmap(rect, system);
        return;
    }
    QPixmap candidate;
    for (const auto& [size, cached] : m_properties->pixmaps) {
        if (cached.isNull())
            continue;
        candidate = cached;
        if (size == side)
            break;
        if (size > side) {
            IconPropertyes& p = *m_properties;
            if (p.scaledFrom != cached.cacheKey() || p.scaledSide != side) {
                p.scaled = cached.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                p.scaledFrom = cached.cacheKey();
                p.scaledSide = side;
            }
            candidate = p.scaled;
            break;
        }
    }
    if (m_properties->pixmaps.empty()) {
        const int systemSide = std::max(system.width(), system.height());
        if (side > systemSide)
            painter->drawPixmap(centred(rect, system.size()), system);
        else
            painter->drawPixmap(rect, system);
    } else if (candidate.isNull()) {
        painter->drawPixmap(centred(rect, system.size()), system);
    } else {
        const QRect target(centred(rect, candidate.size()), candidate.size());
        painter->fillRect(target, checkerBrush());
        painter->drawPixmap(target.topLeft(), candidate);
    }
    painter->save();
    painter->setPen(Qt::lightGray);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

// ---- provider -----------------------------------------------------------------------------

FileIconProvider::FileIconProvider(FileDialogHost* dialog)
    : dialog(dialog)
{
    manager.SetSilentMode(true);
    KeepWhileAbandoned(m_registry);
    InitJobContext(this, SLOT(SignalFromWorkThread(int, const void*)), false);
}

FileIconProvider::~FileIconProvider()
{
    // The worker reads the members below: its job is cancelled and it ends first.
    StopJobContext();
}

QIcon FileIconProvider::icon(const QFileInfo& info) const
{
    auto properties = std::make_shared<IconPropertyes>();
    properties->icon = QFileIconProvider::icon(info);
    // A name that did not survive decoding is not read: its decoded path may be another file.
    if (!info.isDir() && !Platform::HoldsUncarriedBytes(info.fileName())) {
        const IconRequest request(info.absoluteFilePath(), properties);
        const_cast<FileIconProvider*>(this)->FillJobData(&request, 0);
    }
    return QIcon(new FileIconEngine(properties));
}

PIconPropertyes FileIconProvider::pendingRecord(const QString& path) const
{
    const auto it = pendingIcons.find(path);
    return it == pendingIcons.end() ? PIconPropertyes() : it->second;
}

bool FileIconProvider::IsIdle() const
{
    QMutexLocker lock(JobMutex());
    return jobQueue.isEmpty() && currentPath.isEmpty() && workThread->waiting;
}

void FileIconProvider::SetEnableJobContext(bool enable)
{
    if (inSetEnable)
        return;
    inSetEnable = true;
    progress.setCanceled(!enable);
    WorkJobContext::SetEnableJobContext(enable);
    inSetEnable = false;
}

void FileIconProvider::OnGetPaths(const QStringList& paths)
{
    ClearVisible();
    if (dialog)
        wantedSize = dialog->ThumbnailSize();
    MoveToBegin(paths);
    resortRequested = 1;
    SetEnableJobContext(true);
    WakeWorker();
}

void FileIconProvider::OnChangePath(const QString& folder)
{
    QMutexLocker lock(JobMutex());
    shownFolder = QString(folder.constData(), folder.size());
    if (!currentPath.isEmpty() && QFileInfo(currentPath).absolutePath() != folder)
        progress.setCanceled(true);
}

void FileIconProvider::MoveToBegin(const QStringList& paths)
{
    // One walk over the queue, however many jobs it holds: the view asks at every paint.
    QHash<QString, qsizetype> wanted;
    for (qsizetype i = 0; i < paths.size(); ++i)
        wanted.insert(paths.at(i), i);
    QStringList finished;
    {
        QMutexLocker lock(JobMutex());
        std::vector<PDataContainer> found(size_t(paths.size()));
        QList<PDataContainer> rest;
        rest.reserve(jobQueue.size());
        for (const PDataContainer& job : std::as_const(jobQueue)) {
            const auto it = wanted.constFind(job->path);
            if (it != wanted.constEnd() && !found[size_t(*it)])
                found[size_t(*it)] = job;
            else
                rest.append(job);
        }
        // The first path given ends up last among the moved: the view names its last row first.
        QList<PDataContainer> queue;
        queue.reserve(jobQueue.size());
        for (auto it = found.crbegin(); it != found.crend(); ++it) {
            const PDataContainer& job = *it;
            if (!job)
                continue;
            job->visible = true;
            const bool allDecoded = !job->sizes.empty()
                && std::all_of(job->sizes.begin(), job->sizes.end(), [](const auto& size) { return size.second; });
            if (allDecoded) {
                const QString path = job->path;
                pendingIcons.erase(path);
                finished << path;
            } else {
                queue.append(job);
            }
        }
        queue.append(rest);
        jobQueue = std::move(queue);
    }
    for (const QString& path : std::as_const(finished))
        emit UpdateThumbnail(path);
}

void FileIconProvider::ClearVisible()
{
    QMutexLocker lock(JobMutex());
    for (const PDataContainer& job : std::as_const(jobQueue))
        job->visible = false;
}

void FileIconProvider::DoFillJobData(const void* data, int)
{
    const auto& request = *static_cast<const IconRequest*>(data);
    pendingIcons[request.first] = request.second;
    jobQueue.append(std::make_shared<DataContainer>(request.first));
}

bool FileIconProvider::PrepareJobData()
{
    if (resortRequested.exchange(0) > 0 && jobQueue.size() >= 2) {
        // Ranked once per job rather than at every comparison: this runs under the lock that the
        // GUI thread takes at every paint of the thumbnail view.
        std::vector<std::pair<int, PDataContainer>> ranked;
        ranked.reserve(size_t(jobQueue.size()));
        for (const PDataContainer& job : std::as_const(jobQueue))
            ranked.emplace_back(jobRank(*job, wantedSize, shownFolder), job);
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (qsizetype i = 0; i < jobQueue.size(); ++i)
            jobQueue[i] = std::move(ranked[size_t(i)].second);
    }
    currentPath = QString();
    if (jobQueue.isEmpty())
        return false;
    currentJob = jobQueue.takeFirst();
    const QString path = currentJob->path;
    currentPath = QString(path.constData(), path.size());
    return true;
}

void FileIconProvider::GetSizes(
    const FileFormatManager& registry, const PDataContainer& job, DataStorage::ProgressData* progress)
{
    const QList<QSize> offered = registry.GetThumbnailSizes(job->path, progress);
    for (auto it = offered.crbegin(); it != offered.crend(); ++it) {
        const int side = std::max(it->width(), it->height());
        if (side >= FileDialogMaxThumbnailSize) {
            job->sizes.emplace(FileDialogMaxThumbnailSize, false);
            break;
        }
        job->sizes.emplace(side, false);
    }
}

void FileIconProvider::EvalJob()
{
    if (dialog)
        dialog->SaveExtendedLog(currentPath);
    // The job's own references: a job that the dialog abandons touches nothing of the provider
    // after its long calls.
    const PDataContainer job = currentJob;
    const std::shared_ptr<FileFormatManager> registry = m_registry;
    DataStorage::ProgressData* const record = &progress;
    DecodedThumbnail result { QImage(), 0 };
    bool decoded = false;
    try {
        // Read here rather than while the queue is locked: opening a file may take long, and
        // the GUI thread queues its requests under that lock.
        if (job->sizes.empty())
            GetSizes(*registry, job, record);
        if (JobAbandoned())
            return;
        if (job->sizes.empty()) {
            currentJob.reset();
            return;
        }
        const int wanted = wantedSize;
        int size = 0;
        const auto atLeast = job->sizes.lower_bound(wanted);
        if (atLeast != job->sizes.end() && !atLeast->second) {
            size = atLeast->first;
        } else {
            for (const auto& [offered, done] : job->sizes) {
                if (!done) {
                    size = offered;
                    break;
                }
            }
        }
        if (size == 0) {
            currentJob.reset();
            return;
        }
        result.size = size;
        decoded = registry->LoadThumbnail(job->path, result.image, unsigned(size), record);
        if (JobAbandoned())
            return;
        // Readers decode at the nearest reduction at least as large as asked: the cache keeps
        // thumbnails of the recorded sizes.
        if (decoded && std::max(result.image.width(), result.image.height()) > size + 1)
            result.image = result.image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } catch (...) {
        // bad_alloc or anything else a reader let through: this file keeps its system icon.
        decoded = false;
        if (JobAbandoned())
            return;
    }
    if (decoded)
        SendSignalToGUI(CodeDecoded, &result);
    else if (record->isCanceled())
        SendSignalToGUI(CodeCancelled, nullptr);
    currentJob.reset();
}

void FileIconProvider::AddPixmap(const PDataContainer& job, const QPixmap& pixmap, int requested)
{
    const int side = std::max(pixmap.width(), pixmap.height());
    int key = 0;
    // A smaller image than asked (a file whose preview is smaller than it claims) still ends the
    // size's job, under the size it was decoded for; otherwise the job would come back forever.
    for (const int candidate : { side, side + 1, side - 1, requested }) {
        if (job->sizes.count(candidate)) {
            key = candidate;
            break;
        }
    }
    if (key == 0)
        return;
    const auto it = pendingIcons.find(job->path);
    if (it != pendingIcons.end())
        it->second->pixmaps[key] = pixmap.copy();
    job->sizes[key] = true;
}

void FileIconProvider::SignalFromWorkThread(int code, const void* data)
{
    if (code == CodeDecoded && currentJob) {
        const auto& decoded = *static_cast<const DecodedThumbnail*>(data);
        AddPixmap(currentJob, QPixmap::fromImage(decoded.image), decoded.size);
        emit UpdateThumbnail(currentPath);
        const bool remaining
            = std::any_of(currentJob->sizes.begin(), currentJob->sizes.end(), [](const auto& s) { return !s.second; });
        if (remaining) {
            jobQueue.append(currentJob);
            WakeWorker();
        } else {
            pendingIcons.erase(currentPath);
        }
    } else if (code == CodeCancelled && currentJob) {
        jobQueue.append(currentJob);
        WakeWorker();
    }
    currentPath = QString();
}

} // namespace Nuvra::Document::FileFormat
