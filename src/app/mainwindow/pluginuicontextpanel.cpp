// The context panel of the pens: a popup at the pointer with copies of the checked pen's hidden
// option controls. Every change in a copy goes on at once to the hidden control and from there
// into the stroke map, so the pen changes while the panel is open; Escape gives back the values
// of the moment the panel opened, Enter or a click elsewhere keeps the new ones.

#include "app/mainwindow/pluginui.h"

#include "dataview/imagewindow.h"
#include "gui/params/nuvraparam.h"
#include "gui/params/nuvraslider.h"
#include "gui/params/powerparam.h"
#include "gui/popup/contextuievent.h"

#include "ui_pluginui.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

namespace Nuvra {

namespace {

// Drawn where a pen's parameter list holds a null entry. The parent owns the line, so it is
// deleted with the popup.
QFrame* makeSeparator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}

} // namespace

// Limits the wanted corner so that the panel ends before the right and bottom edges of the screen
// area; each axis takes the smaller value. With an area of 1920 x 1080 at the origin, right() is
// 1919 and bottom() 1079, so a panel of 200 x 300 asked for at (1800, 500) goes to (1718, 500).
QPoint PluginUI::contextPanelPosition(const QPoint& wanted, const QSize& size, const QRect& available)
{
    return QPoint(std::min(wanted.x(), available.right() - size.width() - 1),
        std::min(wanted.y(), available.bottom() - size.height() - 1));
}

// Builds the popup for the checked pen, or hands back the one already open, so copies and saved
// values are not made twice. Returns null when no pen is checked or the pen has no parameters;
// ExecContextUI then shows nothing.
QWidget* PluginUI::MakeContextUI() const
{
    ContextPanelState& state = m_contextPanel;
    if (state.popup) {
        if (state.filter)
            state.filter->closing = false;
        return state.popup;
    }
    const StrokeTools::s_toolDef* def = checkedToolDef();
    if (!def || def->params.empty())
        return nullptr;

    auto* popup = new QWidget(ui->mainView, Qt::Popup | Qt::FramelessWindowHint);
    popup->setObjectName(QStringLiteral("toolContextPanel"));
    popup->setMinimumWidth(ContextPanelMinimumWidth);
    popup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(ContextPanelMargin, ContextPanelMargin, ContextPanelMargin, ContextPanelMargin);
    layout->setSpacing(ContextPanelSpacing);
    // Must be set before the loop: addContextControl takes its parent widget and layout from
    // state.popup.
    state.popup = popup;
    // The loop keeps the order of def->params, so entry i of sources, copies and saved belongs to
    // parameter i. ResetContextUI pairs them by that index.
    for (const sToolParamValue& param : def->params)
        addContextControl(param.object);

    auto* self = const_cast<PluginUI*>(this);
    auto* reset = new QPushButton(QCoreApplication::translate("OptionsUIClass", "Default"), popup);
    reset->setObjectName(QStringLiteral("btnContextDefault"));
    layout->addWidget(reset, 0, Qt::AlignRight);
    state.defaultButton = reset;
    state.connections.push_back(connect(reset, &QPushButton::clicked, self, &PluginUI::ResetContextUI));

    // The event filter may still be there from an earlier call; the unique connection below then
    // keeps one accept signal from running AcceptContextUI twice.
    if (!state.filter)
        state.filter = new GUI::ContextUiEvent(ui->mainView);
    state.filter->closing = false;
    popup->installEventFilter(state.filter);
    connect(state.filter, &GUI::ContextUiEvent::accept, self, &PluginUI::AcceptContextUI, Qt::UniqueConnection);
    return popup;
}

