/*
 * Keeps a combo box of presets, its action button and a shared store in step. The button's meaning
 * is a small state machine: SetMode changes the look and ends a naming, OnActionClicked acts on
 * the current mode, and Activated tells the panel what a chosen entry asks for. Entries are found
 * by the key in their item data, and the code relies on "Default" being the first row and "Custom"
 * the last. Changes made by code run with the combo's signals blocked, while changes of the store
 * come back through OnStoreChanged.
 */
#include "panels/adjustments/presetslist.h"

#include "base/signalblocker.h"
#include "gui/base/stylelink.h"
#include "platform/appvars.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QToolButton>

#include <algorithm>

namespace Nuvra::Document {

namespace {

// Item data of the two fixed entries. The keys are never translated, so lookups work in every
// language while the shown texts change.
const QString DefaultKey = QStringLiteral("Default");
const QString CustomKey = QStringLiteral("Custom");
constexpr int MaxVisiblePresets = 50;

// The list whose change of the store is under way: it does not follow its own notifications.
const PresetsList* g_notifying = nullptr;

QString ftr(const char* text)
{
    return QCoreApplication::translate("DocumentFilters", text);
}

struct ModeLook
{
    const char* tip;
    const char* icon;
    bool enabled;
};

// Indexed by Mode, so the order must follow the enum. The naming entry has no icon here because
// each list brings its own in m_namingIcon.
const ModeLook ModeLooks[] = {
    { "", "DocumentFilters/preset_save", false },
    { QT_TRANSLATE_NOOP("DocumentFilters", "Delete custom preset"), "DocumentFilters/preset_delete", true },
    { QT_TRANSLATE_NOOP("DocumentFilters", "Save custom preset"), "DocumentFilters/preset_save", true },
    { QT_TRANSLATE_NOOP("DocumentFilters", "Cancel save custom preset"), nullptr, true },
};

bool inPopup(const QWidget* panel)
{
    return panel->parentWidget() && panel->parentWidget()->inherits("Nuvra::GUI::PopupDialog");
}

} // namespace

PresetsList::PresetsList(QComboBox* combo, QToolButton* action, QLabel* error, QWidget* panel, Store store,
    int workingSpace, const char* namingIcon)
    : QObject(panel)
    , m_combo(combo)
    , m_action(action)
    , m_error(error)
    , m_panel(panel)
    , m_store(std::move(store))
    , m_space(workingSpace)
    , m_namingIcon(namingIcon)
{
    m_error->hide();
    m_action->setEnabled(false);
    GUI::StyleLink::setStyleIcon(m_action, "DocumentFilters/preset_save", "None");
    connect(m_action, &QToolButton::clicked, this, &PresetsList::OnActionClicked);
    // Return in the name field must not make Qt add an entry by itself; ShowStored inserts the
    // name at its sorted place.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setDuplicatesEnabled(true);
    Fill();
    m_combo->installEventFilter(this);
}

void PresetsList::SetVisibleItems()
{
    m_combo->setMaxVisibleItems(std::min(MaxVisiblePresets, std::max(1, m_combo->count())));
}

// Rebuilds the rows as Default, separator, names, separator, Custom; two names give six rows with
// Custom at 5, an empty store gives three rows with Custom at 2. The former selection is lost, so
// a caller that needs it must remember the key and select it again.
void PresetsList::Fill()
{
    SignalBlocker block(m_combo);
    m_combo->clear();
    m_combo->addItem(ftr("Default"), DefaultKey);
    m_combo->insertSeparator(1);
    const QBrush greyed = m_combo->palette().brush(QPalette::Disabled, QPalette::WindowText);
    const auto names = m_store.names();
    for (const auto& [name, space] : names) {
        m_combo->addItem(name, name);
        // A preset of another colour space is only greyed and can still be chosen; Activated then
        // refuses it.
        if (space != m_space)
            m_combo->setItemData(m_combo->count() - 1, greyed, Qt::ForegroundRole);
    }
    if (!names.empty())
        m_combo->insertSeparator(m_combo->count());
    m_combo->addItem(ftr("Custom"), CustomKey);
    SetVisibleItems();
}

void PresetsList::Retranslate()
{
    if (m_combo->count() == 0)
        return;
    m_combo->setItemText(0, ftr("Default"));
    m_combo->setItemText(m_combo->count() - 1, ftr("Custom"));
}

// Selects the entry of a key and returns its row; a key that is not in the list falls back to
// Custom. Signals are not blocked here, so callers that want a silent change block them first.
int PresetsList::SelectByKey(const QString& key) const
{
    int index;
    if (key.isEmpty() || key == DefaultKey)
        index = 0;
    else if (key == CustomKey)
        index = m_combo->count() - 1;
    else
        index = m_combo->findData(key);
    if (index == m_combo->currentIndex())
        return index;
    if (index < 0)
        index = m_combo->count() - 1;
    m_combo->setCurrentIndex(index);
    return index;
}

QString PresetsList::KeyAt(int index) const
{
    return index >= 0 ? m_combo->itemData(index).toString() : QString();
}

QString PresetsList::CurrentKey() const
{
    return KeyAt(m_combo->currentIndex());
}

// Brings the button in line with the mode. The look is touched only when the mode really changes,
// and any change while the combo is editable ends the naming. selectCustom also moves the
// selection to Custom, without signals.
void PresetsList::SetMode(Mode mode, bool selectCustom)
{
    if (mode != m_mode) {
        if (m_combo->isEditable()) {
            GUI::StyleLink::setEditable(m_combo, false);
            if (inPopup(m_panel))
                QTimer::singleShot(0, m_panel->parentWidget(),
                    [host = m_panel->parentWidget()] { QMetaObject::invokeMethod(host, "SetEnabledKeyboard"); });
        }
        m_mode = mode;
        const ModeLook& look = ModeLooks[mode];
        m_action->setToolTip(*look.tip ? ftr(look.tip) : QString());
        GUI::StyleLink::setStyleIcon(m_action, mode == NamingPreset ? m_namingIcon : look.icon, "None");
        m_action->setEnabled(look.enabled);
        if (selectCustom) {
            SignalBlocker block(m_combo);
            SelectByKey(CustomKey);
        }
    } else if (selectCustom && m_combo->currentIndex() != m_combo->count() - 1) {
        SignalBlocker block(m_combo);
        SelectByKey(CustomKey);
    }
}

void PresetsList::DetectMode()
{
    const int index = m_combo->currentIndex();
    Mode mode = m_mode;
    // Any row between the first and the last counts as a chosen preset; Default and an empty
    // selection (-1) leave nothing to save.
    if (index != m_combo->count() - 1)
        mode = index > 0 ? PresetSelected : NothingToSave;
    else if (m_mode == UnsavedValues)
        mode = m_store.colorSpace(KeyAt(index)) == m_space ? UnsavedValues : PresetSelected;
    SetMode(mode, false);
}

void PresetsList::SelectDefault()
{
    {
        SignalBlocker block(m_combo);
        SelectByKey(DefaultKey);
    }
    SetMode(NothingToSave, false);
}

PresetsList::Choice PresetsList::Activated(int index)
{
    // While a name is being typed, a choice in the list must not replace the values about to be
    // stored.
    if (m_combo->isEditable())
        return Keep;
    if (index == m_combo->count() - 1) {
        // Edited values that are not yet saved stay saveable when the user picks Custom again.
        SetMode(m_mode == UnsavedValues ? UnsavedValues : NothingToSave, false);
        return Keep;
    }
    if (index == 0) {
        SetMode(NothingToSave, false);
        return ApplyDefault;
    }
    const int space = m_store.colorSpace(KeyAt(index));
    // The store no longer knows the key, so there is nothing to apply and the list shows Custom.
    if (space < 0) {
        SetMode(NothingToSave, true);
        return Keep;
    }
    if (space != m_space) {
        // The list is set to Custom before the message box, which blocks here until it is closed.
        SetMode(NothingToSave, true);
        QMessageBox::critical(m_combo, AppVars::applicationName(), ftr("Incompatible Color Space"), QMessageBox::Ok);
        return Keep;
    }
    SetMode(PresetSelected, false);
    return ApplyPreset;
}

void PresetsList::OnActionClicked()
{
    switch (m_mode) {
    case PresetSelected: {
        // Read before the row is removed, since the removal changes the current entry.
        const QString key = CurrentKey();
        {
            SignalBlocker block(m_combo);
            m_combo->removeItem(m_combo->currentIndex());
            SetMode(NothingToSave, true);
        }
        // The row is already gone, so this list skips the store's notification while other lists
        // on the same store can follow it.
        Change([&] { m_store.remove(key); });
        SaveStore();
        break;
    }
    case UnsavedValues: {
        m_mode = NamingPreset;
        m_action->setToolTip(ftr(ModeLooks[NamingPreset].tip));
        GUI::StyleLink::setStyleIcon(m_action, m_namingIcon, "None");
        m_action->setFocus();
        GUI::StyleLink::setEditable(m_combo, true);
        if (inPopup(m_panel))
            QMetaObject::invokeMethod(m_panel->parentWidget(), "SetIgnoreKeyboard");
        if (QLineEdit* edit = m_combo->lineEdit()) {
            // Qt gives an editable combo box a completer, which could turn a typed name into an
            // existing entry.
            edit->setCompleter(nullptr);
            edit->setText(m_store.generateName());
            edit->selectAll();
            connect(edit, &QLineEdit::returnPressed, this, &PresetsList::NameEntered, Qt::UniqueConnection);
            // Key presses go to the line edit while it has the focus, so the filter on the combo
            // alone would miss Escape.
            edit->installEventFilter(this);
        }
        m_combo->setFocus();
        break;
    }
    case NamingPreset:
        // Cancelling goes back to the state before the naming: the values are still unsaved and
        // can be named again.
        SetMode(UnsavedValues, false);
        break;
    case NothingToSave:
        break;
    }
}

QString PresetsList::NameToStore() const
{
    QLineEdit* edit = m_combo->lineEdit();
    if (!edit || m_mode != NamingPreset)
        return QString();
    const QString name = edit->text();
    // These names equal the keys of the fixed entries, and SelectByKey would take such a preset
    // for one of them.
    if (name == DefaultKey || name == CustomKey) {
        QMessageBox::critical(
            edit, AppVars::applicationName(), ftr("Preset name \"%1\" reservied").arg(name), QMessageBox::Ok);
        return QString();
    }
    return name;
}

// Must run before the store gets the name, because the sorted place and the empty-store case are
// worked out from the names it held until now. With rows Default, separator, A, C, separator,
// Custom, a new B goes to row 3, before C, and a new D to row 4, before the separator.
void PresetsList::ShowStored(const QString& name, bool existed)
{
    SignalBlocker block(m_combo);
    if (existed) {
        m_combo->setCurrentIndex(m_combo->findData(name));
        return;
    }
    // Before the first stored name that sorts after it, else just before the separator of "Custom".
    int position = m_combo->count() - 2;
    const auto names = m_store.names();
    const auto after = std::find_if(names.begin(), names.end(), [&](const auto& n) { return n.first > name; });
    if (after != names.end()) {
        const int at = m_combo->findData(after->first);
        if (at >= 0)
            position = at;
    }
    // An empty store has no separator before "Custom" yet.
    if (names.empty()) {
        // Default, separator, Custom becomes four rows, and the name goes in at row 2, between the
        // two separators.
        m_combo->insertSeparator(m_combo->count() - 1);
        position = m_combo->count() - 2;
    }
    m_combo->insertItem(position, name, name);
    m_combo->setCurrentIndex(position);
    SetVisibleItems();
}

// Covers only notifications that arrive while change() runs; one delivered later would be followed
// like a foreign change.
void PresetsList::Change(const std::function<void()>& change)
{
    g_notifying = this;
    change();
    g_notifying = nullptr;
}

void PresetsList::SaveStore()
{
    if (m_store.save()) {
        m_error->hide();
        return;
    }
    m_error->setText(ftr("The presets could not be saved: %1").arg(m_store.lastError()));
    m_error->show();
}

// Follows changes made elsewhere: action 1 takes the name out, action 0 refills the list, and
// other values are ignored. If the removed preset was the chosen one, the list falls to Custom
// with nothing to save.
void PresetsList::OnStoreChanged(const QString& name, int action)
{
    if (g_notifying == this)
        return;
    const int i = m_combo->findData(name);
    const bool selected = i >= 1 && i == m_combo->currentIndex();
    if (action == 1) {
        if (i < 0)
            return;
        SignalBlocker block(m_combo);
        m_combo->removeItem(i);
        if (selected) {
            SelectByKey(CustomKey);
            SetMode(NothingToSave, true);
        }
        return;
    }
    if (action != 0)
        return;
    // Remembered before Fill clears the list, so that the same entry can be chosen again
    // afterwards.
    const QString key = selected ? name : CurrentKey();
    Fill();
    {
        SignalBlocker block(m_combo);
        SelectByKey(key);
    }
    if (selected)
        DetectMode();
}

bool PresetsList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || (watched != m_combo && watched != m_combo->lineEdit()))
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool cancel = (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
        || (key->key() == Qt::Key_Period && key->modifiers() == Qt::ControlModifier);
    const QLineEdit* edit = m_combo->lineEdit();
    const bool focused = m_combo->hasFocus() || (edit && edit->hasFocus());
    if (!cancel || !m_combo->isEditable() || !focused)
        return QObject::eventFilter(watched, event);
    // Deferred because ending the naming takes away the line edit, which may still be delivering
    // this key press. The mode is still NamingPreset then, so the click handler cancels.
    QTimer::singleShot(0, this, &PresetsList::OnActionClicked);
    event->accept();
    return true;
}

} // namespace Nuvra::Document
