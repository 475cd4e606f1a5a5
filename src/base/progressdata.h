#pragma once

#include "base/geometry.h"

#include <QtCore/QMutex>

#include <atomic>
#include <vector>

namespace Nuvra::DataStorage {

// Work counter and cancel flag of a long operation. Workers count units without a lock;
// everything but the counter and the cancel flag is guarded by the recursive mutex.
class BaseProgressData
{
public:
    BaseProgressData() = default;
    BaseProgressData(const BaseProgressData&) = delete;
    BaseProgressData& operator=(const BaseProgressData&) = delete;
    virtual ~BaseProgressData() = default;

    // Counts one unit, or n units; lock-free, safe from any number of threads.
    virtual void addDone();
    virtual void addDone(int n);

    // Units expected by the current (sub-)operation; restarts the count.
    void setEstimate(int n);
    int estimate() const;
    int done() const noexcept { return m_done.load(std::memory_order_relaxed); }

    // done / estimate, 0 while nothing is estimated; not limited to 1.
    double baseProgressCoeff() const;

    // One-way until the owner resets the record; polled by workers between units.
    void setCanceled(bool value = true) noexcept { canceled.store(value, std::memory_order_relaxed); }
    bool isCanceled() const noexcept { return canceled.load(std::memory_order_relaxed); }

    // For owners that need several reads or writes to appear as one step.
    QRecursiveMutex& mutex() const noexcept { return m_mutex; }

protected:
    // Estimate 0, count 0, cancel flag clear.
    void resetBase();

    int m_estimate = 0;
    std::atomic<int> m_done { 0 };
    mutable QRecursiveMutex m_mutex;

public:
    std::atomic<bool> canceled { false };
};

// Progress of a whole operation built from nested sub-ranges. Each sub-range maps its own
// 0..1 onto the share of the enclosing range that the caller gave the current step.
class ProgressData : public BaseProgressData
{
public:
    struct sIsolationInfo
    {
        int estimate = 0;
        double offset = 0.0;
        double donePart = 0.0;
        double share = 1.0;
        double scale = 1.0;
    };

    // A flat record ignores sub-ranges and shows the plain done / estimate ratio.
    explicit ProgressData(bool flat = false) noexcept
        : m_flat(flat)
    {
    }

    void addDone() override;
    void addDone(int n) override;

    // Recomputes the fraction from the count.
    void UpdateDone();

    // Opens a sub-range covering the current share; endIsolation() closes it.
    void startIsolation();
    void endIsolation();

    // The next step covers s of the current sub-range (cut so that the sub-range never exceeds 1).
    void setShare(double s);
    static void setShare(ProgressData* data, double s)
    {
        if (data)
            data->setShare(s);
    }

    // barBase + barRange x fraction, rounded half away from zero and kept within int.
    int progressBarDone() const;

    // Back to the initial state before a new job; bar base, bar range and flat flag stay.
    void reset();

    double fraction() const noexcept { return m_fraction.load(std::memory_order_relaxed); }
    double offset() const;
    double donePart() const;
    double share() const;
    double scale() const;
    int isolationDepth() const;

    int barBase() const;
    int barRange() const;
    void setBarBase(int base);
    void setBarRange(int range);
    void setBar(int base, int range);

    bool isFlat() const noexcept { return m_flat.load(std::memory_order_relaxed); }
    void setFlat(bool flat) noexcept { m_flat.store(flat, std::memory_order_relaxed); }

private:
    // Adds the finished units of the current step to the done part and restarts the count.
    void foldDoneLocked();

    // Written without the lock in a flat record while the GUI thread reads it.
    std::atomic<double> m_fraction { 0.0 };
    double m_offset = 0.0;
    double m_donePart = 0.0;
    double m_share = 1.0;
    double m_scale = 1.0;
    std::vector<sIsolationInfo> m_isolation;
    int m_barBase = 0;
    int m_barRange = 100;
    std::atomic<bool> m_flat { false };
};

// Scope guard: opens a sub-range on construction and closes it on every way out.
class ProgressDataIsolation
{
public:
    explicit ProgressDataIsolation(ProgressData* data)
        : m_data(data)
    {
        if (m_data)
            m_data->startIsolation();
    }
    ~ProgressDataIsolation()
    {
        if (m_data)
            m_data->endIsolation();
    }
    ProgressDataIsolation(const ProgressDataIsolation&) = delete;
    ProgressDataIsolation& operator=(const ProgressDataIsolation&) = delete;

private:
    ProgressData* m_data;
};

// Progress policy of the tile-walking drivers: one sub-range per processed rectangle,
// estimated as the number of 64 x 64 tiles the rectangle touches.
struct ProgressIsolation
{
    static void progressInit(ProgressData* data, const RectT<int>& rect);
    static void progressDone(ProgressData* data);

    // Tiles of the grid that rect touches; an empty extent counts as one tile per axis.
    // Negative coordinates are taken as 0 (no tiles lie there); the result is at most INT_MAX.
    static int tileCount(const RectT<int>& rect) noexcept;
};

// Progress policy that only counts: no sub-ranges, no estimate.
struct ProgressOnlyStep
{
    static void progressInit(ProgressData*, const RectT<int>&) noexcept { }
    static void progressDone(ProgressData*) noexcept { }
};

} // namespace Nuvra::DataStorage
