#pragma once

// The program's own widget style. Everything it reads comes from one resource root, the style
// object's "ResourcePath" property: the palette files "Standard.palette" and "Extended.palette"
// and the skin images named relative to it. The light look is a plain NuvraStyle over
// ":/Styles/NuvraStyle/", DarkStyle the same class over ":/Styles/DarkStyle/", and skins further
// NuvraStyle objects whose root points into a skin folder or archive.
//
// The style holds the interface scale (written only by the style manager, which empties the
// process-wide pixmap cache at the same time, so images cached under their paths never outlive a
// scale), reads each palette file once per style object, and animates indeterminate progress bars
// with one 40 ms timer that runs only while a watched bar is shown. It draws and lays out the
// controls the program uses itself and leaves the rest (title bars, dials, group-box frames, MDI
// controls) to QCommonStyle; every drawing entry first makes a fake-disabled widget look enabled.
// GUI thread only.

#include "style/extendedpalette.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtWidgets/QCommonStyle>

#include <memory>

class QProgressBar;
class QStyleOptionTab;
class QStyleOptionMenuItem;
class QStyleOptionToolBar;
class QStyleOptionProgressBar;
class QStyleOptionSlider;
class QStyleOptionSpinBox;
class QStyleOptionComboBox;
class QStyleOptionGroupBox;
class QStyleOptionToolButton;

namespace Nuvra::Style {

class StyleOptionStateIcon;

class NuvraStyle : public QCommonStyle
{
    Q_OBJECT

public:
    static constexpr const char* ResourceRoot = ":/Styles/NuvraStyle/";
    // Period of the progress-bar animation (milliseconds per step).
    static constexpr int AnimationPeriodMs = 40;

    NuvraStyle();
    ~NuvraStyle() override;

    // The resource root ("ResourcePath"); every file the style reads is prefix() + a relative name.
    virtual QString prefix() const;
    // A skin image by relative name, rasterised at the interface scale and kept in QPixmapCache
    // under prefix() + name; false when no image could be loaded.
    virtual bool getPixmap(const char* name, QPixmap& pixmap) const;

    QPalette standardPalette() const override;
    const ExtendedPalette& extendedPalette() const;

    double interfaceScale() const { return m_scale; }
    // The style manager's: it empties the pixmap cache with it.
    void setInterfaceScale(double scale) { m_scale = scale; }

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    void polish(QApplication* application) override;
    void unpolish(QApplication* application) override;
    void polish(QPalette& palette) override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;

