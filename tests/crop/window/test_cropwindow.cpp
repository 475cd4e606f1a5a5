// The crop panel and its frame tool over an image window showing a 3000 x 2000 image: the first
// frame, the aspect presets, the landscape / portrait button, the refusals of OK, the shield's
// settings, the new-frame drawing and the auto-scroll of a drag beyond the view.

#include "crop/croptoolui.h"

#include "ui_croptoolui.h"

#include "dataview/dataviewfixture.h"
#include "dataview/imagewindow.h"
#include "gpu/fastviewport.h"
#include "gui/color/colorbutton.h"
#include "platform/applicationsettings.h"

#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace test_cropwindow {

using namespace Nuvra;
using Nuvra::Detail::DPoint;

constexpr int ImageWidth = 3000;
constexpr int ImageHeight = 2000;
const SizeT<int> ImageSize(ImageWidth, ImageHeight);

// Answers the next message box with OK and keeps its text.
class MessageCatcher : public QObject
{
public:
    QString text;
    // Lets a test also state that no box was shown.
    int boxes = 0;
    MessageCatcher()
    {
        m_timer.setInterval(5);
        // A modal box runs an event loop inside the click that opened it, so the test itself
        // cannot go on to close it. The repeating timer fires in that loop, finds the box as the
        // active modal widget and accepts it. The catcher therefore has to exist before the click.
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                ++boxes;
                box->accept();
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// Shows an image window with a ramp image, builds a crop panel for it and plays the part of the
// application around the panel. A test calls start() to put the frame tool on the window, acts
// through the form, the tool or the mouse, and then reads the frame, the window's tool and the
// members that record how the last crop ended.
class CropPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::gpuApplication();
        window = std::make_unique<DataView::ImageWindow>();
        // Small beside the image: at a zoom of 0.1 the image is 300 x 200 view pixels and leaves a
        // margin, at zoom 1 it reaches far beyond the window.
        window->resize(520, 380);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Obtained from the window, so it must not be used once the window is gone.
        view = window->MasterViewport();
        pyramids.add(view, Nuvra::Test::rampPyramid(imageSize.width, imageSize.height, SmartPtr<CMM::cProfile>()));
        settle();
        makePanel();
    }
    void TearDown() override
    {
        // The panel goes first and the window last: the tool is taken off and the pyramids
        // registered for the view are cleared while the window still exists.
        panel.reset();
        window->SetTool(nullptr);
        pyramids.clear();
        window.reset();
    }
    void makePanel()
    {
        panel = std::make_unique<CropToolUI>();
        panel->show();
        // The plane is not filled with an image. The tests look at geometry and settings, not at
        // cropped samples, so its size is what matters.
        panel->cropTool().sourcePlane = DataStorage::PixelPlane(Nuvra::Test::rgba8Format(), imageSize);
        panel->cropAspectInit(imageSize, 0);
        // Answers the panel's wish to end, raised by OK with accept true and by Cancel with false.
        // The panel is also the context object, so the connection ends with it when a test builds
        // a new one.
        QObject::connect(panel.get(), &CropToolUI::downTool, panel.get(), [this](bool accept) {
            s_CropOption option;
            lastAccept = accept;
            // downCropTool may change lastAccept: for OK on an unchanged crop it comes back false.
            // A return value of false means that cropping goes on.
            lastDown = panel->downCropTool(lastAccept, option);
            lastOption = option;
            ++downs;
        });
    }
    void start()
    {
        panel->execCropTool(window.get(), true);
        settle();
    }
    void settle()
    {
        // Several short rounds, so that events posted while the first ones are handled get their
        // turn too.
        for (int i = 0; i < 5; ++i)
            QTest::qWait(5);
    }
    Ui_CropToolUIClass& ui() const { return panel->form(); }
    CropTransform& tool() const { return panel->frameTool(); }
    SizeT<double> frameSize() const { return tool().getSizeActual(); }
    // Picks an aspect entry as the user does.
    void chooseAspect(int index)
    {
        ui().comboAspList->setCurrentIndex(index);
        // Qt emits activated for a choice made by the user, not for setCurrentIndex, so it is sent
        // by hand.
        Q_EMIT ui().comboAspList->activated(index);
    }
    // A frame of w x h image pixels about the image's middle.
    void setFrame(double w, double h, double angle = 0)
    {
        // The size is passed as a fraction, 600 being 600 / 3000 = 0.2. The divisors belong to the
        // 3000 x 2000 image, so tests with another imageSize call setTransform themselves.
        tool().setTransform(ImageSize, DPoint(0.5, 0.5), angle, DPoint(w / ImageWidth, h / ImageHeight));
    }
    QPoint viewPoint(double x, double y) const
    {
        // Rounding to whole view pixels can move a point by half a view pixel along each axis,
        // which is 5 image pixels at a zoom of 0.1.
        const DPoint p = view->Image2Viewport(DPoint(x, y));
        return QPoint(int(std::lround(p.x)), int(std::lround(p.y)));
    }

