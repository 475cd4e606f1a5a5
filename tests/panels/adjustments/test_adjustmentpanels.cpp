// The adjustment property panels over a workspace: one undo step only for an effective change,
// one write per effective value, Defaults, the Threshold histogram of what lies below, pictures.

#include "panels/adjustments/adj_blackandwhiteui.h"
#include "panels/adjustments/adj_brightnesscontrastui.h"
#include "panels/adjustments/adj_huesaturationui.h"
#include "panels/adjustments/adj_posterizeui.h"
#include "panels/adjustments/adj_thresholdui.h"

#include "document/adjustments/adjustmentinvert.h"
#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"
#include "document/scenegraph/scenegraphtestutil.h"
#include "document/snapshots.h"
#include "gui/color/graymixer.h"
#include "gui/color/huesaturationslider.h"
#include "gui/color/huesaturationwidget.h"
#include "gui/params/param.h"
#include "support/isolatedhome.h"
#include "support/jpegtools.h"
#include "support/testpaths.h"
#include "workspace/fakescenegraph.h"
#include "workspace/workspace.h"

#include <QtCore/QDir>
#include <QtGui/QMouseEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace test_adjustmentpanels {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;
using Nuvra::SmartPtr;

// Small enough to be quick, and with unequal sides, so that swapped width and height would show.
const SizeT<int> DocSize(64, 48);

// Builds an adjustment layer with the given id and takes ownership of the adjustment. With null,
// the layer is left without one, which the test for missing panels uses.
shared_ptr<Layer> adjustLayer(unsigned id, Adjustment* adjustment)
{
    auto* layer = new AdjustLayer;
    layer->SetId(id);
    if (adjustment)
        layer->SetAdjustment(shared_ptr<Adjustment>(adjustment));
    layer->SetCombiner(combiner());
    layer->SetBlendChannels(SceneRGBA);
    return shared_ptr<Layer>(layer);
}

// Puts the document into the workspace as its single, active snapshot. This leaves one history
// entry, "Open", from which the step lists below start.
void load(WorkSpace& ws, const shared_ptr<DocumentData>& document)
{
    snapshots_t snapshots;
    snapshots.snapshots.push_back(SnapshotInfo { document, QString() });
    snapshots.active = 0;
    ws.SetDocuments(snapshots, "doc", true);
}

// Names of the entries in the active undo state, in order. They are plain strings so that a failed
// comparison prints readable text.
std::vector<std::string> stepNames(const WorkSpace& ws)
{
    std::vector<std::string> out;
    for (const UndoRedo::DataHolder& e : ws.History().ActiveState().tree->entries)
        out.push_back(e.name.toStdString());
    return out;
}

const std::vector<std::string> OpenOnly { "Open" };
// However many writes a panel makes between start and accept, they are expected to end up as one
// step.
const std::vector<std::string> OneStep { "Open", "Adjustment Property" };

// A workspace over a recording scene graph; the document holds the adjustment layer (id 3) over
// one raster layer (id 1).
struct Session
{
    // Builds everything up to the panel but does not start it, so a test can still prepare spies.
    // The layers are listed from the top, so the adjustment lies over the raster layer, which gets
    // a pattern when no picture is passed.
    explicit Session(Adjustment* adjustment, SmartPtr<PixelPlane> bottom = SmartPtr<PixelPlane>())
    {
        Nuvra::Test::ensureIsolatedGuiApplication();
        auto graph = std::make_unique<FakeSceneGraph>();
        // The plain pointer is taken before the graph is moved into the workspace, which owns it
        // from then on.
        fake = graph.get();
        ws = std::make_unique<WorkSpace>(std::move(graph));
        load(*ws,
            sceneDocument(
                DocSize, { adjustLayer(3, adjustment), sceneRaster(1, bottom ? bottom : patternPlane(DocSize, 3)) }));
        // Keeps the layer as it was loaded. Edits put a changed layer into the document and leave
        // this one alone, so it serves as the original to compare with.
        shown = ws->Get<AdjustLayer>(3);
        panel.reset(shown->MakePropertyUI(nullptr));
    }

