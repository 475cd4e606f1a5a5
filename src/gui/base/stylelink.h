#pragma once

// The services of the program's style that the common widgets call, in one place.
//
// The style library sits above the widgets (it paints them and reads their style options), so
// the widgets cannot call it directly: the style installs its own functions here when it starts.
// Until it does, every service answers as the platform style would: an unscaled interface, the
// fallback colour of every skin colour, the widgets' own drawn icons, and no skinned painting.

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QIcon>

class QAbstractButton;
class QComboBox;
class QObject;
class QWidget;

namespace Nuvra::GUI {

// Skin colours that the widgets ask for (the skin's own numbering).
enum class SkinColor : int {
    ChartGrid = 7,
    RangeGradientSlider1 = 12,
    RangeGradientSlider2 = 13,
    ColorPalette1 = 15,
    ColorPalette2 = 16,
    ColorPaletteDelimiter = 17,
    ColorPaletteInnerFrame = 18,
    ColorPaletteGradient0 = 19,
    ColorPaletteGradient1 = 20,
    ColorPaletteGradient2 = 21,
    ColorButton1 = 26,
    ViewportTitle = 33,
    OverlayEdge = 37,
    OverlayTransparent = 38,
    SepartingLines = 42,
    TabLineHighlight = 43,
    RollupHeaderColor = 53,
};

namespace StyleLink {

// What the program's style provides; a null member keeps the default answer.
struct Hooks
{
    double (*styleScale)() = nullptr;
    QColor (*skinColor)(int id, const QColor& fallback) = nullptr;
    QIcon (*iconByPrefix)(const QString& name) = nullptr;
    void (*fakeDisabled)(QWidget* widget, int mode) = nullptr;
};

void installHooks(const Hooks& hooks);

// True while the program's own skinned style paints the interface.
bool usingProgramStyle();
void setUsingProgramStyle(bool on);

// The interface scale (1 for an unscaled interface) and a length scaled by it, rounded half
// away from zero.
double styleScale();
int scaled(double length);

// The skin's colour for the id, or the fallback when the skin defines none.
QColor skinColor(SkinColor id, const QColor& fallback);

// The icon of a style resource base name ("splitmodes/split_tabs", "Docking/expander" ...).
QIcon iconByPrefix(const QString& name);

// Sets the property "nuvraShape" by which the style paints the widget; a button with an icon
// also gets the icon's natural size (at most MaxShapeIconSide a side) as its icon size.
inline constexpr int MaxShapeIconSide = 512;
void setNuvraShape(QWidget* widget, const char* shape);
// The shape, the property "nuvraIcon" and the icon of that name.
void setStyleIcon(QAbstractButton* button, const char* iconName, const char* shape);

// Marks (mode 1) or unmarks (mode -1) a widget to look enabled while it is disabled; nothing
// without the program's style.
void setFakeDisabled(QWidget* widget, int mode);

// Invalidates and re-activates the layouts of the widget and of all its descendants, so
// that a following size hint is current.
void forceUpdateWidget(QWidget* widget);

// Marks the object (and, when asked, its child widgets and layouts) to be left alone by
// interface scaling (property "IgnoreScale").
void setIgnoreScaling(QObject* object, bool ignore, bool children);

// Switches a combo box to or from editable mode without tying the end of an edit to the
// selection of a matching item.
void setEditable(QComboBox* box, bool editable);

// Connects the application object's languageChanged(QString), when it has one, to the
// receiver's slot (a SLOT() text); false when the application has no such signal.
bool connectLanguageChanged(QObject* receiver, const char* slot);

} // namespace StyleLink
} // namespace Nuvra::GUI