    // Read in SetUp, so a derived fixture has to change it before that, in its constructor.
    SizeT<int> imageSize = ImageSize;
    std::unique_ptr<DataView::ImageWindow> window;
    GPU::FastViewport* view = nullptr;
    Nuvra::Test::PyramidKeeper pyramids;
    std::unique_ptr<CropToolUI> panel;
    bool lastAccept = false;
    bool lastDown = false;
    s_CropOption lastOption;
    int downs = 0;
};

TEST_F(CropPanel, TheFirstFrameIsCentredAt95PercentAndTheSizeShows)
{
    start();
    EXPECT_EQ(window->Tool(), &tool());
    EXPECT_NEAR(frameSize().width, 0.95 * ImageWidth, 1e-6);
    EXPECT_NEAR(frameSize().height, 0.95 * ImageHeight, 1e-6);
    DPoint centre, size;
    // Differs from the expected 0, so the check below fails if getTransform leaves it untouched.
    double angle = 1;
    tool().getTransform(centre, angle, size);
    EXPECT_EQ(centre, DPoint(0.5, 0.5));
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(ui().valueCropSize->text(), QStringLiteral("2850 x 1900"));
    EXPECT_TRUE(ui().btnCropOk->isEnabled());
    EXPECT_TRUE(ui().btnCropReset->isEnabled());
    EXPECT_TRUE(panel->landscape());
}

// A change of language translates the panel again and keeps the sizes it shows, which the panel
// writes itself.
TEST_F(CropPanel, ALanguageChangeKeepsTheSizesShown)
{
    start();
    const std::pair<QLabel*, std::string> labels[] = {
        { ui().valueCropSize, "2850 x 1900" },
        { ui().valueMaxSize, "max 3000 x 2000" },
    };
    // The texts have to be there before the translation, or the loop after it would prove nothing
    // about keeping them.
    for (const auto& [label, text] : labels)
        ASSERT_EQ(label->text().toStdString(), text) << label->objectName().toStdString();
    // Called by name through the meta-object; invokeMethod returns false if the name is not found.
    ASSERT_TRUE(QMetaObject::invokeMethod(panel.get(), "Retranslate"));
    for (const auto& [label, text] : labels)
        EXPECT_EQ(label->text().toStdString(), text) << label->objectName().toStdString();
}

TEST_F(CropPanel, WithoutAnImageNothingIsInstalledAndOkAndResetAreOff)
{
    // SetUp has already given the panel a source, so it is taken away again before the start.
    panel->cropTool().sourcePlane = DataStorage::PixelPlane();
    start();
    EXPECT_EQ(window->Tool(), nullptr);
    EXPECT_FALSE(ui().btnCropOk->isEnabled());
    EXPECT_FALSE(ui().btnCropReset->isEnabled());
}

