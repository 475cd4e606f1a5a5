/*
 * Builds a titled panel that collapses to its header by changing its own fixed height. Clicks on
 * the header and on the expander button both end in setExpanded(), which either sets the final
 * height at once or lets the animation write it step by step. The content lives inside m_frame
 * without a layout: eventFilter() fits it to the frame on each frame resize and recomputes the box
 * height when the content itself is resized. A widget added directly to the box after construction
 * becomes the new content through childEvent().
 */
#include "gui/rollup/rollupbox.h"

#include "gui/base/stylelink.h"

#include <QtCore/QEasingCurve>
#include <QtCore/QSignalBlocker>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace Nuvra::GUI {

namespace {
constexpr int HeaderSideMargin = 10;
constexpr int FrameMarginX = 5;
constexpr int FrameMarginY = 3;
} // namespace

RollupHeaderWidget::RollupHeaderWidget(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(HeaderHeight);
    setAutoFillBackground(true);
    UpdatePalette();
}

void RollupHeaderWidget::UpdatePalette()
{
    QPalette palette = this->palette();
    const QColor colour = StyleLink::skinColor(SkinColor::RollupHeaderColor, palette.color(QPalette::Window));
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(colour));
    setPalette(palette);
}

// The header colour comes from the skin, so it is fetched again when the style changes.
bool RollupHeaderWidget::event(QEvent* event)
{
    if (event->type() == QEvent::StyleChange)
        UpdatePalette();
    return QWidget::event(event);
}

// Each animation step fixes the height of the parent box, so surrounding layouts follow the
// movement.
void cAnimationHelper::updateCurrentValue(const QVariant& value)
{
    if (auto* box = qobject_cast<RollupBox*>(parent()))
        box->setFixedHeight(value.toInt());
}

RollupBox::RollupBox(QWidget* parent)
    : QWidget(parent)
{
    m_animation = new cAnimationHelper(this);
    // Starts slowly and ends fast: halfway through the time only 1/32 of the way is done, 10
    // pixels out of 320.
    m_animation->setEasingCurve(QEasingCurve::InQuint);
    m_animation->setDuration(AnimationMs);

    m_title = new QLabel(this);
    QFont font = m_title->font();
    font.setWeight(QFont::Weight(QFont::Bold));
    m_title->setFont(font);

    m_menuButton = new QToolButton(this);
    m_menuButton->setFocusPolicy(Qt::NoFocus);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    StyleLink::setStyleIcon(m_menuButton, "Docking/menu_c", "None");
    m_menuButton->hide();

    m_expander = new QToolButton(this);
    m_expander->setFocusPolicy(Qt::NoFocus);
    m_expander->setCheckable(true);
    m_expander->setChecked(m_expanded);
    StyleLink::setStyleIcon(m_expander, "Docking/expander", "None");
    connect(m_expander, &QToolButton::toggled, this, &RollupBox::OnExpandToggled);

    m_header = new RollupHeaderWidget(this);
    m_header->setObjectName(QStringLiteral("__RollupHeader__"));
    auto* headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(HeaderSideMargin, 0, HeaderSideMargin, 0);
    headerLayout->setSpacing(0);
    headerLayout->addWidget(m_title);
    headerLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Preferred));
    headerLayout->addWidget(m_menuButton);
    headerLayout->addWidget(m_expander);

    m_frame = new QWidget(this);
    m_frame->setFocusPolicy(Qt::NoFocus);
    m_frame->setContentsMargins(FrameMarginX, FrameMarginY, FrameMarginX, FrameMarginY);
    m_frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_frame);
    StyleLink::setIgnoreScaling(this, true, false);

    m_frame->installEventFilter(this);
    m_header->installEventFilter(this);
    // Events of the whole application now pass through eventFilter(), which therefore compares the
    // watched object before acting.
    qApp->installEventFilter(this);
    setFixedHeight(collapsedHeight());
    // From here on, childEvent() treats an added widget as content instead of one of the box's own
    // parts.
    m_inSetup = false;
}

// The children are deleted after this body, and events sent during that would still go through the
// application's filters.
RollupBox::~RollupBox()
{
    qApp->removeEventFilter(this);
}

QString RollupBox::text() const
{
    return m_title->text();
}

void RollupBox::setText(const QString& text)
{
    m_title->setText(text);
}

int RollupBox::collapsedHeight() const
{
    return m_header->minimumHeight();
}