// Adds one copy to the popup and links it to its hidden control. Each copy gets its range and
// value before its links are made, so filling it in does not write back to the hidden control.
void PluginUI::addContextControl(QObject* source) const
{
    ContextPanelState& state = m_contextPanel;
    QWidget* popup = state.popup;
    auto* self = const_cast<PluginUI*>(this);
    auto& links = state.connections;
    QObject* copy = nullptr;
    QVariant saved;
    // A null source is a separator. It still takes a place in the three lists, with a null copy
    // and an invalid saved value.
    if (!source) {
        popup->layout()->addWidget(makeSeparator(popup));
    } else if (auto* box = qobject_cast<QCheckBox*>(source)) {
        auto* check = new QCheckBox(box->text(), popup);
        check->setStatusTip(box->statusTip());
        check->setChecked(box->isChecked());
        popup->layout()->addWidget(check);
        links.push_back(connect(check, &QCheckBox::toggled, box, &QCheckBox::setChecked));
        copy = check;
        saved = box->isChecked();
    } else if (auto* combo = qobject_cast<QComboBox*>(source)) {
        auto* row = new QWidget(popup);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(ContextRowSpacing);
        auto* label = new QLabel(combo->windowTitle(), row);
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto* items = new QComboBox(row);
        items->setIconSize(QSize(0, 0));
        items->setStatusTip(combo->statusTip());
        // Items are copied in order and by text alone, so an index means the same entry in both
        // boxes and can be passed on and saved as a plain number.
        for (int i = 0; i < combo->count(); ++i)
            items->addItem(combo->itemText(i));
        items->setCurrentIndex(combo->currentIndex());
        rowLayout->addWidget(label);
        rowLayout->addWidget(items);
        popup->layout()->addWidget(row);
        links.push_back(connect(items, &QComboBox::currentIndexChanged, combo, &QComboBox::setCurrentIndex));
        copy = items;
        saved = combo->currentIndex();
    } else if (auto* power = qobject_cast<PowerParam*>(source)) {
        auto* param = new PowerParam(popup);
        int minimum = 0;
        int maximum = 0;
        int threshold = 0;
        // The range goes in before the value, so that the value is set against the limits of the
        // hidden control and not those of a new one.
        power->getRange(minimum, maximum, threshold);
        param->setRange(minimum, maximum, threshold);
        param->setText(power->getText());
        param->setStatusTip(power->statusTip());
        param->setValue(power->intValue());
        param->spinBox()->setMinimumWidth(power->spinBox()->minimumWidth());
        param->setRepeatTime(ContextRepeatMs);
        popup->layout()->addWidget(param);
        links.push_back(connect(param, &PowerParam::sliderChanged, power, &PowerParam::setValue));
        // Two links for one slider: the first writes the value to the hidden control, the second
        // has the main window take up the change.
        links.push_back(connect(param, &PowerParam::valueChanged, self, &PluginUI::OnToolValueChanged));
        copy = param;
        saved = power->intValue();
    } else if (auto* nuvra = qobject_cast<NuvraParam*>(source)) {
        auto* param = new NuvraParam(popup);
        param->setIntRange(nuvra->sliderBox()->minimum(), nuvra->sliderBox()->maximum());
        param->setText(nuvra->getText());
        param->setStatusTip(nuvra->statusTip());
        param->setIntValue(nuvra->intValue());
        param->spinBox()->setMinimumWidth(nuvra->spinBox()->minimumWidth());
        param->setRepeatTime(ContextRepeatMs);
        popup->layout()->addWidget(param);
        links.push_back(connect(param, &NuvraParam::sliderChanged, nuvra, &NuvraParam::setIntValue));
        links.push_back(connect(param, qOverload<int>(&NuvraParam::valueChanged), self, &PluginUI::OnToolValueChanged));
        copy = param;
        saved = nuvra->intValue();
    }
    // Pushed together for every parameter, whatever branch ran, since the lists are read by a
    // common index.
    state.sources.push_back(source);
    state.copies.push_back(copy);
    state.saved.push_back(saved);
}

