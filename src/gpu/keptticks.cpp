/*
 * Decides for a frame whether stored pixels can stand in for drawing, and stores the pixels of
 * frames that were drawn. The caller runs plan, draws if nothing was shown, then passes the same
 * plan to drawn, which reads the pixels back through the surface. The stored phases share one
 * region, so a single comparison in find covers them all.
 */
#include "gpu/keptticks.h"

namespace Nuvra::GPU {

KeptTicks::Plan KeptTicks::plan(ViewSurface* surface, int phase, const QRegion& region, bool changed, bool tick)
{
    Plan plan;
    const bool shows = surface && surface->showsKept();
    if (changed) {
        // m_shownOnly survives this: the window still differs from the picture there until a frame
        // draws that region.
        clear();
    } else if (tick && shows && !region.isEmpty()) {
        if (const ViewSurface::KeptPixels* kept = find(phase, region); kept && surface->showKept(*kept)) {
            m_shownOnly += region;
            ++m_shows;
            plan.shown = true;
            return plan;
        }
    }
    // A tick with an empty region leaves the catching up to a later frame.
    if (!m_shownOnly.isEmpty() && (!region.isEmpty() || !tick)) {
        plan.catchUp = m_shownOnly;
        m_shownOnly = QRegion();
    }
    // A frame that also catches up draws more than the ants' steps of its phase.
    plan.keep = shows && !changed && !region.isEmpty() && (plan.catchUp - region).isEmpty();
    plan.phase = phase;
    plan.region = region;
    return plan;
}

void KeptTicks::drawn(ViewSurface* surface, const Plan& plan)
{
    if (plan.keep && surface && surface->showsKept())
        keep(plan.phase, surface->keepPixels(plan.region));
}

const ViewSurface::KeptPixels* KeptTicks::find(int phase, const QRegion& region) const
{
    if (m_phases.empty() || region != m_region)
        return nullptr;
    for (const Phase& p : m_phases)
        if (p.phase == phase)
            return &p.pixels;
    return nullptr;
}

bool KeptTicks::keep(int phase, ViewSurface::KeptPixels pixels)
{
    if (pixels.isEmpty())
        return false;
    if (pixels.region != m_region)
        clear();
    for (Phase& p : m_phases)
        if (p.phase == phase) {
            m_bytes += pixels.bytes - p.pixels.bytes;
            p.pixels = std::move(pixels);
            return true;
        }
    // At 3 MiB a phase, two fit and a third is refused, since 9 is over 8; the phases already kept
    // stay.
    if (m_bytes + pixels.bytes > MaxBytes)
        return false;
    // The region and byte count are taken before pixels is moved from.
    m_region = pixels.region;
    m_bytes += pixels.bytes;
    m_phases.push_back({ phase, std::move(pixels) });
    return true;
}

void KeptTicks::clear() noexcept
{
    m_phases.clear();
    m_region = QRegion();
    m_bytes = 0;
}

} // namespace Nuvra::GPU
