// Interface scaling: the scale of the running style, and the scaling of widgets' fixed sizes,
// layouts' margins and spacings and the application font from their recorded design values.

#include "style/nuvrastyle.h"
#include "style/stylehost.h"
#include "style/stylemanager.h"

#include <QtCore/QPointer>
#include <QtGui/QPixmapCache>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Nuvra::Style {

namespace {

// Dynamic properties holding an object's design values. A valid property means the value has been
// recorded, and the helpers below then scale from it instead of reading the object's current,
// perhaps already scaled, value.
constexpr const char* IgnoreScaleProperty = "IgnoreScale";
constexpr const char* MinSizeProperty = "MinSizeScaled";
constexpr const char* MaxSizeProperty = "MaxSizeScaled";
constexpr const char* MarginsProperty = "MarginsScaled";
constexpr const char* SpacingProperty = "SpacingScaled";
constexpr const char* VSpacingProperty = "VSpacingScaled";
constexpr const char* HSpacingProperty = "HSpacingScaled";
constexpr const char* MinRowProperty = "MinRowScaled";
constexpr const char* MinColumnProperty = "MinColumnScaled";
constexpr const char* FontSizeProperty = "FontSizeScaled";

double s_nativeScale = -1;

// The bound of setScaleFit, in force while its owner lives.
QPointer<const QObject> s_fitOwner;
StyleManager::ScaleFit s_fit;

// value times scale, truncated toward zero and kept within +-MaxWidgetSize.
int scaled(int value, double scale)
{
    // The product is formed in double, so a large value cannot overflow int, and it is limited
    // before the cast. For example 13 at 1.25 is 16.25 and gives 16.
    const double v = double(value) * scale;
    if (!std::isfinite(v))
        return 0;
    return int(std::clamp(v, -double(StyleManager::MaxWidgetSize), double(StyleManager::MaxWidgetSize)));
}

QSize scaled(const QSize& size, double scale)
{
    return QSize(scaled(size.width(), scale), scaled(size.height(), scale));
}

bool ignoresScale(const QObject* object)
{
    return object->property(IgnoreScaleProperty).toBool();
}

void rescaleMinimum(QWidget* widget, double scale)
{
    // A minimum of 100x30 is recorded at the first scale of 1.5 and becomes 150x45; a later 2
    // gives 200x60 from the record, not 300x90. Scale 1 with a record restores the design size,
    // while scale 1 without one leaves the widget untouched.
    const QVariant recorded = widget->property(MinSizeProperty);
    if (recorded.isValid()) {
        widget->setMinimumSize(scaled(recorded.toSize(), scale));
    } else if (scale != 1 && widget->minimumSize() != QSize(0, 0)) {
        widget->setProperty(MinSizeProperty, widget->minimumSize());
        widget->setMinimumSize(scaled(widget->minimumSize(), scale));
    }
}

void rescaleMaximum(QWidget* widget, double scale)
{
    // A maximum of this size is Qt's default and means no limit, so it is neither recorded nor
    // scaled.
    const QSize unbounded(StyleManager::MaxWidgetSize, StyleManager::MaxWidgetSize);
    const QVariant recorded = widget->property(MaxSizeProperty);
    if (recorded.isValid()) {
        widget->setMaximumSize(scaled(recorded.toSize(), scale));
    } else if (scale != 1 && widget->maximumSize() != unbounded) {
        widget->setProperty(MaxSizeProperty, widget->maximumSize());
        widget->setMaximumSize(scaled(widget->maximumSize(), scale));
    }
}

// A recorded int property, or the current value recorded when the scale is not 1 (and, unless
// recordZero, the value is not 0); -1 in `out` tells nothing to set.
bool scaledSpacing(QObject* object, const char* property, int current, double scale, bool recordZero, int* out)
{
    const QVariant recorded = object->property(property);
    if (recorded.isValid()) {
        *out = scaled(recorded.toInt(), scale);
        return true;
    }
    // Returning false leaves *out untouched, so callers read it only after true. Grids and forms
    // record a spacing of 0 as well; other layouts skip it, since scaling 0 changes nothing.
    if (scale == 1 || (!recordZero && current == 0))
        return false;
    object->setProperty(property, current);
    *out = scaled(current, scale);
    return true;
}

QString joinNumbers(const QList<int>& values)
{
    QStringList parts;
    for (int v : values)
        parts.append(QString::number(v));
    return parts.join(QLatin1Char(','));
}

// Row heights or column widths of a grid from a recorded list, recording them first when needed.
template <class Get, class Set>
void rescaleGridLines(QGridLayout* grid, const char* property, int count, double scale, Get get, Set set)
{
    const QVariant recorded = grid->property(property);
    if (recorded.isValid()) {
        const QStringList parts = recorded.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        // A list recorded for a different number of lines no longer matches the grid, so its
        // current sizes stay as they are.
        if (parts.size() != count)
            return;
        for (int i = 0; i < count; ++i)
            set(i, scaled(parts[i].toInt(), scale));
        return;
    }
    if (scale == 1)
        return;
    // The whole list is recorded before any line changes. Heights 20, 0 and 35 are stored as
    // "20,0,35" and become 30, 0 and 52 at 1.5.
    QList<int> values;
    for (int i = 0; i < count; ++i)
        values.append(get(i));
    grid->setProperty(property, joinNumbers(values));
    for (int i = 0; i < count; ++i)
        set(i, scaled(values[i], scale));
}

void rescaleMargins(QLayout* layout, double scale)
{
    const QVariant recorded = layout->property(MarginsProperty);
    QMargins design;
    if (recorded.isValid()) {
        // The rectangle is a mere carrier of four numbers: x, y, width and height hold the left,
        // top, right and bottom margins.
        const QRect r = recorded.toRect();
        design = QMargins(r.x(), r.y(), r.width(), r.height());
    } else {
        design = layout->contentsMargins();
        if (scale == 1 || design.isNull())
            return;
        layout->setProperty(MarginsProperty, QRect(design.left(), design.top(), design.right(), design.bottom()));
    }
    layout->setContentsMargins(scaled(design.left(), scale), scaled(design.top(), scale), scaled(design.right(), scale),
        scaled(design.bottom(), scale));
}

void rescaleOwnValues(QLayout* layout, double scale)
{
    rescaleMargins(layout, scale);
    int v = 0;
    // Grids and forms have separate vertical and horizontal spacings, which may differ, so each
    // gets its own record; a single spacing would lose the difference.
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        if (scaledSpacing(grid, VSpacingProperty, grid->verticalSpacing(), scale, true, &v))
            grid->setVerticalSpacing(v);
        if (scaledSpacing(grid, HSpacingProperty, grid->horizontalSpacing(), scale, true, &v))
            grid->setHorizontalSpacing(v);
        rescaleGridLines(
            grid, MinRowProperty, grid->rowCount(), scale, [grid](int i) { return grid->rowMinimumHeight(i); },
            [grid](int i, int h) { grid->setRowMinimumHeight(i, h); });
        rescaleGridLines(
            grid, MinColumnProperty, grid->columnCount(), scale, [grid](int i) { return grid->columnMinimumWidth(i); },
            [grid](int i, int w) { grid->setColumnMinimumWidth(i, w); });
    } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        if (scaledSpacing(form, VSpacingProperty, form->verticalSpacing(), scale, true, &v))
            form->setVerticalSpacing(v);
        if (scaledSpacing(form, HSpacingProperty, form->horizontalSpacing(), scale, true, &v))
            form->setHorizontalSpacing(v);
    } else if (scaledSpacing(layout, SpacingProperty, layout->spacing(), scale, false, &v)) {
        layout->setSpacing(v);
    }
}

