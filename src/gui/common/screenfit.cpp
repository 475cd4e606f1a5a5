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
#include <optional>
#include <utility>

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

// The frame allowed for until the window manager has framed a window: the borders and title bar
// that the common window managers draw are about this large.
constexpr QMargins FrameAllowance(4, 30, 4, 4);

// The frame of the top-level `window` once it is known. A window manager frames a window before it
// maps it, so it is known from the window's exposure on, none included (no window manager), and
// stays known while the window is shown, also minimised.
std::optional<QMargins> framedMargins(const QWidget* window)
{
    const QWindow* handle = window ? window->windowHandle() : nullptr;
    if (!handle || !window->isVisible())
        return std::nullopt;
    const QMargins margins = handle->frameMargins();
    if (handle->isExposed() || !margins.isNull())
        return margins;
    return std::nullopt;
}

// Watches a window's shows and calls back at the exposure after one.
class FramedWatch : public QObject
{
public:
    FramedWatch(QWidget* window, QObject* owner, std::function<void()> framed, bool everyShow)
        : QObject(owner)
        , m_window(window)
        , m_framed(std::move(framed))
        , m_everyShow(everyShow)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (m_window && watched == m_window && e->type() == QEvent::Show) {
            // Sent before the window is mapped: its exposure is still to come.
            if (QWindow* handle = m_window->windowHandle()) {
                m_handle = handle;
                handle->installEventFilter(this);
            }
        } else if (watched == m_handle && e->type() == QEvent::Expose && m_handle->isExposed()) {
            m_handle->removeEventFilter(this);
            m_handle = nullptr;
            if (!m_everyShow) {
                if (m_window)
                    m_window->removeEventFilter(this);
                deleteLater();
            }
            m_framed();
        }
        return QObject::eventFilter(watched, e);
    }

private:
    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
    std::function<void()> m_framed;
    bool m_everyShow;
};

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
        whenFramed(
            dialog, this, [this] { fit(false); }, true);
    }

    // `sizeOnly` leaves the place to the dialog's own show, which centres a dialog that was not
    // moved over its parent (a place set before it would keep it from doing so).
    void fit(bool keepCentre, bool sizeOnly = false)
    {
        QWidget* dialog = m_dialog;
        if (dialog->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            return;
        const QScreen* screen = screenFor(dialog, dialog->geometry());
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
        }
        return QObject::eventFilter(watched, e);
    }

private:
    QWidget* m_dialog;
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

const QScreen* screenFor(const QWidget* window, const QRect& client)
{
    if (const QScreen* holding = QGuiApplication::screenAt(client.center()))
        return holding;
    if (const QWidget* parent = window->parentWidget())
        return parent->window()->screen();
    return window->screen();
}

QMargins knownFrame(const QWidget* widget)
{
    return framedMargins(widget ? widget->window() : nullptr).value_or(QMargins());
}

QMargins expectedFrame(const QWidget* widget)
{
    const QWidget* window = widget ? widget->window() : nullptr;
    if (!window)
        return {};
    if (const std::optional<QMargins> own = framedMargins(window))
        return *own;
    const QWidget* parent = window->parentWidget();
    return framedMargins(parent ? parent->window() : nullptr).value_or(FrameAllowance);
}

QSize roomOnScreen(const QWidget* widget)
{
    const QWidget* window = widget ? widget->window() : nullptr;
    const QScreen* screen = window ? screenFor(window, window->geometry()) : nullptr;
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QMargins frame = expectedFrame(window);
    const QRect available = screen->availableGeometry();
    return { available.width() - frame.left() - frame.right(), available.height() - frame.top() - frame.bottom() };
}

void whenFramed(QWidget* window, QObject* owner, std::function<void()> framed, bool everyShow)
{
    if (window && owner)
        new FramedWatch(window, owner, std::move(framed), everyShow);
}

void keepOnScreen(QWidget* dialog)
{
    if (dialog && !dialog->findChild<QObject*>(QLatin1String(WatcherName), Qt::FindDirectChildrenOnly))
        new ScreenFitWatcher(dialog);
}

} // namespace Nuvra::GUI
