#pragma once

// The image window's guides, grid, rulers and snapping assistant. This is the part of it that the
// image window, its layout and the tools call; until guides, rulers and snapping are built it has
// no rulers (zero thickness), no guides and no snap targets, so every snap leaves the object where
// it is.

#include "dataview/snapmode.h"
#include "dataview/splittypes.h"

#include <QtCore/QObject>

#include <vector>

namespace Nuvra::GPU {
class FastViewport;
}

namespace Nuvra::DataView {

class ImageWindow;

class Assistant : public QObject
{
    Q_OBJECT

public:
    explicit Assistant(ImageWindow* window);
    ~Assistant() override;

    ImageWindow* Window() const noexcept { return m_window; }

    // Rulers: thickness, placement (shrinks the area left for the views), texts.
    bool RulersEnabled() const noexcept { return false; }
    int RulerSize() const { return 0; }
    void SetRulersGeometry(IRect& area);
    void RetranslateActions() { }

    // Redraws rulers, grid and guides after a view change.
    void Update(bool rulers, bool grid, bool guides);
    void SetSplitMode(eSplitMode mode);

    // Snapping.
    // Snapping: the shift to add to the object; `snapped` gets 1 on each axis where a target was found.
    virtual SnapModes GetSnapMode() const { return SnapModes(m_snapMask); }
    virtual bool CanSnap(SnapModes mode, GPU::FastViewport* viewport) const;
    virtual DPoint SnapToGuides(const DPoint& point, IPoint& snapped, SnapModes mode);
    virtual DPoint SnapToGuides(const DRect& rect, IPoint& snapped, SnapModes mode);
    virtual DPoint SnapToGuides(const std::vector<DPoint>& points, IPoint& snapped, SnapModes mode);
    virtual void HideSnapHighlight() { }

private:
    static constexpr int DefaultSnapMask = 255;

    ImageWindow* m_window;
    int m_snapMask = DefaultSnapMask;
};

} // namespace Nuvra::DataView
