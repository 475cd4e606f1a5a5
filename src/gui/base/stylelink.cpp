/*
 * Answers the widgets' style requests through the function pointers in g_hooks, with a default
 * wherever a pointer is null. Lengths pass through styleScale, and an icon that the hook does not
 * supply comes from builtinIcon. The other functions act on the widgets directly, by setting
 * dynamic properties, refreshing layouts or changing a combo box.
 */
#include "gui/base/stylelink.h"

#include "gui/base/builtinicons.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaMethod>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <cmath>

namespace Nuvra::GUI::StyleLink {

namespace {
// GUI thread only, like every widget that reads them.
Hooks g_hooks;
// Independent of g_hooks: installing hooks does not switch it on.
bool g_usingProgramStyle = false;

// Goes depth first, so that each layout is computed from children whose own layouts are already
// current. Children without a layout are still searched for deeper ones.
void updateLayoutsOf(QWidget* widget)
{
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        updateLayoutsOf(child);
    if (QLayout* layout = widget->layout()) {
        layout->invalidate();
        layout->activate();
    }
}
} // namespace

void installHooks(const Hooks& hooks)
{
    // Replaces the whole set, so a member left null goes back to its default even if an earlier
    // set had filled it.
    g_hooks = hooks;
}

bool usingProgramStyle()
{
    return g_usingProgramStyle;
}

void setUsingProgramStyle(bool on)
{
    g_usingProgramStyle = on;
}

double styleScale()
{
    const double scale = g_hooks.styleScale ? g_hooks.styleScale() : 1.0;
    // Zero, negative, infinite and NaN scales all count as 1, so callers can multiply by the
    // result unchecked.
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

void setFakeDisabled(QWidget* widget, int mode)
{
    if (g_hooks.fakeDisabled)
        g_hooks.fakeDisabled(widget, mode);
}

int scaled(double length)
{
    // At scale 1.25 a length of 10 gives 12.5 and so 13, and -10 gives -13.
    return int(std::lround(length * styleScale()));
}

QColor skinColor(SkinColor id, const QColor& fallback)
{
    return g_hooks.skinColor ? g_hooks.skinColor(int(id), fallback) : fallback;
}

QIcon iconByPrefix(const QString& name)
{
    if (g_hooks.iconByPrefix) {
        QIcon icon = g_hooks.iconByPrefix(name);
        if (!icon.isNull())
            return icon;
    }
    return builtinIcon(name);
}

void setNuvraShape(QWidget* widget, const char* shape)
{
    if (!widget)
        return;
    widget->setProperty("nuvraShape", QByteArray(shape));
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button || button->icon().isNull())
        return;
    const QList<QSize> sizes = button->icon().availableSizes();
    if (sizes.isEmpty())
        return;
    // Width and height grow separately to the largest found: 16, 24 and 32 give 32 x 32, while a
    // 600 x 600 image is cut to 512 x 512.
    QSize natural = sizes.first();
    for (const QSize& size : sizes)
        natural = natural.expandedTo(size);
    button->setIconSize(natural.boundedTo(QSize(MaxShapeIconSide, MaxShapeIconSide)));
}

// Unlike setNuvraShape, this leaves the button's icon size as it is.
void setStyleIcon(QAbstractButton* button, const char* iconName, const char* shape)
{
    if (!button)
        return;
    button->setProperty("nuvraShape", QByteArray(shape));
    button->setProperty("nuvraIcon", QString::fromLatin1(iconName));
    button->setIcon(iconByPrefix(QString::fromLatin1(iconName)));
}

void forceUpdateWidget(QWidget* widget)
{
    if (widget)
        updateLayoutsOf(widget);
}

void setIgnoreScaling(QObject* object, bool ignore, bool children)
{
    if (!object)
        return;
    // An invalid QVariant removes the dynamic property, so unmarking leaves no false value behind.
    object->setProperty("IgnoreScale", ignore ? QVariant(true) : QVariant());
    if (!children)
        return;
    // findChildren searches recursively, so deeper descendants are marked too.
    for (QWidget* child : object->findChildren<QWidget*>())
        child->setProperty("IgnoreScale", ignore ? QVariant(true) : QVariant());
    for (QLayout* child : object->findChildren<QLayout*>())
        child->setProperty("IgnoreScale", ignore ? QVariant(true) : QVariant());
}

void setEditable(QComboBox* box, bool editable)
{
    // A box already in the wanted mode keeps its present line edit and text.
    if (!box || box->isEditable() == editable)
        return;
    if (editable) {
        auto* edit = new QLineEdit(box);
        // The box takes ownership of the edit. The disconnect must come after this call, which is
        // where the box ties itself to the edit.
        box->setLineEdit(edit);
        // The combo box makes the item whose text was typed current at the end of an edit;
        // its owners decide themselves what a typed text means.
        QObject::disconnect(edit, SIGNAL(editingFinished()), box, SLOT(_q_editingFinished()));
    } else {
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
        box->setEditable(false);
    }
    // A box in a layout keeps the width the layout gives it (resized to its own hint it would
    // shrink until the next relayout); only a free-standing one takes its new size itself.
    const QWidget* parent = box->parentWidget();
    if (box->isWindow() || !parent || !parent->layout())
        box->adjustSize();
    else
        box->updateGeometry();
}

bool connectLanguageChanged(QObject* receiver, const char* slot)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !receiver)
        return false;
    // Looking first avoids the runtime warning that a text-based connect prints for an unknown
    // signal.
    if (app->metaObject()->indexOfSignal("languageChanged(QString)") < 0)
        return false;
    // Also false when the receiver has no such slot.
    return bool(QObject::connect(app, SIGNAL(languageChanged(QString)), receiver, slot));
}

} // namespace Nuvra::GUI::StyleLink