    // Finds a control by object name. A missing one is recorded as a test failure by name and
    // gives null.
    template <class W> W* child(const char* name) const
    {
        W* w = panel->findChild<W*>(QString::fromLatin1(name));
        if (!w)
            ADD_FAILURE() << "no " << name;
        return w;
    }
    AdjustmentPanel* frame() const { return qobject_cast<AdjustmentPanel*>(panel.get()); }
    // Looks the layer up anew at each call, because an edit replaces the adjustment. The result is
    // borrowed from the document, so fetch it again after a write instead of keeping it.
    const Adjustment* current() const { return ws->Get<AdjustLayer>(3)->GetAdjustment().get(); }
    // The recording graph notes one layer invalidation per write to the document, so the length of
    // that list counts the writes.
    std::size_t writes() const { return fake->layerInvalidations.size(); }

    FakeSceneGraph* fake = nullptr;
    // Members go in reverse order: the panel is destroyed first, while the layer and the workspace
    // it works on are still there.
    std::unique_ptr<WorkSpace> ws;
    shared_ptr<AdjustLayer> shown;
    std::unique_ptr<QWidget> panel;
};

// One adjustment kind for the tests that run over all panels: how to make it, how to operate one
// of its controls, and two values for that control.
struct Kind
{
    const char* name;
    // Returns a new object each time; adjustLayer takes ownership of it.
    std::function<Adjustment*()> make;
    // Sets the control to the value as the user would, emitting the control's signal.
    std::function<void(Session&, double)> set;
    // Has to differ from the default, or the tests for an effective change would prove nothing.
    double changed;
    // What the control shows for a newly made adjustment. Setting it after another value must
    // bring the adjustment back to equal parameters.
    double defaults;
};

std::vector<Kind> kinds()
{
    return {
        { "posterize", [] { return new Adjustment_Posterize; },
            [](Session& s, double v) { s.child<Nuvra::GUI::Param>("vSample")->setValue(int(v)); }, 40, 32 },
        { "brightness", [] { return new Adjustment_BrightnessContrast; },
            [](Session& s, double v) {
                auto* c = s.child<Nuvra::GUI::ParamDbl>("vBrightness");
                c->setValue(v);
                // Setting a value is followed by the signal that the control gives when the user
                // has finished, since that signal is emitted here by hand.
                emit c->finalizedValue(v);
            },
            12.5, 0 },
        { "threshold", [] { return new Adjustment_Threshold; },
            [](Session& s, double v) {
                auto* c = s.child<Nuvra::GUI::Param>("vThreshold");
                c->setValue(int(v));
                emit c->finalizedValue(int(v));
            },
            70, 50 },
        { "blackandwhite", [] { return new Adjustment_BlackAndWhite; },
            [](Session& s, double v) {
                auto* mixer = s.child<Nuvra::GUI::GrayMixer>("vGrayMixer");
                Nuvra::GUI::GrayMixer::Params p;
                // Reads the whole set and changes blue alone, so the other weights go back in as
                // they were.
                mixer->getParams(p);
                p.blue = float(v);
                mixer->setParams(p);
            },
            1.25, 0.5 },
        { "huesaturation", [] { return new Adjustment_HueSaturation; },
            [](Session& s, double v) { s.child<Nuvra::GUI::Param>("paramSaturation")->setValue(int(v)); }, 40, 0 },
    };
}

