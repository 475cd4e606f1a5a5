/*
 * Drives the header's slider, label and two step buttons, which all show one value, and checks
 * that they stay in agreement. Child widgets are found by object name, so the tests act as a user
 * would and read back through GetValue(). Listeners are told from the event loop, so tests of the
 * signal process events before they count.
 */
#include "filedialogs/headerwidget.h"

#include "support/guiapplication.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace test_headerwidget {

using Nuvra::Document::FileFormat::HeaderWidget;

namespace {

// Returns null when no child has this object name; the tests use the result without checking.
QSlider* sliderOf(HeaderWidget& header)
{
    return header.findChild<QSlider*>(QStringLiteral("slider"));
}

QString labelOf(HeaderWidget& header)
{
    return header.findChild<QLabel*>(QStringLiteral("label"))->text();
}

TEST(HeaderWidget, RangesAndValuesAreClamped)
{
    Nuvra::Test::ensureGuiApplication();
    // In the inverted case 300..200 is ignored and the initial range 96..256 stays, so 150 is
    // kept. In the second case the limits are cut to 0..1000 first, and then 1500 is cut to 1000.
    const struct
    {
        const char* name;
        int minimum, maximum, value;
        int expectedMinimum, expectedMaximum, expectedValue;
    } cases[] = {
        { "inverted range changes nothing", 300, 200, 150, 96, 256, 150 },
        { "range cut to 0..1000", -5, 2000, 1500, 0, 1000, 1000 },
        { "below the range", 96, 256, 40, 96, 256, 96 },
        { "above the range", 96, 256, 300, 96, 256, 256 },
        { "inside the range", 96, 256, 200, 96, 256, 200 },
    };
    for (const auto& c : cases) {
        HeaderWidget header;
        header.SetValue(150);
        header.SetRange(c.minimum, c.maximum);
        header.SetValue(c.value);
        EXPECT_EQ(sliderOf(header)->minimum(), c.expectedMinimum) << c.name;
        EXPECT_EQ(sliderOf(header)->maximum(), c.expectedMaximum) << c.name;
        EXPECT_EQ(header.GetValue(), c.expectedValue) << c.name;
        EXPECT_EQ(labelOf(header), QString::number(c.expectedValue)) << c.name;
    }
}

TEST(HeaderWidget, ButtonsStepByOneAndStopAtTheEnds)
{
    Nuvra::Test::ensureGuiApplication();
    HeaderWidget header;
    auto* plus = header.findChild<QToolButton*>(QStringLiteral("buttonPlus"));
    auto* minus = header.findChild<QToolButton*>(QStringLiteral("buttonMinus"));
    header.SetValue(100);
    plus->click();
    EXPECT_EQ(header.GetValue(), 101);
    minus->click();
    minus->click();
    EXPECT_EQ(header.GetValue(), 99);

    // At either end a click changes nothing: the value neither leaves the range nor wraps round.
    header.SetValue(256);
    plus->click();
    EXPECT_EQ(header.GetValue(), 256);
    header.SetValue(96);
    minus->click();
    EXPECT_EQ(header.GetValue(), 96);
    EXPECT_EQ(sliderOf(header)->pageStep(), 32);
}

TEST(HeaderWidget, ListenersHearOfChangesFromTheEventLoopOncePerChange)
{
    Nuvra::Test::ensureGuiApplication();
    HeaderWidget header;
    QSignalSpy spy(&header, &HeaderWidget::valueChanged);
    header.SetValue(120);
    // Nothing is emitted inside SetValue(); the signal arrives with the next pass of the event
    // loop.
    EXPECT_EQ(spy.count(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 120);

    // The value the slider already has emits nothing.
    header.SetValue(120);
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);

    // Dragging the slider updates the label through the same path.
    sliderOf(header)->setValue(180);
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(labelOf(header), QStringLiteral("180"));
}

} // namespace

} // namespace test_headerwidget