    // Measures: lengths at interface scale 1 multiplied by interfaceScale() (nuvrastylemetrics.cpp).
    int pixelMetric(
        PixelMetric metric, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returnData = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
        const QWidget* widget = nullptr) const override;
    QRect subElementRect(
        SubElement element, const QStyleOption* option, const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
        const QWidget* widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option, const QPoint& point,
        const QWidget* widget = nullptr) const override;
    // The width of spin-box buttons and of the combo-box arrow box: 18 x scale, made odd.
    int buttonExtent() const;
    int layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2, Qt::Orientation orientation,
        const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;
    // The text rectangle and, for a tab with an icon, the icon rectangle of a tab.
    void tabLayout(const QStyleOptionTab* tab, const QWidget* widget, QRect* textRect, QRect* iconRect) const;
    // value x interfaceScale(), truncated toward zero and kept inside the int range.
    int scaled(double value) const;

    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const override;
    QIcon standardIcon(
        StandardPixmap pixmap, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The grip dots of a tool-bar or splitter handle, one copy of the handle image every image
    // size plus 2 pixels: a row for Qt::Vertical, else a column.
    void drawToolBarHandle(
        QPainter* painter, const QStyleOption* option, const QRect& grip, int orientation, const QWidget* widget) const;
    // Top-left corners of the copies drawToolBarHandle draws.
    static QList<QPoint> toolBarHandlePositions(const QRect& grip, const QSize& image, int orientation);

    // The progress-bar animation's state, for the drawing code.
    int animationStep() const { return m_animationStep; }
    bool isAnimating() const { return m_animationTimer != 0; }
    int animatedBarCount() const { return int(m_animatedBars.size()); }

    // Whether a style was made while QT_STYLE_NO_PIXMAPCACHE was set (never cleared).
    static bool pixmapCacheDisabled();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void forgetBar(const QObject* bar);
    QSize pushButtonSize(const QSize& contentsSize, const QWidget* widget) const;
    QSize toolButtonSize(const QStyleOption* option, const QSize& contentsSize, const QWidget* widget) const;
    QSize menuItemSize(const QStyleOptionMenuItem* item, const QSize& contentsSize, const QWidget* widget) const;
    QRect tabButtonRect(bool left, const QStyleOption* option, const QWidget* widget) const;
    // Frames and panels (nuvrastyleprimitives.cpp); false: not handled here.
    bool drawFramePrimitive(
        PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    bool drawPanelPrimitive(
        PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    bool drawTabWidgetFrame(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawWindowFrame(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawToolPanel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    // Indicators (nuvrastyleindicators.cpp); false: not handled here.
    bool drawIndicatorPrimitive(
        PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawArrow(
        PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawBranch(const QStyleOption* option, QPainter* painter) const;
    void drawMenuCheckMark(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    // Tabs, headers, item panels and frames (nuvrastylecontrols.cpp); false: not handled here.
    bool drawTabControl(
        ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawTriangularTabShape(const QStyleOptionTab* tab, QPainter* painter, const QWidget* widget) const;
    void drawTabLabel(const QStyleOptionTab* tab, QPainter* painter, const QWidget* widget) const;
    bool drawItemControl(
        ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawComboBoxLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawShapedFrame(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawToolBarHandleIndicator(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;

    // Menus and tool bars (nuvrastylemenus.cpp); false: not handled here.
    bool drawMenuControl(
        ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawMenuSeparator(const QStyleOptionMenuItem* item, QPainter* painter, const QWidget* widget) const;
    void drawMenuItem(const QStyleOptionMenuItem* item, QPainter* painter, const QWidget* widget) const;
    void drawMenuCheck(const QStyleOptionMenuItem* item, QPainter* painter, const QWidget* widget) const;
    void drawMenuText(const QStyleOptionMenuItem* item, QPainter* painter, const QWidget* widget, int iconColumn) const;
    // The icon column of a menu item: at least `minimum` wide, narrower in a tool-shaped menu.
    int menuIconColumn(const QStyleOptionMenuItem* item, const QWidget* widget, int minimum) const;
    void drawMenuBarItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawToolBar(const QStyleOptionToolBar* bar, QPainter* painter, const QWidget* widget) const;
    // Progress bars, scroll-bar pieces, size grip, splitter (nuvrastylebars.cpp); false: not handled.
    bool drawBarControl(
        ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawProgressContents(const QStyleOptionProgressBar* bar, QPainter* painter) const;
    void drawProgressLabel(const QStyleOptionProgressBar* bar, QPainter* painter) const;
    void drawScrollBarButton(
        bool subLine, const QStyleOptionSlider* bar, QPainter* painter, const QWidget* widget) const;
    void drawScrollBarSlider(const QStyleOptionSlider* bar, QPainter* painter, const QWidget* widget) const;
    void drawSplitter(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    // Complex-control geometry (nuvrastylegeometry.cpp).
    QRect spinBoxRect(const QStyleOptionSpinBox* box, SubControl subControl, const QWidget* widget) const;
    QRect scrollBarRect(const QStyleOptionSlider* bar, SubControl subControl, const QWidget* widget) const;
    QRect sliderRect(
        const QStyleOptionSlider* slider, SubControl subControl, const QWidget* widget, const QRect& base) const;
    QRect groupBoxRect(
        const QStyleOptionGroupBox* box, SubControl subControl, const QWidget* widget, const QRect& base) const;
    // Complex controls (nuvrastylecomplex.cpp); false: QCommonStyle's.
    bool drawOwnComplexControl(
        ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
    void drawStateIcon(const StyleOptionStateIcon* option, QPainter* painter) const;
    void drawBoxFrame(const QStyleOptionComplex* option, QPainter* painter) const;
    void drawSpinBox(const QStyleOptionSpinBox* box, QPainter* painter, const QWidget* widget) const;
    void drawComboBox(const QStyleOptionComboBox* box, QPainter* painter, const QWidget* widget) const;
    void drawScrollBar(const QStyleOptionSlider* bar, QPainter* painter, const QWidget* widget) const;
    void drawSlider(const QStyleOptionSlider* slider, QPainter* painter, const QWidget* widget) const;
    void drawSliderTicks(
        const QStyleOptionSlider* slider, QPainter* painter, const QWidget* widget, const QRect& groove) const;
    void drawToolButton(const QStyleOptionToolButton* tb, QPainter* painter, const QWidget* widget) const;
    void drawTextGlow(
        const QStyleOptionToolButton* tb, QPainter* painter, const QRect& textRect, int alignment, int radius) const;
    void drawToolButtonMenuIndicator(
        const QStyleOptionToolButton* tb, QPainter* painter, const QWidget* widget, bool plainShape) const;
    void drawCommonToolButton(const QStyleOptionToolButton* tb, QPainter* painter, const QWidget* widget) const;

    // The grip images drawToolBarHandle has decoded, by resolved path (a few skins at most).
    static constexpr int MaxHandleImages = 16;
    mutable QHash<QString, QImage> m_handleImages;
    mutable std::unique_ptr<QPalette> m_standardPalette;
    mutable std::unique_ptr<ExtendedPalette> m_extendedPalette;
    double m_scale = 1.0;
    // Watched bars as plain objects: a bar may be compared here while it is being destroyed.
    QList<QPointer<QObject>> m_animatedBars;
    int m_animationTimer = 0;
    QElapsedTimer m_animationClock;
    int m_animationStep = 0;
};

// The dark look: the program style over its own palettes and images.
class DarkStyle : public NuvraStyle
{
    Q_OBJECT

public:
    static constexpr const char* ResourceRoot = ":/Styles/DarkStyle/";
    DarkStyle();
};

// a's colour with its red, green and blue mixed with b's: (a * percent + b * (100 - percent)) / 100.
QColor blendColors(const QColor& a, const QColor& b, int percent);

} // namespace Nuvra::Style
