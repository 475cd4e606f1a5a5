// The property panels of shapes and artistic layers in a workspace: what lands in the layer, what
// is re-rendered and invalidated, and when the edits become an undo step.

#include "panels/layers/artisticlayerui.h"
#include "panels/layers/shapeslayerui.h"

#include "base/settings.h"
#include "document/layers/layergroup.h"
#include "document/snapshots.h"
#include "gui/color/colorbutton.h"
#include "gui/color/colorpalette.h"
#include "gui/color/colorwidget.h"
#include "gui/color/gradientedit.h"
#include "gui/color/recentcolors.h"
#include "gui/params/nuvraparam.h"
#include "gui/params/param.h"
#include "platform/applicationsettings.h"
#include "style/stylemanager.h"
#include "support/isolatedhome.h"
#include "workspace/fakescenegraph.h"
#include "workspace/workspace.h"

#include "document/layers/shapes/shapesfixture.h"
#include "support/testpaths.h"

#include <QtCore/QDir>
#include <QtCore/QTranslator>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace test_layerpanels {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;
using Nuvra::DataStorage::ColorExchange;
using Nuvra::Test::channelBytes;
using Nuvra::Test::rectPath;
using Params = ShapesLayer::sDataHolder::sParamsFill;

// Both sessions give their layer this id before loading it, so the same id finds the layer again
// after an edit has put a new version of it in the workspace.
constexpr unsigned LayerId = 7;
const SizeT<int> DocSize(200, 160);

// Wraps the layer in a one-layer RGB document with 8-bit channels and makes it the only, active
// snapshot. Tests that make no change expect the history to read just "Open" afterwards, so that
// entry is the baseline of the step lists below.
void load(WorkSpace& ws, const shared_ptr<Layer>& layer)
{
    shared_ptr<DocumentData> version(new DocumentData);
    DocumentData* data = version.ExclusiveData();
    data->SetChannelSet(ChannelSet::standardChannels(CsRGB, true));
    data->SetChannelType(TypeU8);
    data->SetSize(DocSize);
    data->rwRoot().ExclusiveData()->AddChild(layer, 0, eInsertBefore);
    snapshots_t snapshots;
    snapshots.snapshots.push_back(SnapshotInfo { version, QString() });
    snapshots.active = 0;
    ws.SetDocuments(snapshots, "doc", true);
}

std::vector<std::string> stepNames(const WorkSpace& ws)
{
    std::vector<std::string> out;
    for (const UndoRedo::DataHolder& e : ws.History().ActiveState().tree->entries)
        out.push_back(e.name.toStdString());
    return out;
}

// A helper that returns a value cannot use a fatal assertion, so a missing widget is recorded by
// name as an ordinary failure and null comes back to the caller.
template <class W> W* child(QWidget& panel, const char* name)
{
    W* w = panel.findChild<W*>(QString::fromLatin1(name));
    if (!w)
        ADD_FAILURE() << "no " << name;
    return w;
}

// The share of the rectangle that the region covers, 0 to 1.
double covered(const tRegion<int>& region, const RectT<int>& r)
{
    // Adds up the areas of the region's pieces inside r, in long long so that the products do not
    // overflow. With r of 100 by 80 and one piece of 50 by 80 this is 4000 / 8000 = 0.5. Full
    // coverage divides equal whole numbers, which is why callers may compare with exactly 1.0. An
    // empty r counts as covered and avoids dividing by zero.
    long long inside = 0;
    for (const RectT<int>& part : region& r)
        inside += (long long)part.width() * part.height();
    return r.isEmpty() ? 1.0 : double(inside) / (double(r.width()) * r.height());
}

// The starting point of most shapes tests: a solid fill with everything else at its default. Tests
// that undo an edit by hand go back to this colour and to the default opacity of 100, so changing
// either here breaks them.
Params redFill()
{
    Params p;
    p.fillMode = 1;
    p.fillColor = ColorExchange(QColor(220, 40, 30));
    return p;
}

