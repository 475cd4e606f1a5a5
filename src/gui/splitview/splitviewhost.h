#pragma once

// What the split-view panel needs of the window whose before and after views it arranges. The
// image window implements it; the panel sits below the image window in the build order, so it
// knows the window only through this interface.

#include <QtGui/QColor>
#include <QtWidgets/QFrame>

namespace Nuvra::GUI {

enum eSplitMode : int { SplitNone = 0, SplitTabs = 1, SplitSingle = 2, SplitDouble = 3 };
enum eSplitDirection : int { SplitVertical = 0, SplitHorizontal = 1 };

class SplitViewHost : public QFrame
{
    Q_OBJECT

public:
    using QFrame::QFrame;

    // SplitNone when the window has no multi-view.
    virtual int SplitMode() const = 0;
    virtual int SplitDirection() const = 0;
    // The same mode only sets the direction (SplitDirectionChanged); another mode switches the
    // layout (SplitModeChanged).
    virtual void SetSplitMode(int mode, int direction) = 0;
    virtual bool SplitSwapped() const = 0;
    virtual void SetSplitSwapped(bool swapped) = 0;
    // The background of the views; BgrColor is the master view's.
    virtual void SetBgrColor(const QColor& colour) = 0;
    virtual QColor BgrColor() const = 0;

signals:
    void SplitModeChanged(int mode);
    void SplitDirectionChanged(int direction);
};

} // namespace Nuvra::GUI
