// The crop command in the real main window: crop mode and what it locks, the cropped image as the
// new document with the strokes at the same image positions, crops always taken from the loaded
// image, Cancel, the busy flag, and a large crop computed off the window's thread with a working
// Cancel.

#include "mainwindowfixture.h"

#include "app/hotkeys.h"
#include "crop/croptoolui.h"
#include "datastorage/tiles/datachannel.h"
#include "dataview/imagewindow.h"
#include "dataview/tools/pentool.h"
#include "document/usercommands.h"
#include "filters/framework/threadfilterui.h"
#include "gui/progress/evalprogressbar.h"
#include "workspace/workspace.h"

#include "support/testpaths.h"
#include "ui_croptoolui.h"
#include "ui_pluginui.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStackedWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace test_cropcommand {

using namespace Nuvra;
using DataStorage::PixelPlane;
using Nuvra::Test::LoopGapMeter;
using Nuvra::Test::onNextModal;

constexpr int WaitMs = 600000;
// The busy-mode bits of the mode filters' jobs: a lengthy job, a preview-box job.
constexpr int JobBusyBits = 0x8 | 0x4;
constexpr qint64 LongestGapMs = 100;

QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = uchar(255 * x / std::max(1, width - 1));
            row[3 * x + 1] = uchar(255 * y / std::max(1, height - 1));
            row[3 * x + 2] = uchar((x * 7 + y * 13) % 256);
        }
    }
    return image;
}

std::vector<std::uint8_t> channelBytes(const DataStorage::DataChannel& channel)
{
    const SizeT<int> size = channel.size();
    std::vector<std::uint8_t> bytes(std::size_t(size.width) * std::size_t(size.height));
    DataStorage::getData(
        channel, Detail::RectT<int>(0, 0, size.width, size.height), bytes.data(), unsigned(size.width));
    return bytes;
}

std::vector<std::uint8_t> channelBytes(const PixelPlane& plane, DataStorage::Channel code)
{
    return channelBytes(*plane.channelReadOnly(code));
}

class CropCommand : public Nuvra::Test::ShownMainWindow
{
protected:
    QString write(const QString& name, const QImage& image) const
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    bool load(const QString& path) { return open(path); }
    PixelPlane layerPlane() const
    {
        const Document::WorkSpace& ws = window->workSpace();
        return *ws.RasterLayerPlane(ws.Document()->GetActiveLayers().ids.front());
    }
    CropToolUI& panel() const { return *window->cropPanel(); }
    // A red stroke along a row of the image, as the pen paints it.
    bool paintRed(int y, int fromX, int toX)
    {
        DataUtils& strokes = window->dataUtils();
        const int serial = strokes.stateSerial();
        strokes.setToolType(DataUtils::RedPen);
        strokes.toolParams(DataUtils::RedPen)->size = 10;
        strokes.pen_key_pressed(true, QPointF(fromX, y));
        strokes.pen_mouse_moved(QPointF(fromX, y), QPointF(toX, y));
        strokes.pen_key_pressed(false, QPointF(toX, y));
        return QTest::qWaitFor([&] { return strokes.stateSerial() != serial; }, WaitMs);
    }
    DataStorage::DataChannel strokeMap() const
    {
        return *window->dataUtils().m_Strokes.channelReadOnly(DataStorage::ChIndexed);
    }
    // Starts the command, answering its question with Yes when one comes.
    void startCrop(bool expectQuestion)
    {
        bool asked = false;
        if (expectQuestion)
            onNextModal([&asked](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                asked = box != nullptr;
                if (box)
                    box->button(QMessageBox::Yes)->click();
            });
        window->cropAction()->trigger();
        EXPECT_EQ(asked, expectQuestion);
        EXPECT_TRUE(window->inCropMode());
        QTest::qWait(50);
    }
    // Places the frame and presses OK; true when the crop was applied.
    bool cropTo(const s_CropOption& option)
    {
        const SizeT<int> size = panel().cropTool().sourcePlane.size();
        panel().frameTool().setTransform(size, option.center, option.angle, option.size);
        QSignalSpy finished(window.get(), &PluginUI::cropFinished);
        panel().form().btnCropOk->click();
        if (finished.isEmpty() && !finished.wait(WaitMs))
            return false;
        return finished.first().first().toBool();
    }
    // The pixels of the loaded image cropped by `option`, as the crop tool makes them.
    PixelPlane expectedCrop(const PixelPlane& loaded, const s_CropOption& option) const
    {
        CropTool tool;
        tool.sourcePlane = loaded;
        PixelPlane out;
        tool.targetPlanes.push_back(&out);
        EXPECT_TRUE(tool.applyCrop(option, nullptr));
        return out;
    }
    // The stroke code shown at an image position of the loaded image, read in the cropped map.
    int strokeAt(const s_CropOption& option, const SizeT<int>& loaded, const DPoint& imagePoint) const
    {
        const DPoint p = CropTool::cropMap(option, loaded).inverted().map(imagePoint);
        const std::vector<std::uint8_t> bytes = channelBytes(strokeMap());
        const SizeT<int> size = strokeMap().size();
        const int x = int(std::floor(p.x)), y = int(std::floor(p.y));
        if (x < 0 || y < 0 || x >= size.width || y >= size.height)
            return -1;
        return bytes[std::size_t(y) * std::size_t(size.width) + std::size_t(x)];
    }
    void expectSamePixels(const PixelPlane& got, const PixelPlane& want) const
    {
        ASSERT_EQ(got.size(), want.size());
        for (DataStorage::Channel code : { DataStorage::ChRed, DataStorage::ChGreen, DataStorage::ChBlue })
            EXPECT_TRUE(channelBytes(got, code) == channelBytes(want, code)) << "channel " << code;
    }
    void screenshot(const char* name) const
    {
        const QString folder = Nuvra::Test::testPath("screenshots");
        QDir().mkpath(folder);
        window->grab().save(folder + QStringLiteral("/") + QLatin1String(name) + QStringLiteral(".png"));
    }
};

