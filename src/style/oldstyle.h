#pragma once

// The older light look: the platform's own style with one change, a thin horizontal slider painted
// from five small skin images under ":/OldStyle/skin/". Everything else is forwarded to the
// platform style. It is no program style: no interface scale, no palettes of its own, so the
// style manager's scale is 1 and skin colours fall back while it is in use.

#include <QtWidgets/QProxyStyle>

class QStyleOptionSlider;

namespace Nuvra::Style {

class NuvraOldStyle : public QProxyStyle
{
public:
    static constexpr const char* ResourceRoot = ":/OldStyle/";

    NuvraOldStyle();

    // The image prefix + name, kept in QPixmapCache under the bare name.
    virtual bool getPixmap(const char* name, QPixmap& pixmap) const;
    virtual QString prefix() const;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option, const QPoint& pos,
        const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
        const QWidget* widget = nullptr) const override;
    int pixelMetric(
        PixelMetric metric, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
        const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returnData = nullptr) const override;

private:
    // Size of prefix() + name read afresh; invalid when the image does not load.
    QSize imageSize(const char* name) const;
    void drawSlider(const QStyleOptionSlider* slider, QPainter* painter, const QWidget* widget) const;
};

} // namespace Nuvra::Style
