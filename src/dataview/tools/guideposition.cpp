/*
 * Turns a viewport point into the place where a guide lands, as a pair of image and viewport
 * positions. Whenever a rule changes the image position, the viewport position is computed back
 * from it, so the two keep describing the same place.
 */
#include "dataview/tools/guideposition.h"

#include "dataview/abstracttool.h"
#include "gpu/fastviewport.h"

#include <cmath>

namespace Nuvra::DataView {

GuidePosition ComputeGuidePosition(
    AbstractTool& tool, GPU::FastViewport& view, const Nuvra::Detail::IPoint& point, Qt::KeyboardModifiers modifiers)
{
    GuidePosition out;
    out.view = Nuvra::Detail::DPoint(point.x, point.y);
    out.image = view.Viewport2Image(out.view, nullptr);
    if (modifiers & Qt::ShiftModifier) {
        // Adding zero turns the -0 of a small negative position into 0, which is how it is stored.
        out.image.x = std::trunc(out.image.x / GuideCoarseStep) * GuideCoarseStep + 0.0;
        out.image.y = std::trunc(out.image.y / GuideCoarseStep) * GuideCoarseStep + 0.0;
        out.view = view.Image2Viewport(out.image);
    } else if (!(modifiers & Qt::ControlModifier) && tool.CanSnap()) {
        // SnapToGuides yields an offset to add, not a position.
        out.image = out.image + tool.SnapToGuides(out.image);
        out.view = view.Image2Viewport(out.image);
    }
    return out;
}

} // namespace Nuvra::DataView
