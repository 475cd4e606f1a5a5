// The Curves panel over a workspace: channel lists and the editor's curves per colour space, what
// an edit stores in the layer, the eye-dropper points, the automatic correction and its options,
// the shared presets and their naming, and pictures.

#include "panels/adjustments/accoptionsdlg.h"
#include "panels/adjustments/adj_curvesui.h"

#include "app/settings/settingsxml.h"
#include "document/layers/rasterlayer.h"
#include "document/scenegraph/scenegraphtestutil.h"
#include "document/snapshots.h"
#include "gui/base/stylelink.h"
#include "gui/curves/curveswidget.h"
#include "gui/rangeslider/rangegradientslider.h"
#include "style/stylemanager.h"
#include "support/buildscale.h"
#include "support/filesizelimit.h"
#include "support/guiapplication.h"
#include "support/isolatedhome.h"
#include "support/testpaths.h"
#include "workspace/fakescenegraph.h"
#include "workspace/workspace.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace test_curvespanel {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;
using Nuvra::SmartPtr;
using Nuvra::GUI::CurvesWidget;
using Points = std::vector<PointT<float>>;
using CurvesMap = Nuvra::DataStorage::CurvesParamMap;

// The raster's plane and the document both take this size, so the picture fills the whole canvas.
const SizeT<int> DocSize(64, 48);

// Each sample is 128 plus at most 80 either way, so colour values stay within 48 to 208, and the
// added 0.5 rounds before the cast cuts the fraction. The channel number shifts both phases, which
// gives each channel a different pattern and so a different histogram. Alpha is 255 throughout.
SmartPtr<PixelPlane> gradientPlane(const ChannelSet& channels, const SizeT<int>& size)
{
    SmartPtr<PixelPlane> plane(new PixelPlane(channels, TypeU8, size));
    // Smooth and photo-like, short of both ends of the range.
    for (Channel c : channels)
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const double t = double(x) / size.width, u = double(y) / size.height;
                const std::uint8_t v = c == ChAlpha
                    ? 255
                    : std::uint8_t(128.0 + 80.0 * std::sin(5.0 * t + c) * std::cos(3.0 * u * t + 0.5 * c) + 0.5);
                plane->channelReadWrite(c)->fillRect(RectT<int>(x, y, x + 1, y + 1), &v);
            }
    return plane;
}

// Builds a two-layer document: a raster with id 1 and the curves adjustment with id 3. Panel looks
// the adjustment layer up by that 3, so the two must change together. A null adjustment gives a
// fresh one with default curves.
shared_ptr<DocumentData> curvesDocument(ColorSpace space, Adjustment_Curves* adjustment)
{
    const ChannelSet channels = ChannelSet::standardChannels(space, true);
    auto* raster = new RasterLayer;
    raster->SetId(1);
    raster->SetPlane(RasterLayer::PlaneHolder(gradientPlane(channels, DocSize)));
    raster->SetCombiner(combiner());
    raster->SetBlendChannels(channels);
    auto* adjust = new AdjustLayer;
    adjust->SetId(3);
    // The raw pointer goes into a shared pointer here, so a caller must pass a heap object and
    // must not delete it.
    adjust->SetAdjustment(shared_ptr<Adjustment>(adjustment ? adjustment : new Adjustment_Curves));
    adjust->SetCombiner(combiner());
    adjust->SetBlendChannels(channels);
    shared_ptr<DocumentData> version(new DocumentData);
    DocumentData* data = version.ExclusiveData();
    data->SetChannelSet(channels);
    data->SetChannelType(TypeU8);
    data->SetSize(DocSize);
    LayerGroup* root = data->rwRoot().ExclusiveData();
    root->AddChild(shared_ptr<Layer>(raster), 0, eInsertBefore);
    root->AddChild(shared_ptr<Layer>(adjust), 0, eInsertBefore);
    return version;
}