// An entry reshapes the frame at equal area and in the orientation it already has. For 1200 x 1000
// and a ratio of 1.5 the new width is sqrt(1,200,000 * 1.5) = 1341.6 and the height 894.4.
TEST_F(CropPanel, AspectPresetsShapeTheFrameAndFillTheBoxes)
{
    struct Case
    {
        const char* name;
        double w, h; // the frame before
        // A position in the aspect list, so the plain numbers in the table depend on the order of
        // its entries.
        int index;
        double aspect; // the frame's width / height after
        double boxWidth, boxHeight;
    };
    const Case cases[] = {
        { "2:3 on a landscape frame", 2850, 1900, 10, 1.5, 9, 6 },
        { "2:3 on a portrait frame", 1000, 1800, 10, 2.0 / 3, 6, 9 },
        { "Original on a landscape frame", 1200, 1000, CropToolUI::AspectOriginal, 1.5, 9, 6 },
        { "Original on a portrait frame", 1000, 1200, CropToolUI::AspectOriginal, 2.0 / 3, 6, 9 },
        { "1:1", 2000, 1000, 4, 1.0, 10, 10 },
        { "9:16 on a landscape frame", 1600, 1000, 13, 16.0 / 9, 16, 9 },
        { "Custom makes the frame square with the boxes at 10", 1500, 1000, CropToolUI::AspectCustom, 1.0, 10, 10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        setFrame(c.w, c.h);
        const double area = frameSize().width * frameSize().height;
        // The boxes get their numbers before the entry is chosen, so the expected square does not
        // hang on what the case before left in them.
        if (c.index == CropToolUI::AspectCustom) {
            ui().boxAspWidth->setValue(10);
            ui().boxAspHeight->setValue(10);
        }
        chooseAspect(c.index);
        EXPECT_NEAR(frameSize().width / frameSize().height, c.aspect, 1e-6);
        EXPECT_NEAR(frameSize().width * frameSize().height, area, area * 1e-9) << "the area is kept";
        EXPECT_EQ(ui().boxAspWidth->value(), c.boxWidth);
        EXPECT_EQ(ui().boxAspHeight->value(), c.boxHeight);
        EXPECT_GT(tool().aspectFixed(), 0);
        EXPECT_EQ(ui().boxAspWidth->isEnabled(), c.index == CropToolUI::AspectCustom);
        ui().btnCropReset->click();
    }
}

TEST_F(CropPanel, OriginalHoldsTheImagesShortOverLongSide)
{
    EXPECT_DOUBLE_EQ(ui().comboAspList->itemData(CropToolUI::AspectOriginal).toDouble(), 2.0 / 3);
    // A portrait image still has its short side on top of the fraction: 1000 / 4000 = 0.25.
    panel->cropAspectInit(SizeT<int>(1000, 4000), 0);
    EXPECT_DOUBLE_EQ(ui().comboAspList->itemData(CropToolUI::AspectOriginal).toDouble(), 0.25);
}

TEST_F(CropPanel, TheRotateButtonTurnsTheFrameBetweenLandscapeAndPortrait)
{
    struct Case
    {
        const char* name;
        int index;
        double w, h; // the frame before
        double wAfter, hAfter;
    };
    // In the second case 2850 x 1900 becomes 1900 x 2850, too high for the image. Both sides are
    // then scaled by 2000 / 2850, giving 1333.3 x 2000. The other two fit as they are.
    const Case cases[] = {
        { "without restriction the sides are exchanged", CropToolUI::AspectFree, 600, 400, 400, 600 },
        { "exchanged and fitted into the image", CropToolUI::AspectFree, 2850, 1900, 1900 * 2000.0 / 2850, 2000 },
        { "a preset turns to its portrait form", 10, 600, 400, 400, 600 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        setFrame(c.w, c.h);
        // Chosen after setFrame, because a preset shapes the frame it finds. 600 x 400 already has
        // the ratio 3:2, so it keeps its size until the button is clicked.
        if (c.index != CropToolUI::AspectFree)
            chooseAspect(c.index);
        ui().btnAspRotate->click();
        EXPECT_NEAR(frameSize().width, c.wAfter, 1e-6);
        EXPECT_NEAR(frameSize().height, c.hAfter, 1e-6);
        if (c.index == CropToolUI::AspectFree) {
            EXPECT_EQ(tool().aspectFixed(), 0) << "no ratio stays behind";
        }
        ui().btnCropReset->click();
    }
}

TEST_F(CropPanel, OkOnAFrameTooSmallShowsTheMessageAndCroppingGoesOn)
{
    start();
    // Four pixels are refused here and five accepted further down, which pins the limit for the
    // width; the height of 1000 stays the same.
    setFrame(4, 1000);
    MessageCatcher catcher;
    ui().btnCropOk->click();
    // The click returns after the catcher has closed the box, so the outcome can be read at once.
    ASSERT_EQ(downs, 1);
    EXPECT_FALSE(lastDown);
    EXPECT_EQ(catcher.text, QStringLiteral("Invalid size for crop operation."));
    EXPECT_EQ(window->Tool(), &tool()) << "the frame stays on the image";
    // Corrected, OK goes through.
    setFrame(5, 1000);
    ui().btnCropOk->click();
    EXPECT_TRUE(lastDown);
    EXPECT_TRUE(lastAccept);
    EXPECT_EQ(window->Tool(), nullptr);
    // Still the one box from the first click: the accepted one showed none.
    EXPECT_EQ(catcher.boxes, 1);
}

TEST_F(CropPanel, OkOnTheCurrentCropAppliesNothingAndCancelNeverRefuses)
{
    s_CropOption current;
    current.center = DPoint(0.4, 0.6);
    current.angle = 12.5;
    current.size = DPoint(0.5, 0.25);
    // Set before start(), which takes its frame from currentOption: 0.5 * 3000 = 1500 pixels wide.
    panel->cropTool().currentOption = current;
    start();
    EXPECT_NEAR(frameSize().width, 1500, 1e-9) << "the frame starts from the current crop";
    ui().btnCropOk->click();
    // The tool ends as for any OK, but the accept flag, true when the button raised it, comes back
    // false because the frame equals the current crop.
    EXPECT_TRUE(lastDown);
    EXPECT_FALSE(lastAccept) << "nothing to apply";
    EXPECT_EQ(window->Tool(), nullptr);

    start();
    // Smaller than the width of 4 that OK refuses, so a size check on the way out of Cancel would
    // show up as a message box.
    setFrame(2, 2);
    MessageCatcher catcher;
    ui().btnCropCancel->click();
    EXPECT_TRUE(lastDown);
    EXPECT_FALSE(lastAccept);
    EXPECT_EQ(catcher.boxes, 0);
}

TEST_F(CropPanel, ResetStartAndANewImageClearTheFrameToolsRatio)
{
    // Three ways back to a frame without a fixed ratio. Each is tried on a started tool that holds
    // 1:1, so the second one starts a crop that is already running.
    const std::function<void()> clearers[] = {
        [this] { ui().btnCropReset->click(); },
        [this] { start(); },
        [this] { panel->cropAspectInit(ImageSize, 0); },
    };
    for (const auto& clear : clearers) {
        start();
        chooseAspect(4);
        ASSERT_EQ(tool().aspectFixed(), 1.0);
        clear();
        EXPECT_EQ(ui().comboAspList->currentIndex(), CropToolUI::AspectFree);
        EXPECT_EQ(tool().aspectFixed(), 0) << "the list and the tool agree";
        EXPECT_FALSE(tool().aspectLock());
    }
}

TEST_F(CropPanel, ShieldSettingsReadBackClampedAndSurviveTheNextStart)
{
    struct Case
    {
        const char* name;
        QVariant colour, opacity;
        QColor wantColour;
        double wantOpacity;
    };
    // Numbers outside 0 to 1 are clamped to the nearer end, while values that cannot be read fall
    // back to 0.6 and black. Qt reads the last colour as #AARRGGBB; its alpha of 0x80 is dropped,
    // the opacity having a setting of its own.
    const Case cases[] = {
        { "in range", QStringLiteral("#336699"), 0.25, QColor(0x33, 0x66, 0x99), 0.25 },
        { "opacity above one", QStringLiteral("#112233"), 7.0, QColor(0x11, 0x22, 0x33), 1.0 },
        { "opacity below zero", QStringLiteral("#112233"), -3.0, QColor(0x11, 0x22, 0x33), 0.0 },
        { "opacity no number", QStringLiteral("#112233"), QStringLiteral("lots"), QColor(0x11, 0x22, 0x33), 0.6 },
        { "colour no colour", QStringLiteral("not a colour"), 0.5, QColor(Qt::black), 0.5 },
        { "colour with alpha is opaque", QStringLiteral("#80ff0000"), 0.5, QColor(255, 0, 0), 0.5 },
    };
    Nuvra::Platform::SettingsStore& store = Platform::ApplicationSettings::store();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A panel writes its settings when it is destroyed. The old one therefore has to go before
        // the store is filled, or it would overwrite the values of this case. The new panel reads
        // them as it is built.
        panel.reset();
        store.beginGroup(QStringLiteral("CropTool"));
        store.setValue(QStringLiteral("outerColor"), c.colour);
        store.setValue(QStringLiteral("outerOpacity"), c.opacity);
        store.setValue(QStringLiteral("outerEnable"), false);
        store.endGroup();
        makePanel();
        EXPECT_EQ(tool().outerColor(), c.wantColour);
        EXPECT_DOUBLE_EQ(tool().outerOpacity(), c.wantOpacity);
        EXPECT_FALSE(tool().outerEnable());
        EXPECT_FALSE(ui().cropEnable->isChecked());
        EXPECT_FALSE(ui().cropColorFrame->isEnabled());
        EXPECT_FALSE(ui().cropOpacity->isEnabled());
    }
    // What the panel sets is written at exit and read at the next start.
    ui().cropEnable->setChecked(true);
    ui().cropColor->SetButtonColor(QColor(10, 200, 30));
    ui().cropOpacity->setIntValue(40);
    // Sent by hand, as a move of the control by the user would send it. The 40 is a percentage and
    // is read back below as 0.4.
    Q_EMIT ui().cropOpacity->valueChanged(40);
    panel.reset();
    makePanel();
    EXPECT_EQ(tool().outerColor(), QColor(10, 200, 30));
    EXPECT_NEAR(tool().outerOpacity(), 0.4, 1e-9);
    EXPECT_TRUE(tool().outerEnable());
}

TEST_F(CropPanel, ControlDrawsANewFrameAndDisablesThePanelMeanwhile)
{
    window->SetImagePivotZoom(DPoint(1500, 1000), 0.1);
    settle();
    start();
    QSignalSpy modes(&tool(), &CropTransform::modeChanged);
    bool handled = false;
    // The key goes straight to the tool, so the test does not depend on which widget has the
    // focus.
    tool().OnKeyPress(Qt::Key_Control, Qt::ControlModifier, false, handled, 0);
    EXPECT_TRUE(handled);
    ASSERT_TRUE(tool().inCropMode());
    EXPECT_FALSE(ui().cropToolFrame->isEnabled());
    const QPoint from = viewPoint(1000, 500), to = viewPoint(2000, 1500);
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, (from + to) / 2);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    settle();
    EXPECT_FALSE(tool().inCropMode());
    EXPECT_TRUE(ui().cropToolFrame->isEnabled());
    // One signal for entering the mode and one for leaving it once the band is finished.
    ASSERT_EQ(modes.size(), 2);
    // The band's view rectangle, taken to whole image pixels outwards at a zoom of 0.1.
    EXPECT_NEAR(frameSize().width, 1000, 10.0 + 1e-9);
    EXPECT_NEAR(frameSize().height, 1000, 10.0 + 1e-9);
    EXPECT_EQ(tool().frame().angle(), 0);

    // A band wholly outside the image leaves the mode on; releasing Control ends it.
    tool().OnKeyPress(Qt::Key_Control, Qt::ControlModifier, false, handled, 0);
    const QPoint outside(2, 2), further(30, 30);
    // A precondition: the band's second corner must still be left of the image, or the band could
    // touch the image and end the mode with a new frame.
    ASSERT_LT(view->Viewport2Image(DPoint(further.x(), further.y()), nullptr).x, 0);
    QTest::mousePress(view, Qt::LeftButton, {}, outside);
    QTest::mouseMove(view, further);
    QTest::mouseRelease(view, Qt::LeftButton, {}, further);
    EXPECT_TRUE(tool().inCropMode());
    tool().OnKeyRelease(Qt::Key_Control, Qt::NoModifier, false, handled, 0);
    EXPECT_FALSE(tool().inCropMode());
    EXPECT_NEAR(frameSize().width, 1000, 10.0 + 1e-9) << "the frame is as it was";
}