TEST(AdjustmentPanels, MadeOnlyForKindsWithPanelsAndEmptyUntilStarted)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    for (const Kind& k : kinds()) {
        const shared_ptr<Layer> layer = adjustLayer(3, k.make());
        std::unique_ptr<QWidget> panel(layer->MakePropertyUI(nullptr));
        ASSERT_TRUE(panel) << k.name;
        // With no parent given, the caller owns the panel, hence the unique_ptr.
        EXPECT_FALSE(panel->parent());
        EXPECT_FALSE(panel->isVisible());
        EXPECT_TRUE(panel->findChildren<QWidget*>().isEmpty()) << k.name << ": no controls before start";
    }
    // Null is a regular answer here, so callers have to check for it before they use the panel.
    EXPECT_FALSE(adjustLayer(3, new Adjustment_Invert)->MakePropertyUI(nullptr)) << "Invert has no panel";
    EXPECT_FALSE(adjustLayer(3, nullptr)->MakePropertyUI(nullptr)) << "no adjustment, no panel";
}

TEST(AdjustmentPanels, UndoStepOnlyForAnEffectiveChange)
{
    for (const Kind& k : kinds()) {
        struct Case
        {
            const char* name;
            std::vector<double> values;
            bool ok;
            std::vector<std::string> steps;
        };
        // The second row shows that the outcome counts, not the activity: posterize goes from 32
        // to 40 and back to 32, and the history stays at "Open". The last row makes the same
        // change as the third but cancels it.
        const Case cases[] = {
            { "nothing changed", {}, true, OpenOnly },
            { "changed and set back", { k.changed, k.defaults }, true, OpenOnly },
            { "changed", { k.changed }, true, OneStep },
            { "changed, then cancelled", { k.changed }, false, OpenOnly },
        };
        for (const Case& c : cases) {
            // A new session per case keeps the history of one case out of the next.
            Session s(k.make());
            s.frame()->start(s.ws.get());
            for (double v : c.values)
                k.set(s, v);
            s.frame()->accept(c.ok);
            EXPECT_EQ(stepNames(*s.ws), c.steps) << k.name << ": " << c.name;
            // The document differs from the loaded layer exactly where a step is expected, so
            // cancelling has to restore the parameters and not merely leave out the step.
            EXPECT_EQ(s.current()->IsEqualParameters(s.shown->GetAdjustment().get()), c.steps == OpenOnly)
                << k.name << ": " << c.name;
        }
    }
}

TEST(AdjustmentPanels, EqualValuesWriteOnceAndDefaultsShownDoNothing)
{
    for (const Kind& k : kinds()) {
        Session s(k.make());
        s.frame()->start(s.ws.get());
        // Holding the document keeps its address from being reused, so the pointer comparison
        // below really shows that no new one was put in place.
        const shared_ptr<DocumentData> before = s.ws->Document();
        s.child<QPushButton>("")->click(); // Defaults while the defaults are shown
        EXPECT_EQ(s.writes(), 0u) << k.name;
        EXPECT_EQ(s.ws->Document().get(), before.get()) << k.name << ": Defaults changed nothing";
        k.set(s, k.changed);
        k.set(s, k.changed);
        EXPECT_EQ(s.writes(), 1u) << k.name << ": the second equal value writes nothing";
        ASSERT_FALSE(s.fake->layerInvalidations.empty());
        EXPECT_EQ(s.fake->layerInvalidations.back().id, 3u);
        // Only the colour channels are reported as changed; an adjustment leaves alpha alone, so
        // alpha need not be drawn again.
        EXPECT_TRUE(s.fake->layerInvalidations.back().channels == SceneRGBA.filter(FilterColor));
        // Called by name through the meta-object, which needs no C++ access to the slot.
        QMetaObject::invokeMethod(s.frame(), "DefferedUpdate");
        EXPECT_EQ(s.writes(), 1u) << k.name << ": an update with unchanged values writes nothing";
        s.child<QPushButton>("")->click();
        EXPECT_EQ(s.writes(), 2u) << k.name << ": Defaults after a change writes once";
        // Two writes were made, but the result equals the start. Accepting compares parameters and
        // keeps no step.
        s.frame()->accept(true);
        EXPECT_EQ(stepNames(*s.ws), OpenOnly) << k.name << ": back at the defaults, nothing to keep";
    }
}