// Opens the panel on a one-document workspace, as most tests here need it. The constructor builds
// application, settings, workspace and panel in that order, and the destructor closes the panel
// with accept(false) before the members go.
struct Panel
{
    // working: the channels the user works on (all colour channels of the space when empty).
    explicit Panel(ColorSpace space = CsRGB, Adjustment_Curves* adjustment = nullptr, ChannelSet working = {})
    {
        // Qt needs its application object before the first widget is made, so this comes ahead of
        // everything that leads to the panel.
        Nuvra::Test::ensureIsolatedGuiApplication();
        Nuvra::InstallXmlFileSettings();
        auto graph = std::make_unique<FakeSceneGraph>();
        // The working channels must be set now: the graph is moved into the workspace on the next
        // line and the local pointer is empty afterwards.
        graph->working = working.isEmpty() ? ChannelSet::standardChannels(space, true) : working;
        ws = std::make_unique<WorkSpace>(std::move(graph));
        snapshots_t snapshots;
        snapshots.snapshots.push_back(SnapshotInfo { curvesDocument(space, adjustment), QString() });
        snapshots.active = 0;
        ws->SetDocuments(snapshots, "doc", true);
        // The panel comes from the layer itself and the cast gives null for any other kind of
        // property panel. A fatal assertion returns from its function and cannot be used in a
        // constructor, hence the plain failure below.
        panel.reset(qobject_cast<Adj_CurvesUI*>(ws->Get<AdjustLayer>(3)->MakePropertyUI(nullptr)));
        if (!panel)
            ADD_FAILURE() << "no Curves panel";
        else
            panel->start(ws.get());
    }
    ~Panel()
    {
        // A test that has already reset the panel leaves nothing to close here.
        if (panel)
            panel->accept(false);
    }
    template <class W> W* child(const char* name) const
    {
        // A missing widget is reported by name and null is returned. A fatal assertion would not
        // compile here, since the function returns a value.
        W* w = panel->findChild<W*>(QString::fromLatin1(name));
        if (!w)
            ADD_FAILURE() << "no " << name;
        return w;
    }
    CurvesWidget* editor() const { return child<CurvesWidget>("curveBox"); }
    QComboBox* presets() const { return child<QComboBox>("cbPresets"); }
    // The curves the layer holds in the edited document.
    CurvesMap stored() const
    {
        // The map is returned by value, so a test can keep it and compare it after later edits.
        // Anything but a curves adjustment reads as an empty map, the same as having nothing
        // stored.
        const auto* a = qobject_cast<const Adjustment_Curves*>(ws->Get<AdjustLayer>(3)->GetAdjustment().get());
        return a ? a->params : CurvesMap();
    }
    bool waitHistogram() const
    {
        // The spy is connected before the pending check, so a signal cannot slip by between the
        // two. With nothing pending the answer is true at once; otherwise the event loop runs for
        // up to 20 seconds and false means the histogram never came.
        QSignalSpy ready(panel.get(), SIGNAL(HistogramReady()));
        return !panel->HistogramPending() || ready.wait(20000);
    }
    void selectChannel(Channel c) const
    {
        // The row is found by the channel number held as item data, not by position, because the
        // rows differ between colour spaces. A channel that is not listed gives -1, which clears
        // the selection.
        QComboBox* box = child<QComboBox>("cbChannel");
        box->setCurrentIndex(box->findData(int(c)));
    }
    std::vector<std::string> presetTexts() const
    {
        // Rows without text are kept as empty strings, so the expected lists fix their positions
        // too.
        std::vector<std::string> out;
        for (int i = 0; i < presets()->count(); ++i)
            out.push_back(presets()->itemText(i).toStdString());
        return out;
    }
    // Names the curves as a preset the way the user does: the button, a name, Return.
    void saveAs(const QString& name) const
    {
        // The curves must be unsaved (CPM_SAVE) when this is called. The same button cancels while
        // a name is being typed and deletes while a saved preset is selected, so the mode is
        // checked straight after the click. A failed assertion leaves this helper only, not the
        // calling test.
        QTest::mouseClick(child<QToolButton>("bnCustomAction"), Qt::LeftButton);
        ASSERT_EQ(panel->CustomPresetMode(), Adj_CurvesUI::CPM_EDIT);
        QLineEdit* edit = presets()->lineEdit();
        ASSERT_TRUE(edit);
        edit->setText(name);
        emit edit->returnPressed();
    }

    // Members are destroyed in reverse order, so the panel goes before the workspace it was
    // started on. Keep this order.
    std::unique_ptr<WorkSpace> ws;
    std::unique_ptr<Adj_CurvesUI> panel;
};

// Presets written by earlier cases must not leak into the next.
void clearPresetFile()
{
    // A file that is not there is no error, so the result is ignored. Call this before the test
    // opens its first Panel.
    QFile::remove(CurvesPresets::DefaultFileName());
}

void expectPoints(const Points& actual, const Points& expected)
{
    // The sizes must match before the loop indexes both lists. The assertion ends this helper
    // only, and the caller goes on with its next check.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-4) << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-4) << i;
    }
}

// A colour held as CMYK floats, so that no conversion comes between the test and the dropper.
ColorExchange cmykColour(float c, float m, float y, float k)
{
    // The values stand in the order cyan, magenta, yellow, black, one for each channel of the
    // alpha-free CMYK set.
    const float pixel[] = { c, m, y, k };
    return ColorExchange(
        PixelFormat(ChannelSet::standardChannels(CsCMYK, false), TypeFloat), ColorExchange::ProfilePtr(), pixel);
}

ChannelSet channelsOf(std::initializer_list<Channel> list)
{
    ChannelSet s;
    for (Channel c : list)
        s.addChannel(c);
    return s;
}

