#pragma once

// The worker pool: one team of helper threads (WorkerTeam, in workerteam.cpp) that every parallel
// engine shares through parallelFor(). The helpers are started once and wait between calls, as
// starting and joining threads on every call cost small jobs more than their work. Work memory
// that a worker reuses from one chunk to the next is its per-worker state: made per call
// (parallelFor<State>) or, where making it costs more than a chunk's work, kept from one call to
// the next (KeptStates).

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Nuvra::DataStorage {

// Splits the independent items 0..count-1 of a computation into chunks of `chunk` items and runs
// body(worker, first, end) for each on up to `threads` threads, the calling thread among them;
// returns when all are done. `worker` numbers the thread that makes the call, from 0 (the calling
// thread) to parallelWorkers() - 1, so that what a caller keeps per number (work memory reused
// from one chunk to the next) is used by one thread only. Every item is computed by exactly one
// call with the same arithmetic whatever the thread count, so results do not depend on it.
// threads <= 0 takes the budget of Qt's global pool. A call that finds the team busy (another
// thread's call, or the one it is nested in) starts threads of its own rather than wait. A thread
// that cannot be started leaves its chunks to the others. An exception in one chunk (out of
// memory) stops the others after their current chunk and the first one is rethrown here. body
// must be safe to run concurrently on disjoint items.
void parallelFor(int count, int chunk, int threads, const std::function<void(int worker, int first, int end)>& body);

// parallelFor() with one default-made State per worker: body(state, first, end), the state that of
// the thread making the call. The states live until every chunk is done.
template <class State, class Body> void parallelFor(int count, int chunk, int threads, Body&& body);

// States kept from one parallelFor() call to the next, for states costly to make (work memory
// grown to the largest job): a call borrows one for each of its workers and gives them back when
// it ends, so calls that meet (nested, or from other threads) never share one. At most `most` are
// kept, so that calls that met do not leave all their memory behind; the others are freed as they
// come back. Safe from any thread; the kept states are freed with the store.
template <class State> class KeptStates
{
public:
    explicit KeptStates(std::size_t most = std::size_t(-1))
        : m_most(most)
    {
    }
    KeptStates(const KeptStates&) = delete;
    KeptStates& operator=(const KeptStates&) = delete;

    // The states of one call: those given back last first, new ones for the rest.
    class Loan
    {
    public:
        Loan(KeptStates& from, std::size_t count);
        ~Loan() { m_from.giveBack(m_states); }
        Loan(const Loan&) = delete;
        Loan& operator=(const Loan&) = delete;
        State& operator[](std::size_t worker) noexcept { return *m_states[worker]; }

    private:
        KeptStates& m_from;
        std::vector<std::unique_ptr<State>> m_states;
    };

private:
    void giveBack(std::vector<std::unique_ptr<State>>& states) noexcept;

    const std::size_t m_most;
    std::mutex m_lock;
    std::vector<std::unique_ptr<State>> m_idle;
};

// parallelFor() with the states of `kept`: body(state, first, end) as above.
template <class State, class Body>
void parallelFor(int count, int chunk, int threads, KeptStates<State>& kept, Body&& body);

// parallelFor() without the worker's number, for lines that need no state of their own.
inline void parallelRows(int count, int chunk, int threads, const std::function<void(int first, int end)>& body)
{
    parallelFor(count, chunk, threads, [&body](int, int first, int end) { body(first, end); });
}

// The thread count parallelFor() uses for `threads`.
int resolveThreads(int threads);
// The workers parallelFor() runs for these arguments: 0 when count <= 0, else 1 to `threads`.
int parallelWorkers(int count, int chunk, int threads);

template <class State, class Body> void parallelFor(int count, int chunk, int threads, Body&& body)
{
    // Resolved once and handed on as the exact count, so the pool's budget changing meanwhile
    // cannot give a worker number without a state.
    const int workers = parallelWorkers(count, chunk, threads);
    std::vector<State> states(static_cast<std::size_t>(workers));
    parallelFor(count, chunk, workers, [&states, &body](int worker, int first, int end) {
        body(states[static_cast<std::size_t>(worker)], first, end);
    });
}

template <class State, class Body>
void parallelFor(int count, int chunk, int threads, KeptStates<State>& kept, Body&& body)
{
    // As above: the count resolved once, a state for every worker number.
    const int workers = parallelWorkers(count, chunk, threads);
    typename KeptStates<State>::Loan states(kept, static_cast<std::size_t>(workers));
    parallelFor(count, chunk, workers, [&states, &body](int worker, int first, int end) {
        body(states[static_cast<std::size_t>(worker)], first, end);
    });
}

template <class State>
KeptStates<State>::Loan::Loan(KeptStates& from, std::size_t count)
    : m_from(from)
{
    m_states.reserve(count);
    {
        std::lock_guard<std::mutex> lock(from.m_lock);
        while (m_states.size() < count && !from.m_idle.empty()) {
            m_states.push_back(std::move(from.m_idle.back()));
            from.m_idle.pop_back();
        }
    }
    try {
        while (m_states.size() < count)
            m_states.push_back(std::make_unique<State>());
    } catch (...) {
        // The borrowed ones go back; a constructor that throws leaves no loan to end.
        from.giveBack(m_states);
        throw;
    }
}

template <class State> void KeptStates<State>::giveBack(std::vector<std::unique_ptr<State>>& states) noexcept
{
    // Those not kept are freed with the loan, outside the lock.
    std::lock_guard<std::mutex> lock(m_lock);
    const std::size_t keep = std::min(states.size(), m_most - std::min(m_most, m_idle.size()));
    try {
        m_idle.reserve(m_idle.size() + keep);
    } catch (...) {
        return;
    }
    for (std::size_t i = 0; i < keep; ++i)
        m_idle.push_back(std::move(states[states.size() - 1 - i]));
    states.resize(states.size() - keep);
}

} // namespace Nuvra::DataStorage
