#pragma once

#include <cstddef>
#include <list>

namespace Nuvra {

// A linear undo history of whole states, oldest first. Serial numbers only grow, across Clear
// too, so a serial names one state for the life of the process and anything derived from a state
// can tell by its serial whether it is still current. Pushing after an undo drops the redo branch.
//
// Each state carries the cost its owner reports for it (for copy-on-write channels: the bytes it
// does not share with the state before it), so that the owner can keep the history within a
// memory budget by dropping the oldest states; the current state is never dropped.
template <class T> class stackUndoRedo
{
public:
    stackUndoRedo() = default;
    ~stackUndoRedo() { Clear(); }
    stackUndoRedo(const stackUndoRedo&) = delete;
    stackUndoRedo& operator=(const stackUndoRedo&) = delete;

    void Clear()
    {
        states.clear();
        serials.clear();
        costs.clear();
        current = -1;
    }

    void Push(const T& state, long long cost = 0)
    {
        current += 1;
        if (current < int(states.size())) {
            states.resize(std::size_t(current));
            serials.resize(std::size_t(current));
            costs.resize(std::size_t(current));
        }
        costs.push_back(cost);
        states.push_back(state);
        counter += 1;
        serials.push_back(counter);
    }

    // Drops the oldest state unless it is the current one; the new oldest state's cost becomes
    // `newOldestCost` (it no longer shares with a state before it). False when nothing was dropped.
    bool DropOldest(long long newOldestCost)
    {
        if (current < 1)
            return false;
        states.pop_front();
        serials.pop_front();
        costs.pop_front();
        costs.front() = newOldestCost;
        current -= 1;
        return true;
    }

    long long totalCost() const
    {
        long long sum = 0;
        for (long long c : costs)
            sum += c;
        return sum;
    }

    int size() const noexcept { return int(states.size()); }
    const T& at(int index) const
    {
        auto it = states.begin();
        std::advance(it, index);
        return *it;
    }
    int serialAt(int index) const
    {
        auto it = serials.begin();
        std::advance(it, index);
        return *it;
    }
    int currentSerial() const { return current >= 0 ? serialAt(current) : 0; }

    T empty {};
    int counter = 0;
    std::list<T> states;
    std::list<int> serials;
    int current = -1;
    std::list<long long> costs; // parallel to states
};

} // namespace Nuvra