TEST(AdjustmentPanels, FrameIsAGroupTitledWithTheKind)
{
    for (const Kind& k : kinds()) {
        Session s(k.make());
        s.frame()->start(s.ws.get());
        const auto groups = s.panel->findChildren<QGroupBox*>();
        // The search goes through all descendants, so this also rules out a nested second group.
        ASSERT_EQ(groups.size(), 1) << k.name;
        EXPECT_EQ(groups.front()->title().toStdString(), Adjustment::KindName(s.current()->AdjustmentType()));
        EXPECT_EQ(s.child<QPushButton>("")->text(), QStringLiteral("Defaults"));
        s.frame()->accept(false);
    }
}

// Layer ids follow creation, not stacking: the raster layer whose id is one less than the
// adjustment layer's lies above it here. The histogram must be the one of what lies below.
TEST(AdjustmentPanels, ThresholdHistogramIsTheCompositeBelow)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    const SmartPtr<PixelPlane> above = patternPlane(DocSize, 90);
    const SmartPtr<PixelPlane> below = patternPlane(DocSize, 7);
    auto ws = std::make_unique<WorkSpace>(std::make_unique<FakeSceneGraph>());
    // From the top: 2, 3 (the adjustment), 5, 4. Layer 5 is opaque and hides 4, so the composite
    // below equals layer 5 alone. The three patterns differ, so a histogram of the wrong layer
    // cannot match.
    load(*ws,
        sceneDocument(DocSize,
            { sceneRaster(2, above), adjustLayer(3, new Adjustment_Threshold), sceneRaster(5, below),
                sceneRaster(4, patternPlane(DocSize, 50)) }));
    std::unique_ptr<QWidget> widget(ws->Get<AdjustLayer>(3)->MakePropertyUI(nullptr));
    auto* panel = qobject_cast<Adj_ThresholdUI*>(widget.get());
    ASSERT_TRUE(panel);
    // Must exist before start, or a histogram reported during start would be missed.
    QSignalSpy ready(panel, &Adj_ThresholdUI::HistogramReady);
    panel->start(ws.get());
    // The signal may have come already, and wait() only sees later ones, so the count is tested
    // first. Otherwise the test waits up to 20 seconds.
    ASSERT_TRUE(ready.count() == 1 || ready.wait(20000));
    const auto& statistics = panel->Statistics();
    // Points into the panel's own statistics, so it is good only as long as the panel lives and
    // keeps them.
    const HistogramData::Statistic* red = nullptr;
    for (const auto& st : statistics)
        if (st.id() == ChRed)
            red = &st;
    ASSERT_TRUE(red);

    // numpy's histogram of the Red samples of the opaque layer directly below.
    std::vector<std::uint8_t> samples(std::size_t(DocSize.width) * std::size_t(DocSize.height));
    // The row step equals the width, so the 64 * 48 = 3072 samples lie without gaps, as the script
    // reads them.
    getData(*below->channelReadOnly(ChRed), below->rect(), samples.data(), unsigned(DocSize.width));
    // An independent count to compare with. 256 bins over 0 to 256 are one wide each, so value v
    // lands in bin v; without the fixed range numpy would stretch the bins between the smallest
    // and largest sample.
    const Nuvra::Test::ToolRun run = Nuvra::Test::runTool(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"),
            QStringLiteral("import sys, numpy as np\n"
                           "a = np.frombuffer(sys.stdin.buffer.read(), dtype=np.uint8)\n"
                           "print(' '.join(str(int(v)) for v in np.histogram(a, bins=256, range=(0, 256))[0]))\n") },
        QByteArray(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size())));
    ASSERT_TRUE(run.ok) << "python3-numpy is needed: " << run.err.toStdString();
    const QList<QByteArray> bins = run.out.trimmed().split(' ');
    // Both lengths are asserted before the loop indexes into the lists.
    ASSERT_EQ(bins.size(), 256);
    ASSERT_EQ(red->bins().size(), 256u);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(red->bins()[std::size_t(i)], bins[i].toLongLong()) << "bin " << i;
    EXPECT_FALSE(panel->findChild<QLabel*>(QStringLiteral("vImage"))->pixmap().isNull());
    panel->accept(false);
}

