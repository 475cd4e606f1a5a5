/*
 * Builds the two menus and three strip buttons, and carries each choice to the window and back.
 * Clicks on the menu buttons and the swap button land in setSplitMode, which finds the sender
 * among the stored pointers and calls the window; the window's signals come back through
 * checkModeFor, which uses setChecked, and as that emits no clicked signal it starts no further
 * change. MakePanel must run before loadSettings or saveSettings, which otherwise return at once.
 * The checked buttons are the record of the current choice, from which saveSettings derives its
 * numbers.
 */
#include "gui/splitview/splitpanel.h"

#include "gui/base/stylelink.h"
#include "gui/splitview/splitviewhost.h"
#include "platform/applicationsettings.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidgetAction>

namespace Nuvra::GUI {

namespace {
// Indexed by ModeButton, as ModeChoices is; the enum and both tables have to be reordered
// together.
const char* const ModeIcons[SplitPanel::ModeCount] = { "splitmodes/split_tabs", "splitmodes/split_vert1",
    "splitmodes/split_vert2", "splitmodes/split_hor1", "splitmodes/split_hor2" };
const char* const ColourIcons[SplitPanel::ColourCount] = { "splitmodes/split_back_white", "splitmodes/split_back_gray",
    "splitmodes/split_back_black", "splitmodes/split_back_custom" };

constexpr const char* ModeKey = "splitModeNum";
constexpr const char* SwappedKey = "splitSwapped";
constexpr const char* ColouredKey = "splitColored";
constexpr const char* CustomColourKey = "splitCustomColor";
constexpr const char* GrayColourKey = "WorkSpace/Viewport/BgrColor";
// The stored numbers are button index plus one: mode 1 is Tabs and 5 Horizontal2, background 1 is
// White and 4 Custom. The defaults are therefore Tabs and Gray.
constexpr int DefaultModeNum = 1;
constexpr int DefaultColouredNum = 2;

void addButton(QLayout* layout, QToolButton* button)
{
    if (auto* box = qobject_cast<QBoxLayout*>(layout))
        box->addWidget(button, 0, Qt::AlignCenter);
    else
        layout->addWidget(button);
}

void setButtonColour(QToolButton* button, const QColor& colour)
{
    QPalette palette = button->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(colour));
    palette.setBrush(QPalette::All, QPalette::Button, QBrush(colour));
    button->setPalette(palette);
    button->setAutoFillBackground(true);
}

// The mode and direction that a mode button applies.
struct ModeChoice
{
    int mode;
    int direction; // -1: the window's current direction
};
constexpr ModeChoice ModeChoices[SplitPanel::ModeCount] = { { SplitTabs, -1 }, { SplitSingle, SplitVertical },
    { SplitDouble, SplitVertical }, { SplitSingle, SplitHorizontal }, { SplitDouble, SplitHorizontal } };

// Inverse of ModeChoices: SplitSingle with direction 1 gives Horizontal1. Any direction other than
// 0 counts as horizontal, and every mode but the two splits, SplitNone included, falls to Tabs.
int modeButtonFor(int mode, int direction)
{
    if (mode == SplitSingle)
        return direction == 0 ? SplitPanel::Vertical1 : SplitPanel::Horizontal1;
    if (mode == SplitDouble)
        return direction == 0 ? SplitPanel::Vertical2 : SplitPanel::Horizontal2;
    return SplitPanel::Tabs;
}

// Opens the group for the lifetime of the object when it is not empty.
class GroupScope
{
public:
    // Keys used on the store while the object lives fall inside the group; the destructor closes
    // it on every way out, early returns included. An empty name opens nothing, so m_open records
    // whether an endGroup is owed.
    GroupScope(ISettings& settings, const QString& group)
        : m_settings(settings)
        , m_open(!group.isEmpty())
    {
        if (m_open)
            m_settings.beginGroup(group);
    }
    ~GroupScope()
    {
        if (m_open)
            m_settings.endGroup();
    }

private:
    ISettings& m_settings;
    bool m_open;
};
} // namespace