// A shapes layer holding one rectangle in a workspace over a recording scene graph, its panel
// started on it.
struct ShapesSession
{
    explicit ShapesSession(const Params& params = redFill())
    {
        Nuvra::Test::ensureIsolatedGuiApplication();
        auto graph = std::make_unique<FakeSceneGraph>();
        // The raw pointer has to be taken before the graph is moved into the workspace, which owns
        // it from then on. It stays usable as long as ws lives.
        fake = graph.get();
        ws = std::make_unique<WorkSpace>(std::move(graph));
        LayerBufferMgr mgr;
        std::unique_ptr<ShapesLayer> made
            = Nuvra::Test::makeShapesLayer({ rectPath(40, 30, 100, 80) }, params, mgr, PointT<int>(40, 30), DocSize);
        made->SetId(LayerId);
        load(*ws, shared_ptr<Layer>(made.release()));
        // This pointer keeps the version from before the edits. Tests compare it with current() to
        // show that editing makes a new version and leaves the old one alone.
        shown = ws->Get<ShapesLayer>(LayerId);
        panel = std::make_unique<ShapesLayerUI>(shown.get());
        panel->start(ws.get());
        // Any render asked for by start() has to finish first, and only then is the record
        // cleared. Otherwise a late invalidation from the setup would be counted as the result of
        // a test's own edit.
        settle();
        fake->layerInvalidations.clear();
    }

    // Asks the workspace anew on each call, because an edit replaces the layer's version. The
    // reference comes from a temporary pointer, so read what is needed and call again after an
    // edit instead of keeping it.
    const ShapesLayer& current() const { return *ws->Get<ShapesLayer>(LayerId); }
    template <class W> W* get(const char* name) { return child<W>(*panel, name); }
    // Until the render asked for is shown.
    void settle()
    {
        // qWaitFor keeps the event loop running, so a finished render can report back while this
        // waits, for 30 seconds at the longest. The processEvents() after it delivers what is
        // still queued at that moment.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !panel->IsRendering(); }, 30000));
        QCoreApplication::processEvents();
    }
    void tab(int index) { get<QTabWidget>("tbFillMode")->setCurrentIndex(index); }

    FakeSceneGraph* fake = nullptr;
    std::unique_ptr<WorkSpace> ws;
    shared_ptr<ShapesLayer> shown;
    // Declared last so that it is destroyed first. A panel dropped in the middle of an edit still
    // has to roll back its transaction, and needs the workspace alive for that.
    std::unique_ptr<ShapesLayerUI> panel;
};

const std::vector<std::string> OpenOnly { "Open" };
const std::vector<std::string> OneShapesStep { "Open", "Shapes Layer Property" };

// An edit made in a fresh session, the panel's accept, and the history it leaves.
template <class Session> struct StepCase
{
    const char* name;
    std::function<void(Session&)> edit;
    bool apply;
    std::vector<std::string> steps;
};

// Each case gets its own session, so no history carries over from one to the next. There is no
// settle() between the edit and accept(), so the outcome must not depend on a render having
// finished. The transaction has to be closed whether the edit is applied or cancelled, and the
// whole list is compared, so a surplus step fails as well as a missing one.
template <class Session, size_t N> void expectSteps(const StepCase<Session> (&cases)[N])
{
    for (const StepCase<Session>& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        c.edit(s);
        s.panel->accept(c.apply);
        EXPECT_FALSE(s.ws->IsTransactionOpen());
        EXPECT_EQ(stepNames(*s.ws), c.steps);
    }
}

TEST(ShapesLayerUI, UndoStepOnlyForARealChange)
{
    using Case = StepCase<ShapesSession>;
    // Emits the signal that ends an edit instead of moving the control, so the panel gets exactly
    // this value whatever the control itself shows.
    const auto opacity
        = [](ShapesSession& s, int v) { emit s.get<Nuvra::GUI::Param>("vBgrOpacity")->finalizedValue(v); };
    const Case cases[] = {
        { "no change", [](ShapesSession&) {}, true, OpenOnly },
        { "an opacity change", [&](ShapesSession& s) { opacity(s, 40); }, true, OneShapesStep },
        { "an opacity change, cancelled", [&](ShapesSession& s) { opacity(s, 40); }, false, OpenOnly },
        { "an opacity change undone by hand",
            [&](ShapesSession& s) {
                opacity(s, 40);
                // 100 is the opacity the session started with. Two edits were made, yet no step is
                // expected: what counts at accept is the difference between the first and the last
                // state, not the number of edits.
                opacity(s, 100);
            },
            true, OpenOnly },
        { "a fill colour picked and picked back",
            [](ShapesSession& s) {
                auto* palette = s.get<Nuvra::GUI::ColorPalette>("bgrColorPalette");
                emit palette->colorFinished(ColorExchange(QColor(0, 0, 255)));
                // The colour of redFill(), so the fill ends where it began.
                emit palette->colorFinished(ColorExchange(QColor(220, 40, 30)));
            },
            true, OpenOnly },
        { "a gradient fill and back to the colour",
            [](ShapesSession& s) {
                s.get<QToolButton>("rbBgrGradient")->click();
                s.get<QToolButton>("rbBgrSolidColor")->click();
            },
            true, OpenOnly },
        { "a rotation and back",
            [](ShapesSession& s) {
                s.get<QDoubleSpinBox>("vBgrGradientRotate")->setValue(45.5);
                s.get<QDoubleSpinBox>("vBgrGradientRotate")->setValue(0);
            },
            true, OpenOnly },
        { "the stroke switched on",
            [](ShapesSession& s) {
                s.tab(1);
                s.get<QToolButton>("rbPenSolidColor")->click();
            },
            true, OneShapesStep },
    };
    expectSteps(cases);
}