// Sends one left-button event straight to the widget. Following Qt, a move names no button of its
// own, and the held set is the state after the event: the left button for a press, none for its
// release.
void mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)),
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// A press, moves with the button held, and a release, from one point to another.
void dragAcross(QWidget* widget, QPoint from, QPoint to)
{
    mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Eight even steps. At i = 8 the point is exactly the target, so the release happens where the
    // last move ended.
    for (int i = 1; i <= 8; ++i)
        mouse(widget, QEvent::MouseMove, from + (to - from) * i / 8, Qt::LeftButton);
    mouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

TEST(BlackAndWhitePanel, DragsWriteOnceAndColorationStaysHidden)
{
    auto* made = new Adjustment_BlackAndWhite;
    // The control holds whole numbers and shows 37. The fraction reveals whether the panel writes
    // the control's value back: the document would then hold 37 instead of 37.6.
    made->params.coloration = 37.6f;
    Session s(made);
    s.frame()->start(s.ws.get());
    s.panel->resize(478, 160);
    s.panel->show();
    // The mixer's centre and the wheel's size are only meaningful once the shown panel has been
    // laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.panel.get()));
    auto* mixer = s.child<Nuvra::GUI::GrayMixer>("vGrayMixer");
    auto* wheel = s.child<Nuvra::GUI::HueSaturationWidget>("vHueSat");
    auto* coloration = s.child<Nuvra::GUI::Param>("paramColoration");
    ASSERT_TRUE(mixer && wheel && coloration);
    // The panel itself is on screen by now, so the control is hidden in its own right.
    EXPECT_FALSE(coloration->isVisible());
    EXPECT_EQ(coloration->maximum(), 80);
    EXPECT_EQ(coloration->value(), 37);
    const QLabel* label = coloration->findChild<QLabel*>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("Coloration"));

    // Outwards along the red sector (to the right of the centre).
    const QPoint centre = mixer->centre();
    dragAcross(mixer, centre + QPoint(30, 0), centre + QPoint(50, 0));
    // A press, eight moves and a release together may cause just one write.
    EXPECT_EQ(s.writes(), 1u) << "one drag of the mixer, one write";
    const auto* written = qobject_cast<const Adjustment_BlackAndWhite*>(s.current());
    ASSERT_TRUE(written);
    // The weights start at 0.5. Dragging outwards in the red sector raises red, and green must
    // stay exactly as it was.
    EXPECT_GT(written->params.weights[Adjustment_BlackAndWhite::Red], 0.5f);
    EXPECT_EQ(written->params.weights[Adjustment_BlackAndWhite::Green], 0.5f);

    const QPoint middle(wheel->width() / 2, wheel->height() / 2);
    dragAcross(wheel, middle + QPoint(2, 2), middle + QPoint(wheel->height() / 4, 1));
    EXPECT_EQ(s.writes(), 2u) << "one drag of the wheel, one write";
    // Fetched again, because the second write put another adjustment in the document.
    written = qobject_cast<const Adjustment_BlackAndWhite*>(s.current());
    EXPECT_GT(written->params.tintSaturation, 0.0f);
    EXPECT_EQ(written->params.coloration, 37.6f) << "the hidden value is kept as the document holds it";
    EXPECT_FALSE(coloration->isVisible());
    s.frame()->accept(true);
    // Two writes by two different controls, still one undo step for the whole edit.
    EXPECT_EQ(stepNames(*s.ws), OneStep);
}