// A small image, so that one frame unit is half an image pixel: a frame drawn a unit too large
// shows at once.
class CropFrameDrawing : public CropPanel
{
protected:
    // Runs before SetUp, which then builds the image and the panel with this size.
    CropFrameDrawing() { imageSize = SizeT<int>(120, 80); }
    // The view without the frame's overlays (they are gone while a new frame may be drawn), then with them.
    std::pair<QImage, QImage> grabWithoutAndWith()
    {
        bool handled = false;
        // Control is pressed and released without drawing a band, so the frame itself stays as it
        // was and the two pictures differ in the overlays alone. Each grab comes after settle(),
        // which lets the view take up the change of mode.
        tool().OnKeyPress(Qt::Key_Control, Qt::ControlModifier, false, handled, 0);
        settle();
        const QImage plain = view->grabFramebuffer();
        tool().OnKeyRelease(Qt::Key_Control, Qt::NoModifier, false, handled, 0);
        settle();
        return { plain, view->grabFramebuffer() };
    }
    // The view pixel holding the left or top edge of image coordinate v.
    static int pixelOf(double v)
    {
        // An EXPECT, since the ASSERT macros of gtest cannot be used in a function that returns a
        // value.
        EXPECT_NEAR(v, std::round(v), 1e-9) << "the view's pixels should meet the image's edges";
        return int(std::lround(v));
    }
};

