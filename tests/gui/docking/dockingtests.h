#pragma once

// Shared set-up of the docking tests: an application with its own home, a style with known
// splitter and frame widths, an interface scale set for one test, and small widgets to dock.

#include "gui/base/stylelink.h"

#include "support/isolatedhome.h"

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyleFactory>

#include <gtest/gtest.h>

namespace Nuvra::Test {

// Splitters and spacing 6 pixels, a floating dock's frame 4.
class DockTestStyle : public QProxyStyle
{
public:
    DockTestStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_SplitterWidth)
            return 6;
        if (metric == PM_DockWidgetFrameWidth)
            return 4;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

inline double& testScale()
{
    static double scale = 1.0;
    return scale;
}

class DockingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureIsolatedGuiApplication();
        QApplication::setStyle(new DockTestStyle);
        setScale(1.0);
    }
    void TearDown() override
    {
        GUI::StyleLink::installHooks({});
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
    static void setScale(double scale)
    {
        testScale() = scale;
        GUI::StyleLink::Hooks hooks;
        hooks.styleScale = [] { return testScale(); };
        GUI::StyleLink::installHooks(hooks);
    }
    // A widget of fixed size, or of a preferred height between limits that may grow and shrink.
    static QWidget* fixedWidget(int width, int height)
    {
        auto* widget = new QWidget;
        widget->setFixedSize(width, height);
        return widget;
    }
    static QWidget* flexibleWidget(int width, int height, int minimumHeight)
    {
        auto* widget = new QWidget;
        widget->resize(width, height);
        widget->setMinimumHeight(minimumHeight);
        widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        return widget;
    }
};

} // namespace Nuvra::Test
