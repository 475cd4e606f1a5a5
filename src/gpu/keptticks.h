#pragma once

// The marching ants' kept pixels of one view, between its frames and its surface. The ants step
// through a few phases and back, and while nothing else of the view changes a phase gives the same
// pixels each time it comes round: a tick of only the ants' steps to a phase drawn before is shown
// from the pixels read back when that phase was drawn, straight into the window, and draws nothing.
// On a software renderer every drawn frame wakes all the renderer's threads, which cost an idle
// window a tenth of a core.
//
// The frame asks before it draws (`plan`): show this phase over this region, or draw it (and what
// else to draw with it). What is kept holds for one region and one state of the rest of the view:
// a frame that draws more than the ants' steps drops it, and a region other than the kept one
// replaces it. Where the window shows kept pixels that the picture lacks, the next frame drawn
// covers that region too, so that the picture catches up; a frame that is no tick (a grab, an
// expose) covers it at once. At most MaxBytes are kept; past that a phase is drawn as before.
// GUI thread only.

#include "gpu/viewsurface.h"

#include <cstdint>
#include <vector>

namespace Nuvra::GPU {

class KeptTicks
{
public:
    // The phases of a view's largest outlines fit: a side's strip is at most 16 view pixels wide.
    static constexpr qint64 MaxBytes = qint64(8) << 20;

    // What a frame does.
    struct Plan
    {
        // Shown from the pixels kept of its phase: nothing is drawn.
        bool shown = false;
        // Drawn with the frame's region: what the window shows from kept pixels and the picture lacks.
        QRegion catchUp;
        // What is drawn is kept as this phase once the frame is drawn (`drawn`).
        bool keep = false;
        int phase = 0;
        QRegion region;
    };
    // A frame over `region` at the ants' phase: `changed` when it draws more than the ants' steps,
    // `tick` when it is a tick's own frame (only those may be shown without drawing). A null
    // surface, or one that cannot show kept pixels, keeps and shows nothing.
    Plan plan(ViewSurface* surface, int phase, const QRegion& region, bool changed, bool tick);
    // After the frame a plan asked to draw: keeps its pixels when the plan says so.
    void drawn(ViewSurface* surface, const Plan& plan);
    // Ticks shown from kept pixels.
    std::uint64_t shows() const noexcept { return m_shows; }

    // The store: the pixels of a phase over exactly this region, null when they are not kept.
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
    // What the window shows from kept pixels since the last frame drawn.
    QRegion m_shownOnly;
    std::uint64_t m_shows = 0;
};

} // namespace Nuvra::GPU
