#pragma once

// The background renderer of the small previews of layers, layer masks and selections.
//
// The workspace hands it one job per out-of-date thumbnail, with a reduced plane already made;
// the worker turns the plane into a QImage and reports the job (ResultReport) to the workspace,
// which stores the image on its object. A new request for an object whose job still waits only
// replaces that job's plane, and the newest waiting job is served first, so that a burst of
// requests shows the latest edit first. Jobs whose document or object was destroyed meanwhile
// are skipped.
//
// The queue changes only under the job lock (DoFillJobData on the GUI thread, PrepareJobData on
// the worker); its length is mirrored in an atomic for the worker's pause. The job being
// evaluated is reached through a pointer taken under the lock and is never touched by a fill (a
// request for its object becomes a new job). Planes share their channels copy-on-write, so the
// worker reads pixels that the GUI thread no longer writes; the guarded pointers become null
// when the GUI thread destroys their objects.

#include "datastorage/plane/pixelplane.h"
#include "document/documentdata.h"
#include "document/jobs/workjobcontext.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QImage>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

namespace Nuvra::Document::Detail {

class ThumbnailThread : public WorkJobContext
{
public:
    // The longer side of a rendered thumbnail at most, and both sides of a placeholder.
    static constexpr int ThumbnailSize = 256;
    // The worker's rest between jobs while more are queued: thumbnails must not compete with
    // interactive work.
    static constexpr std::chrono::milliseconds PauseBetweenJobs { 100 };
    // The report carrying a finished job (data: const sJob*), valid until the receiver returns.
    static constexpr int ResultReport = 0;

    struct sJob
    {
        int type = eThumbnailLayer; // eThumbnailType
        QPointer<QObject> document; // the DocumentData the job was made for
        QPointer<QObject> object; // the layer or selection
        DataStorage::PixelPlane plane; // the pixels to show
        // When not empty: the document's size, and the plane's place in it. A plane of another size
        // or off the origin is shown where it lies in the document, not stretched over the picture.
        Nuvra::Detail::SizeT<int> canvas;
        Nuvra::Detail::PointT<int> offset;
        QImage image; // the result
    };

    ThumbnailThread();
    ~ThumbnailThread() override;

    // Jobs in the queue, spent ones included; any thread.
    std::size_t QueuedJobs() const noexcept { return m_queued.load(); }

protected:
    // `data` is a const sJob*.
    void DoFillJobData(const void* data) override;
    bool PrepareJobData() override;
    void EvalJob() override;

private:
    // The index of a waiting job for the same object, -1 when none; job lock held.
    int FindWaitingJob(const sJob& job) const;
    // The job's plane, or a plane of the canvas's size holding it at its offset.
    static DataStorage::PixelPlane PlacedInCanvas(const sJob& job);
    // Sleeps PauseBetweenJobs, ending early once jobs are disabled or stopped.
    void Pause() const;
    void QueueChanged() noexcept { m_queued.store(m_queue.size()); }

    int m_current = -1; // job lock
    std::vector<std::unique_ptr<sJob>> m_queue; // job lock; oldest first
    sJob* m_evaluated = nullptr; // worker: the job PrepareJobData chose last
    std::atomic<std::size_t> m_queued { 0 };
};

} // namespace Nuvra::Document::Detail