TEST_F(CropCommand, ACropAt30DegreesBecomesTheDocumentWithTheStrokeInPlace)
{
    ASSERT_TRUE(load(write(QStringLiteral("photo.png"), photo(300, 200))));
    ASSERT_TRUE(paintRed(100, 60, 240));
    const PixelPlane loaded = panel().cropTool().sourcePlane;
    const SizeT<int> size = loaded.size();
    ASSERT_EQ(size, SizeT<int>(300, 200));

    // Strokes to lose: the command asks first.
    startCrop(true);
    Ui::PluginUIClass& ui = window->form();
    EXPECT_EQ(ui.stackedParams->currentWidget(), ui.pageCrop);
    EXPECT_EQ(ui.mainView->Tool(), &panel().frameTool());
    EXPECT_FALSE(ui.serviceTopPanel->isEnabled());
    EXPECT_FALSE(ui.toolsPanel->isEnabled());
    EXPECT_EQ(Nuvra::Test::hotkeysWrongWhileOnly({ QStringLiteral("Help"), QStringLiteral("About"),
                  QStringLiteral("Zoom In"), QStringLiteral("Zoom Out") }),
        QStringList());
    s_CropOption option;
    option.angle = 30;
    option.size = DPoint(0.5, 0.5);

    ASSERT_TRUE(cropTo(option));
    EXPECT_FALSE(window->inCropMode());
    EXPECT_EQ(panel().cropTool().currentOption, option);
    expectSamePixels(layerPlane(), expectedCrop(loaded, option));
    EXPECT_TRUE(window->windowTitle().contains(
        QStringLiteral("photo.png (RGB/8, %1x%2)").arg(layerPlane().width()).arg(layerPlane().height())))
        << window->windowTitle().toStdString();
    EXPECT_EQ(strokeMap().size(), layerPlane().size());
    // The stroke's middle and a point beside it, at the same image positions as before.
    EXPECT_EQ(strokeAt(option, size, DPoint(150.5, 100.5)), DataUtils::CodeRed);
    EXPECT_EQ(strokeAt(option, size, DPoint(150.5, 80.5)), DataUtils::CodeNone);
    EXPECT_EQ(strokeAt(option, size, DPoint(110.5, 100.5)), DataUtils::CodeRed);
    for (DataStorage::Channel code : { DataStorage::ChRed })
        EXPECT_FALSE(channelBytes(layerPlane(), code) == channelBytes(loaded, code));
    EXPECT_EQ(ui.stackedParams->currentWidget(), ui.pageParams);
    EXPECT_TRUE(ui.toolsPanel->isEnabled());
    EXPECT_EQ(window->workSpace().Filter().get(), window->modeFilter(window->currentMode()).get());
    EXPECT_FALSE(PluginUI::fileOperationBusy());

    // A second crop starts from the first frame and is taken from the loaded image again.
    startCrop(false);
    DPoint centre, relSize;
    double angle = 0;
    panel().frameTool().getTransform(centre, angle, relSize);
    EXPECT_NEAR(angle, 30, 1e-9);
    s_CropOption second;
    second.center = DPoint(0.45, 0.55);
    second.angle = -10;
    second.size = DPoint(0.6, 0.4);
    ASSERT_TRUE(cropTo(second));
    expectSamePixels(layerPlane(), expectedCrop(loaded, second));
    EXPECT_EQ(strokeAt(second, size, DPoint(150.5, 100.5)), DataUtils::CodeRed);
    EXPECT_EQ(strokeAt(second, size, DPoint(150.5, 80.5)), DataUtils::CodeNone);
}

