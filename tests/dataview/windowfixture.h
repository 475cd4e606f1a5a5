#pragma once

// An image window on screen showing a ramp image, for the tests that drive tools with real input.

#include "dataview/abstracttool.h"
#include "dataview/assistant.h"
#include "dataview/imagewindow.h"
#include "gpu/fastviewport.h"

#include "dataview/dataviewfixture.h"
#include "support/testpaths.h"

#include <QtCore/QDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace Nuvra::Test {

class WindowFixture : public ::testing::Test
{
protected:
    static constexpr int ImageWidth = 300;
    static constexpr int ImageHeight = 200;

    void SetUp() override
    {
        gpuApplication();
        window = std::make_unique<DataView::ImageWindow>();
        window->resize(420, 320);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        view = window->MasterViewport();
        image = pyramids.add(view, rampPyramid(ImageWidth, ImageHeight, SmartPtr<CMM::cProfile>()));
        settle();
    }
    void TearDown() override
    {
        window->SetTool(nullptr);
        window->SetFilter(nullptr);
        pyramids.clear();
        window.reset();
    }
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QTest::qWait(5);
    }
    // Takes the tool off the window when it goes out of scope, before the tool itself.
    struct ToolGuard
    {
        DataView::ImageWindow* window;
        ~ToolGuard() { window->SetTool(nullptr); }
    };
    [[nodiscard]] ToolGuard attach(DataView::AbstractTool& tool)
    {
        window->SetTool(&tool);
        return ToolGuard { window.get() };
    }
    // The view point that shows an image point.
    QPoint viewPoint(double x, double y) const
    {
        const Nuvra::Detail::DPoint p = view->Image2Viewport(Nuvra::Detail::DPoint(x, y));
        return QPoint(int(std::lround(p.x)), int(std::lround(p.y)));
    }
    // Writes the window to build/screenshots and returns the file.
    QString screenshot(QWidget* widget, const QString& name) const
    {
        const QString path = Nuvra::Test::testPath("screenshots", u"/") + name + QStringLiteral(".png");
        widget->grab().save(path);
        return path;
    }

    std::unique_ptr<DataView::ImageWindow> window;
    GPU::FastViewport* view = nullptr;
    DataStorage::DataPyramid* image = nullptr;
    PyramidKeeper pyramids;
};

} // namespace Nuvra::Test