// At zoom 1 and 6 the outline runs along the first and the last pixels the crop keeps, the shield
// darkens exactly what it drops, and each handle is a 5 x 5 white square in a 7 x 7 black border
// about its corner's pixel.
TEST_F(CropFrameDrawing, WhatIsDrawnIsWhatIsCropped)
{
    start();
    for (const double zoom : { 1.0, 6.0 }) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        // The image's middle is the pivot. At zoom 6 the crop takes 60 * 6 = 360 by 40 * 6 = 240
        // view pixels, which still fits into the window together with the margin read below.
        window->SetImagePivotZoom(DPoint(60, 40), zoom);
        // The crop keeps the image pixels [30, 90) x [20, 60).
        tool().setTransform(imageSize, DPoint(0.5, 0.5), 0, DPoint(0.5, 0.5));
        settle();
        const DPoint topLeft = view->Image2Viewport(DPoint(30, 20));
        const DPoint bottomRight = view->Image2Viewport(DPoint(90, 60));
        const int left = pixelOf(topLeft.x), top = pixelOf(topLeft.y);
        const int right = pixelOf(bottomRight.x), bottom = pixelOf(bottomRight.y);
        // The scans read up to 8 pixels beyond the frame, and QImage::pixel gives no usable value
        // for a position outside the picture.
        ASSERT_TRUE(QRect(0, 0, view->width(), view->height())
                        .contains(QRect(QPoint(left - 8, top - 8), QPoint(right + 8, bottom + 8))));

        // With the shield off, outline and handles are the differences left between the two
        // pictures.
        tool().setOuterEnable(false);
        auto [plain, drawn] = grabWithoutAndWith();
        Nuvra::Test::saveScreenshot(drawn, zoom == 1 ? "crop_frame_zoom1" : "crop_frame_zoom6");
        // Refers to plain and drawn by reference, so after they are replaced further down it
        // compares the pictures taken with the shield on.
        const auto changed = [&](int x, int y) { return plain.pixel(x, y) != drawn.pixel(x, y); };
        // Along a row and a column away from the handles, the outline's pixels.
        const int row = top + (bottom - top) / 4, column = left + (right - left) / 4;
        // The row and the column lie a quarter of the way along a side. At zoom 1 that is 10 rows
        // and 15 columns from the corner, while a handle reaches 3 pixels from its middle.
        std::vector<int> across, down;
        for (int x = left - 8; x < right + 8; ++x)
            if (changed(x, row))
                across.push_back(x);
        for (int y = top - 8; y < bottom + 8; ++y)
            if (changed(column, y))
                down.push_back(y);
        // right and bottom are the first pixels beyond the crop. At zoom 1 the crop is 60 wide, so
        // the outline is expected at left and left + 59.
        EXPECT_EQ(across, (std::vector<int> { left, right - 1 }));
        EXPECT_EQ(down, (std::vector<int> { top, bottom - 1 }));

        // The handle of the top-left corner: white square and black border, by rows and columns.
        std::vector<std::string> handle;
        // Reads 11 x 11 pixels about the corner's pixel. The handle of 7 x 7 leaves a rim of two,
        // so one that is too large or shifted shows. Colours other than pure white and black, the
        // outline's included, become a dot.
        for (int y = top - 5; y <= top + 5; ++y) {
            std::string line;
            for (int x = left - 5; x <= left + 5; ++x) {
                const QRgb p = drawn.pixel(x, y);
                line += p == qRgb(255, 255, 255) ? 'W' : p == qRgb(0, 0, 0) ? 'B' : '.';
            }
            handle.push_back(line);
        }
        const std::vector<std::string> expected = {
            "...........",
            "...........",
            "..BBBBBBB..",
            "..BWWWWWB..",
            "..BWWWWWB..",
            "..BWWWWWB..",
            "..BWWWWWB..",
            "..BWWWWWB..",
            "..BBBBBBB..",
            "...........",
            "...........",
        };
        EXPECT_EQ(handle, expected);

        tool().setOuterEnable(true);
        std::tie(plain, drawn) = grabWithoutAndWith();
        for (int x = left - 8; x < right + 8; ++x) {
            // The outline changes its pixels with or without the shield, so they say nothing here.
            // The 8 pixels beyond each side still lie on the image, at zoom 1 its columns 22 to 29
            // on the left, so the shield has something to darken.
            if (x == left || x == right - 1)
                continue;
            EXPECT_EQ(changed(x, row), x < left || x >= right) << "the shield at view column " << x;
        }
        for (int y = top - 8; y < bottom + 8; ++y) {
            if (y == top || y == bottom - 1)
                continue;
            EXPECT_EQ(changed(column, y), y < top || y >= bottom) << "the shield at view row " << y;
        }
    }
}