TEST(CurvesPanel, ChannelListsAndCurvesBySpace)
{
    // A space with several colour channels in RGB or CMYK starts with a composite row whose data
    // is 0. Gray, Lab and a partial channel set have no such row, so their first real channel
    // takes curve 0.
    struct Case
    {
        const char* name;
        ColorSpace space;
        ChannelSet working;
        std::vector<std::string> texts;
        std::vector<int> data;
        std::vector<int> indices; // the editor's curve of each listed channel
        // Whether the grey dropper is enabled, which in these cases goes with having the composite
        // row. Green and Blue alone are not enough.
        bool grey;
    };
    const std::vector<Case> cases = {
        { "RGB", CsRGB, {}, { "RGB", "Red", "Green", "Blue" }, { 0, 2, 3, 4 }, { 0, 1, 2, 3 }, true },
        { "Gray", CsGray, {}, { "Gray" }, { 1 }, { 0 }, false },
        { "Lab", CsLab, {}, { "L", "A", "B" }, { 9, 10, 11 }, { 0, 1, 2 }, false },
        { "CMYK", CsCMYK, {}, { "CMYK", "Cyan", "Magenta", "Yellow", "Black" }, { 0, 5, 6, 7, 8 }, { 0, 1, 2, 3, 4 },
            true },
        { "Green and Blue of RGB", CsRGB, channelsOf({ ChGreen, ChBlue, ChAlpha }), { "Green", "Blue" }, { 3, 4 },
            { 0, 1 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel p(c.space, nullptr, c.working);
        QComboBox* channels = p.child<QComboBox>("cbChannel");
        std::vector<std::string> texts;
        std::vector<int> data, indices;
        for (int i = 0; i < channels->count(); ++i) {
            texts.push_back(channels->itemText(i).toStdString());
            data.push_back(channels->itemData(i).toInt());
            // The index is asked from the panel for each row, because it is not the channel
            // number: Blue is 4 in the data, but curve 3 in full RGB and curve 1 when only Green
            // and Blue are worked on.
            indices.push_back(p.panel->CurveIndexOf(Channel(data.back())));
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(data, c.data);
        EXPECT_EQ(indices, c.indices);
        EXPECT_EQ(p.editor()->CurveCount(), int(c.indices.size()));
        EXPECT_EQ(p.editor()->ActiveCurve(), 0);
        EXPECT_EQ(p.panel->CurrentChannel(), c.data.front());
        EXPECT_EQ(p.child<QToolButton>("btnGrayPoint")->isEnabled(), c.grey);
        // The histogram must arrive in every case, including the one with a partial channel set.
        EXPECT_TRUE(p.waitHistogram());
    }
}

// Each listed channel's own curve is the one edited and stored: the panel follows the indices the
// editor gave, also where the channels do not start at Red or there is no composite.
TEST(CurvesPanel, AnEditReachesTheChannelShown)
{
    struct Case
    {
        const char* name;
        ColorSpace space;
        ChannelSet working;
        Channel edited;
    };
    const std::vector<Case> cases = {
        { "Gray", CsGray, {}, ChGray },
        { "Lab B", CsLab, {}, ChB },
        { "Lab L", CsLab, {}, ChL },
        { "Blue of Green and Blue", CsRGB, channelsOf({ ChGreen, ChBlue, ChAlpha }), ChBlue },
        { "CMYK Black", CsCMYK, {}, ChBlack },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel p(c.space, nullptr, c.working);
        p.selectChannel(c.edited);
        ASSERT_EQ(p.panel->CurrentChannel(), c.edited);
        // The editor changes its active curve, so this reaches the right channel only if
        // selectChannel also switched the editor. The new point lands between the two ends and
        // makes three points.
        p.editor()->SetSplineValue(0.5f, 0.7f);
        const CurvesMap stored = p.stored();
        // Exactly one entry is expected: editing a single channel adds no defaults for the others,
        // unlike editing the composite. The assertion also guards the begin() calls below, which
        // need a map that is not empty.
        ASSERT_EQ(stored.size(), 1u);
        ASSERT_EQ(stored.begin()->first, c.edited);
        expectPoints(stored.begin()->second.points, { { 0, 0 }, { 0.5f, 0.7f }, { 1, 1 } });
        p.panel->accept(true);
        // Dropping the panel here keeps the Panel destructor from calling accept(false) on one
        // that was just accepted.
        p.panel.reset();
    }
}

TEST(CurvesPanel, TheCompositeAloneGivesTheChannelsDefaultCurves)
{
    Panel p;
    p.editor()->SetSplineValue(0.5f, 0.7f);
    CurvesMap stored = p.stored();
    // The keys are collected as ints in map order: 0 is the composite, then Red 2, Green 3 and
    // Blue 4.
    std::vector<int> keys;
    for (const auto& [c, curve] : stored)
        keys.push_back(c);
    EXPECT_EQ(keys, (std::vector<int> { 0, 2, 3, 4 }));
    for (Channel c : { ChRed, ChGreen, ChBlue })
        EXPECT_TRUE(stored.at(c).IsIdentity()) << channelName(c);
    // Back to the diagonal: nothing is left to store.
    p.editor()->SetSplineValue(0.5f, 1.5f);
    // The 1.5 given above lies outside the 0 to 1 range and takes the middle point away instead of
    // moving it. The ends (0,0) and (1,1) remain, and a map holding only identity curves is stored
    // as an empty one.
    EXPECT_TRUE(p.stored().empty());
    p.panel->accept(true);
}

TEST(CurvesPanel, OpensOnTheFirstEditedChannel)
{
    auto* made = new Adjustment_Curves;
    // The composite has an entry but its curve is the default, so it does not count as edited. The
    // panel must pass over it, though it is first in the list, and open on Green.
    made->params[ChNone] = CurvesParam();
    made->params[ChGreen].points = { { 0, 0 }, { 0.4f, 0.6f }, { 1, 1 } };
    Panel p(CsRGB, made);
    EXPECT_EQ(p.panel->CurrentChannel(), ChGreen);
    const int green = p.panel->CurveIndexOf(ChGreen);
    EXPECT_EQ(p.editor()->ActiveCurve(), green);
    // Only the current curve and the edited ones are drawn.
    EXPECT_TRUE(p.editor()->Curve(green).visible);
    EXPECT_FALSE(p.editor()->Curve(p.panel->CurveIndexOf(ChRed)).visible);
}

TEST(CurvesPanel, PenModeTurnsOffTheSliderAndTheDroppers)
{
    Panel p;
    auto* slider = p.child<Nuvra::GUI::RangeGradientSlider>("slRange");
    auto* spline = p.child<QToolButton>("btnSplineMode");
    // Spline mode has two handles, one for each end point. Pen mode has no end points to drag, so
    // the count falls to 0 below.
    EXPECT_EQ(slider->Points(), 2);
    QTest::mouseClick(spline, Qt::LeftButton); // the mode in force: stays checked, changes nothing
    EXPECT_TRUE(spline->isChecked());
    EXPECT_TRUE(p.stored().empty());
    QTest::mouseClick(p.child<QToolButton>("btnPenMode"), Qt::LeftButton);
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_EQ(slider->Points(), 0);
    EXPECT_TRUE(p.child<QPushButton>("btnSmooth")->isEnabled());
    for (const char* name : { "btnBlackPoint", "btnGrayPoint", "btnWhitePoint", "btnAddPoint" })
        EXPECT_FALSE(p.child<QToolButton>(name)->isEnabled()) << name;
    EXPECT_EQ(p.editor()->Curve(0).mode, CurvesWidget::MODE_PEN);
}

TEST(CurvesPanel, TheSliderMovesTheEndPoints)
{
    Panel p;
    auto* slider = p.child<Nuvra::GUI::RangeGradientSlider>("slRange");
    // Emitting the signal runs the panel's handler without any mouse geometry. Handle 0 sets the x
    // of the first point and leaves its y at 0.
    emit slider->valueChanged(0, 0.2f);
    expectPoints(p.panel->Params().at(ChNone).points, { { 0.2f, 0 }, { 1, 1 } });
    emit slider->valueChanged(1, 0.1f); // stops short of the first point
    expectPoints(p.panel->Params().at(ChNone).points, { { 0.2f, 0 }, { 0.21f, 1 } });
    // The request for 0.1 lay left of the first point at 0.2, so it was held at 0.2 + 0.01 = 0.21.
    // Emitting a signal moves no handle by itself, so this position shows that the panel wrote the
    // corrected value back.
    EXPECT_NEAR(slider->getPos(1), 0.21f, 1e-6);
}

TEST(CurvesPanel, EyeDropperPoints)
{
    const ChannelSet rgb = ChannelSet::standardChannels(CsRGB, false);
    const ChannelSet cmyk = ChannelSet::standardChannels(CsCMYK, false);
    const ChannelSet lab = ChannelSet::standardChannels(CsLab, false);
    using P = std::vector<std::pair<Channel, Points>>;
    struct Case
    {
        const char* name;
        std::vector<std::pair<Adj_CurvesUI::Dropper, ColorExchange>> picks;
        ChannelSet channels;
        Channel current;
        P expected; // the whole map after the picks
    };
    // Three different components, so that a mix-up of channels would show in the expected points.
    const ColorExchange dark(QColor::fromRgbF(0.2f, 0.3f, 0.5f));
    // A black point sets the x of the first point to the picked value, a white point that of the
    // last. They keep 0.063 between them: black at 0.95 stops at 1 - 0.063 = 0.937, and black at
    // 0.6 after white at 0.5 pushes white to 0.663. Inks count backwards, so 0.4 of Black gives
    // 0.6. Lab A takes its x from the lightness, 30 of 100 giving 0.3. A neutral grey pick gives
    // (0.5, 0.5), and white adds no point.
    const std::vector<Case> cases = {
        { "black point", { { Adj_CurvesUI::BlackPoint, dark } }, rgb, ChNone,
            { { ChNone, { { 0, 0 }, { 1, 1 } } }, { ChRed, { { 0.2f, 0 }, { 1, 1 } } },
                { ChGreen, { { 0.3f, 0 }, { 1, 1 } } }, { ChBlue, { { 0.5f, 0 }, { 1, 1 } } } } },
        { "black point near white",
            { { Adj_CurvesUI::BlackPoint, ColorExchange(QColor::fromRgbF(0.95f, 0.95f, 0.95f)) } }, rgb, ChNone,
            { { ChNone, { { 0, 0 }, { 1, 1 } } }, { ChRed, { { 0.937f, 0 }, { 1, 1 } } },
                { ChGreen, { { 0.937f, 0 }, { 1, 1 } } }, { ChBlue, { { 0.937f, 0 }, { 1, 1 } } } } },
        { "white point near black",
            { { Adj_CurvesUI::WhitePoint, ColorExchange(QColor::fromRgbF(0.05f, 0.05f, 0.05f)) } }, rgb, ChNone,
            { { ChNone, { { 0, 0 }, { 1, 1 } } }, { ChRed, { { 0, 0 }, { 0.063f, 1 } } },
                { ChGreen, { { 0, 0 }, { 0.063f, 1 } } }, { ChBlue, { { 0, 0 }, { 0.063f, 1 } } } } },
        { "black point after a white point",
            { { Adj_CurvesUI::WhitePoint, ColorExchange(QColor::fromRgbF(0.5f, 0.5f, 0.5f)) },
                { Adj_CurvesUI::BlackPoint, ColorExchange(QColor::fromRgbF(0.6f, 0.6f, 0.6f)) } },
            rgb, ChNone,
            { { ChNone, { { 0, 0 }, { 1, 1 } } }, { ChRed, { { 0.6f, 0 }, { 0.663f, 1 } } },
                { ChGreen, { { 0.6f, 0 }, { 0.663f, 1 } } }, { ChBlue, { { 0.6f, 0 }, { 0.663f, 1 } } } } },
        { "grey point on a neutral colour",
            { { Adj_CurvesUI::GreyPoint, ColorExchange(QColor::fromRgbF(0.4f, 0.4f, 0.4f)) } }, rgb, ChNone,
            { { ChRed, { { 0, 0 }, { 0.5f, 0.5f }, { 1, 1 } } }, { ChGreen, { { 0, 0 }, { 0.5f, 0.5f }, { 1, 1 } } },
                { ChBlue, { { 0, 0 }, { 0.5f, 0.5f }, { 1, 1 } } } } },
        { "grey point on white", { { Adj_CurvesUI::GreyPoint, ColorExchange(QColor::fromRgbF(1, 1, 1)) } }, rgb, ChNone,
            { { ChRed, { { 0, 0 }, { 1, 1 } } }, { ChGreen, { { 0, 0 }, { 1, 1 } } },
                { ChBlue, { { 0, 0 }, { 1, 1 } } } } },
        { "CMYK Black alone", { { Adj_CurvesUI::BlackPoint, cmykColour(0.1f, 0.2f, 0.3f, 0.4f) } }, cmyk, ChBlack,
            { { ChBlack, { { 0.6f, 0 }, { 1, 1 } } } } },
        { "CMYK without Black", { { Adj_CurvesUI::BlackPoint, cmykColour(0.1f, 0.2f, 0.3f, 0.4f) } }, cmyk, ChNone,
            { { ChCyan, { { 0.9f, 0 }, { 1, 1 } } }, { ChMagenta, { { 0.8f, 0 }, { 1, 1 } } },
                { ChYellow, { { 0.7f, 0 }, { 1, 1 } } } } },
        { "Lab A from L", { { Adj_CurvesUI::BlackPoint, ColorExchange(Nuvra::CMM::sCIELab { 30.0, 10.0, -20.0 }) } },
            lab, ChA, { { ChA, { { 0.3f, 0 }, { 1, 1 } } } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One map runs through all picks of a case, so a second pick starts from what the first
        // left behind.
        CurvesMap map;
        for (const auto& [dropper, colour] : c.picks)
            Adj_CurvesUI::PickPoint(dropper, colour, c.channels, c.current, map);
        // The size is compared as well, so a channel that should have been left alone, such as
        // Black in a composite CMYK pick, fails the case if it gets an entry.
        ASSERT_EQ(map.size(), c.expected.size());
        for (const auto& [channel, points] : c.expected) {
            SCOPED_TRACE(channelName(channel));
            ASSERT_TRUE(map.count(channel));
            EXPECT_TRUE(map.at(channel).splineMode);
            expectPoints(map.at(channel).points, points);
        }
    }
}

TEST(CurvesPanel, AutoInCmykTouchesTheColourInksOnly)
{
    Panel p(CsCMYK);
    // The automatic correction works from the histogram, so the click has to wait for it.
    ASSERT_TRUE(p.waitHistogram());
    QTest::mouseClick(p.child<QPushButton>("btnAuto"), Qt::LeftButton);
    std::vector<int> keys;
    for (const auto& [c, curve] : p.panel->Params())
        keys.push_back(c);
    // Neither the composite nor Black gets an entry. Two points on each curve below mean that only
    // end points are set, with no middle point.
    EXPECT_EQ(keys, (std::vector<int> { ChCyan, ChMagenta, ChYellow }));
    for (const auto& [c, curve] : p.panel->Params())
        EXPECT_EQ(curve.points.size(), 2u);
    EXPECT_EQ(p.panel->CustomPresetMode(), Adj_CurvesUI::CPM_SAVE);
}

TEST(CurvesPanel, CancelledOptionsRestoreTheCurves)
{
    Panel p;
    ASSERT_TRUE(p.waitHistogram());
    p.editor()->SetSplineValue(0.5f, 0.7f);
    const CurvesMap before = p.panel->Params();
    CurvesMap live;
    bool seen = false;
    // The click on the options button does not return while the modal dialog is open, so this is
    // queued first and runs inside the dialog's own event loop. The locals it refers to stay alive
    // because the click ends only after the dialog is rejected.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<ACCOptionsDlg*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no options dialog";
            return;
        }
        // The dialog applies its values once it is up; wait for that, then cancel.
        Nuvra::Test::processUntil([&] { return !(p.panel->Params() == before); }, 10000);
        live = p.panel->Params();
        seen = true;
        dialog->reject();
    });
    QTest::mouseClick(p.child<QPushButton>("btnAutoOptions"), Qt::LeftButton);
    // Without this check, a dialog that never opened would leave the curves unchanged and the
    // restore test would pass for nothing. If the wait above timed out, live equals before and the
    // next check fails.
    ASSERT_TRUE(seen);
    EXPECT_FALSE(live == before); // applied live from the dialog's options
    EXPECT_TRUE(p.panel->Params() == before);
    // The editor must be put back too, not only the parameters: two ends and the point at 0.5 make
    // three.
    EXPECT_EQ(p.editor()->Curve(0).points.size(), 3u);
}

TEST(CurvesPanel, PresetsAreSharedNamedAndOrdered)
{
    clearPresetFile();
    Panel a;
    Panel b;
    // Both panels hold the same store object, which is why changes made in one can show in the
    // other without reopening it.
    ASSERT_EQ(a.panel->Presets().get(), b.panel->Presets().get());
    EXPECT_EQ(a.presetTexts(), (std::vector<std::string> { "Default", "", "Custom" }));
    EXPECT_EQ(a.panel->CustomPresetMode(), Adj_CurvesUI::CPM_NONE);

    a.editor()->SetSplineValue(0.5f, 0.6f);
    EXPECT_EQ(a.panel->CustomPresetMode(), Adj_CurvesUI::CPM_SAVE);
    QTest::mouseClick(a.child<QToolButton>("bnCustomAction"), Qt::LeftButton);
    EXPECT_EQ(a.presets()->lineEdit()->text(), QStringLiteral("Custom1")); // proposed on an empty store
    QTest::mouseClick(a.child<QToolButton>("bnCustomAction"), Qt::LeftButton); // cancelled
    EXPECT_EQ(a.panel->CustomPresetMode(), Adj_CurvesUI::CPM_SAVE);
    a.saveAs(QStringLiteral("b"));
    EXPECT_EQ(a.panel->CustomPresetMode(), Adj_CurvesUI::CPM_DELETE);
    // Saving left the button in delete mode. This edit turns it back to save mode, which saveAs
    // needs.
    a.editor()->SetSplineValue(0.5f, 0.4f);
    a.saveAs(QStringLiteral("A"));
    // Upper case sorts first.
    EXPECT_EQ(a.presetTexts(), (std::vector<std::string> { "Default", "", "A", "b", "", "Custom" }));
    // Nothing was done in b, so its list must have followed the shared store.
    EXPECT_EQ(b.presetTexts(), a.presetTexts());

    // The same name again replaces the preset and keeps one item.
    a.editor()->SetSplineValue(0.5f, 0.3f);
    a.saveAs(QStringLiteral("A"));
    EXPECT_EQ(a.presetTexts(), (std::vector<std::string> { "Default", "", "A", "b", "", "Custom" }));
    // Index 1 is the middle point, between the two ends, and 0.3 is the value of the latest save.
    EXPECT_NEAR(a.panel->Presets()->presets.at(QStringLiteral("A"))->curves.at(ChNone).points[1].y, 0.3f, 1e-6);

    // Chosen in b, deleted in a: b shows "Custom" with nothing to save, its curves stay.
    const int inB = b.presets()->findData(QStringLiteral("b"));
    b.presets()->setCurrentIndex(inB);
    // Setting the index from code does not emit activated, which Qt keeps for choices made by the
    // user, so the test sends it by hand.
    emit b.presets()->activated(inB);
    EXPECT_EQ(b.panel->CustomPresetMode(), Adj_CurvesUI::CPM_DELETE);
    const CurvesMap kept = b.panel->Params();
    const int inA = a.presets()->findData(QStringLiteral("b"));
    a.presets()->setCurrentIndex(inA);
    emit a.presets()->activated(inA);
    // With a saved preset selected the button deletes it.
    QTest::mouseClick(a.child<QToolButton>("bnCustomAction"), Qt::LeftButton);
    EXPECT_EQ(a.presets()->findData(QStringLiteral("b")), -1);
    EXPECT_EQ(b.presets()->findData(QStringLiteral("b")), -1);
    EXPECT_EQ(b.presets()->currentIndex(), b.presets()->count() - 1);
    EXPECT_EQ(b.panel->CustomPresetMode(), Adj_CurvesUI::CPM_NONE);
    EXPECT_FALSE(b.child<QToolButton>("bnCustomAction")->isEnabled());
    EXPECT_TRUE(b.panel->Params() == kept);
}

TEST(CurvesPanel, ReservedNamesAreRefusedAndOtherSpacesGreyed)
{
    clearPresetFile();
    {
        // This panel is gone before the RGB one opens, so the preset has to reach it through the
        // store and not through a live panel.
        Panel cmyk(CsCMYK);
        cmyk.editor()->SetSplineValue(0.5f, 0.6f);
        cmyk.saveAs(QStringLiteral("Inks"));
    }
    Panel p;
    const int inks = p.presets()->findData(QStringLiteral("Inks"));
    // Row 0 is "Default" and -1 means not found, so a real preset row is above 0.
    ASSERT_GT(inks, 0);
    EXPECT_EQ(p.presets()->itemData(inks, Qt::ForegroundRole).value<QBrush>().color(),
        p.presets()->palette().color(QPalette::Disabled, QPalette::WindowText));
    QString shown;
    // Must be called before the action that opens the message box, since the box blocks until it
    // is closed. The timer fires inside the box's event loop, notes the text and accepts. If no
    // box comes up, the text stays empty and the check on it fails.
    auto answer = [&] {
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
    };
    answer();
    p.presets()->setCurrentIndex(inks);
    emit p.presets()->activated(inks);
    EXPECT_EQ(shown, QStringLiteral("Incompatible Color Space"));
    // The refused choice falls back to the last row, "Custom", and the curves stay untouched.
    EXPECT_EQ(p.presets()->currentIndex(), p.presets()->count() - 1);
    EXPECT_TRUE(p.panel->Params().empty());

    p.editor()->SetSplineValue(0.5f, 0.6f);
    for (const char* name : { "Default", "Custom" }) {
        SCOPED_TRACE(name);
        // Cleared in each round, so the message from the round before cannot satisfy the check.
        shown.clear();
        answer();
        QTest::mouseClick(p.child<QToolButton>("bnCustomAction"), Qt::LeftButton);
        p.presets()->lineEdit()->setText(QString::fromLatin1(name));
        emit p.presets()->lineEdit()->returnPressed();
        // Lets a timer that found no box run out now, so it cannot answer a box in the next round.
        QCoreApplication::processEvents();
        EXPECT_EQ(shown, QStringLiteral("Preset name \"%1\" reservied").arg(QLatin1String(name)));
        // A refused name leaves the user in the naming mode to try again. The click after this
        // cancels it, so that the next round starts from save mode.
        EXPECT_EQ(p.panel->CustomPresetMode(), Adj_CurvesUI::CPM_EDIT);
        QTest::mouseClick(p.child<QToolButton>("bnCustomAction"), Qt::LeftButton);
    }
    // Reserved names are compared with case: "default" is accepted where "Default" was refused.
    p.saveAs(QStringLiteral("default"));
    EXPECT_EQ(p.panel->Presets()->presets.count(QStringLiteral("default")), 1u);
}

TEST(CurvesPanel, EscapeAndControlPeriodCancelTheNaming)
{
    clearPresetFile();
    Panel p;
    // Keyboard focus needs a shown and active window, which the other naming tests do without
    // because they emit returnPressed themselves.
    p.panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.panel.get()));
    QApplication::setActiveWindow(p.panel.get());
    p.editor()->SetSplineValue(0.5f, 0.6f);
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool cancels;
    };
    for (const Case& c : std::vector<Case> { { Qt::Key_Escape, Qt::NoModifier, true },
             { Qt::Key_Period, Qt::ControlModifier, true }, { Qt::Key_Period, Qt::NoModifier, false } }) {
        SCOPED_TRACE(int(c.key));
        QTest::mouseClick(p.child<QToolButton>("bnCustomAction"), Qt::LeftButton);
        ASSERT_EQ(p.panel->CustomPresetMode(), Adj_CurvesUI::CPM_EDIT);
        // Fetched anew in each round, since a combo box deletes its line edit when it stops being
        // editable.
        QLineEdit* edit = p.presets()->lineEdit();
        ASSERT_TRUE(edit);
        // Either widget may report the focus, because a combo box acts as focus proxy for its line
        // edit.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return edit->hasFocus() || p.presets()->hasFocus(); }, Nuvra::Test::scaledMs(2000)));
        QTest::keyClick(edit, c.key, c.modifiers);
        // Gives queued events time to run, so that a late cancel is seen in the last case, where
        // the plain period must not cancel.
        QTest::qWait(20);
        EXPECT_EQ(p.panel->CustomPresetMode(), c.cancels ? Adj_CurvesUI::CPM_SAVE : Adj_CurvesUI::CPM_EDIT);
        // The plain period left the naming open, so it is cancelled here and every round ends in
        // save mode.
        if (!c.cancels)
            QTest::mouseClick(p.child<QToolButton>("bnCustomAction"), Qt::LeftButton);
        EXPECT_TRUE(p.panel->Presets()->presets.empty());
    }
}

