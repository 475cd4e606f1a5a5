/*
 * Turns counted work units into one overall fraction for a progress bar. Counting adds to an
 * atomic counter, then UpdateDone() recomputes the fraction as offset + scale x (done part + share
 * x count / estimate). Opening a sub-range pushes the enclosing state on a stack and narrows the
 * scale; closing it restores that state and credits the whole share. Calls nest under one
 * recursive mutex, so locked methods may call one another.
 */
#include "base/progressdata.h"

#include <QtCore/QMutexLocker>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace Nuvra::DataStorage {

// ---- BaseProgressData ----

void BaseProgressData::addDone()
{
    m_done.fetch_add(1, std::memory_order_relaxed);
}

void BaseProgressData::addDone(int n)
{
    m_done.fetch_add(n, std::memory_order_relaxed);
}

void BaseProgressData::setEstimate(int n)
{
    // Estimate and count change under one lock, but addDone() does not take it, so a unit counted
    // meanwhile may fall on either side of the restart.
    QMutexLocker lock(&m_mutex);
    m_estimate = n;
    m_done.store(0, std::memory_order_relaxed);
}

int BaseProgressData::estimate() const
{
    QMutexLocker lock(&m_mutex);
    return m_estimate;
}

double BaseProgressData::baseProgressCoeff() const
{
    QMutexLocker lock(&m_mutex);
    if (m_estimate < 1)
        return 0.0;
    return double(m_done.load(std::memory_order_relaxed)) / double(m_estimate);
}

void BaseProgressData::resetBase()
{
    QMutexLocker lock(&m_mutex);
    m_estimate = 0;
    m_done.store(0, std::memory_order_relaxed);
    canceled.store(false, std::memory_order_relaxed);
}

// ---- ProgressData ----

void ProgressData::addDone()
{
    BaseProgressData::addDone();
    UpdateDone();
}

void ProgressData::addDone(int n)
{
    BaseProgressData::addDone(n);
    UpdateDone();
}

void ProgressData::UpdateDone()
{
    // A flat record shows the bare ratio without a cap: 6 units of 4 give 1.5.
    if (isFlat()) {
        m_fraction.store(baseProgressCoeff(), std::memory_order_relaxed);
        return;
    }
    QMutexLocker lock(&m_mutex);
    // With offset 0.5, scale 0.5, done part 0.2, share 0.4 and 3 of 4 units, part is 0.5 and the
    // fraction 0.75. The cap keeps surplus units inside the sub-range.
    const double part = std::min(1.0, m_donePart + m_share * baseProgressCoeff());
    m_fraction.store(m_offset + m_scale * part, std::memory_order_relaxed);
}

// The caller holds the mutex. One unit of 4 at share 0.5 adds 0.125 to the done part.
void ProgressData::foldDoneLocked()
{
    if (m_estimate <= 0 || m_done.load(std::memory_order_relaxed) <= 0)
        return;
    // Units counted by other workers between the test and the exchange still belong to this step.
    const int done = m_done.exchange(0, std::memory_order_relaxed);
    m_donePart += std::min(1.0, double(done) / double(m_estimate)) * m_share;
}

void ProgressData::startIsolation()
{
    if (isFlat())
        return;
    QMutexLocker lock(&m_mutex);
    // Folding comes before the push, so the saved done part includes units already counted.
    foldDoneLocked();
    m_isolation.push_back({ m_estimate, m_offset, m_donePart, m_share, m_scale });
    m_scale *= m_share;
    m_done.store(0, std::memory_order_relaxed);
    // The sub-range starts from the last published fraction, so the bar does not jump. The old
    // estimate stays in force until setEstimate() is called.
    m_offset = m_fraction.load(std::memory_order_relaxed);
    m_donePart = 0.0;
    m_share = 1.0;
}

void ProgressData::endIsolation()
{
    if (isFlat())
        return;
    QMutexLocker lock(&m_mutex);
    if (m_isolation.empty())
        return;
    const sIsolationInfo& saved = m_isolation.back();
    m_done.store(0, std::memory_order_relaxed);
    m_estimate = saved.estimate;
    m_offset = saved.offset;
    m_share = saved.share;
    m_scale = saved.scale;
    // The full share is credited even if fewer units were counted. The fraction itself changes
    // only at the next UpdateDone().
    m_donePart = saved.donePart + saved.share;
    // A sub-range that covered the whole enclosing range leaves it ready for a new first step.
    if (m_donePart == 1.0 && m_share == 1.0)
        m_donePart = 0.0;
    // Popped last, because saved refers to this element.
    m_isolation.pop_back();
}