TEST(ShapesLayerUI, EditsReachTheLayer)
{
    Params gradient = redFill();
    gradient.fillMode = 2;
    ShapesSession s(gradient);
    // Emitting the signal goes past the spin box's own range, so this tests the panel's limits.
    // The value is a percentage: 5 would be 0.05 and is raised to 0.10, and 200 further down would
    // be 2.00 and is lowered to 1.50.
    emit s.get<QSpinBox>("vBgrGradientScale")->valueChanged(5);
    s.settle();
    EXPECT_DOUBLE_EQ(s.panel->Params().scale, 0.10);
    EXPECT_DOUBLE_EQ(s.current().DataHolder()->params.scale, 0.10);
    emit s.get<QSpinBox>("vBgrGradientScale")->valueChanged(200);
    s.settle();
    EXPECT_DOUBLE_EQ(s.panel->Params().scale, 1.50);
    EXPECT_DOUBLE_EQ(s.current().DataHolder()->params.scale, 1.50);

    // The re-rendered raster follows a change of the fill colour.
    s.get<QToolButton>("rbBgrSolidColor")->click();
    auto* palette = s.get<Nuvra::GUI::ColorPalette>("bgrColorPalette");
    emit palette->colorFinished(ColorExchange(QColor(10, 200, 90)));
    s.settle();
    const std::vector<unsigned char> green = channelBytes(s.current().RasterPlane(), ChGreen);
    // The largest green value belongs to the filled pixels. The old fill has a green of 40, so 200
    // can only come from a render with the new colour.
    EXPECT_EQ(*std::max_element(green.begin(), green.end()), 200);
    EXPECT_EQ(s.current().DataHolder()->params.fillColor.GetQColor(nullptr), QColor(10, 200, 90));
    EXPECT_EQ(s.shown->DataHolder()->params.fillColor.GetQColor(nullptr), QColor(220, 40, 30))
        << "the version before the edits keeps its parameters";

    // A stop edit in the gradient editor, and the smoothness, reach the layer without undoing
    // each other.
    s.get<QToolButton>("rbBgrGradient")->click();
    // Set before the stop is added, so that the gradient sent by the editor afterwards would
    // reveal a panel that overwrites the smoothness with an older value.
    emit s.get<Nuvra::GUI::Param>("vBgrSmooth")->finalizedValue(30);
    auto* edit = s.get<Nuvra::GUI::GradientEdit>("bgrGradientEdit");
    Nuvra::DataStorage::GradientData g = edit->GetData();
    g.AddPoint(0.4f);
    edit->SetData(g);
    emit edit->dataChanged();
    s.settle();
    // The two stops of the default gradient and the one added at 0.4.
    ASSERT_EQ(s.current().DataHolder()->params.gradient.points.size(), 3u);
    EXPECT_EQ(s.current().DataHolder()->params.gradient.smoothness, 30);
    s.panel->accept(true);
    // Scale, colour, fill mode, smoothness and stops were all edited, and together they make a
    // single undo step.
    EXPECT_EQ(stepNames(*s.ws), OneShapesStep);
}

