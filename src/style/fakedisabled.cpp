// Fake-disabled widgets: a marked panel's widgets look enabled while disabled, through a palette
// whose disabled colours are the active ones and through the style's drawing, which asks
// GetFakeDisabledState.

#include "style/stylemanager.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>

namespace Nuvra::Style {

namespace {

constexpr const char* FakeDisabledProperty = "FakeDisabled";
constexpr const char* FakePaletteProperty = "FakePalette";

// An absent property reads as an invalid QVariant, so setting it to QVariant() removes the mark.
bool carries(const QObject* object, const char* property)
{
    return object->property(property).isValid();
}

QList<QWidget*> childWidgets(QWidget* widget)
{
    return widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// Walks down from the marked panel. A widget that already has a palette of its own ends the walk
// for its whole branch, which keeps its colours.
void applyFakePalette(QWidget* widget, const QPalette& fake, const QPalette& standard)
{
    if (widget->testAttribute(Qt::WA_SetPalette))
        return;
    if (carries(widget, FakeDisabledProperty)) {
        // Unmarked children get no palette here, since Qt hands this one down to them.
        widget->setPalette(fake);
        widget->setProperty(FakePaletteProperty, 1);
    } else if (widget->testAttribute(Qt::WA_ForceDisabled)) {
        // A child disabled by itself must go on looking disabled. Its children inherit the
        // standard palette from it, so the walk stops here.
        widget->setPalette(standard);
        widget->setProperty(FakePaletteProperty, 1);
        return;
    }
    for (QWidget* child : childWidgets(widget))
        applyFakePalette(child, fake, standard);
}

void restoreFakePalette(QWidget* widget)
{
    // Only palettes set by applyFakePalette are dropped; an empty palette makes the widget inherit
    // again.
    if (carries(widget, FakePaletteProperty)) {
        widget->setPalette(QPalette());
        widget->setProperty(FakePaletteProperty, QVariant());
    }
    for (QWidget* child : childWidgets(widget))
        restoreFakePalette(child);
}

} // namespace

void StyleManager::SetFakeDisabled(QWidget* widget, int mode)
{
    if (!widget)
        return;
    if (mode == 1) {
        if (carries(widget, FakeDisabledProperty))
            return;
        // Set before the walk, which gives the fake palette only to widgets carrying the mark.
        widget->setProperty(FakeDisabledProperty, 1);
        const QPalette standard = QApplication::style()->standardPalette();
        QPalette fake = standard;
        for (int role = QPalette::WindowText; role <= QPalette::ToolTipText; ++role) {
            const auto r = QPalette::ColorRole(role);
            fake.setBrush(QPalette::Disabled, r, QBrush(standard.color(QPalette::Active, r), Qt::SolidPattern));
        }
        applyFakePalette(widget, fake, standard);
    } else if (mode == -1) {
        if (!carries(widget, FakeDisabledProperty))
            return;
        widget->setProperty(FakeDisabledProperty, QVariant());
        restoreFakePalette(widget);
    }
}

// Climbs towards the window. A plain label inside a marked panel gives true, but an unmarked
// widget on the way that was disabled explicitly gives false at once, even if a mark was met below
// it.
bool StyleManager::GetFakeDisabledState(const QWidget* widget, bool inherited)
{
    while (widget) {
        const bool marked = carries(widget, FakeDisabledProperty);
        if (!marked && widget->testAttribute(Qt::WA_ForceDisabled))
            return false;
        inherited = inherited || marked;
        if (!widget->parentWidget() || widget->isWindow())
            return inherited;
        widget = widget->parentWidget();
    }
    return false;
}

} // namespace Nuvra::Style