// Qt sets WA_SetStyle on a widget that was given a style of its own; the application's style must
// not polish or unpolish such a widget.
bool usesApplicationStyle(const QWidget* w)
{
    return !w->testAttribute(Qt::WA_SetStyle);
}

// Widgets not polished yet are left out: Qt polishes them before they are first shown, and by then
// the new scale is in force.
bool isPolishedWidget(const QWidget* w)
{
    return w->windowType() != Qt::Desktop && w->testAttribute(Qt::WA_WState_Polished);
}

} // namespace

double StyleManager::StyleScale()
{
    if (const auto* style = qobject_cast<const NuvraStyle*>(QApplication::style()))
        return style->interfaceScale();
    return 1.0;
}

double StyleManager::NativeScaleForDpi(double dpi)
{
    // Rounds to the nearest step: 96 dpi is 1.33, 2 * 1.33 + 0.5 is 3.17, floored to 3, which
    // gives 1.5. At 54 dpi the ratio 0.75 falls on a quarter and stays 0.75.
    const double x = dpi / 72.0;
    if (!std::isfinite(x))
        return 1.0;
    const double snapped = x > 1 ? std::floor(2 * x + 0.5) * 0.5 : std::floor(4 * x + 0.5) * 0.25;
    return std::clamp(snapped, MinInterfaceScale, MaxInterfaceScale);
}