SplitPanel::SplitPanel(QObject* parent)
    : QObject(parent)
{
}

QToolButton* SplitPanel::MakeToolButton(QWidget* parent, QLayout* layout, const char* icon, bool checkable)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setCheckable(checkable);
    StyleLink::setStyleIcon(button, icon, "None");
    connect(button, &QToolButton::clicked, this, &SplitPanel::setSplitMode);
    addButton(layout, button);
    return button;
}

QToolButton* SplitPanel::MakeIconButton(QWidget* parent, QLayout* layout)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    StyleLink::setNuvraShape(button, "None");
    addButton(layout, button);
    return button;
}

// A QMenu shows actions, not plain widgets, so the row travels in a QWidgetAction, which takes
// ownership of it. The caller fills the row and adds its buttons to the exclusive group.
QMenu* SplitPanel::makeMenu(QWidget* host, QButtonGroup*& group, QWidget*& row)
{
    auto* menu = new QMenu(host);
    StyleLink::setNuvraShape(menu, "ToolType");
    auto* action = new QWidgetAction(host);
    row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(MenuRowMargin, MenuRowMargin, MenuRowMargin, MenuRowMargin);
    layout->setSpacing(MenuRowMargin);
    action->setDefaultWidget(row);
    menu->addAction(action);
    group = new QButtonGroup(menu);
    group->setExclusive(true);
    return menu;
}

void SplitPanel::MakeMenuItems(QWidget* parent, QButtonGroup*& modeGroup, QButtonGroup*& colourGroup)
{
    ISettings& settings = Platform::ApplicationSettings::store();
    m_gray = QColor::fromRgba(DefaultGray);
    // No GroupScope is open here, so the gray comes from a key outside the panel's own group.
    if (settings.contains(GrayColourKey))
        m_gray.setRgba(settings.value(GrayColourKey).toUInt());

    QWidget* row = nullptr;
    m_modeMenu = makeMenu(parent, modeGroup, row);
    for (int i = 0; i < ModeCount; ++i) {
        m_modes[i] = MakeToolButton(row, row->layout(), ModeIcons[i], true);
        modeGroup->addButton(m_modes[i]);
    }
    if (m_window) {
        m_modes[modeButtonFor(m_window->SplitMode(), m_window->SplitDirection())]->setChecked(true);
        connect(m_window, &SplitViewHost::SplitModeChanged, this, &SplitPanel::splitModeChanged);
        connect(m_window, &SplitViewHost::SplitDirectionChanged, this, &SplitPanel::splitDirectionChanged);
    } else {
        m_modes[Tabs]->setChecked(true);
    }

    m_colourMenu = makeMenu(parent, colourGroup, row);
    for (int i = 0; i < ColourCount; ++i) {
        m_colours[i] = MakeToolButton(row, row->layout(), ColourIcons[i], true);
        colourGroup->addButton(m_colours[i]);
    }
    // Only the button is checked here; the window's background is left alone until a click or
    // loadSettings.
    m_colours[Gray]->setChecked(true);
    setButtonColour(m_colours[Custom], m_custom);
}

