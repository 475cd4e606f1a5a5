#include "datastorage/blur/bandteam.h"

#include <algorithm>
#include <exception>

namespace Nuvra::DataStorage::ns_cltBlur {

BandTeam& BandTeam::instance()
{
    static BandTeam team;
    return team;
}

BandTeam::~BandTeam()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_quit = true;
    }
    m_wake.notify_all();
    for (const auto& h : m_helpers)
        if (h->thread.joinable())
            h->thread.join();
}

// Called with m_use held. Returns how many helpers there are, at most `wanted`.
int BandTeam::hire(int wanted)
{
    while (int(m_helpers.size()) < wanted) {
        try {
            auto h = std::make_unique<Helper>();
            const int index = int(m_helpers.size());
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_helpers.push_back(std::move(h));
            }
            m_helpers.back()->thread = std::thread([this, index] { serve(index); });
        } catch (...) {
            // No memory or no thread: the helpers there are do the work.
            std::lock_guard<std::mutex> lock(m_lock);
            if (!m_helpers.empty() && !m_helpers.back()->thread.joinable())
                m_helpers.pop_back();
            break;
        }
    }
    return std::min(wanted, int(m_helpers.size()));
}

void BandTeam::serve(int index)
{
    unsigned seen = 0;
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [&] { return m_quit || m_round != seen; });
        if (m_quit)
            return;
        seen = m_round;
        if (index >= m_wanted)
            continue;
        const Job job = m_job;
        void* context = m_context;
        BandScratch& scratch = m_helpers[size_t(index)]->scratch;
        lock.unlock();
        job(context, scratch);
        lock.lock();
        if (--m_pending == 0)
            m_done.notify_all();
    }
}

void BandTeam::run(int threads, BandScratch& own, Job job, void* context)
{
    std::unique_lock<std::mutex> use(m_use, std::defer_lock);
    int helpers = 0;
    if (threads > 1 && use.try_lock())
        helpers = hire(threads - 1);
    if (helpers > 0) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_job = job;
            m_context = context;
            m_wanted = helpers;
            m_pending = helpers;
            ++m_round;
        }
        m_wake.notify_all();
    }
    job(context, own);
    if (helpers > 0) {
        std::unique_lock<std::mutex> lock(m_lock);
        m_done.wait(lock, [&] { return m_pending == 0; });
    }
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