TEST(ShapesLayerUI, ClickOnTheCheckedFillRendersNothing)
{
    ShapesSession s;
    const std::vector<unsigned char> before = channelBytes(s.current().RasterPlane(), ChRed);
    s.get<QToolButton>("rbBgrSolidColor")->click();
    s.settle();
    EXPECT_FALSE(s.panel->IsRendering()) << "nothing was asked for";
    EXPECT_TRUE(s.get<QToolButton>("rbBgrSolidColor")->isChecked());
    // The button was already checked, so the click must neither uncheck it nor cause a redraw. The
    // unchanged red channel below confirms the same for the pixels.
    EXPECT_TRUE(s.fake->layerInvalidations.empty());
    EXPECT_EQ(channelBytes(s.current().RasterPlane(), ChRed), before);
    s.get<QToolButton>("rbBgrNone")->click();
    s.settle();
    EXPECT_FALSE(s.get<QToolButton>("rbBgrSolidColor")->isChecked());
    ASSERT_EQ(s.fake->layerInvalidations.size(), 1u);
    // Taking the fill away changes which pixels are opaque, so the alpha channel has to be among
    // the invalidated ones, not just the colours.
    EXPECT_TRUE(s.fake->layerInvalidations[0].channels.hasChannel(ChAlpha));
    EXPECT_FALSE(s.get<Nuvra::GUI::ColorPalette>("bgrColorPalette")->isEnabled());
    EXPECT_FALSE(s.get<Nuvra::GUI::Param>("vBgrOpacity")->isEnabled());
}

TEST(ShapesLayerUI, PenWidthThatWidensTheMarginMovesTheLayer)
{
    Params p = redFill();
    p.penEnabled = 1;
    p.penWidth = 2;
    // Qt's value for a round join. It has no pointed corners reaching beyond half the pen width,
    // which keeps the expected margin easy to work out.
    p.joinStyle = 128;
    ShapesSession s(p);
    const PointT<int> oldOffset = s.current().Offset();
    // The opacity bounds are relative to the layer, so they are shifted by its offset into
    // document coordinates. This must happen before the edit, since current() returns the new
    // version afterwards.
    const RectT<int> oldArea = s.current().OpacityBounds().translated(oldOffset);
    ASSERT_FALSE(oldArea.isEmpty());
    s.tab(1);
    emit s.get<Nuvra::GUI::Param>("vPenWidth")->finalizedValue(20);
    s.settle();
    const PointT<int> newOffset = s.current().Offset();
    // Half the pen lies outside the outline. That half grows from 1 to 10 pixels when the width
    // goes from 2 to 20, so the layer's corner moves 9 pixels left and 9 up.
    EXPECT_EQ(newOffset.x, oldOffset.x - 9);
    EXPECT_EQ(newOffset.y, oldOffset.y - 9);
    const RectT<int> newArea = s.current().OpacityBounds().translated(newOffset);
    EXPECT_LT(newArea.left, oldArea.left);
    ASSERT_EQ(s.fake->layerInvalidations.size(), 1u);
    const FakeSceneGraph::Invalidation& inv = s.fake->layerInvalidations[0];
    ASSERT_TRUE(inv.withRegion);
    // One invalidation has to cover both the old place and the new one. If the old area were left
    // out, pixels of the previous render could stay on screen after the layer has moved.
    EXPECT_EQ(covered(inv.region, oldArea), 1.0);
    EXPECT_EQ(covered(inv.region, newArea), 1.0);

    // A width whose margin stays the same keeps the offset.
    s.fake->layerInvalidations.clear();
    // Half of 21 gives the same whole-pixel margin as half of 20, so the raster is rendered again
    // in the same place.
    emit s.get<Nuvra::GUI::Param>("vPenWidth")->finalizedValue(21);
    s.settle();
    EXPECT_EQ(s.current().Offset(), newOffset);
    EXPECT_EQ(s.fake->layerInvalidations.size(), 1u);
}