TEST(HueSaturationPanel, OpensOnTheFirstChangedRangeAndEditsItsPositions)
{
    constexpr double Pi = 3.14159265358979323846;
    auto* made = new Adjustment_HueSaturation;
    // Read again further down, after the session has taken the adjustment over. That works because
    // the session keeps the loaded layer, and with it this object.
    auto& reds = made->params.ranges[Adjustment_HueSaturation::Reds];
    reds.saturation = 0.5f;
    Session s(made);
    s.frame()->start(s.ws.get());
    auto* panel = qobject_cast<Adj_HueSaturationUI*>(s.panel.get());
    ASSERT_TRUE(panel);
    auto* mode = s.child<QComboBox>("cbMode");
    auto* slider = s.child<Nuvra::GUI::HueSaturationSlider>("rangeSelector");
    ASSERT_TRUE(mode && slider);
    std::vector<std::string> names;
    for (int i = 0; i < mode->count(); ++i)
        names.push_back(mode->itemText(i).toStdString());
    EXPECT_EQ(
        names, (std::vector<std::string> { "Master", "Reds", "Yellows", "Greens", "Cyans", "Blues", "Magentas" }));
    // Master is unchanged, so the panel opens on the first range that is: Reds, whose saturation
    // of 0.5 shows as 50.
    EXPECT_EQ(mode->currentText(), QStringLiteral("Reds"));
    EXPECT_EQ(s.child<Nuvra::GUI::Param>("paramSaturation")->value(), 50);
    EXPECT_TRUE(slider->isOn());
    // The document keeps hue positions in radians around 0, the slider from 0 to 1: 0 becomes 0.5
    // and a quarter of pi becomes 0.625. Positions beyond half a turn stop at the ends.
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(slider->positions()[k], std::clamp(reds.positions[k] / (2 * Pi) + 0.5, 0.0, 1.0), 1e-6) << k;

    // The picture of a hue range, with the range slider under the hue strip.
    s.panel->resize(320, 190);
    s.panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.panel.get()));
    QCoreApplication::processEvents();
    for (int scale : { 1, 2 }) {
        QImage shot(s.panel->size() * scale, QImage::Format_ARGB32_Premultiplied);
        // With a ratio of 2 on an image twice the size, the panel is drawn at the same logical
        // size with finer pixels. The ratio has to be set before rendering.
        shot.setDevicePixelRatio(scale);
        // A new QImage holds undefined pixels, and the panel need not cover all of them.
        shot.fill(Qt::transparent);
        s.panel->render(&shot);
        const QString name = QStringLiteral("%1/adjustment-huesaturation-reds-%2.png")
                                 .arg(Nuvra::Test::testPath("screenshots"))
                                 .arg(scale * 100);
        QDir().mkpath(Nuvra::Test::testPath("screenshots"));
        EXPECT_TRUE(shot.save(name)) << name.toStdString();
    }

    // A range edit reaches the shown range, in radians.
    slider->setPositions({ 0.1f, 0.2f, 0.3f, 0.4f });
    // The slider's report is emitted by hand, and events are processed afterwards in case the
    // panel puts off the write.
    emit slider->defferedValueChanged();
    QCoreApplication::processEvents();
    const auto* written = qobject_cast<const Adjustment_HueSaturation*>(s.current());
    ASSERT_TRUE(written);
    // The way back to radians: 0.1 becomes 0.1 * 2 pi - pi, about -2.51, and 0.4 about -0.63.
    EXPECT_NEAR(written->params.ranges[Adjustment_HueSaturation::Reds].positions[0], 0.1 * 2 * Pi - Pi, 1e-6);
    EXPECT_NEAR(written->params.ranges[Adjustment_HueSaturation::Reds].positions[3], 0.4 * 2 * Pi - Pi, 1e-6);

    // Master hides the range, and a range report then changes nothing.
    mode->setCurrentIndex(0);
    EXPECT_FALSE(slider->isOn());
    // Counted after the switch to Master, so a write caused by the switch would not be blamed on
    // the slider.
    const std::size_t writes = s.writes();
    emit slider->defferedValueChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(s.writes(), writes);

    // A Master saturation of -1 draws the result strip at saturation 1 - 1/sqrt(2), not grey.
    s.child<Nuvra::GUI::Param>("paramSaturation")->setValue(-100);
    // Reading a pixel needs a picture, so a null one stops the test here.
    ASSERT_FALSE(panel->ResultColors().isNull());
    const QColor strip = panel->ResultColors().pixelColor(100, 4);
    // About 0.293. The tolerance of 0.01 leaves room for rounding in the strip's colours.
    EXPECT_NEAR(strip.hslSaturationF(), 1.0 - 0.70710677, 0.01);
    s.frame()->accept(true);
    // Edits of the Reds range and of Master were made in one sitting and form a single step.
    EXPECT_EQ(stepNames(*s.ws), OneStep);
}

