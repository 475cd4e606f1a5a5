#include "filtercores/framework/filterthreadmanager.h"

#include <QtCore/QDebug>

#include <exception>

namespace Nuvra::Document::Filters {

using DataStorage::ProgressData;
using DataStorage::RectT;

void FilterWorkingThread::run()
{
    while (!stop.load(std::memory_order_acquire)) {
        if (busy.load(std::memory_order_acquire)) {
            // Nothing may leave the thread: a failed tile is marked and reported by the pool.
            try {
                ProcessTile();
            } catch (const std::exception& e) {
                qCritical("Lens blur worker: %s", e.what());
                failed.store(true, std::memory_order_release);
            } catch (...) {
                failed.store(true, std::memory_order_release);
            }
            busy.store(false, std::memory_order_release);
            if (finished)
                finished->release();
        }
        while (!stop.load(std::memory_order_acquire) && !busy.load(std::memory_order_acquire))
            m_wake.tryAcquire(1, FilterPollMs);
    }
    busy.store(false, std::memory_order_release);
    m_ended.store(true, std::memory_order_release);
}

FilterThreadPool::~FilterThreadPool()
{
    stopAll();
    joinAll();
}

bool FilterThreadPool::startWorker(FilterWorkingThread* worker)
{
    SmartPtr<FilterWorkingThread> hold(worker);
    worker->finished = &m_finished;
    worker->start(QThread::InheritPriority);
    // Only stop ends a started worker, so a thread that does not run never started.
    if (!worker->isRunning() && !worker->isFinished())
        return false;
    workers.push_back(hold);
    return true;
}

bool FilterThreadPool::anyBusy() const noexcept
{
    for (const SmartPtr<FilterWorkingThread>& w : workers)
        if (w->busy.load(std::memory_order_acquire))
            return true;
    return false;
}

void FilterThreadPool::stopAll() noexcept
{
    for (const SmartPtr<FilterWorkingThread>& w : workers) {
        w->stop.store(true, std::memory_order_release);
        w->wake();
    }
}

void FilterThreadPool::joinAll() noexcept
{
    for (const SmartPtr<FilterWorkingThread>& w : workers) {
        w->wait();
        // Every stored worker was started, so its run has set the flag by the time wait returns.
        while (!w->ended())
            QThread::yieldCurrentThread();
    }
}

bool FilterThreadPool::Evaluate(std::deque<RectT<int>> queue, ProgressData* progressData)
{
    progress = progressData;
    for (const SmartPtr<FilterWorkingThread>& w : workers)
        w->progress = progressData;

    // Nothing would ever take the tiles.
    if (workers.empty())
        return queue.empty();

    bool cancel = false;
    while (!queue.empty()) {
        for (const SmartPtr<FilterWorkingThread>& w : workers) {
            if (queue.empty())
                break;
            if (w->busy.load(std::memory_order_acquire))
                continue;
            w->tile = queue.front();
            queue.pop_front();
            w->busy.store(true, std::memory_order_release);
            w->wake();
        }
        if (canceled(progress)) {
            cancel = true;
            break;
        }
        // Back as soon as a worker is free again.
        m_finished.tryAcquire(1, FilterPollMs);
    }
    while (!cancel && anyBusy()) {
        if (canceled(progress))
            break;
        m_finished.tryAcquire(1, FilterPollMs);
    }
    stopAll();
    joinAll();

    bool ok = true;
    for (const SmartPtr<FilterWorkingThread>& w : workers)
        if (w->failed.load(std::memory_order_acquire))
            ok = false;
    return ok;
}

} // namespace Nuvra::Document::Filters
