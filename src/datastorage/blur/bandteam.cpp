#include "datastorage/blur/bandteam.h"

#include <algorithm>

namespace Nuvra::DataStorage::ns_cltBlur {

BandTeam& BandTeam::instance()
{
    static BandTeam team;
    return team;
}

namespace {

// One pass's job as the team's workers see it: worker 0 is the caller.
struct BandCall
{
    BandTeam::Job job;
    void* context;
    BandScratch* own;
    const std::vector<std::unique_ptr<BandScratch>>* helpers;

    static void each(void* c, int worker)
    {
        const BandCall& call = *static_cast<const BandCall*>(c);
        call.job(call.context, worker == 0 ? *call.own : *(*call.helpers)[size_t(worker - 1)]);
    }
};

} // namespace

void BandTeam::run(int threads, BandScratch& own, Job job, void* context)
{
    std::unique_lock<std::mutex> use(m_use, std::defer_lock);
    if (threads <= 1 || !use.try_lock()) {
        job(context, own);
        return;
    }
    try {
        while (int(m_scratch.size()) < threads - 1)
            m_scratch.push_back(std::make_unique<BandScratch>());
    } catch (...) {
        // No memory: the helpers that have theirs share the bands.
    }
    const int workers = std::min(threads, int(m_scratch.size()) + 1);
    BandCall call { job, context, &own, &m_scratch };
    // The team is this pass's alone while m_use is held.
    if (!m_team.run(workers, &BandCall::each, &call))
        job(context, own);
}

namespace {

// Scratch sets not lent out; a caller takes the last one or makes one.
struct Shelf
{
    std::mutex lock;
    std::vector<std::unique_ptr<BandScratch>> sets;
};

Shelf& shelf()
{
    static Shelf s;
    return s;
}

} // namespace

ScratchLoan::ScratchLoan()
{
    Shelf& s = shelf();
    {
        std::lock_guard<std::mutex> lock(s.lock);
        if (!s.sets.empty()) {
            m_scratch = std::move(s.sets.back());
            s.sets.pop_back();
            return;
        }
    }
    m_scratch = std::make_unique<BandScratch>();
}

ScratchLoan::~ScratchLoan()
{
    Shelf& s = shelf();
    std::lock_guard<std::mutex> lock(s.lock);
    try {
        s.sets.push_back(std::move(m_scratch));
    } catch (...) {
        // No room to shelve it: it is freed instead.
    }
}

} // namespace Nuvra::DataStorage::ns_cltBlur
