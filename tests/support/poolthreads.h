#pragma once

// The global pool's thread budget for one scope, restored at its end: 1 leaves the code that
// spreads over the pool to the calling thread alone, so that its one-thread result can be compared.

#include <QtCore/QThreadPool>

namespace Nuvra::Test {

class PoolThreads
{
public:
    explicit PoolThreads(int threads) { QThreadPool::globalInstance()->setMaxThreadCount(threads); }
    ~PoolThreads() { QThreadPool::globalInstance()->setMaxThreadCount(m_saved); }
    PoolThreads(const PoolThreads&) = delete;
    PoolThreads& operator=(const PoolThreads&) = delete;

private:
    int m_saved = QThreadPool::globalInstance()->maxThreadCount();
};

} // namespace Nuvra::Test