TEST(ShapesLayerUI, PenButtonsShowTheirTableIcons)
{
    struct Case
    {
        int penStyle, capStyle, joinStyle;
        const char* styleIcon;
        const char* capIcon;
        const char* joinIcon;
    };
    // The styles are Qt's own enum values, for example 3 for a dotted line, 32 for a round cap and
    // 64 for a bevel join. The expected icon is read from a property of the button, so no pixels
    // need comparing.
    const Case cases[] = {
        { 3, 32, 64, "DocumentFilters/stroke_dot", "DocumentFilters/round_cap", "DocumentFilters/bevel_join" },
        { 5, 16, 128, "DocumentFilters/stroke_dash_dot_dot", "DocumentFilters/square_cap",
            "DocumentFilters/round_join" },
        // Custom dashes have no entry: the button keeps what it showed.
        { 6, 0, 0, "DocumentFilters/stroke_line", "DocumentFilters/flat_cap", "DocumentFilters/miter_join" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.penStyle);
        Params p = redFill();
        p.penEnabled = 1;
        p.penStyle = c.penStyle;
        p.dashPattern = { 2.0f, 1.0f };
        p.capStyle = c.capStyle;
        p.joinStyle = c.joinStyle;
        ShapesSession s(p);
        EXPECT_EQ(s.get<QToolButton>("btnPenStyle")->property("nuvraIcon").toString(), c.styleIcon);
        EXPECT_EQ(s.get<QToolButton>("btnPenCapStyle")->property("nuvraIcon").toString(), c.capIcon);
        EXPECT_EQ(s.get<QToolButton>("btnPenJoinStyle")->property("nuvraIcon").toString(), c.joinIcon);
    }

    // An entry of the popup sets the value and the icon.
    ShapesSession s;
    s.tab(1);
    // redFill() leaves the stroke off, so it is switched on before the pen's popup entries are
    // used.
    s.get<QToolButton>("rbPenSolidColor")->click();
    s.get<QToolButton>("btnPenCapStyle_2")->click();
    s.settle();
    // The number at the end of a button's name is its place in the popup, not the stored value:
    // cap entry 2 stores 32, and line style entry 1 stores 2. For the gradient types below, the
    // two happen to agree at 4.
    EXPECT_EQ(s.current().DataHolder()->params.capStyle, 32);
    EXPECT_EQ(s.get<QToolButton>("btnPenCapStyle")->property("nuvraIcon").toString(), "DocumentFilters/round_cap");
    s.get<QToolButton>("btnPenStyle_1")->click();
    s.settle();
    EXPECT_EQ(s.current().DataHolder()->params.penStyle, 2);
    s.tab(0);
    s.get<QToolButton>("rbBgrGradient")->click();
    s.get<QToolButton>("btnBgrGradientType_4")->click();
    s.settle();
    EXPECT_EQ(s.current().DataHolder()->params.gradientType, 4);
    EXPECT_EQ(s.get<QToolButton>("btnBgrGradientType")->property("nuvraIcon").toString(),
        "DocumentFilters/Gradient/gradient_diamond");
}

TEST(ShapesLayerUI, DefaultsKeepTheSwitches)
{
    Params p = redFill();
    p.fillMode = 0;
    p.fillOpacity = 30;
    p.penEnabled = 1;
    p.penStyle = 6;
    p.dashPattern = { 3.0f, 1.0f };
    p.penWidth = 9;
    ShapesSession s(p);
    // The fill tab is still current here, so this click must change nothing. The same button works
    // further down, once tab 1 is shown.
    s.get<QPushButton>("btnDefaultsPen")->click();
    EXPECT_EQ(s.panel->Params().penWidth, 9) << "only the current tab's button works";
    s.get<QPushButton>("btnDefaultsBgr")->click();
    // Defaults reset the look but not whether something is drawn: the fill stays off while its
    // opacity and colour go back. In the same way the pen stays on and keeps its dash pattern,
    // while its style and width return to 1.
    EXPECT_EQ(s.panel->Params().fillMode, 0);
    EXPECT_EQ(s.panel->Params().fillOpacity, 100);
    EXPECT_EQ(s.panel->Params().fillColor.GetQColor(nullptr), QColor(Qt::black));
    s.tab(1);
    s.get<QPushButton>("btnDefaultsPen")->click();
    EXPECT_EQ(s.panel->Params().penEnabled, 1);
    EXPECT_EQ(s.panel->Params().dashPattern, (std::vector<float> { 3.0f, 1.0f }));
    EXPECT_EQ(s.panel->Params().penStyle, 1);
    EXPECT_EQ(s.panel->Params().penWidth, 1);
}

