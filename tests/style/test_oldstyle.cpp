/*
 * Checks how NuvraOldStyle sizes and paints horizontal sliders from its images, and that a click
 * takes the knob to the clicked place. The first two tests build the style as a local object and
 * question it with options filled by sliderOption(). The last one applies it to the whole
 * application to drive a shown slider with the mouse, and then puts NuvraStyle back for the tests
 * that follow.
 */
#include "style/oldstyle.h"
#include "style/stylemanager.h"

#include "styleapplication.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmapCache>
#include <QtTest/QTest>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStyleOptionSlider>

#include <gtest/gtest.h>

namespace test_oldstyle {

using Nuvra::Style::NuvraOldStyle;
using Nuvra::Style::StyleManager;

// Fills the option by hand, because QSlider's initStyleOption() is protected. The caller must set
// the slider's size first, since initFrom() copies its rectangle. With upsideDown false the
// minimum lies at the left end.
QStyleOptionSlider sliderOption(const QSlider& slider)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.tickPosition = slider.tickPosition();
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle | QStyle::SC_SliderTickmarks;
    option.upsideDown = false;
    return option;
}

TEST(OldStyle, SizesSlidersFromItsImages)
{
    Nuvra::Test::styleApplication();
    NuvraOldStyle style;
    EXPECT_EQ(style.objectName(), "NuvraOldStyle");
    EXPECT_EQ(style.prefix(), ":/OldStyle/");
    QSlider slider(Qt::Horizontal);
    slider.resize(120, 20);
    QStyleOptionSlider option = sliderOption(slider);
    // The slider is 20 high, yet the thickness is 8: it follows the images and not the widget.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderThickness, &option), 8);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderControlThickness, &option), 8);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderLength, &option), 3);
    // The knob's free way is the slider's length less the knob: 120 - 3 = 117. Without an option
    // there is no length to work from, and the answer is 0.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderSpaceAvailable, &option), 117);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderSpaceAvailable), 0);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderTickmarkOffset), 0);
    EXPECT_EQ(style.styleHint(QStyle::SH_Slider_AbsoluteSetButtons), int(Qt::LeftButton));
    const int tick = style.pixelMetric(QStyle::PM_SliderTickmarkOffset, &option);
    option.tickPosition = QSlider::TicksBothSides;
    // The tick offset is added once for each side with ticks, and the requested height of 1 is
    // replaced. Only the length of 50 is kept.
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_Slider, &option, QSize(50, 1)), QSize(50, 8 + 2 * tick));
    option.orientation = Qt::Vertical;
    option.tickPosition = QSlider::TicksAbove;
    // For a vertical slider the two directions swap, and ticks on one side add the offset once, to
    // the width.
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_Slider, &option, QSize(1, 50)), QSize(8 + tick, 50));
    // An option that is not a slider option leaves the size as it was given.
    QStyleOption other;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_Slider, &other, QSize(7, 9)), QSize(7, 9));
}

TEST(OldStyle, PaintsTheGrooveSplitAtTheKnob)
{
    Nuvra::Test::styleApplication();
    // Images are cached under names without their root, so an entry left by another style could
    // answer in place of this one's image.
    QPixmapCache::clear();
    NuvraOldStyle style;
    QSlider slider(Qt::Horizontal);
    // setStyle() does not take ownership. The style is declared before the slider and so outlives
    // it.
    slider.setStyle(&style);
    slider.setRange(0, 100);
    // The middle value leaves a stretch of groove on both sides of the knob.
    slider.setValue(50);
    slider.resize(120, 8);
    QStyleOptionSlider option = sliderOption(slider);
    option.rect = QRect(0, 0, 120, 8);
    const QRect groove = style.subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &slider);
    const QRect handle = style.subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    QImage image(120, 8, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    style.drawComplexControl(QStyle::CC_Slider, &option, &painter, &slider);
    painter.end();
    QPixmap blue, grey, knob;
    ASSERT_TRUE(style.getPixmap("skin/slider_blue_brush.png", blue));
    ASSERT_TRUE(style.getPixmap("skin/slider_grey_brush.png", grey));
    ASSERT_TRUE(style.getPixmap("skin/slider_brush.png", knob));
    // The same row is read in the painted groove and in the brush image, so both pixels belong to
    // the same height.
    const int y = groove.top() + 3;
    const int row = 3;
    // Two pixels left of the knob and three right of it keep the samples clear of its edges. The
    // groove is blue before the knob and grey after it.
    EXPECT_EQ(image.pixel(handle.left() - 2, y), blue.toImage().pixel(0, row));
    EXPECT_EQ(image.pixel(handle.right() + 3, y), grey.toImage().pixel(0, row));
    // The knob is drawn unscaled from the handle's top left corner, so an offset of (1, 3) means
    // the same pixel in both images.
    EXPECT_EQ(image.pixel(handle.left() + 1, handle.top() + 3), knob.toImage().pixel(1, 3));

    // A vertical slider and another option class draw nothing of the images.
    for (int c = 0; c < 2; ++c) {
        QImage blank(120, 120, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        QPainter p(&blank);
        QStyleOptionSlider vertical = sliderOption(slider);
        vertical.orientation = Qt::Vertical;
        vertical.rect = QRect(0, 0, 8, 120);
        // Without ticks, whatever appeared in the vertical picture would have to come from the
        // groove or the knob.
        vertical.tickPosition = QSlider::NoTicks;
        QStyleOptionComplex plain;
        style.drawComplexControl(QStyle::CC_Slider, c == 0 ? static_cast<QStyleOptionComplex*>(&vertical) : &plain, &p);
        p.end();
        QImage empty(120, 120, QImage::Format_ARGB32);
        empty.fill(Qt::transparent);
        EXPECT_EQ(blank, empty) << c;
    }
    // Cached under the bare name: a moved root still answers from the cache.
    style.setProperty("ResourcePath", QStringLiteral("/nowhere/"));
    EXPECT_TRUE(style.getPixmap("skin/slider_brush.png", knob));
    slider.setStyle(nullptr);
}

TEST(OldStyle, AClickMovesTheKnobStraightThere)
{
    Nuvra::Test::styleApplication();
    StyleManager::applyStyle(StyleManager::createStyle("NuvraOldStyle"), 1.0);
    QSlider slider(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.resize(203, 20);
    slider.show();
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
    // With a knob of 3 there are 200 free pixels, so x = 150 means a value near 74. A page step,
    // 10 by default, would have moved the knob from 0 to 10 only.
    EXPECT_GT(slider.value(), 60);
    StyleManager::applyStyle(StyleManager::createStyle("NuvraStyle"), 1.0);
}

} // namespace test_oldstyle
