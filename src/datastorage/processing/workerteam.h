#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Nuvra::DataStorage {

// The helper threads of parallelFor(). They are started once and wait between calls, because
// starting and joining threads on every call cost small jobs more than their own work.
class WorkerTeam
{
public:
    // One worker's share of a call, run until no work is left to take; worker 0 is the caller.
    // Must not throw.
    using Job = void (*)(void* context, int worker);

    // parallelFor()'s team.
    static WorkerTeam& instance();
    // A team of its own, for work that must not find parallelFor()'s busy (one that a body of it
    // may start).
    WorkerTeam() = default;

    // Runs job as worker 0 on the caller and as workers 1..threads - 1 on helpers, and returns
    // when all that took part are done. Helpers that cannot be started leave fewer workers, down
    // to the caller alone. Returns false without running job when the team is busy with another
    // call (of another thread, or one this call is nested in), so the caller is never held up.
    bool run(int threads, Job job, void* context);

    ~WorkerTeam();

    WorkerTeam(const WorkerTeam&) = delete;
    WorkerTeam& operator=(const WorkerTeam&) = delete;

private:
    int hire(int wanted);
    void serve(int index, unsigned seen);

    std::atomic<bool> m_busy { false }; // one call at a time has the helpers
    std::mutex m_lock; // guards everything below
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::thread> m_helpers;
    unsigned m_round = 0;
    int m_wanted = 0; // helpers 0..m_wanted - 1 may take part in this round
    bool m_open = false; // while the caller works, a helper that wakes joins in
    int m_active = 0; // helpers working on this round
    Job m_job = nullptr;
    void* m_context = nullptr;
    bool m_quit = false;
};

} // namespace Nuvra::DataStorage
