#pragma once

// Keeps a top-level window, with the frame that the window manager draws around it, inside the
// available area of its screen (QScreen::availableGeometry: the screen less its panels and docks),
// the first time it is shown and whenever it is asked to. A window that fits is left where it is:
// one that reaches past an edge is made smaller until it fits (never below its minimum size) and
// then moved the least distance, its top-left corner (the title bar) kept on the screen where even
// its minimum size is too large.
//
// The frame is known only once the window manager has framed the shown window; until then the
// window alone is fitted, and at its first exposure it is fitted again, frame included. A stored
// geometry of another screen or another window manager thus comes back only as far as it fits.
//
// The window's minimum bounds the interface scale as well: for as long as the placement lives, no
// scale is applied at which the minimum size, with the frame, would not fit the available area
// (the window's design minimum grows with the scale), so that every control stays on the screen.
// The scale is fitted when the placement is made, with a frame allowed for, and again with the
// real frame at the first exposure; after a change of style or scale the window is fitted again.

#include <QtCore/QMargins>
#include <QtCore/QObject>
#include <QtCore/QRect>
#include <QtCore/QSize>

class QWidget;

namespace Nuvra {

class ScreenPlacement : public QObject
{
    Q_OBJECT

public:
    // A child of `window`, which it watches for its first show; bounds the interface scale by it
    // from now on and fits the scale at once.
    explicit ScreenPlacement(QWidget* window);

    // The window geometry (without the frame) for `client`, whose frame has the `frame` margins,
    // inside `available`, at least `minimum` large.
    static QRect fitted(const QRect& client, const QMargins& frame, const QRect& available, const QSize& minimum);

    // Whether the window's minimum size at the interface scale `scale`, with its frame, fits the
    // available area of its screen.
    bool fitsAt(double scale) const;

    // Fits the window where it is now.
    void fit();
    // Gives the window the geometry `client`, as far as it fits.
    void place(const QRect& client);

    // Whether the window manager has framed the window: it has been exposed.
    bool framed() const noexcept { return m_framed; }
    // The frame's margins; none before the window is framed.
    QMargins frame() const;
    // The frame's margins, or those GUI::expectedFrame allows for before the window is framed.
    QMargins expectedFrame() const;

signals:
    // The window was exposed for the first time and fitted with its frame.
    void firstExposed();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* m_window;
    bool m_framed = false;
    bool m_fitPending = false;
};

} // namespace Nuvra