double StyleManager::NativeScale()
{
    if (s_nativeScale < 0) {
        s_nativeScale = 1.0; // a nested call during the measurement answers 1
        const QScreen* screen = QGuiApplication::primaryScreen();
        s_nativeScale = screen ? NativeScaleForDpi(screen->logicalDotsPerInchX()) : 1.0;
    }
    return s_nativeScale;
}

void StyleManager::applyScale(double scale)
{
    s_requestedScale = scale;
    runScale(fittingScale(scale));
}

void StyleManager::runScale(double scale)
{
    if (auto* style = qobject_cast<NuvraStyle*>(QApplication::style())) {
        QPixmapCache::clear();
        const QWidgetList widgets = QApplication::allWidgets();
        QWidgetList polished;
        for (QWidget* w : widgets)
            if (isPolishedWidget(w))
                polished.append(w);
        for (QWidget* w : std::as_const(polished))
            if (usesApplicationStyle(w))
                style->unpolish(w);
        style->unpolish(qApp);
        // The scale changes between unpolish and polish: the first undoes what was set under the
        // old scale, the second sets up for the new one.
        style->setInterfaceScale(scale);
        style->polish(qApp);
        // The new application font reaches a window that is not shown only through this notice.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            QEvent fontChange(QEvent::ApplicationFontChange);
            QCoreApplication::sendEvent(window, &fontChange);
        }
        for (QWidget* w : std::as_const(polished))
            if (usesApplicationStyle(w))
                style->polish(w);
        // A style sheet keeps the font it was polished under until it is set again.
        for (QWidget* w : widgets)
            if (w->windowType() != Qt::Desktop
                && (!w->styleSheet().isEmpty() || (isPolishedWidget(w) && !usesApplicationStyle(w))))
                w->setStyleSheet(w->styleSheet());
        for (QWidget* w : widgets) {
            if (w->windowType() == Qt::Desktop || !usesApplicationStyle(w))
                continue;
            QEvent change(QEvent::StyleChange);
            QCoreApplication::sendEvent(w, &change);
            w->update();
        }
    }
    // This runs for a foreign style too, so fixed sizes and layouts follow the scale even when
    // there is no style scale to change.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        RescaleWidget(window, scale, true);
    if (StyleHost* host = StyleHost::instance())
        host->setStyleScale(scale);
}

void StyleManager::setScaleFit(const QObject* owner, ScaleFit fits)
{
    // A null owner removes the bound. Once the owner is destroyed the guarded pointer turns null,
    // and fittingScale stops calling the function, which may refer to the owner.
    s_fitOwner = owner;
    s_fit = owner ? std::move(fits) : ScaleFit();
}

double StyleManager::fittingScale(double scale)
{
    if (scale == 0)
        scale = NativeScale();
    if (!s_fitOwner || !s_fit || s_fit(scale))
        return scale;
    // Walks from the largest offered scale down. If 2.5 is asked and 1.6 is the most that fits, 3
    // and 2.5 are passed over as not below it, 2 and 1.75 fail, and 1.5 is returned.
    for (auto step = std::rbegin(OfferedScales); step != std::rend(OfferedScales); ++step)
        if (*step < scale && s_fit(*step))
            return *step;
    // Nothing offered fits: 2 falls to 1, while 0.75, already below every offered scale, stays.
    return std::min(scale, 1.0);
}

