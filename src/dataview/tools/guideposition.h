#pragma once

// Where a dragged guide or zero point lands: with Shift on whole tens of image pixels, otherwise
// snapped to the assistant's targets unless Control (the Command key) is held. Shared by the guide
// tool and the origin tool so that both follow the pointer the same way.

#include "base/geometry.h"

#include <QtCore/Qt>

namespace Nuvra::GPU {
class FastViewport;
}

namespace Nuvra::DataView {

class AbstractTool;

// The whole tens are taken towards zero: 27.5 gives 20, -7 gives 0.
inline constexpr double GuideCoarseStep = 10.0;

struct GuidePosition
{
    Nuvra::Detail::DPoint view; // viewport pixels
    Nuvra::Detail::DPoint image; // image pixels
};

GuidePosition ComputeGuidePosition(
    AbstractTool& tool, GPU::FastViewport& view, const Nuvra::Detail::IPoint& point, Qt::KeyboardModifiers modifiers);

} // namespace Nuvra::DataView