TEST(ShapesLayerUI, PalettePickingAndRecentColours)
{
    {
        ShapesSession s;
        auto* palette = s.get<Nuvra::GUI::ColorPalette>("bgrColorPalette");
        auto* well = s.get<Nuvra::GUI::ColorWidget>("bnBgrSolidColor");
        // A selection is only a preview: the well shows the colour, but the parameters and the
        // scene stay as they are. It takes colorFinished to put the colour into the layer.
        emit palette->colorSelected(ColorExchange(QColor(0, 128, 255)));
        s.settle();
        EXPECT_EQ(well->color().GetQColor(nullptr), QColor(0, 128, 255));
        EXPECT_EQ(s.panel->Params().fillColor.GetQColor(nullptr), QColor(220, 40, 30));
        EXPECT_TRUE(s.fake->layerInvalidations.empty());

        // A finished pick goes into the recent row; taking it from there keeps the row.
        emit palette->colorFinished(ColorExchange(QColor(0, 128, 255)));
        auto* recent = s.get<Nuvra::GUI::RecentColors>("bgrRecentColors");
        ASSERT_GE(recent->used(), 1);
        emit recent->ColorSelected(ColorExchange(QColor(0, 128, 255)));
        s.panel->accept(true);
    }
    Nuvra::Platform::SettingsStore& settings = Nuvra::Platform::ApplicationSettings::store();
    // At least one, not exactly one, because other tests in the same run also finish picks and
    // accept, and the settings store is shared.
    EXPECT_GE(settings.value(QStringLiteral("Gradient/RecentColors/Count")).toInt(), 1);
    ShapesSession again;
    // The colour was picked for the fill but is looked up in the pen's row of a new session: both
    // rows show the same stored list, with the latest colour first.
    auto* recent = again.get<Nuvra::GUI::RecentColors>("penRecentColors");
    ASSERT_GE(recent->used(), 1);
    EXPECT_EQ(recent->well(0)->color().GetQColor(nullptr), QColor(0, 128, 255));
}

TEST(ShapesLayerUI, DestroyedWhileEditingRollsBack)
{
    ShapesSession s;
    emit s.get<Nuvra::GUI::Param>("vBgrOpacity")->finalizedValue(10);
    // Destroying the panel without accept() counts as a cancel: the transaction is closed, no step
    // is added and the opacity is back at 100.
    s.panel.reset();
    EXPECT_FALSE(s.ws->IsTransactionOpen());
    EXPECT_EQ(stepNames(*s.ws), OpenOnly);
    EXPECT_EQ(s.current().DataHolder()->params.fillOpacity, 100);
}

TEST(ShapesLayerUI, MadeByTheLayer)
{
    ShapesSession s;
    // Made without a parent, so the unique_ptr is the only owner of the widget.
    std::unique_ptr<QWidget> made(s.shown->MakePropertyUI(nullptr));
    EXPECT_TRUE(qobject_cast<ShapesLayerUI*>(made.get()));
}

// An artistic layer with a colour background over a texture, in a workspace.
struct ArtisticSession
{
    ArtisticSession()
    {
        Nuvra::Test::ensureIsolatedGuiApplication();
        auto graph = std::make_unique<FakeSceneGraph>();
        fake = graph.get();
        ws = std::make_unique<WorkSpace>(std::move(graph));
        auto* layer = new ArtisticLayer;
        layer->SetId(LayerId);
        ArtisticLayer::DataHolderPtr holder(new ArtisticLayer::sDataHolder);
        ArtisticLayer::sDataHolder* h = holder.exclusiveData();
        h->raster = PixelPlane(ChannelSet::standardChannels(CsRGB, true), TypeU8, SizeT<int>(60, 60));
        // The two flags together give 3, the value the background switch test expects to find in
        // the version before its edit.
        h->backType = ArtisticLayerData::BackColor | ArtisticLayerData::BackTexture;
        h->textureBump = Nuvra::SharedPtr<DataChannel>(new DataChannel(SizeT<int>(4, 4), TypeU8));
        h->backColor1 = ColorExchange(QColor(250, 240, 200));
        h->backColor2 = ColorExchange(QColor(20, 60, 120));
        h->colorTrans = 0.5f;
        LayerBufferMgr mgr;
        // Rendered before the layer is loaded, so the raster already matches the parameters when
        // the panel opens. Unlike the shapes session there is no waiting here, and the tests read
        // pixels straight after an edit.
        h->UpdateRasterPlane(h->raster.rect(), mgr);
        EXPECT_TRUE(layer->SetDataHolder(holder));
        load(*ws, shared_ptr<Layer>(layer));
        shown = ws->Get<ArtisticLayer>(LayerId);
        panel = std::make_unique<ArtisticLayerUI>(shown.get());
        panel->start(ws.get());
        fake->layerInvalidations.clear();
    }

    const ArtisticLayer::sDataHolder& data() const { return *ws->Get<ArtisticLayer>(LayerId)->DataHolder(); }
    // Reads one pixel through a rectangle of 1 by 1. A single byte is enough because the raster is
    // 8 bits per channel, and x and y must lie within its 60 by 60 pixels.
    int at(Channel c, int x, int y) const
    {
        unsigned char v = 0;
        Nuvra::DataStorage::getData(*data().raster.channelReadOnly(c), RectT<int>(x, y, x + 1, y + 1), &v, 1);
        return v;
    }
    template <class W> W* get(const char* name) { return child<W>(*panel, name); }
    void param(const char* name, double value)
    {
        // As the end of an edit reports it.
        auto* p = get<NuvraParam>(name);
        p->setDoubleValue(value);
        emit p->valueChanged(p->intValue());
    }