// Finds the control's kind by cast and converts the value to suit. A null or a control of another
// kind is left alone. Cancelling calls it on the hidden controls, resetting on the copies.
void PluginUI::setControlValue(QObject* control, const QVariant& value)
{
    if (auto* box = qobject_cast<QCheckBox*>(control))
        box->setChecked(value.toBool());
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setCurrentIndex(value.toInt());
    else if (auto* power = qobject_cast<PowerParam*>(control))
        power->setValue(value.toInt());
    else if (auto* nuvra = qobject_cast<NuvraParam*>(control))
        nuvra->setIntValue(value.toInt());
}

void PluginUI::ExecContextUI()
{
    QWidget* popup = MakeContextUI();
    if (!popup)
        return;
    // Shifted by the offset on both axes, so the panel's corner does not lie exactly at the
    // pointer.
    const QPoint wanted = QCursor::pos() - QPoint(ContextPointerOffset, ContextPointerOffset);
    // The size hint can be narrower than the minimum width set on the popup; the larger of the two
    // is what the position has to allow for.
    const QSize size = popup->sizeHint().expandedTo(popup->minimumSize());
    // No screen is found when the shifted point lies outside all of them; the popup's own screen
    // serves then.
    QScreen* screen = QGuiApplication::screenAt(wanted);
    if (!screen)
        screen = popup->screen();
    popup->move(screen ? contextPanelPosition(wanted, size, screen->availableGeometry()) : wanted);
    popup->show();
    popup->activateWindow();
}

// Ends the panel. Without a popup it returns at once, so a second call after closing changes
// nothing.
void PluginUI::AcceptContextUI(bool accepted)
{
    ContextPanelState& state = m_contextPanel;
    if (!state.popup)
        return;
    if (!accepted) {
        // The saved values go straight to the hidden controls. The links run from copy to source
        // only, so the copies, soon deleted, are not updated.
        for (std::size_t i = 0; i < state.sources.size(); ++i)
            if (state.sources[i])
                setControlValue(state.sources[i], state.saved[i]);
    }
    // Called after all values are back, so that the restored set is taken up as a whole.
    OnToolValueChanged();

    for (const QMetaObject::Connection& link : state.connections)
        disconnect(link);
    state.connections.clear();
    state.sources.clear();
    state.copies.clear();
    state.saved.clear();
    // This may run inside the filter's own accept signal, so the filter is detached and deleted
    // later from the event loop instead of on the spot.
    if (state.filter) {
        state.filter->disconnect(this);
        state.popup->removeEventFilter(state.filter);
        state.filter->setParent(nullptr);
        state.filter->deleteLater();
        state.filter = nullptr;
    }
    state.popup->deleteLater();
    state.popup = nullptr;
}

// Removes the panel at once, without giving back saved values or reporting a change: the hidden
// controls keep what the copies last wrote. The links are cut first, so nothing is passed on while
// the widgets are destroyed.
void PluginUI::dropContextUI()
{
    ContextPanelState& state = m_contextPanel;
    for (const QMetaObject::Connection& link : state.connections)
        disconnect(link);
    state.connections.clear();
    delete state.filter;
    delete state.popup;
}

// Sets the pen's parameters to their defaults while the panel stays open. The saved values are not
// touched, so Escape after this still returns to the values from the opening of the panel.
void PluginUI::ResetContextUI()
{
    const StrokeTools::s_toolDef* checked = checkedToolDef();
    if (!checked)
        return;
    // checkedToolDef gives a read-only record; the one to change is looked up by its id.
    StrokeTools::s_toolDef& def = m_toolDefs.at(int(checked->id));
    ContextPanelState& state = m_contextPanel;
    const std::size_t count = std::min(state.sources.size(), def.params.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!state.sources[i])
            continue;
        def.params[i].value = def.params[i].defaultValue;
        // Only the copy is set here; its link carries the default on to the hidden control.
        if (i < state.copies.size() && state.copies[i])
            setControlValue(state.copies[i], def.params[i].value);
    }
    OnToolValueChanged();
}

} // namespace Nuvra