void StyleManager::refitScale()
{
    if (s_requestedScale < 0 || !qobject_cast<const NuvraStyle*>(QApplication::style()))
        return;
    // Starts from the scale asked for, so a request of 2 that was cut to 1.5 returns to 2 once
    // that fits. The comparison spares a full polish when nothing changed.
    const double scale = fittingScale(s_requestedScale);
    if (scale != StyleScale())
        runScale(scale);
}

QSize StyleManager::designMinimumSize(const QWidget* widget)
{
    if (!widget)
        return {};
    const QVariant recorded = widget->property(MinSizeProperty);
    return recorded.isValid() ? recorded.toSize() : widget->minimumSize();
}

void StyleManager::RescaleWidget(QWidget* widget, double scale, bool recursive)
{
    if (!widget)
        return;
    // The mark covers this widget's own sizes; its children and layout are still visited and
    // answer for themselves.
    if (!ignoresScale(widget)) {
        // With these constraints the layout sets the widget's minimum or maximum itself; recording
        // such a computed size would fix it as a design value.
        const QLayout::SizeConstraint c
            = widget->layout() ? widget->layout()->sizeConstraint() : QLayout::SetDefaultConstraint;
        if (c != QLayout::SetMinimumSize && c != QLayout::SetMinAndMaxSize)
            rescaleMinimum(widget, scale);
        if (c != QLayout::SetMaximumSize && c != QLayout::SetMinAndMaxSize)
            rescaleMaximum(widget, scale);
    }
    const QObjectList children = widget->children();
    for (QObject* child : children) {
        // The widget's own layout is scaled even when recursive is false; that flag governs child
        // widgets.
        if (child->isWidgetType()) {
            if (recursive)
                RescaleWidget(static_cast<QWidget*>(child), scale, true);
        } else if (auto* layout = qobject_cast<QLayout*>(child)) {
            RescaleLayout(layout, scale);
        }
    }
}

void StyleManager::RescaleWidget(QWidget* widget, bool recursive)
{
    if (const auto* style = qobject_cast<const NuvraStyle*>(QApplication::style()))
        RescaleWidget(widget, style->interfaceScale(), recursive);
}

void StyleManager::RescaleLayout(QLayout* layout, double scale)
{
    if (!layout)
        return;
    if (!ignoresScale(layout))
        rescaleOwnValues(layout, scale);
    // Nested layouts are children of their parent layout, but the widgets placed in them belong to
    // the parent widget and are reached by RescaleWidget.
    const QObjectList children = layout->children();
    for (QObject* child : children)
        if (auto* nested = qobject_cast<QLayout*>(child))
            RescaleLayout(nested, scale);
}

void StyleManager::SetIgnoreScaling(QObject* object, bool ignore, bool recursive)
{
    if (!object)
        return;
    object->setProperty(IgnoreScaleProperty, ignore ? QVariant(true) : QVariant());
    if (!recursive)
        return;
    const QObjectList children = object->children();
    for (QObject* child : children)
        if (child->isWidgetType() || qobject_cast<QLayout*>(child))
            SetIgnoreScaling(child, ignore, true);
}

void StyleManager::RescaleApplicationFont(QApplication* application)
{
    if (!application)
        return;
    const QVariant recorded = application->property(FontSizeProperty);
    // A size already in the property takes precedence over BaseFontPixelSize. The scale comes from
    // the running style, so that style's scale must be set first.
    int base = BaseFontPixelSize;
    if (recorded.isValid())
        base = recorded.toInt();
    else
        application->setProperty(FontSizeProperty, base);
    QFont font = QApplication::font();
    // Qt accepts only pixel sizes above 0, hence the floor of 1; 12 at 1.25 gives 15.
    font.setPixelSize(std::max(1, scaled(base, StyleScale())));
    QApplication::setFont(font);
}

} // namespace Nuvra::Style
