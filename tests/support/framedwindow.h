#pragma once

// The screen tests' wait for a window manager's frame: a window shown on a server with a window
// manager is framed, and follows a geometry set on it, a little later and in steps.

#include "support/buildscale.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

namespace Nuvra::Test {

// How long the window manager may take to frame a shown window and follow a geometry (in this
// build), and how long its frame stays put before it counts as settled.
inline constexpr int FrameSettleMs = int(scaledMs(5000));
inline constexpr int FrameQuietMs = 300;

// The window's frame as the window manager last reported it. The widget's own frameGeometry() keeps
// the margins it read first: read before the frame came, and followed by no move of the window
// (the manager framed it where it was put), it stays the bare window for good.
inline QRect framedGeometry(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameGeometry() : window.frameGeometry();
}

// Waits until the window has been framed and its frame has not changed for FrameQuietMs.
inline bool settleFramed(const QWidget& window)
{
    if (!QTest::qWaitFor(
            [&] { return window.isVisible() && framedGeometry(window) != window.geometry(); }, FrameSettleMs))
        return false;
    QRect last = framedGeometry(window);
    QElapsedTimer quiet;
    quiet.start();
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < FrameSettleMs) {
        QTest::qWait(20);
        if (framedGeometry(window) != last) {
            last = framedGeometry(window);
            quiet.restart();
        } else if (quiet.elapsed() >= FrameQuietMs) {
            return true;
        }
    }
    return false;
}

// "x,y wxh".
inline QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace Nuvra::Test