void SplitPanel::MakePanel(QWidget* host, SplitViewHost* window, const QString& group)
{
    m_window = window;
    m_group = group;
    QButtonGroup* modeGroup = nullptr;
    QButtonGroup* colourGroup = nullptr;
    // Goes first because the strip buttons below take their icons from the menu buttons it
    // creates.
    MakeMenuItems(host, modeGroup, colourGroup);
    QLayout* layout = host->layout();
    if (!layout)
        layout = new QVBoxLayout(host);
    m_modeButton = MakeIconButton(host, layout);
    m_modeButton->setObjectName(QStringLiteral("SplitModeButton"));
    setModesIconFrom(
        m_modes[checkedIndex(m_modes.data(), ModeCount) < 0 ? Tabs : checkedIndex(m_modes.data(), ModeCount)]);
    m_swapButton = MakeToolButton(host, layout, "splitmodes/split_swap", false);
    m_swapButton->setObjectName(QStringLiteral("SplitSwapButton"));
    m_colourButton = MakeIconButton(host, layout);
    m_colourButton->setObjectName(QStringLiteral("SplitColourButton"));
    setColorIconFrom(m_colours[Gray]);
    for (QToolButton* button : { m_modeButton, m_colourButton }) {
        connect(button, &QToolButton::clicked, this, &SplitPanel::menuExec);
        button->installEventFilter(this);
    }
    Retranslate();
    StyleLink::connectLanguageChanged(this, SLOT(Retranslate()));
}

int SplitPanel::checkedIndex(const QToolButton* const* buttons, int count) const
{
    for (int i = 0; i < count; ++i)
        if (buttons[i] && buttons[i]->isChecked())
            return i;
    return -1;
}

void SplitPanel::Retranslate()
{
    if (!m_modeButton || !m_swapButton || !m_colourButton)
        return;
    m_modeButton->setToolTip(QCoreApplication::translate("SplitPanel", "To set a tab mode or anything split mode"));
    m_swapButton->setToolTip(QCoreApplication::translate("SplitPanel", "To swap views in split mode"));
    m_colourButton->setToolTip(QCoreApplication::translate("SplitPanel", "To set a color of view background"));
}

void SplitPanel::setModesIconFrom(QToolButton* button)
{
    if (m_modeButton && button)
        m_modeButton->setIcon(button->icon());
}

// Copies the palette along with the icon, so the strip button shows the custom colour and loses it
// again when another background is chosen.
void SplitPanel::setColorIconFrom(QToolButton* button)
{
    if (!m_colourButton || !button)
        return;
    m_colourButton->setIcon(button->icon());
    m_colourButton->setPalette(button->palette());
    m_colourButton->setAutoFillBackground(true);
}

// Repaints the menu button from m_custom. The strip button follows only while Custom is checked,
// since it stands for the chosen background.
void SplitPanel::setCustomButtonColor()
{
    if (!m_colours[Custom])
        return;
    setButtonColour(m_colours[Custom], m_custom);
    if (m_colours[Custom]->isChecked())
        setColorIconFrom(m_colours[Custom]);
}

void SplitPanel::runCustomColourDialog()
{
    const QColor chosen
        = QColorDialog::getColor(m_custom, m_window, QCoreApplication::translate("ColorDialog", "Select Color"));
    if (!chosen.isValid()) {
        // Back to the button of the background still shown.
        const QColor shown = m_window ? m_window->BgrColor() : QColor();
        // The click has already checked Custom and the previous button is not remembered, so it is
        // worked out from the window's background. One that matches none of the three, such as the
        // custom colour itself, leaves Custom checked.
        if (shown == QColor(Qt::white))
            m_colours[White]->setChecked(true);
        else if (shown == m_gray)
            m_colours[Gray]->setChecked(true);
        else if (shown == QColor(Qt::black))
            m_colours[Black]->setChecked(true);
        return;
    }
    m_custom = chosen;
    setCustomButtonColor();
    if (m_window && m_colours[Custom]->isChecked())
        m_window->SetBgrColor(m_custom);
    setColorIconFrom(m_colours[Custom]);
    m_colourMenu->hide();
}