    FakeSceneGraph* fake = nullptr;
    std::unique_ptr<WorkSpace> ws;
    shared_ptr<ArtisticLayer> shown;
    std::unique_ptr<ArtisticLayerUI> panel;
};

const std::vector<std::string> OneArtisticStep { "Open", "Artistic Layer Property" };

TEST(ArtisticLayerUI, BackgroundSwitchClearsOnlyItsBit)
{
    ArtisticSession s;
    s.get<QGroupBox>("grpBackground")->setChecked(false);
    // The flags go from 3 to the texture bit alone. Without the colour nothing opaque remains,
    // which is why alpha is 0 in the middle of the layer.
    EXPECT_EQ(s.data().backType, int(ArtisticLayerData::BackTexture));
    EXPECT_EQ(s.at(ChAlpha, 30, 30), 0) << "re-rendered without the colour";
    EXPECT_EQ(s.fake->layerInvalidations.size(), 1u);
    EXPECT_EQ(s.shown->DataHolder()->backType, 3) << "the version before the edits";
    s.panel->accept(true);
    EXPECT_EQ(stepNames(*s.ws), OneArtisticStep);
}

TEST(ArtisticLayerUI, OpacityAndTransitionRender)
{
    ArtisticSession s;
    s.param("colorOpacity", 0.5);
    EXPECT_FLOAT_EQ(s.data().colorOpacity, 0.5f);
    // Half of 255 is 127.5, rounded up to 128.
    EXPECT_EQ(s.at(ChAlpha, 10, 10), 128);
    // Back to full opacity, since the loop below expects an alpha of 255.
    s.param("colorOpacity", 1.0);
    struct Case
    {
        double trans;
        QColor topLeft, bottomRight;
    };
    const QColor one(250, 240, 200), two(20, 60, 120);
    // The ends of the range give one colour over the whole layer: 1 the first, -1 the second. At 0
    // the blend runs from the first colour at the top left to the second at the bottom right. This
    // case must stay last, because the check after the loop reads the pixels it leaves.
    const Case cases[] = { { 1.0, one, one }, { -1.0, two, two }, { 0.0, one, two } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trans);
        s.param("colorTrans", c.trans);
        EXPECT_FLOAT_EQ(s.data().colorTrans, float(c.trans));
        EXPECT_EQ(s.at(ChRed, 0, 0), c.topLeft.red());
        EXPECT_EQ(s.at(ChBlue, 59, 59), c.bottomRight.blue());
        EXPECT_EQ(s.at(ChAlpha, 59, 59), 255);
    }
    // The full blend runs along the diagonal: halfway is about the mean.
    EXPECT_NEAR(s.at(ChRed, 30, 30), (250 + 20) / 2, 6);
}

TEST(ArtisticLayerUI, UndoStepOnlyForARealChange)
{
    using Case = StepCase<ArtisticSession>;
    const Case cases[] = {
        { "no change", [](ArtisticSession&) {}, true, OpenOnly },
        { "a colour", [](ArtisticSession& s) { s.get<colorButton>("btnColor1")->setColor(int(0xff102030u)); }, true,
            OneArtisticStep },
        { "a colour, cancelled",
            [](ArtisticSession& s) { s.get<colorButton>("btnColor1")->setColor(int(0xff102030u)); }, false, OpenOnly },
        { "a colour changed back",
            [](ArtisticSession& s) {
                s.get<colorButton>("btnColor1")->setColor(int(0xff102030u));
                // The starting colour as opaque ARGB: fa, f0 and c8 are 250, 240 and 200.
                s.get<colorButton>("btnColor1")->setColor(int(0xfffaf0c8u));
            },
            true, OpenOnly },
        { "the switch off and on",
            [](ArtisticSession& s) {
                s.get<QGroupBox>("grpBackground")->setChecked(false);
                s.get<QGroupBox>("grpBackground")->setChecked(true);
            },
            true, OpenOnly },
    };
    expectSteps(cases);
}

