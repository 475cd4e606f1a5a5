#pragma once

// A small pool of worker threads for the lens blur. The core makes one pool per call: Init starts
// the workers on a shared, read-only job record, Evaluate hands out a queue of tiles and returns
// when every tile is done or the job is cancelled.
//
// Pool and workers share no lock over data: each worker has a busy and a stop flag, both atomic.
// busy is a handshake: only the pool sets it (after writing tile, with release), only the worker
// clears it (after ProcessTile, with release); each side reads it with acquire before it touches
// tile. stop is written only by the pool and never cleared, so a pool serves one Evaluate. Each
// side wakes the other through a semaphore when it changes a flag (a tile handed out or stopped;
// a tile done), so that no tile waits for a poll; the waits still end after FilterPollMs, which
// bounds how late the pool sees a cancel. The workers' reference counts are plain ints: only the
// pool's thread copies or drops the smart pointers.

#include "base/geometry.h"
#include "base/progressdata.h"
#include "base/refcounted.h"
#include "base/smartptr.h"

#include <QtCore/QSemaphore>
#include <QtCore/QThread>

#include <atomic>
#include <deque>
#include <new>
#include <vector>

namespace Nuvra::Document::Filters {

// The longest wait of either side of the pool between two looks at its flags and the cancel.
inline constexpr int FilterPollMs = 10;

// A worker thread: the pool assigns it tiles through tile and busy; it computes them in ProcessTile.
// The reference-counted base comes first so that the last release deletes the complete object
// through a pointer without offset.
class FilterWorkingThread : public RefCounted<SingleThreadedLocks>, public QThread
{
public:
    FilterWorkingThread() = default;
    ~FilterWorkingThread() override = default;

    // Called on the pool's thread before the thread starts: keep the record and allocate every
    // buffer ProcessTile needs for the largest tile. False, with the buffers released, when
    // memory runs out.
    virtual bool InitWorker(void* shared) = 0;
    // Computes `tile` on the worker's thread; returns early when stop is set.
    virtual void ProcessTile() = 0;

    DataStorage::RectT<int> tile; // written by the pool before it sets busy
    DataStorage::ProgressData* progress = nullptr; // not owned; written before the first tile
    std::atomic<bool> stop { false };
    std::atomic<bool> busy { false };
    // Set when a tile ended by an exception: its target area is not fully written.
    std::atomic<bool> failed { false };

    bool stopRequested() const noexcept { return stop.load(std::memory_order_acquire); }
    // Set with release as the last write of run: a pool that reads it with acquire after
    // QThread::wait sees every write of the worker, also where a race detector cannot see
    // through Qt's own wait.
    bool ended() const noexcept { return m_ended.load(std::memory_order_acquire); }

    // The pool's side: wakes the worker after it set busy or stop.
    void wake() { m_wake.release(); }
    // Released by the worker each time it clears busy; set by the pool before the thread starts.
    QSemaphore* finished = nullptr;

protected:
    void run() override;

private:
    std::atomic<bool> m_ended { false };
    QSemaphore m_wake;
};

// The type-independent part of the pool.
class FilterThreadPool
{
public:
    FilterThreadPool() = default;
    FilterThreadPool(const FilterThreadPool&) = delete;
    FilterThreadPool& operator=(const FilterThreadPool&) = delete;
    // Stops and joins workers that an Evaluate never ended (an exception between Init and Evaluate).
    ~FilterThreadPool();

    // Consumes the queue; progress may be null. False when tiles were left that nothing
    // computed: no worker could be started, or a tile failed. Cancellation is not a failure here.
    bool Evaluate(std::deque<DataStorage::RectT<int>> queue, DataStorage::ProgressData* progress);

    int workerCount() const noexcept { return int(workers.size()); }

protected:
    // Takes a new, initialised worker and starts its thread; false (the worker dropped) when the
    // thread cannot start.
    bool startWorker(FilterWorkingThread* worker);

    DataStorage::ProgressData* progress = nullptr;
    std::vector<SmartPtr<FilterWorkingThread>> workers; // started workers in creation order

private:
    static bool canceled(const DataStorage::ProgressData* progress) noexcept
    {
        return progress && progress->isCanceled();
    }
    bool anyBusy() const noexcept;
    void stopAll() noexcept;
    void joinAll() noexcept;

    QSemaphore m_finished; // a unit for each tile a worker finished
};

// The pool over one worker class T (derived from FilterWorkingThread, default-constructible).
template <class T> class FilterThreadManager : public FilterThreadPool
{
public:
    // Creates and starts up to count workers on the record; stops creating at the first worker
    // that cannot get its memory or its thread. Keeps the workers made so far.
    void Init(void* shared, int count)
    {
        for (int i = 0; i < count; ++i) {
            T* worker = new (std::nothrow) T();
            if (!worker)
                return;
            SmartPtr<FilterWorkingThread> hold(worker);
            if (!worker->InitWorker(shared))
                return;
            if (!startWorker(worker))
                return;
        }
    }
};

} // namespace Nuvra::Document::Filters
