#pragma once

// Keeps a dialog, with the frame that the window manager draws around it, inside the available
// area of the screen it opens on (QScreen::availableGeometry: the screen less its panels): at each
// show, again once the window manager has framed it (its margins are known only then), and after
// each resize while it is shown. A dialog that fits is left as it is; one that is too large is made
// smaller about its middle, never below its minimum size, and then moved the least distance into
// the area, its top-left corner (the title bar) kept on the screen where even its minimum is too
// large. Content that may not fit the smallest screens belongs in a scroll area, so that the
// dialog's minimum stays small.

#include <QtCore/QMargins>
#include <QtCore/QRect>
#include <QtCore/QSize>

class QWidget;

namespace Nuvra::GUI {

// The geometry (without the frame) for `client`, whose frame has the `frame` margins, inside
// `available`, at least `minimum` large; `keepCentre` shrinks it about its middle, else about its
// top-left corner.
QRect fittedToScreen(
    const QRect& client, const QMargins& frame, const QRect& available, const QSize& minimum, bool keepCentre);

// The margins of the frame around the top-level window of `widget`: its own once the window
// manager has framed it, else those of its parent's window (the same window manager frames both),
// else none.
QMargins expectedFrame(const QWidget* widget);

// The largest size (without the frame) that the window of `widget` may have on its screen.
QSize roomOnScreen(const QWidget* widget);

// Keeps the top-level `dialog` on its screen from now on (see above).
void keepOnScreen(QWidget* dialog);

} // namespace Nuvra::GUI