// Counts the content's minimumHeight(), not its size hint, so content without a minimum adds
// nothing. With no margins on the box, content with a minimum of 100 gives the header's height
// plus 3 + 3 + 100.
int RollupBox::fullHeight() const
{
    int height = m_header->minimumHeight();
    if (m_content) {
        // The box's own margins too, which a window may give it: without them the content's foot
        // was cut off by as much.
        const QMargins own = contentsMargins();
        const QMargins margins = m_frame->contentsMargins();
        height += own.top() + own.bottom() + margins.top() + margins.bottom() + m_content->minimumHeight();
    }
    return height;
}

void RollupBox::setCurrentFixedHeight()
{
    setFixedHeight(m_expanded ? fullHeight() : collapsedHeight());
}

// Animates only a real change of state, and not at all when a child named mainNavigator exists:
// that one is hidden before the box shrinks and shown after it has grown.
void RollupBox::setExpanded(bool expanded, bool animate)
{
    const bool wanted = animate && expanded != m_expanded;
    m_expanded = expanded;
    {
        // Keeps the expander's toggled signal from reporting a change made here as if the user had
        // clicked it.
        const QSignalBlocker blocker(m_expander);
        m_expander->setChecked(expanded);
    }
    QWidget* navigator = findChild<QWidget*>(QStringLiteral("mainNavigator"));
    if (navigator && !expanded)
        navigator->hide();
    // A running animation would go on overwriting the height set below.
    m_animation->stop();
    const int start = expanded ? collapsedHeight() : fullHeight();
    const int end = expanded ? fullHeight() : collapsedHeight();
    const bool animated = wanted && !navigator;
    if (animated) {
        m_animation->setStartValue(start);
        m_animation->setEndValue(end);
        m_animation->start();
    } else {
        setFixedHeight(end);
    }
    if (navigator && expanded)
        navigator->show();
    // With animated true the height is still on its way when listeners are called.
    emit expandChanged(expanded, animated);
}

// With deleteOld false the old content is left hidden and without a parent, so the caller has to
// take care of it.
void RollupBox::setContent(QWidget* content, bool deleteOld)
{
    m_inSetup = true;
    if (QWidget* old = m_content) {
        old->removeEventFilter(this);
        old->hide();
        old->setParent(nullptr);
        if (deleteOld)
            old->deleteLater();
    }
    m_content = content;
    if (content) {
        content->setParent(m_frame);
        content->show();
        content->installEventFilter(this);
    }
    if (m_expanded && m_content) {
        const int full = fullHeight();
        // If the height is already right, fixing it again causes no resize, and the frame would
        // never place the new content; it is placed directly instead.
        if (minimumHeight() == full && maximumHeight() == full)
            m_content->setGeometry(m_frame->contentsRect());
        else
            setFixedHeight(full);
    }
    m_inSetup = false;
}

// Creating a widget with the box as its parent is enough to make it the content, and the previous
// content is then deleted. The event can arrive while the child is still being constructed, so
// only its QWidget part may be relied on.
void RollupBox::childEvent(QChildEvent* event)
{
    if (!m_inSetup && event->type() == QEvent::ChildAdded && event->child()->isWidgetType()) {
        setContent(static_cast<QWidget*>(event->child()), true);
        event->accept();
        return;
    }
    QWidget::childEvent(event);
}

bool RollupBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_header && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && m_header->isEnabled()) {
            const bool expand = !m_expanded;
            emit expandClicked(expand);
            setExpanded(expand, m_animateByDefault);
            // The header is watched both directly and through the application, whose filters run
            // first. Consuming the event here keeps the second filter from toggling the box back.
            return true;
        }
    } else if (watched == m_frame && event->type() == QEvent::Resize && m_content) {
        m_content->setGeometry(m_frame->contentsRect());
        return true;
    } else if (m_content && watched == m_content && event->type() == QEvent::Resize) {
        setCurrentFixedHeight();
    }
    return QWidget::eventFilter(watched, event);
}

void RollupBox::OnExpandToggled(bool checked)
{
    // Nothing is left to do when the button merely matches the state already reached.
    if (checked == m_expanded)
        return;
    emit expandClicked(checked);
    setExpanded(checked, m_animateByDefault);
}

bool RollupBox::event(QEvent* event)
{
    if (event->type() == QEvent::StyleChange && m_frame) {
        StyleLink::forceUpdateWidget(m_frame);
        // Margins and minimum heights may have changed with the style, so the height is
        // recomputed, without animation.
        setCurrentFixedHeight();
        if (m_content)
            m_content->update();
    }
    return QWidget::event(event);
}

} // namespace Nuvra::GUI
