#pragma once

#include "datastorage/blur/boxpassengine.h"
#include "datastorage/processing/workerteam.h"

#include <memory>
#include <mutex>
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

private:
    BandTeam() = default;

    std::mutex m_use; // one pass at a time has the helpers and their memory
    std::vector<std::unique_ptr<BandScratch>> m_scratch; // helper i's, worker i + 1
    // Threads of its own, not parallelFor()'s: a blur inside a parallel body still shares its bands.
    WorkerTeam m_team;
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