void SplitPanel::setSplitMode()
{
    auto* sender = qobject_cast<QToolButton*>(this->sender());
    if (!sender || (sender->isCheckable() && !sender->isChecked()))
        return;
    // Custom opens the dialog on each click, even when already checked, so its colour can be
    // changed again. Handling it here leaves only White, Gray and Black for the last loop, whose
    // colour expression ends in black.
    if (sender == m_colours[Custom]) {
        runCustomColourDialog();
        return;
    }
    for (int i = 0; i < ModeCount; ++i) {
        if (sender != m_modes[i])
            continue;
        if (m_window) {
            // A negative direction, held by Tabs alone, is replaced by the window's own, so going
            // to tabs from a horizontal split keeps 1 and does not reset it.
            const ModeChoice choice = ModeChoices[i];
            m_window->SetSplitMode(choice.mode, choice.direction < 0 ? m_window->SplitDirection() : choice.direction);
        }
        setModesIconFrom(sender);
        // A click inside a QWidgetAction's widget does not close the menu by itself.
        m_modeMenu->hide();
        return;
    }
    if (sender == m_swapButton) {
        if (m_window && m_window->SplitMode() != SplitNone)
            m_window->SetSplitSwapped(!m_window->SplitSwapped());
        return;
    }
    for (int i = 0; i < ColourCount; ++i) {
        if (sender != m_colours[i])
            continue;
        if (m_window)
            m_window->SetBgrColor(i == White ? QColor(Qt::white) : i == Gray ? m_gray : QColor(Qt::black));
        setColorIconFrom(sender);
        m_colourMenu->hide();
        return;
    }
}

// exec runs its own event loop, so the choice is handled by setSplitMode while this call is still
// waiting; hiding the menu there lets it return.
void SplitPanel::menuExec()
{
    auto* button = qobject_cast<QToolButton*>(sender());
    QMenu* menu = button == m_modeButton ? m_modeMenu : button == m_colourButton ? m_colourMenu : nullptr;
    if (!menu)
        return;
    menu->exec(button->mapToGlobal(QPoint(button->width() + 1, 0)));
}

