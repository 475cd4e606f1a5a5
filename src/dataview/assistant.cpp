#include "dataview/assistant.h"

#include "dataview/imagewindow.h"

namespace Nuvra::DataView {

Assistant::Assistant(ImageWindow* window)
    : QObject(nullptr)
    , m_window(window)
{
}

Assistant::~Assistant() = default;

void Assistant::SetRulersGeometry(IRect&) { }

void Assistant::Update(bool, bool, bool) { }

void Assistant::SetSplitMode(eSplitMode) { }

bool Assistant::CanSnap(SnapModes, GPU::FastViewport*) const
{
    return false;
}

DPoint Assistant::SnapToGuides(const DPoint&, IPoint& snapped, SnapModes)
{
    snapped = IPoint(0, 0);
    return DPoint(0, 0);
}

DPoint Assistant::SnapToGuides(const DRect&, IPoint& snapped, SnapModes)
{
    snapped = IPoint(0, 0);
    return DPoint(0, 0);
}

DPoint Assistant::SnapToGuides(const std::vector<DPoint>&, IPoint& snapped, SnapModes)
{
    snapped = IPoint(0, 0);
    return DPoint(0, 0);
}

} // namespace Nuvra::DataView
