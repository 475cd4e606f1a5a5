#include "document/thumbnailthread.h"

#include "datastorage/plane/planeops.h"
#include "datastorage/qimage/qimagebridge.h"

#include <QtGui/QColor>

#include <new>
#include <thread>

namespace Nuvra::Document::Detail {

namespace {

// How often the pause looks whether jobs were disabled meanwhile.
constexpr std::chrono::milliseconds PauseSlice { 5 };

// What an object without pixels shows: nothing over a layer, and an empty (black) mask or
// selection.
QImage Placeholder(int type)
{
    QImage image(ThumbnailThread::ThumbnailSize, ThumbnailThread::ThumbnailSize, QImage::Format_ARGB32);
    image.fill(type == eThumbnailLayer ? QColor(255, 255, 255, 0) : QColor(0, 0, 0, 255));
    return image;
}

QImage Render(const DataStorage::PixelPlane& plane)
{
    QImage image;
    if (plane.width() <= 0 || plane.height() <= 0)
        return image;
    try {
        if (!DataStorage::ThumbnailToQImage(image, plane, ThumbnailThread::ThumbnailSize))
            image = QImage();
    } catch (const std::bad_alloc&) {
        qCritical("Memory insufficient.\n");
        image = QImage();
    }
    return image;
}

} // namespace

ThumbnailThread::ThumbnailThread() = default;

ThumbnailThread::~ThumbnailThread()
{
    // The worker must be gone before the queue it reads.
    StopJobContext();
}

int ThumbnailThread::FindWaitingJob(const sJob& job) const
{
    if (job.document.isNull())
        return -1;
    for (int i = 0; i < int(m_queue.size()); ++i) {
        const sJob& queued = *m_queue[i];
        if (i != m_current && queued.type == job.type && queued.document == job.document && queued.object == job.object)
            return i;
    }
    return -1;
}

void ThumbnailThread::DoFillJobData(const void* data)
{
    const sJob& job = *static_cast<const sJob*>(data);
    const int waiting = FindWaitingJob(job);
    if (waiting >= 0) {
        m_queue[waiting]->plane = job.plane;
        m_queue[waiting]->canvas = job.canvas;
        m_queue[waiting]->offset = job.offset;
        return;
    }
    m_queue.push_back(std::make_unique<sJob>(job));
    QueueChanged();
}

bool ThumbnailThread::PrepareJobData()
{
    m_current = -1;
    m_evaluated = nullptr;
    int found = int(m_queue.size()) - 1;
    while (found >= 0 && (m_queue[found]->document.isNull() || m_queue[found]->object.isNull()))
        --found;
    if (found < 0) {
        m_queue.clear();
        QueueChanged();
        return false;
    }
    // Whatever lies after the newest live job is spent or dead.
    const int last = int(m_queue.size()) - 1;
    if (found != 0 && found != last) {
        m_queue.erase(m_queue.begin() + found + 1, m_queue.end());
        QueueChanged();
    }
    m_current = found;
    m_evaluated = m_queue[found].get();
    return true;
}

// On the worker: the copy is as large as the object, too much for the window's thread.
DataStorage::PixelPlane ThumbnailThread::PlacedInCanvas(const sJob& job)
{
    const bool placed = job.canvas.width > 0 && job.canvas.height > 0
        && (job.offset.x != 0 || job.offset.y != 0 || job.plane.size() != job.canvas);
    if (!placed)
        return job.plane;
    // A fresh plane reads as zero everywhere: transparent and unselected around the object.
    DataStorage::PixelPlane canvas(job.plane.pixelFormat(DataStorage::FilterAll), job.canvas, job.plane.profile());
    canvas.setPalette(job.plane.palette());
    DataStorage::copy(canvas, job.plane, job.plane.channelSet(DataStorage::FilterAll), job.plane.rect(), job.offset);
    return canvas;
}

void ThumbnailThread::EvalJob()
{
    sJob* job = m_evaluated;
    if (!job)
        return;
    DataStorage::PixelPlane shown;
    try {
        shown = PlacedInCanvas(*job);
    } catch (const std::bad_alloc&) {
        qCritical("Memory insufficient.\n");
    }
    job->image = Render(shown);
    if (job->image.isNull())
        job->image = Placeholder(job->type);
    SendSignalToGUI(ResultReport, job);
    // Spent: a later PrepareJobData passes over it.
    job->document.clear();
    job->object.clear();
    if (m_queued.load() >= 2)
        Pause();
}

void ThumbnailThread::Pause() const
{
    // Disabling waits for the job, so the rest ends once nobody wants more jobs.
    const auto end = std::chrono::steady_clock::now() + PauseBetweenJobs;
    while (IsEnabledJobContext()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(PauseSlice, end - now));
    }
}

} // namespace Nuvra::Document::Detail