bool SplitPanel::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QToolButton*>(watched);
    // Right button alone: buttons() holds every button that is down, so a press with the left one
    // also held does not match. click() opens the menu through menuExec, and the press is
    // consumed.
    if (button && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->buttons() == Qt::RightButton) {
        button->click();
        return true;
    }
    // On a style change the icon is copied again from the checked menu button. Returning true
    // keeps the event from the strip button itself; with nothing checked it is passed on as usual.
    if (event->type() == QEvent::StyleChange) {
        if (watched == m_modeButton) {
            const int checked = checkedIndex(m_modes.data(), ModeCount);
            if (checked >= 0) {
                setModesIconFrom(m_modes[checked]);
                return true;
            }
        } else if (watched == m_colourButton) {
            const int checked = checkedIndex(m_colours.data(), ColourCount);
            if (checked >= 0) {
                setColorIconFrom(m_colours[checked]);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// An already checked button ends the call, as happens after a click in the menu: the click checked
// it before the window changed.
void SplitPanel::checkModeFor(int mode, int direction)
{
    QToolButton* button = m_modes[modeButtonFor(mode, direction)];
    if (!button || button->isChecked())
        return;
    button->setChecked(true);
    setModesIconFrom(button);
}

void SplitPanel::splitModeChanged(int)
{
    if (m_window)
        checkModeFor(m_window->SplitMode(), m_window->SplitDirection());
}

void SplitPanel::splitDirectionChanged(int direction)
{
    if (m_window)
        checkModeFor(m_window->SplitMode(), direction);
}

// setChecked emits no clicked signal, so choosing Custom here applies the stored colour without
// opening the dialog.
void SplitPanel::applyColourButton(ColourButton which, bool setBackground)
{
    m_colours[which]->setChecked(true);
    if (which == Custom) {
        setCustomButtonColor();
        if (setBackground && m_window && m_colours[Custom]->isChecked())
            m_window->SetBgrColor(m_custom);
        return;
    }
    if (setBackground && m_window)
        m_window->SetBgrColor(which == White ? QColor(Qt::white) : which == Gray ? m_gray : QColor(Qt::black));
    setColorIconFrom(m_colours[which]);
}

void SplitPanel::loadSettings()
{
    if (!m_window || !m_modeButton)
        return;
    ISettings& settings = Platform::ApplicationSettings::store();
    const GroupScope scope(settings, m_group);
    const int modeNum = settings.value(ModeKey, DefaultModeNum).toInt();
    const bool swapped = settings.value(SwappedKey, false).toBool();
    const int colouredNum = settings.value(ColouredKey, DefaultColouredNum).toInt();
    bool ok = false;
    const uint customRgba = settings.value(CustomColourKey, uint(DefaultCustom)).toUInt(&ok);
    // A value that does not convert to a number falls back to DefaultCustom. The colour has to be
    // in place before the switch below, whose case 4 sends it to the window.
    m_custom.setRgba(ok ? customRgba : DefaultCustom);
    setCustomButtonColor();

    // Stored 4 reads ModeChoices[3], a single horizontal split. Number 1 is excluded since its
    // direction of -1 is a marker the window must not receive; it joins -1 and out-of-range
    // numbers in the tabbed branch.
    if (modeNum >= 2 && modeNum <= ModeCount) {
        const ModeChoice choice = ModeChoices[modeNum - 1];
        m_window->SetSplitMode(choice.mode, choice.direction);
    } else {
        m_window->SetSplitMode(SplitTabs, m_window->SplitDirection());
    }
    if (swapped != m_window->SplitSwapped())
        m_window->SetSplitSwapped(!m_window->SplitSwapped());
    // 1, -1 and unknown numbers all reach the default and give white; a missing key has already
    // become 2.
    switch (colouredNum) {
    case 2:
        applyColourButton(Gray, true);
        break;
    case 3:
        applyColourButton(Black, true);
        break;
    case 4:
        applyColourButton(Custom, true);
        break;
    default:
        applyColourButton(White, true);
        break;
    }
}

// Unlike loadSettings, this works without a window; the swap is then saved as false.
void SplitPanel::saveSettings()
{
    if (!m_modeButton)
        return;
    ISettings& settings = Platform::ApplicationSettings::store();
    const GroupScope scope(settings, m_group);
    const int mode = checkedIndex(m_modes.data(), ModeCount);
    const int colour = checkedIndex(m_colours.data(), ColourCount);
    settings.setValue(ModeKey, mode < 0 ? -1 : mode + 1);
    settings.setValue(SwappedKey, m_window ? m_window->SplitSwapped() : false);
    settings.setValue(ColouredKey, colour < 0 ? -1 : colour + 1);
    settings.setValue(CustomColourKey, uint(m_custom.rgba()));
}

void SplitPanel::customColorMenuExec(const QPoint& globalPos)
{
    QMenu menu;
    QAction* run = menu.addAction(QStringLiteral("Run color dialog"));
    QAction* set = menu.addAction(QStringLiteral("Set custom color"));
    QAction* reset = menu.addAction(QStringLiteral("Reset to default"));
    QAction* chosen = menu.exec(globalPos);
    if (!chosen || !m_colours[Custom])
        return;
    if (chosen == run) {
        // Goes through a real click, so the button gets checked and the dialog opens by the same
        // path as from the colour menu.
        m_colours[Custom]->click();
        return;
    }
    if (chosen == set) {
        m_colours[Custom]->setChecked(true);
        setCustomButtonColor();
        if (m_window && m_colours[Custom]->isChecked())
            m_window->SetBgrColor(m_custom);
        m_colourMenu->hide();
        return;
    }
    if (chosen == reset) {
        // The default replaces the custom colour whichever background is active, but the window
        // changes only if Custom is checked.
        m_custom = QColor::fromRgba(DefaultCustom);
        setCustomButtonColor();
        if (m_window && m_colours[Custom]->isChecked())
            m_window->SetBgrColor(m_custom);
    }
}

} // namespace Nuvra::GUI
