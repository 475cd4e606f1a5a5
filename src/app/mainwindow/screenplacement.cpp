#include "app/mainwindow/screenplacement.h"

#include "gui/common/screenfit.h"
#include "style/stylemanager.h"

#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

namespace Nuvra {

ScreenPlacement::ScreenPlacement(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    m_window->installEventFilter(this);
    GUI::whenFramed(
        window, this,
        [this] {
            m_framed = true;
            Style::StyleManager::refitScale();
            fit();
            emit firstExposed();
        },
        false);
    Style::StyleManager::setScaleFit(this, [this](double scale) { return fitsAt(scale); });
    Style::StyleManager::refitScale();
}

QRect ScreenPlacement::fitted(const QRect& client, const QMargins& frame, const QRect& available, const QSize& minimum)
{
    return GUI::fittedToScreen(client, frame, available, minimum, false);
}

QMargins ScreenPlacement::frame() const
{
    return GUI::knownFrame(m_window);
}

QMargins ScreenPlacement::expectedFrame() const
{
    return GUI::expectedFrame(m_window);
}

bool ScreenPlacement::fitsAt(double scale) const
{
    const QScreen* screen = GUI::screenFor(m_window, m_window->geometry());
    if (!screen)
        return true;
    // Truncated, as the style scales it.
    const QSize design = Style::StyleManager::designMinimumSize(m_window);
    const QSize least(int(design.width() * scale), int(design.height() * scale));
    const QSize room = screen->availableGeometry().size().shrunkBy(expectedFrame());
    return least.width() <= room.width() && least.height() <= room.height();
}

void ScreenPlacement::fit()
{
    place(m_window->geometry());
}

void ScreenPlacement::place(const QRect& client)
{
    // The window manager keeps a maximised or full-screen window on its screen itself.
    if (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QScreen* screen = GUI::screenFor(m_window, client);
    if (!screen)
        return;
    const QRect target = fitted(client, frame(), screen->availableGeometry(), m_window->minimumSize());
    // Only a change is set: a position set on a window not yet shown is one the window manager
    // keeps, where it would otherwise choose its own.
    if (target != m_window->geometry())
        m_window->setGeometry(target);
}

bool ScreenPlacement::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_window && e->type() == QEvent::StyleChange && m_framed && !m_fitPending) {
        // Sent before the style rescales the windows: the new minimum is in place a turn later.
        m_fitPending = true;
        QTimer::singleShot(0, this, [this] {
            m_fitPending = false;
            fit();
        });
    }
    return QObject::eventFilter(watched, e);
}

} // namespace Nuvra
