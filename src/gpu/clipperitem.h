#pragma once

// A shape that limits where other draw items paint, through the depth buffer: inside mode lets
// items pass only inside the shape, outside mode only outside it. The frame's partial-draw mask
// is one; it carries its own marker so that two masks in a row need no second depth clear.

#include "gpu/drawitem.h"

namespace Nuvra::GPU {

class ClipperItem : public DrawItemGPU
{
public:
    enum eFlags : unsigned { ClipInside = 0x1, ClipPartialMask = 0x400 };

    unsigned Flags() const noexcept { return m_flags; }
    void SetFlags(unsigned flags) noexcept { m_flags = flags; }
    bool IsInside() const noexcept { return (m_flags & ClipInside) != 0; }
    bool IsPartialMask() const noexcept { return (m_flags & ClipPartialMask) != 0; }
    const RectT<double>& LocalBounds() const noexcept { return m_localBounds; }
    const RectT<int>& ScreenBounds() const noexcept { return m_screenBounds; }

    // The clipper's rectangle in view pixels for this frame, limited to `area`.
    virtual void GetDirtyBackground(RectT<int>& rect, const RectT<int>& area) = 0;

protected:
    unsigned m_flags = 0;
    RectT<double> m_localBounds;
    RectT<int> m_screenBounds;
};

} // namespace Nuvra::GPU