TEST(AdjustmentPanels, Screenshots)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    const QString folder = Nuvra::Test::testPath("screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    // A photo-like spread of brightness, so that the histogram has a shape.
    SmartPtr<PixelPlane> photo(new PixelPlane(SceneRGBA, TypeU8, DocSize));
    for (Channel c : SceneRGBA)
        for (int y = 0; y < DocSize.height; ++y)
            for (int x = 0; x < DocSize.width; ++x) {
                const double t = double(x) / DocSize.width, u = double(y) / DocSize.height;
                // Alpha is full everywhere, so the composite below the adjustment is the photo
                // itself.
                const std::uint8_t v = c == ChAlpha
                    ? 255
                    : std::uint8_t(
                        255.0 * (0.5 + 0.35 * std::sin(7.0 * t + c) * std::cos(5.0 * u * t) + 0.1 * u) + 0.5);
                // Fills a rectangle of one pixel. The value stays within a byte: 0.5 + 0.35 + 0.1
                // is at most 0.95, which gives 242, and 0.5 - 0.35 leaves at least 38.
                photo->channelReadWrite(c)->fillRect(RectT<int>(x, y, x + 1, y + 1), &v);
            }
    for (const Kind& k : kinds()) {
        // All sessions share the one photo, so the pictures differ only by the panel.
        Session s(k.make(), photo);
        auto* threshold = qobject_cast<Adj_ThresholdUI*>(s.panel.get());
        // The panel is held as a plain QWidget here, so the signal is named by text. Only the
        // threshold panel is waited for.
        QSignalSpy ready(s.panel.get(), SIGNAL(HistogramReady()));
        s.frame()->start(s.ws.get());
        if (threshold) {
            // The threshold panel draws its histogram, so a picture taken before it is ready would
            // lack it.
            ASSERT_TRUE(ready.count() == 1 || ready.wait(20000));
        }
        s.panel->adjustSize();
        // The sliders place their handles when they are laid out, which a hidden panel never is.
        s.panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(s.panel.get()));
        QCoreApplication::processEvents();
        for (int scale : { 1, 2 }) {
            QImage shot(s.panel->size() * scale, QImage::Format_ARGB32_Premultiplied);
            shot.setDevicePixelRatio(scale);
            shot.fill(Qt::transparent);
            s.panel->render(&shot);
            // Kind and scale in percent make the name, so each panel gives two files that do not
            // overwrite each other.
            const QString name
                = QStringLiteral("%1/adjustment-%2-%3.png").arg(folder, QLatin1String(k.name)).arg(scale * 100);
            EXPECT_TRUE(shot.save(name)) << name.toStdString();
        }
        // Ends the edit by cancelling; the pictures are the only result wanted.
        s.frame()->accept(false);
    }
}

} // namespace test_adjustmentpanels
