#include "gui/common/screenfit.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace Nuvra::GUI {

namespace {

// The shift that brings [low, high] inside [from, to]: the far edge first, so that the near edge
// wins where the span is longer than the room.
int shiftIntoSpan(int low, int high, int from, int to)
{
    int shift = 0;
    if (high > to)
        shift = to - high;
    if (low + shift < from)
        shift = from - low;
    return shift;
}

QMargins framedMargins(const QWidget* window)
{
    const QWindow* handle = window ? window->windowHandle() : nullptr;
    return handle && window->isVisible() ? handle->frameMargins() : QMargins();
}

const QScreen* screenOf(const QWidget* window)
{
    if (const QScreen* holding = QGuiApplication::screenAt(window->geometry().center()))
        return holding;
    if (const QWidget* parent = window->parentWidget())
        return parent->window()->screen();
    return window->screen();
}

constexpr const char* WatcherName = "nuvra-screen-fit";

// Watches one dialog; a child of it.
class ScreenFitWatcher : public QObject
{
public:
    explicit ScreenFitWatcher(QWidget* dialog)
        : QObject(dialog)
        , m_dialog(dialog)
    {
        setObjectName(QLatin1String(WatcherName));
        dialog->installEventFilter(this);
    }

    // `sizeOnly` leaves the place to the dialog's own show, which centres a dialog that was not
    // moved over its parent (a place set before it would keep it from doing so).
    void fit(bool keepCentre, bool sizeOnly = false)
    {
        QWidget* dialog = m_dialog;
        if (dialog->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            return;
        const QScreen* screen = screenOf(dialog);
        if (!screen)
            return;
        // Never below what its layout needs, which an explicit minimum of the form may undercut.
        const QSize least = dialog->minimumSize().expandedTo(dialog->minimumSizeHint());
        const QRect target
            = fittedToScreen(dialog->geometry(), expectedFrame(dialog), screen->availableGeometry(), least, keepCentre);
        if (sizeOnly)
            dialog->resize(target.size());
        else if (target != dialog->geometry())
            dialog->setGeometry(target);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        QWidget* dialog = m_dialog;
        if (watched == dialog) {
            switch (e->type()) {
            case QEvent::Show:
                // Sent before the window is mapped: the size set now is the one it first shows.
                fit(true, !dialog->testAttribute(Qt::WA_Moved));
                if (QWindow* handle = dialog->windowHandle()) {
                    m_handle = handle;
                    handle->installEventFilter(this);
                }
                break;
            case QEvent::Resize:
                if (dialog->isVisible() && !m_fitPending) {
                    m_fitPending = true;
                    QTimer::singleShot(0, this, [this] {
                        m_fitPending = false;
                        if (m_dialog->isVisible())
                            fit(false);
                    });
                }
                break;
            default:
                break;
            }
        } else if (watched == m_handle && e->type() == QEvent::Expose && m_handle->isExposed()) {
            // The window manager frames a window before it maps it: its margins are known now.
            m_handle->removeEventFilter(this);
            m_handle = nullptr;
            fit(false);
        }
        return QObject::eventFilter(watched, e);
    }

private:
    QWidget* m_dialog;
    QPointer<QWindow> m_handle;
    bool m_fitPending = false;
};

} // namespace

QRect fittedToScreen(
    const QRect& client, const QMargins& frame, const QRect& available, const QSize& minimum, bool keepCentre)
{
    QRect out = client;
    out.setWidth(std::max(minimum.width(), std::min(client.width(), available.width() - frame.left() - frame.right())));
    out.setHeight(
        std::max(minimum.height(), std::min(client.height(), available.height() - frame.top() - frame.bottom())));
    if (keepCentre)
        out.moveCenter(client.center());
    const QRect outer = out.marginsAdded(frame);
    out.translate(shiftIntoSpan(outer.left(), outer.right(), available.left(), available.right()),
        shiftIntoSpan(outer.top(), outer.bottom(), available.top(), available.bottom()));
    return out;
}

QMargins expectedFrame(const QWidget* widget)
{
    const QWidget* window = widget ? widget->window() : nullptr;
    if (!window)
        return {};
    const QMargins own = framedMargins(window);
    if (!own.isNull())
        return own;
    const QWidget* parent = window->parentWidget();
    return parent ? framedMargins(parent->window()) : QMargins();
}

QSize roomOnScreen(const QWidget* widget)
{
    const QWidget* window = widget ? widget->window() : nullptr;
    const QScreen* screen = window ? screenOf(window) : nullptr;
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QMargins frame = expectedFrame(window);
    const QRect available = screen->availableGeometry();
    return { available.width() - frame.left() - frame.right(), available.height() - frame.top() - frame.bottom() };
}

void keepOnScreen(QWidget* dialog)
{
    if (dialog && !dialog->findChild<QObject*>(QLatin1String(WatcherName), Qt::FindDirectChildrenOnly))
        new ScreenFitWatcher(dialog);
}

} // namespace Nuvra::GUI
