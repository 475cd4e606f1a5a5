#pragma once

// Keeps a top-level window, with the frame that the window manager draws around it, inside the
// available area of its screen (QScreen::availableGeometry: the screen less its panels). The
// frame is known only once the window manager has framed the shown window, which it does before
// it maps it: until then one rule stands in for it (expectedFrame), and the window is fitted
// again at its exposure.
//
// keepOnScreen does so for a dialog: at each show, again once the window manager has framed it,
// and after each resize while it is shown. A dialog that fits is left as it is; one that is too
// large is made smaller about its middle, never below its minimum size, and then moved the least
// distance into the area, its top-left corner (the title bar) kept on the screen where even its
// minimum is too large. Content that may not fit the smallest screens belongs in a scroll area, so
// that the dialog's minimum stays small.

#include <QtCore/QMargins>
#include <QtCore/QRect>
#include <QtCore/QSize>

#include <functional>

class QObject;
class QScreen;
class QWidget;

namespace Nuvra::GUI {

// The geometry (without the frame) for `client`, whose frame has the `frame` margins, inside
// `available`, at least `minimum` large; `keepCentre` shrinks it about its middle, else about its
// top-left corner.
QRect fittedToScreen(
    const QRect& client, const QMargins& frame, const QRect& available, const QSize& minimum, bool keepCentre);

// The screen for the top-level `window` at the geometry `client`: the one that holds the middle of
// `client`, else the one of its parent's window, else its own.
const QScreen* screenFor(const QWidget* window, const QRect& client);

// The margins of the frame around the top-level window of `widget` once the window manager has
// framed it (it is shown and has been exposed); none before.
QMargins knownFrame(const QWidget* widget);

// The margins of the frame around the top-level window of `widget`: its own once known, else
// those of its parent's window once known (the same window manager frames both), else an
// allowance for the borders and title bar that the common window managers draw.
QMargins expectedFrame(const QWidget* widget);

// The largest size (without the frame) that the window of `widget` may have on its screen.
QSize roomOnScreen(const QWidget* widget);

// Calls `framed` when the top-level `window` is first exposed after its next show, once the window
// manager has framed it; after each later show as well when `everyShow`. The watch ends with
// `owner`, the object that `framed` works on.
void whenFramed(QWidget* window, QObject* owner, std::function<void()> framed, bool everyShow);

// Keeps the top-level `dialog` on its screen from now on (see above).
void keepOnScreen(QWidget* dialog);

} // namespace Nuvra::GUI
