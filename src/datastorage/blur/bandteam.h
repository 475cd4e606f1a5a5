#pragma once

#include "datastorage/blur/boxpassengine.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The threads that share the bands of one box pass. They are started once and wait between
// passes, each with its own work memory, so that repeated blurs neither start threads nor
// allocate: starting them per pass cost a thread and a dozen buffers each, every time.
namespace Nuvra::DataStorage::ns_cltBlur {

class BandTeam
{
public:
    // Work on one thread: the caller's part gets the caller's memory, each helper its own. Must not throw.
    using Job = void (*)(void* context, BandScratch& scratch);

    static BandTeam& instance();

    // Runs job on the caller (with `own`) and on up to threads - 1 helpers at once, and returns
    // when all are done. A caller that finds the team busy with another pass, or helpers that
    // cannot be started, has fewer helpers or none: the bands are then shared by fewer threads.
    void run(int threads, BandScratch& own, Job job, void* context);

    ~BandTeam();

private:
    struct Helper
    {
        std::thread thread;
        BandScratch scratch;
    };

    BandTeam() = default;
    int hire(int wanted);
    void serve(int index);

    std::mutex m_use; // one pass at a time has the helpers
    std::mutex m_lock; // guards everything below
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::unique_ptr<Helper>> m_helpers;
    unsigned m_round = 0;
    int m_wanted = 0; // helpers 0..m_wanted - 1 take part in this round
    int m_pending = 0;
    Job m_job = nullptr;
    void* m_context = nullptr;
    bool m_quit = false;
};

// Work memory for a caller's own part, lent out and taken back so that repeated blurs reuse it.
class ScratchLoan
{
public:
    ScratchLoan();
    ~ScratchLoan();
    ScratchLoan(const ScratchLoan&) = delete;
    ScratchLoan& operator=(const ScratchLoan&) = delete;
    BandScratch& operator*() noexcept { return *m_scratch; }
    BandScratch* operator->() noexcept { return m_scratch.get(); }

private:
    std::unique_ptr<BandScratch> m_scratch;
};

} // namespace Nuvra::DataStorage::ns_cltBlur
