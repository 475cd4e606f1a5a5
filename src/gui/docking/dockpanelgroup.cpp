/*
 * Keeps two lists of layout items for one group: all panels in their order, and those that have a
 * tab, whose positions match the tab bar's indexes. A request to show or hide a panel enters at
 * DockPanel::setVisible, which updates the flag and the action and has the layout add or remove
 * the tab. Tab bar signals come back to the layout, which moves m_current and invalidates itself;
 * the next setGeometry hides the other contents and shows the current one. The group owns the
 * panels and paints the frame, the blink colour and a lone panel's title.
 */
#include "gui/docking/dockpanelgroup.h"

#include "gui/docking/linedock.h"
#include "gui/docking/tabbar.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

namespace Nuvra::GUI {

namespace {
// Unscaled: the program's style scales the fixed sizes of widgets with the interface.
constexpr int CaptionButtonSide = 16;

QSize buttonSize(const QWidget* button)
{
    return button->minimumSize().expandedTo(QSize(1, 1));
}
} // namespace

DockPanel::DockPanel(const QString& title, QWidget* content, const QIcon& icon)
    : m_content(content)
    , m_icon(icon)
    , m_action(new QAction(title))
{
    m_action->setCheckable(true);
    // Bound to triggered, which setChecked() does not emit, so the setChecked() calls in
    // setVisible() don't lead back here. The lambda holds a bare this; the destructor deletes the
    // action, so the connection can't outlive the panel.
    QObject::connect(m_action, &QAction::triggered, [this](bool checked) { setVisible(checked); });
}

DockPanel::~DockPanel()
{
    delete m_action;
}

void DockPanel::setVisible(bool visible)
{
    if (!m_group) {
        m_visible = visible;
        m_action->setChecked(visible);
        return;
    }
    // The flag alone isn't enough to return early: a panel already marked visible whose group has
    // been hidden goes on to showTab(), which shows the group again. isHidden() tests the group's
    // own state, not that of its parents.
    if (visible == m_visible && visible == !m_group->isHidden())
        return;
    m_visible = visible;
    m_action->setChecked(visible);
    DockPanelGroupLayout* layout = m_group->groupLayout();
    if (visible) {
        if (m_content) {
            layout->showTab(this);
            emit m_group->scrollGroup();
        }
    } else {
        m_group->On_BlickColorFinished();
        layout->hideTab(this);
    }
}

QSize DockPanelItem::sizeHint() const
{
    QWidget* w = m_panel->content();
    return w ? w->sizeHint().expandedTo(w->minimumSizeHint()).expandedTo(w->minimumSize()) : QSize(0, 0);
}

// Works per axis: a minimum set on the widget wins over its hint, even a larger one. With
// minimumWidth() 120 and a hint 200 wide the result is 120. A widget without a hint reports -1,
// which becomes 0.
QSize DockPanelItem::minimumSize() const
{
    QWidget* w = m_panel->content();
    if (!w)
        return QSize(0, 0);
    const QSize hint = w->minimumSizeHint();
    return QSize(w->minimumWidth() > 0 ? w->minimumWidth() : qMax(0, hint.width()),
        w->minimumHeight() > 0 ? w->minimumHeight() : qMax(0, hint.height()));
}

QSize DockPanelItem::maximumSize() const
{
    QWidget* w = m_panel->content();
    return w ? w->maximumSize() : QSize(0, 0);
}

Qt::Orientations DockPanelItem::expandingDirections() const
{
    QWidget* w = m_panel->content();
    return w ? w->sizePolicy().expandingDirections() : Qt::Orientations();
}

void DockPanelItem::setGeometry(const QRect& rect)
{
    if (QWidget* w = m_panel->content())
        w->setGeometry(rect);
}

QRect DockPanelItem::geometry() const
{
    QWidget* w = m_panel->content();
    return w ? w->geometry() : QRect();
}

DockPanelGroupLayout::DockPanelGroupLayout(DockPanelGroup* group)
    : QLayout(group)
    , m_tabBar(new TabBar(group))
    , m_toggle(new QToolButton(group))
    , m_menuButton(new QToolButton(group))
    , m_pinButton(new QToolButton(group))
    , m_closeButton(new QToolButton(group))
{
    setContentsMargins(1, 1, 1, 1);
    m_tabBar->setMovable(true);
    m_tabBar->setDrawBase(false);
    m_tabBar->hide();
    m_toggle->setCheckable(true);
    m_toggle->setChecked(true);
    m_toggle->setArrowType(Qt::DownArrow);
    m_pinButton->setCheckable(true);
    m_pinButton->setText(QStringLiteral("\u2022"));
    m_menuButton->setArrowType(Qt::RightArrow);
    m_closeButton->setText(QStringLiteral("\u00d7"));
    for (QToolButton* button : { m_toggle, m_menuButton, m_pinButton, m_closeButton }) {
        button->setAutoRaise(true);
        button->setFixedSize(CaptionButtonSide, CaptionButtonSide);
    }
    // Connected after the buttons got their first states, so that setChecked(true) on the toggle
    // doesn't run buttonMinimizeClick() while the layout is being built.
    connect(m_tabBar, &QTabBar::currentChanged, this, &DockPanelGroupLayout::currentTabChanged);
    connect(m_tabBar, &QTabBar::tabMoved, this, &DockPanelGroupLayout::tabMoved);
    connect(m_tabBar, &QTabBar::tabCloseRequested, this, &DockPanelGroupLayout::onCloseTab);
    connect(m_toggle, &QToolButton::toggled, this, &DockPanelGroupLayout::buttonMinimizeClick);
    connect(m_menuButton, &QToolButton::clicked, this, &DockPanelGroupLayout::buttonMenuClick);
    connect(m_pinButton, &QToolButton::toggled, this, &DockPanelGroupLayout::buttonPinnedClick);
    connect(m_closeButton, &QToolButton::clicked, this, &DockPanelGroupLayout::buttonCloseClick);
    connect(this, &DockPanelGroupLayout::currentChanged, group, &DockPanelGroup::currentChanged);
}

DockPanelGroupLayout::~DockPanelGroupLayout()
{
    qDeleteAll(m_all);
}

DockPanelGroup* DockPanelGroupLayout::group() const
{
    return static_cast<DockPanelGroup*>(parentWidget());
}

QAbstractButton* DockPanelGroupLayout::captionToggle() const
{
    return m_toggle;
}

QWidget* DockPanelGroupLayout::menuButton() const
{
    return m_menuButton;
}

QAbstractButton* DockPanelGroupLayout::closeButton() const
{
    return m_closeButton;
}

QAbstractButton* DockPanelGroupLayout::pinButton() const
{
    return m_pinButton;
}

void DockPanelGroupLayout::addPanel(DockPanel* panel)
{
    m_all.append(new DockPanelItem(panel));
    if (QWidget* content = panel->content()) {
        addChildWidget(content);
        content->hide();
    }
    invalidate();
}

QWidget* DockPanelGroupLayout::currentContent() const
{
    return m_current >= 0 && m_current < m_shown.size() ? m_shown[m_current]->panel()->content() : nullptr;
}

void DockPanelGroupLayout::updateTabBarState()
{
    m_tabBar->setAttribute(Qt::WA_TransparentForMouseEvents, m_shown.size() == 1);
    m_tabBar->setVisible(m_shown.size() >= 2);
}

// Rebuilds m_shown by walking m_all, so tabs follow the order of m_all and not the order of
// showing. With A, B, C in m_all and tabs for A and C, B's tab goes in at 1. A panel that already
// has a tab gets no second one.
void DockPanelGroupLayout::showTab(DockPanel* panel)
{
    if (!panel || !panel->content())
        return;
    QList<DockPanelItem*> shown;
    int tabs = 0;
    for (DockPanelItem* item : m_all) {
        if (m_shown.contains(item)) {
            shown.append(item);
            ++tabs;
        } else if (item->panel() == panel) {
            shown.append(item);
            panel->m_visible = true;
            m_tabBar->insertTab(tabs, panel->icon(), panel->action()->text());
            m_tabBar->setTabUsesCloseButton(tabs, panel->isClosable());
            // Keeps m_current on the same panel when a tab goes in at or before it: with C current
            // at 1, inserting at 1 makes it 2. As unsigned, -1 exceeds the tab index, so it
            // becomes 0 and the first panel is current. currentTabChanged() can't do that, since
            // m_shown is still empty when the tab bar announces its first tab.
            if (static_cast<unsigned>(m_current) >= static_cast<unsigned>(tabs))
                ++m_current;
            ++tabs;
        }
    }
    m_shown = shown;
    updateTabBarState();
    group()->setVisible(!m_shown.isEmpty());
    invalidate();
    if (auto* line = qobject_cast<LineDock*>(group()->parentWidget()))
        line->setVisible(true);
}

// The order matters. The content is hidden while m_current still finds it, and both m_current and
// m_shown are updated before removeTab(), whose currentChanged signal carries an index that no
// longer counts the removed tab. With A, B, C and C current, removing A first turns m_current from
// 2 into 1, where the signal then finds C.
void DockPanelGroupLayout::removeShown(qsizetype f)
{
    if (f == m_current) {
        if (QWidget* content = currentContent())
            content->hide();
        m_current = -1;
    } else if (f < m_current) {
        --m_current;
    }
    m_shown.removeAt(f);
    m_tabBar->removeTab(int(f));
    updateTabBarState();
    if (m_shown.isEmpty())
        group()->hide();
}

void DockPanelGroupLayout::hideTab(DockPanel* panel)
{
    for (qsizetype f = 0; f < m_shown.size(); ++f) {
        if (m_shown[f]->panel() == panel) {
            removeShown(f);
            invalidate();
            return;
        }
    }
}

void DockPanelGroupLayout::currentTabChanged(int index)
{
    if (m_shown.isEmpty() || index < 0 || index >= m_shown.size())
        return;
    QWidget* old = currentContent();
    QWidget* next = m_shown[index]->panel()->content();
    if (!next || next == old)
        return;
    if (old) {
        old->clearFocus();
        old->hide();
    }
    m_current = index;
    {
        // Brings the tab bar in step after a direct call; with its signals blocked it doesn't call
        // this slot again.
        const QSignalBlocker blocker(m_tabBar);
        m_tabBar->setCurrentIndex(index);
    }
    // Choosing a tab opens a collapsed group. m_current must be set by now, because the toggle's
    // signal runs buttonMinimizeClick(), which takes the maximum size from the current panel.
    m_toggle->setChecked(true);
    invalidate();
    emit currentChanged(index);
}

void DockPanelGroupLayout::tabMoved(int from, int to)
{
    if (from < 0 || to < 0 || from >= m_shown.size() || to >= m_shown.size())
        return;
    // The move is made in m_all, which holds the lasting order, and m_shown is derived from it.
    // With m_all A, X, B, C and no tab for X, moving tab 0 to 2 gives X, B, C, A and the tabs B,
    // C, A.
    const qsizetype source = m_all.indexOf(m_shown[from]);
    const qsizetype target = m_all.indexOf(m_shown[to]);
    m_all.move(source, target);
    QList<DockPanelItem*> shown;
    for (DockPanelItem* item : m_all)
        if (m_shown.contains(item))
            shown.append(item);
    m_shown = shown;
    // The panel at the target has given way: after moving tab 0 to 1, the one that was current at
    // 1 stands at 0.
    if (m_current == to)
        m_current = from;
}

void DockPanelGroupLayout::onCloseTab(int index)
{
    // Goes through setVisible() rather than hideTab(), so that the panel's flag and its action's
    // check mark change with the tab.
    if (index >= 0 && index < m_shown.size())
        m_shown[index]->panel()->setVisible(false);
}

void DockPanelGroupLayout::buttonCloseClick()
{
    if (m_current == 0)
        m_shown[0]->panel()->setVisible(false);
}

void DockPanelGroupLayout::buttonMinimizeClick(bool expanded)
{
    m_collapsed = !expanded;
    invalidate();
    // Collapsed, maximumSize() is the caption plus the margins high, so the group can't be
    // stretched past that; expanding raises the limit again.
    if (m_current >= 0)
        group()->setMaximumSize(maximumSize());
}

void DockPanelGroupLayout::buttonMenuClick()
{
    if (m_current < 0)
        return;
    QMenu* menu = m_shown[m_current]->panel()->menu();
    if (!menu)
        return;
    // Polished first, so that the size placed here is the size the menu opens with.
    menu->ensurePolished();
    QRect rect(QPoint(0, 0), menu->sizeHint());
    // Opens below the button, then shifts back by what overhangs. A menu 200 wide at x 1800 ends
    // at 1999; with an available right edge of 1919 it moves to 1720.
    rect.moveTopLeft(group()->mapToGlobal(QPoint(m_menuButton->x(), m_menuButton->y() + m_menuButton->height())));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    if (rect.right() > available.right())
        rect.moveRight(available.right());
    if (rect.bottom() > available.bottom())
        rect.moveBottom(available.bottom());
    menu->setGeometry(rect);
    menu->popup(rect.topLeft());
}

void DockPanelGroupLayout::buttonPinnedClick(bool pinned)
{
    if (m_current < 0)
        return;
    m_shown[m_current]->panel()->m_pinned = pinned;
    invalidate();
}

void DockPanelGroupLayout::addItem(QLayoutItem* item)
{
    // Panels come in through addPanel.
    delete item;
}

QLayoutItem* DockPanelGroupLayout::itemAt(int index) const
{
    return index >= 0 && index < m_all.size() ? m_all[index] : nullptr;
}

QLayoutItem* DockPanelGroupLayout::takeAt(int index)
{
    if (index < 0 || index >= m_all.size())
        return nullptr;
    DockPanelItem* item = m_all[index];
    const qsizetype f = m_shown.indexOf(item);
    if (f >= 0) {
        // The panel leaves with its tab.
        item->panel()->m_visible = false;
        // Set directly and not through setVisible(), which would remove the tab itself and leave f
        // out of date for removeShown().
        item->panel()->action()->setChecked(false);
        removeShown(f);
    }
    m_all.removeAt(index);
    invalidate();
    return item;
}

int DockPanelGroupLayout::count() const
{
    return int(m_all.size());
}

int DockPanelGroupLayout::captionHeight() const
{
    return qMax(m_tabBar->sizeHint().height(), buttonSize(m_toggle).height() + 2);
}

int DockPanelGroupLayout::buttonsWidth() const
{
    int width = 4;
    for (const QToolButton* button : { m_toggle, m_menuButton, m_pinButton, m_closeButton })
        width += buttonSize(button).width();
    return width;
}

// A length the user gave replaces the computed one on its axis. It includes the margins, so they
// come off before being added back: a stored height of 200 with margins of 1 becomes 198, then
// 200. While collapsed the stored height is passed over but kept for expanding.
QSize DockPanelGroupLayout::sizeHint() const
{
    const QMargins m = contentsMargins();
    QSize content;
    if (QWidget* w = currentContent(); w && !m_collapsed)
        content = w->sizeHint().expandedTo(w->minimumSize());
    else
        content = QSize(0, 0);
    QSize size(
        qMax(content.width(), m_tabBar->sizeHint().width() + buttonsWidth()), captionHeight() + content.height());
    if (m_userSize.height() > 0 && !m_collapsed)
        size.setHeight(m_userSize.height() - m.top() - m.bottom());
    if (m_userSize.width() > 0)
        size.setWidth(m_userSize.width() - m.left() - m.right());
    return (size + QSize(m.left() + m.right(), m.top() + m.bottom())).expandedTo(minimumSize());
}

// Collapsed or without content, the caption alone counts. With buttons 16 wide the narrowest width
// is 68 + 24, plus 2 for the margins: 94.
QSize DockPanelGroupLayout::minimumSize() const
{
    const QMargins m = contentsMargins();
    QSize content(0, 0);
    if (currentContent() && !m_collapsed)
        content = m_shown[m_current]->minimumSize();
    return QSize(qMax(content.width(), buttonsWidth() + 24), captionHeight() + content.height())
        + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize DockPanelGroupLayout::maximumSize() const
{
    const QMargins m = contentsMargins();
    if (m_collapsed || !currentContent())
        return QSize(DockSizeLimit, captionHeight() + m.top() + m.bottom());
    const QSize content = m_shown[m_current]->maximumSize();
    const int height = qMin<qint64>(qint64(content.height()) + captionHeight() + m.top() + m.bottom(), DockSizeLimit);
    return QSize(DockSizeLimit, int(height));
}

Qt::Orientations DockPanelGroupLayout::expandingDirections() const
{
    return m_collapsed ? Qt::Orientations() : Qt::Vertical;
}

void DockPanelGroupLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // The user's length stays the group's own after the line has applied it.
    if ((resizeFlags & 4) && (resizeFlags & 2))
        m_userSize.setHeight(rect.height());
    // With resizeFlags at 5 the width is stored, at 6 the height; 4 alone, a geometry without the
    // user's part, stores neither.
    if ((resizeFlags & 4) && (resizeFlags & 1))
        m_userSize.setWidth(rect.width());
    const QRect inner = contentsRect();
    const int caption = captionHeight();
    // QRect::right() is the last pixel inside, hence the + 1. Buttons are placed from the right
    // inwards: with inner spanning 0 to 199 and buttons 16 wide, they land at 184, 168, 152 and
    // 136, which leaves the tab bar 134.
    int right = inner.right() + 1;
    for (QToolButton* button : { m_closeButton, m_pinButton, m_menuButton, m_toggle }) {
        const QSize size = buttonSize(button);
        right -= size.width();
        button->setGeometry(right, inner.top() + (caption - size.height()) / 2, size.width(), size.height());
    }
    m_tabBar->setGeometry(inner.left(), inner.top(), qMax(0, right - inner.left() - 2), caption);
    QWidget* current = currentContent();
    for (DockPanelItem* item : m_all) {
        QWidget* content = item->panel()->content();
        if (content && content != current)
            content->hide();
    }
    if (current) {
        current->setVisible(!m_collapsed);
        current->setGeometry(QRect(QPoint(inner.left(), inner.top() + caption), inner.bottomRight()));
    }
}

DockPanelGroup::DockPanelGroup(QWidget* parent)
    : BaseDock(parent)
    , m_layout(new DockPanelGroupLayout(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // An explicit hide keeps the empty group from appearing together with its parent; showTab()
    // shows it once it has a tab.
    hide();
}

DockPanelGroup::~DockPanelGroup()
{
    // The layout's items point at the panels: the layout goes first.
    delete m_layout;
    m_layout = nullptr;
}

DockPanel* DockPanelGroup::addPanel(DockPanel* panel)
{
    if (!panel)
        return nullptr;
    panel->m_group = this;
    m_panels.emplace_back(panel);
    m_layout->addPanel(panel);
    return panel;
}

QList<DockPanel*> DockPanelGroup::panels() const
{
    QList<DockPanel*> list;
    for (const auto& panel : m_panels)
        list.append(panel.get());
    return list;
}

bool DockPanelGroup::hasPinnedVisiblePanel() const
{
    for (const auto& panel : m_panels)
        if (panel->isPinned() && panel->isVisible())
            return true;
    return false;
}

void DockPanelGroup::addItem(QObject*, PDockOptions)
{
    // A group offers no zone of its own (its dock type is none), so nothing is dropped into it.
}

// Reaches the second colour at half the time and then runs back. An earlier blink is ended first,
// so two never colour the caption at once.
void DockPanelGroup::blinkCaption(const QColor& from, const QColor& to, int durationMs)
{
    On_BlickColorFinished();
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(from);
    animation->setKeyValueAt(0.5, to);
    animation->setEndValue(from);
    animation->setDuration(durationMs);
    connect(animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { On_BlickColorChanged(value.value<QColor>()); });
    connect(animation, &QVariantAnimation::finished, this, &DockPanelGroup::On_BlickColorFinished);
    m_blink = animation;
    animation->start();
}

void DockPanelGroup::On_BlickColorChanged(const QColor& color)
{
    if (!isVisible())
        return;
    m_blinkColor = color;
    if (m_layout)
        update(QRect(QPoint(1, 1), QPoint(width() - 2, m_layout->tabBar()->sizeHint().height() - 2)));
    else
        update();
}

void DockPanelGroup::On_BlickColorFinished()
{
    if (!m_blink)
        return;
    QObject* blink = m_blink;
    // The animation may be the sender of this very call, so it is disconnected and left to
    // deleteLater() instead of being deleted here.
    disconnect(blink, nullptr, this, nullptr);
    blink->deleteLater();
    m_blink = nullptr;
    // A blink that was cut short needs a repaint to clear its colour; one that ran out is back at
    // its start colour.
    if (sender() != blink)
        update();
}

void DockPanelGroup::paintEvent(QPaintEvent*)
{
    if (!m_layout)
        return;
    QPainter painter(this);
    const QRect strip(QPoint(1, 1), QPoint(width() - 2, m_layout->captionHeight()));
    if (m_blink)
        painter.fillRect(strip, m_blinkColor);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // With one tab the tab bar is hidden and the caption names the panel.
    if (m_layout->shownItems().size() == 1) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(strip.adjusted(6, 0, -m_layout->buttonsWidth() - 6, 0), Qt::AlignVCenter | Qt::AlignLeft,
            m_layout->shownItems().first()->panel()->action()->text());
    }
}

} // namespace Nuvra::GUI
