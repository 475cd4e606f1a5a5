/*
 * Turns a style name into a style object and makes it the application's style, together with its
 * palette, interface scale and icons. A caller creates the object by name and passes it to
 * applyStyle, which settles the scale from the stored setting or the screen, bounds it, hands it
 * to the style and then resizes the open windows. The shared widgets reach the running style
 * through hooks installed on the way, so they need no knowledge of the style classes. Relative
 * resource names are resolved against the root the running style carries in a property, or against
 * a fixed one.
 */
#include "style/stylemanager.h"

#include "gui/base/stylelink.h"
#include "platform/applicationsettings.h"
#include "style/nuvrastyle.h"
#include "style/oldstyle.h"
#include "style/skin.h"
#include "style/skinstyles.h"
#include "style/stylehost.h"
#include "style/styleicons.h"

#include <QtCore/QSettings>
#include <QtGui/QPixmapCache>
#include <QtWidgets/QApplication>

#include <cmath>

namespace Nuvra::Style {

QStringList StyleManager::styleNames()
{
    QStringList names { QStringLiteral("NuvraStyle"), QStringLiteral("DarkStyle") };
    names += LoadableStyle::styleNames();
    names += ZipStyle::styleNames();
    return names;
}

QStyle* StyleManager::createStyle(const QString& name)
{
    if (name == QLatin1String("NuvraStyle"))
        return new NuvraStyle;
    if (name == QLatin1String("DarkStyle"))
        return new DarkStyle;
    if (name == QLatin1String("NuvraOldStyle"))
        return new NuvraOldStyle;
    if (QStyle* style = LoadableStyle::create(name))
        return style;
    if (QStyle* style = ZipStyle::create(name))
        return style;
    return new NuvraStyle;
}

double StyleManager::storedScale()
{
    const QVariant value = Platform::ApplicationSettings::store().value(QLatin1String(UIScaleSettingKey), 0.0);
    bool ok = false;
    const double scale = value.toDouble(&ok);
    // Text that is no number, NaN, an infinity and a negative number all end here; the 0 returned
    // stands for the native scale, which fittingScale fills in.
    if (!ok || !std::isfinite(scale) || scale < 0) {
        qCritical("The setting %s is no interface scale: \"%s\"; the automatic scale is used", UIScaleSettingKey,
            qUtf8Printable(value.toString()));
        return 0;
    }
    // Zero leaves before the clamp, which would turn it into 0.25. Other values are limited: 0.1
    // becomes 0.25 and 20 becomes 8.
    if (scale == 0)
        return 0;
    return std::clamp(scale, MinInterfaceScale, MaxInterfaceScale);
}

void StyleManager::applyStyle(QStyle* style)
{
    const bool stored = Platform::ApplicationSettings::store().contains(QLatin1String(UIScaleSettingKey));
    applyStyle(style, stored ? storedScale() : NativeScale());
}

namespace {

// The common widgets' view of the style: its scale, its skin colours and its icons. An icon the
// style's resources lack stays null, so the widget keeps its own drawn one.
double linkedStyleScale()
{
    return StyleManager::StyleScale();
}

QColor linkedSkinColor(int id, const QColor& fallback)
{
    if (id < 0 || id >= Skin::ColorIdCount)
        return fallback;
    return Skin::getColor(Skin::ColorId(id), fallback);
}

QIcon linkedIcon(const QString& name)
{
    static constexpr int ProbeSide = 16;
    QIcon icon = iconByPrefix(name);
    if (icon.pixmap(QSize(ProbeSide, ProbeSide)).isNull())
        return QIcon();
    return icon;
}

void linkWidgetsToStyle(bool programStyle)
{
    GUI::StyleLink::Hooks hooks;
    hooks.styleScale = &linkedStyleScale;
    hooks.skinColor = &linkedSkinColor;
    hooks.iconByPrefix = &linkedIcon;
    hooks.fakeDisabled = &StyleManager::SetFakeDisabled;
    GUI::StyleLink::installHooks(hooks);
    GUI::StyleLink::setUsingProgramStyle(programStyle);
}

} // namespace

void StyleManager::applyStyle(QStyle* style, double scale)
{
    // The scale is kept as asked, before the bound, so that refitScale can try it again later.
    s_requestedScale = scale;
    scale = fittingScale(scale);
    QApplication::setDesktopSettingsAware(false);
    auto* nuvra = qobject_cast<NuvraStyle*>(style);
    if (nuvra) {
        // The scale has to be on the style before setStyle, because installing a style polishes
        // the application and its widgets with it.
        nuvra->setInterfaceScale(scale);
        QApplication::setPalette(nuvra->standardPalette());
    } else {
        QApplication::setPalette(style->standardPalette());
    }
    QPixmapCache::clear();
    linkWidgetsToStyle(nuvra != nullptr);
    QApplication::setStyle(style);
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        RescaleWidget(window, scale, true);
    if (StyleHost* host = StyleHost::instance()) {
        host->setStyleScale(scale);
        host->emitStyleChanged();
    }
}

bool StyleManager::isAbsoluteStyleName(const QString& name)
{
    if (name.isEmpty())
        return true;
    const QChar first = name[0];
    if (first == QLatin1Char('\\') || first == QLatin1Char('/') || first == QLatin1Char(':')
        || first == QLatin1Char('$'))
        return true;
    // Covers drive paths such as "C:/a.png"; a single character cannot match.
    return name.size() > 1 && name[1] == QLatin1Char(':');
}

QString StyleManager::realName(const QString& name)
{
    if (isAbsoluteStyleName(name))
        return name;
    // The root and the name are joined without a separator, so ResourcePath has to end in one;
    // with no such property the name comes back unchanged.
    if (AppVars::usingNuvraStyle) {
        const QStyle* style = QApplication::style();
        return (style ? style->property("ResourcePath").toString() : QString()) + name;
    }
    return QStringLiteral(":/style/") + name;
}

} // namespace Nuvra::Style
