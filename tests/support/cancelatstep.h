#pragma once

// A progress record that cancels itself when its n-th unit of work is counted, or only counts the
// units (n = 0): a cancel that arrives at a chosen step of a long operation, without a second
// thread or a clock. Workers may count from several threads at once.

#include "base/progressdata.h"

#include <atomic>

namespace Nuvra::Test {

class CancelAtStep : public DataStorage::ProgressData
{
public:
    explicit CancelAtStep(int step)
        : m_armed(step > 0)
        , m_left(step)
    {
    }
    void addDone() override
    {
        ProgressData::addDone();
        count(1);
    }
    void addDone(int n) override
    {
        ProgressData::addDone(n);
        count(n);
    }
    int steps() const { return m_steps.load(); }

private:
    void count(int n)
    {
        m_steps += n;
        if (m_armed && m_left.fetch_sub(n) - n <= 0)
            setCanceled();
    }
    const bool m_armed;
    std::atomic<int> m_left;
    std::atomic<int> m_steps { 0 };
};

} // namespace Nuvra::Test
