#pragma once

// The entry point of the widget styles: lists the style names a user can choose, creates a style
// object from a name, installs it with its palette and interface scale, scales widgets and
// layouts, loads style images, and marks fake-disabled widgets. Static operations only, GUI
// thread only; the current style is the application's, and its name, resource root and scale
// live on the style object.
//
// Scaling never compounds: the first time a scale other than 1 reaches a widget or a layout, its
// designed sizes, margins and spacings are recorded in dynamic properties ending in "Scaled", and
// every later scale is applied to those. Objects marked "IgnoreScale" keep their own values.

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class QApplication;
class QLayout;
class QObject;
class QPixmap;
class QStyle;
class QWidget;

namespace Nuvra::Style {

// Filters a style image may be loaded with; the style passes the default, which changes nothing.
enum eRasterizerFilter : int {
    RasterizerFilterDefault = 0,
};

class StyleManager
{
public:
    StyleManager() = delete;

    // Interface scales the program accepts; a stored setting outside is clamped (0 is automatic).
    static constexpr double MinInterfaceScale = 0.25;
    static constexpr double MaxInterfaceScale = 8.0;
    // Largest widget size Qt knows (QWIDGETSIZE_MAX).
    static constexpr int MaxWidgetSize = 16777215;
    // The scales a user can choose, smallest first.
    static constexpr double OfferedScales[] = { 1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0 };
    // Pixel size of the application font at scale 1.
    static constexpr int BaseFontPixelSize = 12;

    // "NuvraStyle", "DarkStyle", then the folder skins, then the archive skins (duplicates kept).
    static QStringList styleNames();
    // A new style for the name, never null: a built-in name wins over a skin of the same name and
    // a folder skin over an archive; an unknown or unreadable skin gives the light style.
    static QStyle* createStyle(const QString& name);
    // Installs the style (the application takes it over) at the stored "UIScale", or at the
    // native scale when none is stored.
    static void applyStyle(QStyle* style);
    // Installs the style at the scale (0 is the native scale), as far as the bound of setScaleFit
    // lets it.
    static void applyStyle(QStyle* style, double scale);
    // The path of a style resource named relative to the current style; absolute names unchanged.
    static QString realName(const QString& name);
    // Empty, or starting with '\', '/', ':' or '$', or with ':' as second character.
    static bool isAbsoluteStyleName(const QString& name);

    // The current style's interface scale; 1 for a style that is no program style.
    static double StyleScale();
    // The screen's logical resolution / 72, snapped; measured once per process.
    static double NativeScale();
    // The snapping of NativeScale for a resolution in dots per inch: above 1 to halves, else to quarters.
    static double NativeScaleForDpi(double dpi);
    // Changes the running style's scale without replacing it (0 is the native scale), as far as
    // the bound of setScaleFit lets it.
    static void applyScale(double scale);

    // Whether the interface fits its screen at a scale.
    using ScaleFit = std::function<bool(double scale)>;
    // Bounds every scale applied from now on (applyStyle, applyScale, refitScale) by `fits`, for as
    // long as `owner` lives: a scale that fits is applied as asked, one that does not falls to the
    // largest offered scale below it that fits, or to the smaller of it and 1 where none does.
    static void setScaleFit(const QObject* owner, ScaleFit fits);
    // The scale asked for (0: the native one) as far as the bound of setScaleFit lets it.
    static double fittingScale(double scale);
    // The scale last asked for of applyStyle or applyScale, before the bound; 0 is the native one,
    // negative when none has been asked for yet.
    static double requestedScale() { return s_requestedScale; }
    // Applies the scale last asked for again, as far as the bound lets it now, when that differs
    // from the running one.
    static void refitScale();
    // The widget's minimum size before any scale.
    static QSize designMinimumSize(const QWidget* widget);
    static void RescaleWidget(QWidget* widget, double scale, bool recursive);
    // At the current style's scale; nothing when the current style is no program style.
    static void RescaleWidget(QWidget* widget, bool recursive);
    static void RescaleLayout(QLayout* layout, double scale);
    static void SetIgnoreScaling(QObject* object, bool ignore, bool recursive);
    static void RescaleApplicationFont(QApplication* application);
    // The stored "UIScale", clamped to 0 or MinInterfaceScale..MaxInterfaceScale.
    static double storedScale();

    // Loads the image at path at the current scale (an SVG rendered, a raster image scaled to its
    // height times the scale); true when pixmap holds an image.
    static bool LoadPixmap(QPixmap& pixmap, const QString& path, eRasterizerFilter filter);

    // Mode 1 marks the widget fake-disabled (it and its descendants look enabled while disabled),
    // mode -1 removes the mark; other modes do nothing.
    static void SetFakeDisabled(QWidget* widget, int mode);
    // Whether the widget is disabled only through fake-disabled marks; callers pass false.
    static bool GetFakeDisabledState(const QWidget* widget, bool inherited);

private:
    // Installs `scale` as it comes, bounded already.
    static void runScale(double scale);

    // The scale last asked for; negative before the first.
    static inline double s_requestedScale = -1;
};

} // namespace Nuvra::Style