TEST(ArtisticLayerUI, ColourDifferingOnlyInAlphaIsNoChange)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    auto graph = std::make_unique<FakeSceneGraph>();
    WorkSpace ws(std::move(graph));
    auto* layer = new ArtisticLayer;
    layer->SetId(LayerId);
    ArtisticLayer::DataHolderPtr holder(new ArtisticLayer::sDataHolder);
    ArtisticLayer::sDataHolder* h = holder.exclusiveData();
    h->raster = PixelPlane(ChannelSet::standardChannels(CsRGB, true), TypeU8, SizeT<int>(20, 20));
    h->backType = ArtisticLayerData::BackColor;
    // Partly transparent on purpose, which is why this test builds its own layer instead of using
    // the session with its opaque colour. The button then sets the same red, green and blue with
    // an alpha of 255. The layer takes the new alpha, but accept() sees no difference and adds no
    // step.
    h->backColor1 = ColorExchange(QColor(250, 240, 200, 100));
    EXPECT_TRUE(layer->SetDataHolder(holder));
    load(ws, shared_ptr<Layer>(layer));
    ArtisticLayerUI panel(ws.Get<ArtisticLayer>(LayerId).get());
    panel.start(&ws);
    // The same colour, opaque.
    auto* button = panel.findChild<colorButton*>(QStringLiteral("btnColor1"));
    ASSERT_TRUE(button);
    button->setColor(int(0xfffaf0c8u));
    EXPECT_EQ(ws.Get<ArtisticLayer>(LayerId)->DataHolder()->backColor1.GetQColor(nullptr).alpha(), 255);
    panel.accept(true);
    EXPECT_EQ(stepNames(ws), OpenOnly);
}

void shoot(QWidget* w, const QString& name)
{
    const QString folder = Nuvra::Test::testPath("screenshots");
    QDir().mkpath(folder);
    // Only ever enlarges the widget, so a size set by the caller is kept unless the contents need
    // more room.
    w->resize(w->size().expandedTo(w->sizeHint()));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
    for (int scale : { 1, 2 }) {
        // The image has scale times as many pixels, and the device pixel ratio lets the widget
        // draw in its usual units. A panel of 230 by 369 gives 460 by 738 pixels at scale 2, in a
        // file ending in -200. A new QImage holds undefined pixels, so it is cleared before
        // drawing.
        QImage shot(w->size() * scale, QImage::Format_ARGB32_Premultiplied);
        shot.setDevicePixelRatio(scale);
        shot.fill(Qt::transparent);
        w->render(&shot);
        const QString file = QStringLiteral("%1/%2-%3.png").arg(folder, name).arg(scale * 100);
        EXPECT_TRUE(shot.save(file)) << file.toStdString();
    }
}

// In the program's own look with the English translation, as users see the panels.
TEST(LayerPanels, Screenshots)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    QTranslator english;
    ASSERT_TRUE(english.load(Nuvra::Test::testPath("translations", u"/lentiko_en.qm")));
    // The translator and the style are set before any panel is built, so that the widgets pick up
    // both as they are created. The translator is removed at the end, so tests that run later get
    // their texts without it.
    QCoreApplication::installTranslator(&english);
    Nuvra::Style::StyleManager::applyStyle(Nuvra::Style::StyleManager::createStyle(QStringLiteral("NuvraStyle")));
    {
        Params p = redFill();
        p.fillMode = 2;
        // Inserted between the two default stops, which keeps the list ordered by position with
        // 0.4 in the middle.
        p.gradient.points.insert(p.gradient.points.begin() + 1, Nuvra::DataStorage::GradientPoint());
        p.gradient.points[1].position = 0.4f;
        p.gradient.points[1].color = ColorExchange(QColor(230, 120, 30));
        p.penEnabled = 1;
        p.penWidth = 4;
        p.capStyle = 32;
        p.joinStyle = 64;
        p.penStyle = 2;
        p.penColor = ColorExchange(QColor(30, 90, 200));
        ShapesSession s(p);
        s.panel->resize(230, 369);
        shoot(s.panel.get(), QStringLiteral("shapeslayerui-fill"));
        s.tab(1);
        shoot(s.panel.get(), QStringLiteral("shapeslayerui-pen"));
        // Cancels, so the panel is closed in the regular way and no undo step is made for the
        // pictures.
        s.panel->accept(false);
    }
    {
        ArtisticSession s;
        s.panel->resize(230, 110);
        shoot(s.panel.get(), QStringLiteral("artisticlayerui"));
        s.panel->accept(false);
    }
    QCoreApplication::removeTranslator(&english);
}

} // namespace test_layerpanels