TEST_F(CropCommand, CropModeInTheLightAndTheDarkStyle)
{
    ASSERT_TRUE(load(write(QStringLiteral("photo.png"), photo(600, 400))));
    startCrop(false);
    panel().frameTool().setTransform(SizeT<int>(600, 400), DPoint(0.45, 0.5), 30, DPoint(0.5, 0.5));
    QTest::qWait(200);
    screenshot("crop-mode-light");
    Style::StyleManager::applyStyle(Style::StyleManager::createStyle(QStringLiteral("DarkStyle")));
    window->OnStyleChanged();
    QTest::qWait(200);
    screenshot("crop-mode-dark");
    Style::StyleManager::applyStyle(Style::StyleManager::createStyle(QStringLiteral("NuvraStyle")));
    window->OnStyleChanged();
    panel().form().btnCropCancel->click();
    EXPECT_FALSE(window->inCropMode());
}

TEST_F(CropCommand, ACropBegunAsTheLoadEndsKeepsTheModeOffUntilItEnds)
{
    // The crop starts inside the load's end, before the mode's deferred attachment has run.
    QSignalSpy finished(window.get(), &PluginUI::loadFinished);
    QObject::connect(window.get(), &PluginUI::loadFinished, window.get(), [this](bool ok) {
        if (ok)
            window->cropAction()->trigger();
    });
    window->loadImage(write(QStringLiteral("photo.png"), photo(200, 120)));
    ASSERT_TRUE(finished.wait(WaitMs));
    ASSERT_TRUE(window->inCropMode());
    QTest::qWait(300);
    EXPECT_EQ(window->workSpace().Filter().get(), nullptr) << "the mode was attached under the crop";
    EXPECT_TRUE(window->form().mainView->updatesEnabled()) << "the crop's image is never drawn";
    panel().form().btnCropCancel->click();
    EXPECT_FALSE(window->inCropMode());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->workSpace().Filter().get() == window->modeFilter(window->currentMode()).get(); }, WaitMs));
}

TEST_F(CropCommand, CancelRestoresTheDocumentTheFilterAndTheTool)
{
    ASSERT_TRUE(load(write(QStringLiteral("photo.png"), photo(200, 120))));
    Ui::PluginUIClass& ui = window->form();
    // The sharpening mode puts its preview box down once its attach has ended, which waits for
    // the scene graph's full-size composite.
    if (window->currentMode() == PluginUI::FirstMode) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return ui.mainView->Tool() != nullptr; }, WaitMs));
    }
    const auto document = window->workSpace().Document();
    const auto* filter = window->workSpace().Filter().get();
    const auto* tool = ui.mainView->Tool();
    const QString title = window->windowTitle();
    startCrop(false);
    EXPECT_EQ(window->workSpace().Filter().get(), nullptr) << "the image is shown without the mode";
    panel().frameTool().setTransform(SizeT<int>(200, 120), DPoint(0.3, 0.3), 20, DPoint(0.4, 0.4));
    QSignalSpy finished(window.get(), &PluginUI::cropFinished);
    panel().form().btnCropCancel->click();
    ASSERT_FALSE(finished.isEmpty());
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_EQ(window->workSpace().Document(), document);
    EXPECT_EQ(window->workSpace().Filter().get(), filter);
    EXPECT_EQ(ui.mainView->Tool(), tool);
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_EQ(panel().cropTool().currentOption, s_CropOption());
    EXPECT_EQ(ui.stackedParams->currentWidget(), ui.pageParams);
    EXPECT_EQ(Nuvra::Test::hotkeysNotRestored(), QStringList());
    EXPECT_FALSE(PluginUI::fileOperationBusy());
    EXPECT_TRUE(window->acceptDrops());
}