void ProgressData::setShare(double s)
{
    if (isFlat())
        return;
    QMutexLocker lock(&m_mutex);
    // Finished units must be folded while the old share still applies.
    foldDoneLocked();
    m_share = s;
    if (s + m_donePart > 1.0)
        m_share = 1.0 - m_donePart;
}

int ProgressData::progressBarDone() const
{
    QMutexLocker lock(&m_mutex);
    const double product = double(m_barRange) * m_fraction.load(std::memory_order_relaxed);
    double rounded = 0.0;
    // Base 10, range 50 and fraction 0.25 give 12.5, rounded to 13, so the result is 23.
    if (product < 0.0)
        rounded = std::trunc(product - 0.5);
    else if (product >= 0.0)
        rounded = std::trunc(product + 0.5);
    // NaN leaves rounded at 0; a runaway fraction stops at the ends of int.
    const double value = std::clamp(double(m_barBase) + rounded, double(INT_MIN), double(INT_MAX));
    return int(value);
}

void ProgressData::reset()
{
    QMutexLocker lock(&m_mutex);
    resetBase();
    m_fraction.store(0.0, std::memory_order_relaxed);
    m_offset = 0.0;
    m_donePart = 0.0;
    m_share = 1.0;
    m_scale = 1.0;
    m_isolation.clear();
}

double ProgressData::offset() const
{
    QMutexLocker lock(&m_mutex);
    return m_offset;
}

double ProgressData::donePart() const
{
    QMutexLocker lock(&m_mutex);
    return m_donePart;
}

double ProgressData::share() const
{
    QMutexLocker lock(&m_mutex);
    return m_share;
}

double ProgressData::scale() const
{
    QMutexLocker lock(&m_mutex);
    return m_scale;
}

int ProgressData::isolationDepth() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_isolation.size());
}

int ProgressData::barBase() const
{
    QMutexLocker lock(&m_mutex);
    return m_barBase;
}

int ProgressData::barRange() const
{
    QMutexLocker lock(&m_mutex);
    return m_barRange;
}

void ProgressData::setBarBase(int base)
{
    QMutexLocker lock(&m_mutex);
    m_barBase = base;
}

void ProgressData::setBarRange(int range)
{
    QMutexLocker lock(&m_mutex);
    m_barRange = range;
}

void ProgressData::setBar(int base, int range)
{
    QMutexLocker lock(&m_mutex);
    m_barBase = base;
    m_barRange = range;
}

// ---- Progress policies ----

namespace {

// Tiles along one axis from start to stop (exclusive), one at least.
std::uint64_t tilesAlong(int start, int stop) noexcept
{
    // In 64 bits, adding 63 cannot overflow. From 10 to 130 the tiles run from 0 to 3 (exclusive),
    // so 3 are touched.
    const std::uint64_t first = std::uint64_t(std::max(start, 0)) / 64;
    const std::uint64_t end = (std::uint64_t(std::max(stop, 0)) + 63) / 64;
    return end > first ? end - first : 1;
}

} // namespace

int ProgressIsolation::tileCount(const RectT<int>& rect) noexcept
{
    const std::uint64_t count = tilesAlong(rect.left, rect.right) * tilesAlong(rect.top, rect.bottom);
    return int(std::min<std::uint64_t>(count, INT_MAX));
}

void ProgressIsolation::progressInit(ProgressData* data, const RectT<int>& rect)
{
    if (!data)
        return;
    // One locked step, so that a reader never sees the new sub-range with the old estimate.
    QMutexLocker lock(&data->mutex());
    data->startIsolation();
    // A flat record skips the sub-range but still takes this estimate, so its ratio restarts with
    // every rectangle.
    data->setEstimate(tileCount(rect));
}

void ProgressIsolation::progressDone(ProgressData* data)
{
    if (data)
        data->endIsolation();
}

} // namespace Nuvra::DataStorage
