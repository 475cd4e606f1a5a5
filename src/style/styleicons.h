#pragma once

// Style images and icons at the current interface scale. A family of state images named after one
// base name B becomes one QIcon, from the first family that applies:
//   plain:      B.png, B-hover.png, B-clicked.png, B-disabled.png
//   SVG states: B-normal.svg (must exist), B-normal-hovered.svg, ... B-checked-disabled.svg
//   PNG states: the same names ending in .png
// A missing image of a state takes the image of a neighbouring state, as the tables in the .cpp
// say. An icon over a StyleIconEngine follows the current style and scale; a family icon is fixed
// once built. GUI thread only.

#include <QtGui/QIcon>
#include <QtGui/QIconEngine>

class QAbstractButton;
class QWidget;

namespace Nuvra::Style {

// How a widget asks the style to paint it: the property nuvraShapeProperty holds one of the
// shape texts; nuvraIconProperty names a button's style icon.
inline constexpr const char* nuvraShapeProperty = "nuvraShape";
inline constexpr const char* nuvraIconProperty = "nuvraIcon";
inline constexpr const char* nuvraShapeNone = "None";
inline constexpr const char* nuvraShapeTool = "ToolType";
inline constexpr const char* nuvraShapeToolBtn = "ToolButton";
inline constexpr const char* nuvraShapeAbout = "AboutButton";
inline constexpr const char* nuvraShapeLeft = "PushLeft";
inline constexpr const char* nuvraShapeRight = "PushRight";
inline constexpr const char* nuvraShapeTopBar = "TopBar";
inline constexpr const char* nuvraShapeToolBar = "ToolBar";
inline constexpr const char* nuvraShapeScrollMini = "ScrollMini";
inline constexpr const char* nuvraShapeScrollMidi = "ScrollMidi";
inline constexpr const char* nuvraShapeScrollOver = "ScrollOver";
inline constexpr const char* nuvraShapeMiddle = "ScrollMidi";
inline constexpr const char* nuvraShapeBorderOver = "BorderOver";
inline constexpr const char* nuvraShapeBorderNone = "BorderNone";
inline constexpr const char* nuvraIconMenu = "IconMenu";

// Largest icon size a shaped button takes from its icon.
inline constexpr int MaxShapedIconSize = 512;

// A raster image loaded and, unless scale is exactly 1, scaled smoothly to its height times scale.
QPixmap loadScaledPixmap(const QString& path, double scale);
// An SVG document rendered at its default size times scale; null when it does not load.
QPixmap renderSvgPixmap(const QString& path, double scale);
// The icon of the state images of a base name at the current scale (empty when none loads).
QIcon iconFromStateImages(const QString& base);

// The icon for a resource name: fixed for an absolute name, following style and scale otherwise.
QIcon iconByPrefix(const QString& name);
void setStyleIcon(QAbstractButton* button, const char* icon, const char* shape);
void setNuvraShape(QWidget* widget, const char* shape);
// The application icon at a width (times the interface scale when scaled); the smallest picture
// at least that wide, scaled down when not of that width exactly.
QPixmap getAppIconPixmap(int width, bool scaled);

class StyleIconEngine : public QIconEngine
{
public:
    // For a name relative to the current style.
    explicit StyleIconEngine(const QString& name);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;

private:
    StyleIconEngine(const StyleIconEngine&) = default;
    void refresh();
    void build();

    QString m_root;
    QString m_name;
    QIcon m_icon;
    double m_scale = 1.0;
};

} // namespace Nuvra::Style