TEST_F(CropCommand, TheCheckedPenStaysActiveAfterAnAppliedCropAsAfterACancelledOne)
{
    ASSERT_TRUE(load(write(QStringLiteral("photo.png"), photo(200, 120))));
    // Motion Blur: a stroke mode whose own attach leaves the image window's tool alone.
    QComboBox* modes = window->form().modeCombo;
    const int index = modes->findData(4);
    modes->setCurrentIndex(index);
    emit modes->activated(index);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->workSpace().Filter().get() == window->modeFilter(4).get(); }, WaitMs));
    window->toolDefs().at(DataUtils::RedPen).action->trigger();
    const StrokeTools::s_toolDef* def = window->checkedToolDef();
    ASSERT_TRUE(def && def->tool == static_cast<DataView::AbstractTool*>(window->dataUtils().m_PenTool))
        << "the red pen is checked";
    for (bool apply : { false, true }) {
        SCOPED_TRACE(apply ? "applied" : "cancelled");
        startCrop(false);
        if (apply) {
            s_CropOption option;
            option.size = DPoint(0.5, 0.5);
            ASSERT_TRUE(cropTo(option));
        } else {
            panel().form().btnCropCancel->click();
        }
        // Still there once the mode's deferred work after its attach has run: its scheduled
        // update and the preview job that follows, however long a loaded machine takes for them.
        const auto* mode = dynamic_cast<const Document::Filters::ThreadFilterUI*>(window->modeFilter(4).get());
        ASSERT_TRUE(mode);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return window->workSpace().Filter().get() == mode && !mode->IsDeferredUpdatePending()
                    && !mode->JobInProcessing() && (int(window->workSpace().BusyMode()) & JobBusyBits) == 0;
            },
            WaitMs));
        QTest::qWait(50);
        EXPECT_EQ(window->form().mainView->Tool(), static_cast<DataView::AbstractTool*>(window->dataUtils().m_PenTool));
        EXPECT_EQ(window->checkedToolDef(), def);
    }
    // The window keeps its mode in the settings: the next windows start in the first again.
    const int first = modes->findData(PluginUI::FirstMode);
    modes->setCurrentIndex(first);
    emit modes->activated(first);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->workSpace().Filter().get() == window->modeFilter(PluginUI::FirstMode).get(); }, WaitMs));
}

TEST_F(CropCommand, OkOnAnUnchangedFrameAppliesNothing)
{
    ASSERT_TRUE(load(write(QStringLiteral("photo.png"), photo(200, 120))));
    startCrop(false);
    s_CropOption option;
    option.size = DPoint(0.5, 0.5);
    ASSERT_TRUE(cropTo(option));
    const auto document = window->workSpace().Document();
    startCrop(false);
    QSignalSpy finished(window.get(), &PluginUI::cropFinished);
    panel().form().btnCropOk->click();
    ASSERT_FALSE(finished.isEmpty());
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_EQ(window->workSpace().Document(), document);
}

TEST_F(CropCommand, StartingDuringALoadDoesNothingAndWithoutAnImageOnlySwitchesModes)
{
    // No image: into crop mode and back, nothing else.
    startCrop(false);
    EXPECT_FALSE(panel().form().btnCropOk->isEnabled());
    QSignalSpy finished(window.get(), &PluginUI::cropFinished);
    panel().form().btnCropCancel->click();
    ASSERT_FALSE(finished.isEmpty());
    EXPECT_FALSE(window->inCropMode());

    const QString path = write(QStringLiteral("photo.png"), photo(1200, 800));
    QSignalSpy loads(window.get(), &PluginUI::loadFinished);
    window->loadImage(path);
    ASSERT_TRUE(PluginUI::fileOperationBusy());
    window->cropAction()->trigger();
    EXPECT_FALSE(window->inCropMode());
    EXPECT_EQ(window->form().stackedParams->currentWidget(), window->form().pageParams);
    ASSERT_TRUE(loads.wait(WaitMs));
}

// CTest runs it with the machine to itself, as one of the large window cases.
TEST_F(CropCommand, ALargeCropIsComputedOffTheWindowsThreadAndCancels)
{
    ASSERT_TRUE(load(write(QStringLiteral("large.png"), photo(6000, 4000))));
    const PixelPlane loaded = panel().cropTool().sourcePlane;
    const auto document = window->workSpace().Document();

    // Cancelled from the progress panel: the document stays.
    startCrop(false);
    s_CropOption option;
    option.angle = 30;
    option.size = DPoint(0.55, 0.55);
    panel().frameTool().setTransform(loaded.size(), option.center, option.angle, option.size);
    QSignalSpy finished(window.get(), &PluginUI::cropFinished);
    panel().form().btnCropOk->click();
    ASSERT_TRUE(window->cropApplying()) << "the crop runs on a worker";
    auto* bar = window->form().mainView->findChild<Document::EvalProgressBar*>();
    ASSERT_NE(bar, nullptr);
    // Cancelled at once, while the worker resamples (the panel shows only for longer work).
    Q_EMIT bar->Canceled();
    ASSERT_TRUE(finished.wait(WaitMs));
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_EQ(window->workSpace().Document(), document);
    EXPECT_EQ(panel().cropTool().currentOption, s_CropOption());
    EXPECT_FALSE(PluginUI::fileOperationBusy());

    // Applied, while the window keeps turning.
    startCrop(false);
    qint64 gap = 0;
    {
        LoopGapMeter meter;
        ASSERT_TRUE(cropTo(option));
        gap = meter.longestMs();
    }
    RecordProperty("crop_gap_ms", int(gap));
    if (LoopGapMeter::Comparable) {
        EXPECT_LT(gap, LoopGapMeter::limitMs(LongestGapMs));
    }
    expectSamePixels(layerPlane(), expectedCrop(loaded, option));
}

} // namespace test_cropcommand
