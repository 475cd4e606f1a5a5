#pragma once

// The view's pixels along its marching outlines at each phase of the ants, read back after a tick
// drew them. The ants step through a few phases and back, and while nothing else changes a phase
// gives the same pixels each time it comes round: shown again from here, such a tick draws nothing.
//
// What is kept holds only for one region and one state of the rest of the view: the owner clears
// it whenever a frame draws anything but the ants' steps, and a region other than the kept one
// replaces it. At most MaxBytes are kept; past that a phase is drawn as before.

#include "gpu/viewsurface.h"

#include <vector>

namespace Nuvra::GPU {

class KeptTicks
{
public:
    static constexpr qint64 MaxBytes = qint64(8) << 20;

    // The pixels of a phase over exactly this region; null when they are not kept.
    const ViewSurface::KeptPixels* find(int phase, const QRegion& region) const;
    // Keeps the pixels of a phase, dropping what was kept for another region; false when they are
    // not kept (empty, or past the limit).
    bool keep(int phase, ViewSurface::KeptPixels pixels);
    void clear() noexcept;
    bool isEmpty() const noexcept { return m_phases.empty(); }
    qint64 bytes() const noexcept { return m_bytes; }

private:
    struct Phase
    {
        int phase;
        ViewSurface::KeptPixels pixels;
    };
    std::vector<Phase> m_phases;
    QRegion m_region;
    qint64 m_bytes = 0;
};

} // namespace Nuvra::GPU
