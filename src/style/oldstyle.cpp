/*
 * Paints horizontal sliders from skin images and leaves other controls to the base style.
 * pixelMetric turns image sizes into slider measures, sizeFromContents builds the widget's size
 * from them, and drawComplexControl passes a slider to drawSlider, which fits the images into the
 * rectangles from subControlRect. A missing image is no error: its metric falls back to the base
 * style and its drawing step is skipped. Drawing shares pixmaps through the application-wide
 * QPixmapCache, while measuring decodes the image again on each call.
 */
#include "style/oldstyle.h"

#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtGui/QPixmapCache>
#include <QtWidgets/QStyleOptionSlider>

namespace Nuvra::Style {

namespace {

constexpr const char* KnobImage = "skin/slider_brush.png";
constexpr const char* FilledImage = "skin/slider_blue_brush.png";
constexpr const char* EmptyImage = "skin/slider_grey_brush.png";
constexpr const char* LeftCapImage = "skin/slider_left_brush.png";
constexpr const char* RightCapImage = "skin/slider_right_brush.png";

} // namespace

NuvraOldStyle::NuvraOldStyle()
{
    setObjectName(QStringLiteral("NuvraOldStyle"));
    // A dynamic property, so the folder can be changed on a live object without a subclass. The
    // path must keep its trailing slash, because image names are appended to it directly.
    setProperty("ResourcePath", QString::fromLatin1(ResourceRoot));
}

QString NuvraOldStyle::prefix() const
{
    return property("ResourcePath").toString();
}

bool NuvraOldStyle::getPixmap(const char* name, QPixmap& pixmap) const
{
    const QString key = QString::fromUtf8(name);
    if (QPixmapCache::find(key, &pixmap))
        return true;
    // The second attempt matters when a subclass overrides prefix(): an image absent there is
    // taken from the ResourcePath property. The cache key holds no prefix, so a changed path
    // reaches only images that are not cached yet.
    if (pixmap.load(prefix() + key) || pixmap.load(property("ResourcePath").toString() + key)) {
        QPixmapCache::insert(key, pixmap);
        return true;
    }
    return false;
}

QSize NuvraOldStyle::imageSize(const char* name) const
{
    QImageReader reader(prefix() + QString::fromUtf8(name));
    // Decodes the whole image instead of asking the reader for its size, so a file with a readable
    // header but broken data also counts as missing. The height and width are then -1, the mark
    // that pixelMetric looks for.
    const QImage image = reader.read();
    return image.isNull() ? QSize(-1, -1) : image.size();
}

QStyle::SubControl NuvraOldStyle::hitTestComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, const QPoint& pos, const QWidget* widget) const
{
    return QProxyStyle::hitTestComplexControl(control, option, pos, widget);
}

QRect NuvraOldStyle::subControlRect(
    ComplexControl control, const QStyleOptionComplex* option, SubControl subControl, const QWidget* widget) const
{
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

int NuvraOldStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // Null when option is null or of another type; the tickmark and available-space cases depend
    // on it.
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    int value = 0;
    switch (metric) {
    case PM_SliderThickness:
        value = imageSize(KnobImage).height();
        break;
    case PM_SliderControlThickness:
        value = imageSize(EmptyImage).height();
        break;
    case PM_SliderLength:
        value = imageSize(KnobImage).width();
        break;
    case PM_SliderTickmarkOffset:
        return slider ? QProxyStyle::pixelMetric(metric, option, widget) : 0;
    case PM_SliderSpaceAvailable: {
        if (!slider)
            return 0;
        const int knob = imageSize(KnobImage).width();
        // Must come before the subtraction: without a knob image a 200 pixel slider would give 200
        // - (-1) = 201, which the -1 test at the end would let through. With a knob 11 pixels wide
        // the result is 189.
        if (knob < 0)
            return QProxyStyle::pixelMetric(metric, option, widget);
        value = (slider->orientation == Qt::Horizontal ? option->rect.width() : option->rect.height()) - knob;
        break;
    }
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    return value == -1 ? QProxyStyle::pixelMetric(metric, option, widget) : value;
}

QSize NuvraOldStyle::sizeFromContents(
    ContentsType type, const QStyleOption* option, const QSize& contentsSize, const QWidget* widget) const
{
    if (type != CT_Slider)
        return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!slider)
        return contentsSize;
    int across = pixelMetric(PM_SliderThickness, option, widget);
    const int tickOffset = pixelMetric(PM_SliderTickmarkOffset, option, widget);
    // TicksBothSides has both bits set, so the offset is added twice: a knob 15 high and an offset
    // of 5 give 15 + 5 + 5 = 25 across the slider. The length along it stays as the caller passed
    // it.
    if (slider->tickPosition & QSlider::TicksAbove)
        across += tickOffset;
    if (slider->tickPosition & QSlider::TicksBelow)
        across += tickOffset;
    return slider->orientation == Qt::Horizontal ? QSize(contentsSize.width(), across)
                                                 : QSize(across, contentsSize.height());
}

int NuvraOldStyle::styleHint(
    StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    // Makes a left click on the groove move the handle straight to that point instead of by a page
    // step.
    if (hint == SH_Slider_AbsoluteSetButtons)
        return Qt::LeftButton;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void NuvraOldStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    if (control != CC_Slider) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option))
        drawSlider(slider, painter, widget);
}

void NuvraOldStyle::drawSlider(const QStyleOptionSlider* slider, QPainter* painter, const QWidget* widget) const
{
    const QRect g = subControlRect(CC_Slider, slider, SC_SliderGroove, widget);
    const QRect h = subControlRect(CC_Slider, slider, SC_SliderHandle, widget);
    const bool horizontal = slider->orientation == Qt::Horizontal;
    QPixmap pixmap;
    if ((slider->subControls & SC_SliderGroove) && g.isValid() && horizontal) {
        // The handle's left edge divides the groove. With a groove from 0, 100 wide, and a handle
        // at 40, the filled image is stretched over 40 pixels and the empty one over 99 + 1 - 40 =
        // 60, since QRect::right() is the last pixel inside.
        if (getPixmap(FilledImage, pixmap))
            painter->drawPixmap(
                QRectF(g.left(), g.top(), h.left() - g.left(), g.height()), pixmap, QRectF(pixmap.rect()));
        if (getPixmap(EmptyImage, pixmap))
            painter->drawPixmap(
                QRectF(h.left(), g.top(), g.right() + 1 - h.left(), g.height()), pixmap, QRectF(pixmap.rect()));
        if (getPixmap(LeftCapImage, pixmap))
            painter->drawPixmap(g.left(), g.top(), pixmap);
        if (getPixmap(RightCapImage, pixmap))
            painter->drawPixmap(g.right() - 1, g.top(), pixmap);
    }
    if ((slider->subControls & SC_SliderTickmarks) && slider->tickPosition != QSlider::NoTicks) {
        // The base style gets a copy of the option with the tick marks as its only subcontrol, so
        // that it does not paint its own groove and handle over the images.
        QStyleOptionSlider ticks(*slider);
        ticks.subControls = SC_SliderTickmarks;
        QProxyStyle::drawComplexControl(CC_Slider, &ticks, painter, widget);
    }
    // Drawn last, so the knob covers the seam between the two groove images and any tick mark
    // beneath it.
    if ((slider->subControls & SC_SliderHandle) && h.isValid() && horizontal && getPixmap(KnobImage, pixmap))
        painter->drawPixmap(h.left(), h.top(), pixmap);
}

} // namespace Nuvra::Style