// A new frame drawn at zoom 1 is the box the pointer went over, to the pixel.
TEST_F(CropFrameDrawing, ANewFrameIsTheBoxDrawn)
{
    window->SetImagePivotZoom(DPoint(60, 40), 1);
    settle();
    start();
    bool handled = false;
    tool().OnKeyPress(Qt::Key_Control, Qt::ControlModifier, false, handled, 0);
    const QPoint from = viewPoint(20, 10), to = viewPoint(70, 50);
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, (from + to) / 2);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    settle();
    ASSERT_FALSE(tool().inCropMode());
    // From (20, 10) to (70, 50) is 50 x 40. At zoom 1 a view pixel is an image pixel, so the
    // tolerance needed at a zoom of 0.1 falls away.
    EXPECT_DOUBLE_EQ(frameSize().width, 50);
    EXPECT_DOUBLE_EQ(frameSize().height, 40);
}

TEST_F(CropPanel, ADragBeyondTheViewScrollsEvery15Ms)
{
    EXPECT_EQ(CropTransform::ScrollIntervalMs, 15);
    window->SetImagePivotZoom(DPoint(1500, 1000), 1.0);
    settle();
    start();
    setFrame(200, 100);
    // The frame of 200 x 100 about (1500, 1000) has its bottom-right corner here, so the press
    // takes hold of that handle.
    const QPoint corner = viewPoint(1600, 1050);
    QTest::mouseMove(view, corner);
    QTest::mousePress(view, Qt::LeftButton, {}, corner);
    const double pivotBefore = window->ImagePivot().x;
    // Beyond the right edge at the corner's own height, so it is the pivot's x that has to move.
    const QPoint beyond(view->width() + 20, corner.y());
    QTest::mouseMove(view, beyond, 0);
    EXPECT_TRUE(tool().isScrolling());
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(200);
    const double moved = window->ImagePivot().x - pivotBefore;
    // Read after moved, so it covers the time in which those ticks came, and the upper limit grows
    // along on a slow machine. For 200 ms the limit is 6 * (200 / 15 + 1) = 86 pixels.
    const qint64 elapsed = clock.elapsed();
    // Six view pixels (six image pixels at zoom 1) per tick, at most one tick each 15 ms.
    EXPECT_GE(moved, 6);
    EXPECT_LE(moved, 6.0 * (double(elapsed) / 15 + 1));
    // The view moves by whole steps of 6, none of them cut short.
    EXPECT_EQ(std::fmod(moved, 6.0), 0);
    // The dragged corner went along with the view.
    const DPoint bottomRight = tool().frame().frameToImage().map(tool().frame().handlePoint(CropFrame::BottomRight));
    // The pointer rests while the image passes beneath it, so the corner's place in the image must
    // grow by at least about the distance scrolled.
    EXPECT_GT(bottomRight.x, 1600 + moved - 1);
    QTest::mouseRelease(view, Qt::LeftButton, {}, beyond);
    EXPECT_FALSE(tool().isScrolling());
    const double stopped = window->ImagePivot().x;
    // Four times the interval, enough for a timer still running to move the pivot.
    QTest::qWait(60);
    EXPECT_EQ(window->ImagePivot().x, stopped);
}