TEST(CurvesPanel, FailedPresetWriteIsShownAndKept)
{
    clearPresetFile();
    Panel p;
    p.editor()->SetSplineValue(0.5f, 0.6f);
    {
        // The limit holds only inside this block. The preset does not fit within it, so the write
        // fails, and later output is not affected.
        Nuvra::Test::FileSizeLimit full(16);
        ASSERT_TRUE(full.active());
        p.saveAs(QStringLiteral("Kept"));
    }
    auto* error = p.child<QLabel>("lblPresetError");
    // isHidden is asked rather than isVisible: the panel is never shown in this test, and a child
    // of a hidden window is not visible whatever its own state.
    EXPECT_FALSE(error->isHidden());
    EXPECT_FALSE(error->text().isEmpty());
    // The failed preset stays in memory and the store still counts as modified, so the change is
    // not taken for written.
    EXPECT_TRUE(p.panel->Presets()->modified);
    EXPECT_EQ(p.panel->Presets()->presets.count(QStringLiteral("Kept")), 1u);
}

TEST(CurvesPanel, Pictures)
{
    clearPresetFile();
    const QString folder = Nuvra::Test::testPath("screenshots");
    QDir().mkpath(folder);
    // Assertions inside this lambda leave only the lambda, so a window that never appears costs
    // its own pictures and the test goes on.
    auto shoot = [&](QWidget* w, const QString& name) {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QCoreApplication::processEvents();
        for (int scale : { 1, 2 }) {
            // The image has scale times the pixels and the same device pixel ratio, so the layout
            // stays the same and only the detail grows. It starts with undefined contents, hence
            // the transparent fill. The files end in 100 and 200, as in curves-rgb-100.png.
            QImage shot(w->size() * scale, QImage::Format_ARGB32_Premultiplied);
            shot.setDevicePixelRatio(scale);
            shot.fill(Qt::transparent);
            w->render(&shot);
            const QString file = QStringLiteral("%1/curves-%2-%3.png").arg(folder, name).arg(scale * 100);
            EXPECT_TRUE(shot.save(file)) << file.toStdString();
        }
    };
    // The style applies to the whole application, so the end of the test has to undo it.
    Nuvra::Style::StyleManager::applyStyle(Nuvra::Style::StyleManager::createStyle(QStringLiteral("NuvraStyle")));
    {
        Panel p(CsRGB);
        ASSERT_TRUE(p.waitHistogram());
        p.panel->resize(300, 400);
        p.editor()->SetSplineValue(0.3f, 0.2f);
        p.editor()->SetSplineValue(0.7f, 0.85f);
        p.selectChannel(ChGreen);
        p.editor()->SetSplineValue(0.5f, 0.6f);
        shoot(p.panel.get(), QStringLiteral("rgb"));
        // Saved after the picture, so that the preset list opened in the last block has an entry
        // to show.
        p.saveAs(QStringLiteral("Warm"));
    }
    {
        Panel p(CsCMYK);
        ASSERT_TRUE(p.waitHistogram());
        p.panel->resize(300, 400);
        p.editor()->SetSplineValue(0.5f, 0.35f);
        shoot(p.panel.get(), QStringLiteral("cmyk"));
    }
    {
        Panel p(CsRGB);
        ASSERT_TRUE(p.waitHistogram());
        p.panel->resize(300, 400);
        // Pen mode comes first, since the 256 samples set below describe a drawn curve and not
        // spline points. They swing around 0.5 by 0.4, so they stay between 0.1 and 0.9, and cover
        // about two waves.
        QTest::mouseClick(p.child<QToolButton>("btnPenMode"), Qt::LeftButton);
        std::vector<float> wave(256);
        for (size_t k = 0; k < wave.size(); ++k)
            wave[k] = float(0.5 + 0.4 * std::sin(double(k) / 20.0));
        p.editor()->SetCurvePoints(0, wave);
        p.panel->show();
        // The panel must be on screen before its list opens, because the popup is placed relative
        // to the combo box.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(p.panel.get()));
        p.presets()->showPopup();
        QCoreApplication::processEvents();
        shoot(p.panel.get(), QStringLiteral("pen"));
        // The open list is a window of its own.
        if (QWidget* popup = p.presets()->view()->window(); popup && popup != p.panel.get())
            shoot(popup, QStringLiteral("pen-presets"));
        // Closed while the panel still exists, since the combo box owns the list.
        p.presets()->hidePopup();
    }
    // Style, palette and style hooks are shared by the process. Putting them back keeps tests that
    // run later from being drawn in the style applied above.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    Nuvra::GUI::StyleLink::installHooks({});
    Nuvra::GUI::StyleLink::setUsingProgramStyle(false);
}

} // namespace test_curvespanel
