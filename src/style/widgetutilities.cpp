/*
 * Refreshes layouts after sizes have changed, switches a combo box between editable and not, and
 * makes separator lines that interface scaling leaves alone. The two refresh functions work
 * together: one walks the widget tree from the bottom up and hands each widget's layout to the
 * other, which walks the layout's items. The remaining functions stand alone and expect a valid
 * pointer, while the refresh functions accept null.
 */
#include "style/widgetutilities.h"

#include "style/stylemanager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyleOptionComboBox>

namespace Nuvra::Style {

void ForceUpdateWidget(QWidget* widget)
{
    if (!widget)
        return;
    // Only direct children are asked for, since the recursion reaches the deeper levels; children
    // come first so a parent is laid out from their renewed sizes.
    const QList<QWidget*> children = widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        ForceUpdateWidget(child);
    ForceInvalidateLayout(widget->layout());
}

void ForceInvalidateLayout(QLayout* layout)
{
    if (!layout)
        return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (!item)
            continue;
        if (QLayout* nested = item->layout())
            ForceInvalidateLayout(nested);
        else
            item->invalidate();
    }
    layout->invalidate();
    // activate lays out at once instead of waiting for the posted layout request.
    layout->activate();
}

void setEditable(QComboBox* combo, bool editable, bool)
{
    if (combo->isEditable() == editable)
        return;
    if (editable) {
        auto* edit = new QLineEdit(combo);
        // setLineEdit makes the combo box editable and sets up its connections, so the disconnects
        // have to follow it.
        combo->setLineEdit(edit);
        // The combo box commits typed text on Return and at the end of editing; both connections go.
        QObject::disconnect(edit, &QLineEdit::returnPressed, combo, nullptr);
        QObject::disconnect(edit, &QLineEdit::editingFinished, combo, nullptr);
    } else {
        combo->setAttribute(Qt::WA_InputMethodEnabled, false);
        // Fetched before setEditable(false), after which lineEdit() returns null.
        QLineEdit* edit = combo->lineEdit();
        combo->setEditable(false);
        if (edit) {
            edit->hide();
            edit->deleteLater();
        }
    }
    // The popup (when it exists) picks its scroll-bar policy, margins and delegate for the new
    // state on a style change; the public interface offers no narrower refresh.
    const QList<QFrame*> frames = combo->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly);
    for (QFrame* frame : frames) {
        // The popup's class is private to Qt, so it is recognised by its class name.
        if (qstrcmp(frame->metaObject()->className(), "QComboBoxPrivateContainer") != 0)
            continue;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        const bool popup = combo->style()->styleHint(QStyle::SH_ComboBox_Popup, &option, combo) != 0;
        combo->view()->setVerticalScrollBarPolicy(popup ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        combo->view()->doItemsLayout();
        QEvent change(QEvent::StyleChange);
        QCoreApplication::sendEvent(combo, &change);
        QCoreApplication::sendEvent(frame, &change);
    }
    if (!combo->testAttribute(Qt::WA_Resized))
        combo->adjustSize();
}

void setOnePixelStyle(QFrame* frame)
{
    frame->setFrameStyle(frame->frameShape() | QFrame::Plain);
    if (frame->frameShape() == QFrame::HLine)
        frame->setFixedHeight(1);
    else if (frame->frameShape() == QFrame::VLine)
        frame->setFixedWidth(1);
    StyleManager::SetIgnoreScaling(frame, true, false);
}

} // namespace Nuvra::Style