TEST_F(CropPanel, DraggingACornerPastTheImageStopsItThere)
{
    window->SetImagePivotZoom(DPoint(1500, 1000), 0.1);
    settle();
    start();
    // The frame spans (1000, 700) to (2000, 1300). The top-left corner is opposite the one dragged
    // and has to stay where it is.
    setFrame(1000, 600);
    const QPoint corner = viewPoint(2000, 1300);
    QTest::mouseMove(view, corner);
    QTest::mousePress(view, Qt::LeftButton, {}, corner);
    // 600 pixels past the image's right edge, but at 0.1 only 210 view pixels from the middle,
    // less than half the window's width of 520.
    const QPoint far = viewPoint(3600, 1300);
    QTest::mouseMove(view, (corner + far) / 2);
    QTest::mouseMove(view, far);
    QTest::mouseRelease(view, Qt::LeftButton, {}, far);
    const DPoint topLeft = tool().frame().frameToImage().map(tool().frame().handlePoint(CropFrame::TopLeft));
    const DPoint bottomRight = tool().frame().frameToImage().map(tool().frame().handlePoint(CropFrame::BottomRight));
    EXPECT_NEAR(topLeft.x, 1000, 1e-6);
    EXPECT_NEAR(topLeft.y, 700, 1e-6);
    EXPECT_NEAR(bottomRight.x, ImageWidth, 1e-6);
}

