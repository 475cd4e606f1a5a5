#include "gpu/keptticks.h"

namespace Nuvra::GPU {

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
    if (m_bytes + pixels.bytes > MaxBytes)
        return false;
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