// Window managers that move windows on Alt with a mouse press never pass that press on: Alt pressed
// once the drag has begun must still give the turn its 5-degree steps.
TEST_F(CropPanel, AltPressedDuringATurnStepsTheAngle)
{
    window->SetImagePivotZoom(DPoint(1500, 1000), 0.1);
    settle();
    start();
    setFrame(1000, 600);
    constexpr double Pi = 3.14159265358979323846;
    // Points on a circle of 800 image pixels about the frame's centre. The frame's corners are
    // sqrt(500 * 500 + 300 * 300) = 583 pixels out, so a press on the circle is outside the frame
    // and begins a turn.
    const auto onCircle = [this](double degrees) {
        return viewPoint(1500 + 800 * std::cos(degrees * Pi / 180), 1000 + 800 * std::sin(degrees * Pi / 180));
    };
    const QPoint outside = onCircle(0);
    QTest::mouseMove(view, outside);
    QTest::mousePress(view, Qt::LeftButton, {}, outside);
    QTest::mouseMove(view, onCircle(6));
    QTest::mouseMove(view, onCircle(12.3));
    const double free = tool().frame().angle();
    // The circle is only 80 view pixels in radius, so rounding its points shifts the angle by some
    // tenths of a degree; hence a range about 12.3. The absolute value leaves the sense of the
    // turn open.
    EXPECT_GT(std::abs(free), 11);
    EXPECT_LT(std::abs(free), 13.5);
    EXPECT_NE(std::fmod(std::abs(free), 5.0), 0) << "no steps without Alt";
    bool handled = false;
    tool().OnKeyPress(Qt::Key_Alt, Qt::AltModifier, false, handled, 0);
    const QPoint held = onCircle(12.4);
    // QTest::mouseMove takes no modifiers, so the move with Alt held goes to the tool directly.
    // The drag begun by the mouse press is still on, and 12.4 degrees must now come out as exactly
    // 10.
    tool().OnMouseMove(IPoint(held.x(), held.y()), Qt::LeftButton, Qt::AltModifier, handled, 0, nullptr);
    EXPECT_EQ(std::abs(tool().frame().angle()), 10);
    tool().OnKeyRelease(Qt::Key_Alt, Qt::NoModifier, false, handled, 0);
    QTest::mouseRelease(view, Qt::LeftButton, {}, held);
}

} // namespace test_cropwindow
