/*
 * Checks how the layer blending panel shows a layer's mode, opacity, channels and brightness
 * ranges, and how edits reach the document. Layers and documents are built from small setups, and
 * a session starts a panel on the upper of two layers. From there start opens a transaction, a
 * control's signal edits a copy of the layer and invalidates channels in the scene graph, and
 * accept keeps one undo step or rolls back. One test compares the real composite; others cover
 * foreign layers and transactions, translation and screenshots.
 */
#include "panels/layers/combinerui.h"

#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"
#include "document/scenegraph/scenegraph.h"
#include "document/scenegraph/scenegraphtestutil.h"
#include "document/snapshots.h"
#include "gui/base/stylelink.h"
#include "gui/params/param.h"
#include "gui/rangeslider/rangegradientslider.h"
#include "style/stylemanager.h"
#include "support/criticalcapture.h"
#include "support/isolatedhome.h"
#include "support/testpaths.h"
#include "workspace/fakescenegraph.h"
#include "workspace/workspace.h"

#include <QtCore/QDir>
#include <QtCore/QTranslator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyleFactory>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace test_combinerui {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;
using Nuvra::SmartPtr;
using Nuvra::GUI::Param;
using Nuvra::GUI::RangeGradientSlider;
using Nuvra::Test::MessageCapture;
using Range = LayerCombinerFilter::sParam;

constexpr unsigned LowerId = 1;
constexpr unsigned UpperId = 2;
const SizeT<int> DocSize(64, 64);

// The layers' pieces as a case sets them; none means the layer has none.
struct LayerSetup
{
    eLayerType type = eRasterLayer;
    bool withCombiner = false;
    LayerCombiner::eMode mode = LayerCombiner::Normal;
    float opacity = 1.0f;
    bool withFilter = false;
    // A default range is the full one, 0, 0, 255, 255, so withFilter alone gives a condition that
    // restricts nothing. That differs from having no condition at all, and the accept tests use
    // both.
    Range thisLayer;
    Range underLayer;
    ChannelSet leftOut; // colour channels the layer does not blend into
};

shared_ptr<Layer> makeLayer(unsigned id, const LayerSetup& s, ColorSpace space)
{
    // The cast gives both branches of the conditional a common type; a LayerGroup pointer and a
    // RasterLayer pointer would not convert to each other.
    Layer* layer = s.type == eLayerGroup ? static_cast<Layer*>(new LayerGroup) : new RasterLayer;
    layer->SetId(id);
    // The set includes alpha, so a layer with nothing left out blends into the colour channels and
    // alpha alike.
    ChannelSet blend = ChannelSet::standardChannels(space, true);
    blend -= s.leftOut;
    layer->SetBlendChannels(blend);
    // Without this the layer has no combiner object, a state the panel must show and edit
    // differently from a combiner set to Normal at full opacity.
    if (s.withCombiner)
        layer->SetCombiner(combiner(s.mode, s.opacity));
    if (s.withFilter) {
        auto* filter = new LayerCombinerFilter;
        filter->SetThisLayer(s.thisLayer);
        filter->SetUnderLayer(s.underLayer);
        layer->SetCombinerFilter(LayerCombinerFilterHolder(filter));
    }
    // Ownership passes to the shared pointer only here; until then the layer is private to this
    // function and can be set up through the raw pointer.
    return shared_ptr<Layer>(layer);
}

shared_ptr<DocumentData> documentOf(ColorSpace space, const std::vector<shared_ptr<Layer>>& topFirst)
{
    shared_ptr<DocumentData> version(new DocumentData);
    DocumentData* data = version.ExclusiveData();
    data->SetChannelSet(ChannelSet::standardChannels(space, true));
    data->SetChannelType(TypeU8);
    data->SetSize(DocSize);
    LayerGroup* root = data->rwRoot().ExclusiveData();
    // Walks from the last entry to the first and inserts each before what is already there, so the
    // caller's first layer ends up in front, which is the top.
    for (auto it = topFirst.rbegin(); it != topFirst.rend(); ++it)
        root->AddChild(*it, 0, eInsertBefore);
    return version;
}

// Leaves the workspace with one snapshot, the active one, and a history holding the single entry
// "Open".
void load(WorkSpace& ws, const shared_ptr<DocumentData>& document)
{
    snapshots_t snapshots;
    snapshots.snapshots.push_back(SnapshotInfo { document, QString() });
    snapshots.active = 0;
    ws.SetDocuments(snapshots, "doc", true);
}

// Lists the entry names of the active history in order, so a test can compare the whole list and
// notice a surplus step as well as a missing one.
std::vector<std::string> stepNames(const WorkSpace& ws)
{
    std::vector<std::string> out;
    for (const UndoRedo::DataHolder& e : ws.History().ActiveState().tree->entries)
        out.push_back(e.name.toStdString());
    return out;
}

const std::vector<std::string> OpenOnly { "Open" };
const std::vector<std::string> OneBlendStep { "Open", "Blend Property" };

// Finds a child by type and object name. ADD_FAILURE is used because a fatal assertion cannot
// stand in a function that returns a value; the test therefore runs on with a null pointer after
// the failure is recorded.
template <class W> W* child(QWidget& panel, const char* name)
{
    W* w = panel.findChild<W*>(QString::fromLatin1(name));
    if (!w)
        ADD_FAILURE() << "no " << name;
    return w;
}

// The panel's controls as the tests drive them.
struct Controls
{
    explicit Controls(QWidget& panel)
        : mode(child<QComboBox>(panel, "cbBlendMode"))
        , opacity(child<Param>(panel, "slOpacity"))
        , thisLayer(child<RangeGradientSlider>(panel, "slThisLayer"))
        , underLayer(child<RangeGradientSlider>(panel, "slUnderLayer"))
        , thisMin(child<QLabel>(panel, "vThisLayerMin"))
        , thisMax(child<QLabel>(panel, "vThisLayerMax"))
        , underMin(child<QLabel>(panel, "vUnderLayerMin"))
        , underMax(child<QLabel>(panel, "vUnderLayerMax"))
    {
        // The order fixes the indexes: boxes[0] is the first channel, so in an RGB document
        // boxes[1] is green.
        for (const char* name : { "checkBoxCh1", "checkBoxCh2", "checkBoxCh3", "checkBoxCh4" })
            boxes.push_back(child<QCheckBox>(panel, name));
    }

    void chooseMode(int code) const
    {
        // Items are found by their mode code, because the row depends on which modes the list
        // holds; Pass Through, for one, is listed just for groups.
        const int index = mode->findData(code);
        // A failed assertion leaves this method alone, so the calling test still carries on.
        ASSERT_GE(index, 0) << code;
        // Qt sends no signal when the current index is set again. Sending it by hand lets a test
        // choose the mode already in force and see that the panel ignores it.
        if (index == mode->currentIndex())
            emit mode->currentIndexChanged(index);
        else
            mode->setCurrentIndex(index);
    }
    // Sends the signal without moving the slider, so the panel must work from the value that comes
    // with it. The unit is percent: 40 becomes an opacity of 0.4.
    void setOpacity(int value) const { emit opacity->defferedValueChanged(value); }
    static void moveHandles(RangeGradientSlider* slider, const std::vector<float>& positions)
    {
        // The signal carries no positions, so the slider has to hold the new ones before it is
        // sent.
        slider->setPointList(positions);
        emit slider->defferedValueChanged();
    }
    static std::vector<float> positions(const RangeGradientSlider* slider)
    {
        std::vector<float> out;
        for (int i = 0; i < slider->Points(); ++i)
            out.push_back(slider->getPos(i));
        return out;
    }

    QComboBox* mode;
    Param* opacity;
    RangeGradientSlider* thisLayer;
    RangeGradientSlider* underLayer;
    QLabel* thisMin;
    QLabel* thisMax;
    QLabel* underMin;
    QLabel* underMax;
    std::vector<QCheckBox*> boxes;
};

// Handle positions run from 0 to 1 in the order black low, black high, white low, white high;
// these four correspond to the levels 0, 0, 255, 255.
const std::vector<float> FullRange { 0.0f, 0.0f, 1.0f, 1.0f };

// A two-layer RGB document in a workspace over a recording scene graph, the panel on the upper
// layer (set up as the case asks), started.
struct Session
{
    explicit Session(const LayerSetup& upper, ColorSpace space = CsRGB)
    {
        Nuvra::Test::ensureIsolatedGuiApplication();
        auto graph = std::make_unique<FakeSceneGraph>();
        // Taken before the graph is moved into the workspace, which owns it from then on; the
        // pointer is valid as long as ws lives.
        fake = graph.get();
        ws = std::make_unique<WorkSpace>(std::move(graph));
        load(*ws, documentOf(space, { makeLayer(UpperId, upper, space), makeLayer(LowerId, LayerSetup(), space) }));
        // Both are taken before start, so tests can tell the untouched version and its layer from
        // the copies that editing makes.
        before = ws->Document();
        shown = ws->Get<Layer>(UpperId);
        panel = std::make_unique<CombinerUI>(shown.get());
        controls = std::make_unique<Controls>(*panel);
        panel->start(ws.get());
        // Drops whatever loading and starting recorded, so the lists hold only what the test's own
        // edits cause.
        fake->layerUpdates.clear();
        fake->effectInvalidations.clear();
    }

    // Asks the workspace each time, because the first edit puts a copy in the layer's place. The
    // reference holds only while the current document keeps that layer.
    const Layer& current() const { return *ws->Get<Layer>(UpperId); }

    // Members are destroyed in reverse order: the controls, then the panel, then the workspace. A
    // panel destroyed in mid-edit still rolls back its transaction and needs the workspace for
    // that.
    FakeSceneGraph* fake = nullptr;
    std::unique_ptr<WorkSpace> ws;
    shared_ptr<DocumentData> before;
    shared_ptr<Layer> shown;
    std::unique_ptr<CombinerUI> panel;
    std::unique_ptr<Controls> controls;
};

TEST(CombinerUI, ShowsTheLayersValues)
{
    // No Session is made here, and widgets cannot be created before the application exists.
    Nuvra::Test::ensureIsolatedGuiApplication();
    struct Case
    {
        const char* name;
        LayerSetup layer;
        int mode;
        bool passThroughListed;
        int opacity;
        std::vector<float> thisHandles;
        QString thisMin, thisMax, underMin, underMax;
    };
    LayerSetup multiply;
    multiply.withCombiner = true;
    multiply.mode = LayerCombiner::Multiply;
    // Chosen between two whole percentages: 0.404 is 40.4 percent and is shown as 40.
    multiply.opacity = 0.404f;
    LayerSetup group;
    group.type = eLayerGroup;
    LayerSetup filtered;
    filtered.withFilter = true;
    filtered.thisLayer = { 10, 20, 200, 250 };
    filtered.underLayer = { 0, 0, 128, 128 };
    // Other sources may store levels out of order; they are shown as stored.
    LayerSetup unordered;
    unordered.withFilter = true;
    unordered.thisLayer = { 255, 128, 64, 0 };
    // A missing combiner shows as Normal on a raster layer but as Pass Through on a group. A label
    // shows one number when the two levels of its pair are equal, as 128 for 128 and 128, and
    // otherwise both, as "10 / 20".
    const Case cases[] = {
        { "a raster layer without a combiner", LayerSetup(), LayerCombiner::Normal, false, 100, FullRange, "0", "255",
            "0", "255" },
        { "a group without a combiner", group, LayerCombiner::PassThrough, true, 100, FullRange, "0", "255", "0",
            "255" },
        { "a combiner", multiply, LayerCombiner::Multiply, false, 40, FullRange, "0", "255", "0", "255" },
        { "a condition", filtered, LayerCombiner::Normal, false, 100,
            { 10 / 255.0f, 20 / 255.0f, 200 / 255.0f, 250 / 255.0f }, "10 / 20", "200 / 250", "0", "128" },
        { "levels out of order", unordered, LayerCombiner::Normal, false, 100,
            { 1.0f, 128 / 255.0f, 64 / 255.0f, 0.0f }, "255 / 128", "64 / 0", "0", "255" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const shared_ptr<Layer> layer = makeLayer(UpperId, c.layer, CsRGB);
        // Never started: the constructor alone must fill the controls from the layer, with no
        // workspace.
        CombinerUI panel(layer.get());
        const Controls ui(panel);
        EXPECT_EQ(panel.objectName(), "CombinerUIClass");
        EXPECT_EQ(ui.mode->currentData().toInt(), c.mode);
        EXPECT_EQ(ui.mode->findData(int(LayerCombiner::PassThrough)) >= 0, c.passThroughListed);
        EXPECT_GE(ui.mode->findData(int(LayerCombiner::Dissolve)), 0);
        EXPECT_EQ(ui.opacity->value(), c.opacity);
        EXPECT_EQ(ui.opacity->maximum(), 100);
        // Compared as exact floats, so a handle must sit at the stored level divided by 255, with
        // no further rounding.
        EXPECT_EQ(Controls::positions(ui.thisLayer), c.thisHandles);
        EXPECT_EQ(ui.thisMin->text(), c.thisMin);
        EXPECT_EQ(ui.thisMax->text(), c.thisMax);
        EXPECT_EQ(ui.underMin->text(), c.underMin);
        EXPECT_EQ(ui.underMax->text(), c.underMax);
    }
}

TEST(CombinerUI, ChannelBoxesFollowTheDocument)
{
    struct Case
    {
        ColorSpace space;
        std::vector<QString> texts; // of the boxes shown, in order
        std::vector<int> codes;
        Channel leftOut; // unchecked
    };
    // There are four boxes, so RGB and Lab hide the last one and gray hides three. ChNone in the
    // gray row means that no channel is left out and its one box is checked.
    const Case cases[] = {
        { CsRGB, { "R", "G", "B" }, { ChRed, ChGreen, ChBlue }, ChGreen },
        { CsCMYK, { "C", "M", "Y", "K" }, { ChCyan, ChMagenta, ChYellow, ChBlack }, ChBlack },
        { CsGray, { "Gray" }, { ChGray }, ChNone },
        { CsLab, { "L", "A", "B" }, { ChL, ChA, ChB }, ChL },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        LayerSetup layer;
        if (c.leftOut != ChNone)
            layer.leftOut.addChannel(c.leftOut);
        Session s(layer, c.space);
        for (size_t i = 0; i < s.controls->boxes.size(); ++i) {
            const QCheckBox* box = s.controls->boxes[i];
            // The panel is never shown, so isVisible would be false for all the boxes; isHidden
            // tells whether the box itself was hidden. The assertion also keeps the index below
            // within texts and codes.
            ASSERT_EQ(!box->isHidden(), i < c.texts.size()) << i;
            if (box->isHidden())
                continue;
            EXPECT_EQ(box->text(), c.texts[i]);
            EXPECT_EQ(box->property("channelType").toInt(), c.codes[i]);
            EXPECT_EQ(box->isChecked(), c.codes[i] != c.leftOut) << i;
        }
    }
    // Channels that get no box have no letter either and fall back to a question mark.
    EXPECT_EQ(CombinerUI::ChannelText(ChIndexed), "?");
    EXPECT_EQ(CombinerUI::ChannelText(ChAlpha), "?");
}

// Edits that land where they started: nothing is sent, nothing copied, nothing kept.
TEST(CombinerUI, EditsThatChangeNothing)
{
    struct Case
    {
        const char* name;
        LayerSetup layer;
        std::function<void(const Controls&)> edit;
    };
    LayerSetup withCombiner;
    withCombiner.withCombiner = true;
    LayerSetup group;
    group.type = eLayerGroup;
    // The three mode cases pick the item already current, so chooseMode sends the signal itself.
    // Where the layer has no combiner or condition, such an edit must not create one just to hold
    // the default.
    const Case cases[] = {
        { "the mode in force", withCombiner, [](const Controls& c) { c.chooseMode(LayerCombiner::Normal); } },
        { "Normal without a combiner", LayerSetup(), [](const Controls& c) { c.chooseMode(LayerCombiner::Normal); } },
        { "Pass Through on a group without a combiner", group,
            [](const Controls& c) { c.chooseMode(LayerCombiner::PassThrough); } },
        { "opacity 100 on opacity 1", withCombiner, [](const Controls& c) { c.setOpacity(100); } },
        { "opacity 100 without a combiner", LayerSetup(), [](const Controls& c) { c.setOpacity(100); } },
        { "a full range on no condition", withCombiner,
            [](const Controls& c) { Controls::moveHandles(c.underLayer, FullRange); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(c.layer);
        c.edit(*s.controls);
        EXPECT_TRUE(s.fake->effectInvalidations.empty());
        EXPECT_TRUE(s.fake->layerUpdates.empty());
        EXPECT_EQ(s.ws->Document(), s.before);
        // Accepting with true asks to keep the edit, yet no step may follow, because the document
        // is still the one that was loaded.
        s.panel->accept(true);
        EXPECT_FALSE(s.ws->IsTransactionOpen());
        EXPECT_EQ(s.ws->Document(), s.before);
        EXPECT_EQ(stepNames(*s.ws), OpenOnly);
    }
}

// Each edit reaches a private copy of the layer and asks for a render of what it changed.
TEST(CombinerUI, EachEditReachesTheLayer)
{
    struct Case
    {
        const char* name;
        std::function<void(const Controls&)> edit;
        std::function<void(const Layer&)> check;
        // The channels to be rendered again: all of them for a mode or a range, alpha alone for an
        // opacity, and just the switched channel for a box.
        ChannelSet invalidated;
    };
    const ChannelSet rgba = ChannelSet::standardChannels(CsRGB, true);
    const Case cases[] = {
        { "mode", [](const Controls& c) { c.chooseMode(LayerCombiner::Screen); },
            [](const Layer& l) { EXPECT_EQ(l.Combiner()->Mode(), LayerCombiner::Screen); }, rgba },
        { "opacity", [](const Controls& c) { c.setOpacity(40); },
            [](const Layer& l) { EXPECT_EQ(l.Combiner()->Opacity(), 0.4f); }, ChannelSet { ChAlpha } },
        { "channel", [](const Controls& c) { c.boxes[1]->setChecked(false); },
            [](const Layer& l) {
                ChannelSet expected = ChannelSet::standardChannels(CsRGB, true);
                expected.removeChannel(ChGreen);
                EXPECT_TRUE(l.BlendChannels() == expected);
            },
            ChannelSet { ChGreen } },
        { "underlying range",
            [](const Controls& c) {
                Controls::moveHandles(c.underLayer, { 0.1f, 0.2f, 0.8f, 0.9f });
            },
            [](const Layer& l) {
                ASSERT_TRUE(l.CombinerFilter());
                // The float 0.1 lies just above a tenth, so times 255 it is just over 25.5 and
                // gives 26; the float 0.9 lies just below, so it falls short of 229.5 and gives
                // 229. The range not touched stays full.
                EXPECT_EQ(l.CombinerFilter()->UnderLayer(), (Range { 26, 51, 204, 229 }));
                EXPECT_TRUE(l.CombinerFilter()->ThisLayer().isFull());
            },
            rgba },
    };
    LayerSetup layer;
    layer.withCombiner = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(layer);
        // A raw pointer is enough here: s.shown holds the original layer, and with it this
        // combiner, to the end of the test.
        const LayerCombiner* sharedCombiner = s.shown->Combiner().get();
        c.edit(*s.controls);
        const Layer& edited = s.current();
        EXPECT_NE(&edited, s.shown.get());
        // Copying the layer is not enough. If the copy still shared its combiner, an edit would
        // also change the version kept for undo.
        EXPECT_NE(edited.Combiner().get(), sharedCombiner);
        c.check(edited);
        // The version shown before start keeps its layer.
        EXPECT_EQ(s.before->GetLayer(UpperId).get(), s.shown.get());
        EXPECT_EQ(s.shown->Combiner().get(), sharedCombiner);
        EXPECT_EQ(sharedCombiner->Mode(), LayerCombiner::Normal);
        EXPECT_EQ(sharedCombiner->Opacity(), 1.0f);
        ASSERT_EQ(s.fake->effectInvalidations.size(), 1u);
        EXPECT_EQ(s.fake->effectInvalidations[0].id, UpperId);
        EXPECT_EQ(s.fake->effectInvalidations[0].index, -1);
        EXPECT_TRUE(s.fake->effectInvalidations[0].channels == c.invalidated);
        // A second edit of the same kind changes the same copy.
        const Layer* copy = &edited;
        // Repeats the edit with the same value; chooseMode takes its hand-sent branch here, since
        // Screen is now current. The layer must not be copied a second time within one
        // transaction.
        c.edit(*s.controls);
        EXPECT_EQ(&s.current(), copy);
        s.panel->accept(true);
        // However many edits were made between start and accept, they form one step.
        EXPECT_EQ(stepNames(*s.ws), OneBlendStep);
    }
}

// Stored levels must ascend even when the handles cross. Working down from the last handle, each
// level is capped by the one above it: 0.75, 0.5, 0.625, 0.25 are 191, 128, 159, 64 as levels, and
// the final 64 pulls the other three down to 64.
TEST(CombinerUI, HandlesAreStoredAscendingFromTheTop)
{
    struct Case
    {
        const char* name;
        bool thisLayer;
        std::vector<float> handles;
        Range stored;
        QString minText, maxText;
    };
    // In the last row 0.9 is 229 as a level but is capped at 128 by the handle after it, since 0.5
    // times 255 is 127.5 and rounds to 128. The labels show these stored levels, not the handle
    // positions.
    const Case cases[] = {
        { "crossed, this layer", true, { 0.75f, 0.5f, 0.625f, 0.25f }, { 64, 64, 64, 64 }, "64", "64" },
        { "crossed, underlying layer", false, { 0.75f, 0.5f, 0.625f, 0.25f }, { 64, 64, 64, 64 }, "64", "64" },
        { "in order", true, { 0.1f, 0.2f, 0.8f, 0.9f }, { 26, 51, 204, 229 }, "26 / 51", "204 / 229" },
        { "black high above white low", true, { 0.0f, 0.9f, 0.5f, 1.0f }, { 0, 128, 128, 255 }, "0 / 128",
            "128 / 255" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Braces are needed: with round brackets this line would declare a function named s.
        Session s { LayerSetup() };
        RangeGradientSlider* slider = c.thisLayer ? s.controls->thisLayer : s.controls->underLayer;
        Controls::moveHandles(slider, c.handles);
        const LayerCombinerFilterHolder& filter = s.current().CombinerFilter();
        ASSERT_TRUE(filter);
        EXPECT_EQ(c.thisLayer ? filter->ThisLayer() : filter->UnderLayer(), c.stored);
        // Moving one slider creates a condition with both ranges, and the other one must start out
        // full.
        EXPECT_TRUE((c.thisLayer ? filter->UnderLayer() : filter->ThisLayer()).isFull());
        EXPECT_EQ((c.thisLayer ? s.controls->thisMin : s.controls->underMin)->text(), c.minText);
        EXPECT_EQ((c.thisLayer ? s.controls->thisMax : s.controls->underMax)->text(), c.maxText);
        // The handles stay where they were put.
        EXPECT_EQ(Controls::positions(slider), c.handles);
        s.panel->accept(false);
    }
}

// Accept compares the edited layer with the one before the start. An empty condition counts as
// none, but a newly added combiner counts as a change, even one that has the default values.
TEST(CombinerUI, AcceptKeepsOnlyRealChanges)
{
    struct Case
    {
        const char* name;
        LayerSetup layer;
        std::function<void(const Controls&)> edits;
        bool ok;
        bool committed;
        std::function<void(const Layer&)> check; // on the committed layer
    };
    LayerSetup withCombiner;
    withCombiner.withCombiner = true;
    LayerSetup withCondition = withCombiner;
    withCondition.withFilter = true;
    withCondition.thisLayer = { 10, 20, 200, 250 };
    LayerSetup fullCondition = withCombiner;
    fullCondition.withFilter = true;
    // The first move creates a condition and the second makes it full again, so the layer ends
    // with an object that restricts nothing.
    const auto awayAndBack = [](const Controls& c) {
        Controls::moveHandles(c.thisLayer, { 0.1f, 0.2f, 0.8f, 0.9f });
        Controls::moveHandles(c.thisLayer, FullRange);
    };
    const auto modeAndBack = [](const Controls& c) {
        c.chooseMode(LayerCombiner::Multiply);
        c.chooseMode(LayerCombiner::Normal);
    };
    // With a stored 10, 20, 200, 250 a move to the full range is a real change, and the kept layer
    // has no condition. With a stored full range the same end state is no change, so nothing is
    // committed.
    const Case cases[] = {
        { "a range moved away and back", withCombiner, awayAndBack, true, false, nullptr },
        { "a full stored range moved away and back", fullCondition, awayAndBack, true, false, nullptr },
        { "the mode changed and back on a combiner", withCombiner, modeAndBack, true, false, nullptr },
        { "the mode changed and back adds a combiner", LayerSetup(), modeAndBack, true, true,
            [](const Layer& l) {
                ASSERT_TRUE(l.Combiner());
                EXPECT_EQ(l.Combiner()->Mode(), LayerCombiner::Normal);
                EXPECT_EQ(l.Combiner()->Opacity(), 1.0f);
            } },
        { "the mode changed and back beside a condition", withCondition, modeAndBack, true, false, nullptr },
        { "a channel off and on", withCombiner,
            [](const Controls& c) {
                c.boxes[0]->setChecked(false);
                c.boxes[0]->setChecked(true);
            },
            true, false, nullptr },
        { "an opacity", withCombiner, [](const Controls& c) { c.setOpacity(40); }, true, true,
            [](const Layer& l) { EXPECT_EQ(l.Combiner()->Opacity(), 0.4f); } },
        { "an opacity, refused", withCombiner, [](const Controls& c) { c.setOpacity(40); }, false, false, nullptr },
        { "an empty condition is dropped from a kept edit", withCombiner,
            [awayAndBack](const Controls& c) {
                awayAndBack(c);
                c.setOpacity(50);
            },
            true, true, [](const Layer& l) { EXPECT_FALSE(l.CombinerFilter()); } },
        { "a condition emptied is a change", withCondition,
            [](const Controls& c) { Controls::moveHandles(c.thisLayer, FullRange); }, true, true,
            [](const Layer& l) { EXPECT_FALSE(l.CombinerFilter()); } },
        { "a range", withCombiner,
            [](const Controls& c) {
                Controls::moveHandles(c.underLayer, { 0, 0.5f, 1, 1 });
            },
            true, true,
            [](const Layer& l) {
                ASSERT_TRUE(l.CombinerFilter());
                EXPECT_EQ(l.CombinerFilter()->UnderLayer(), (Range { 0, 128, 255, 255 }));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(c.layer);
        c.edits(*s.controls);
        s.panel->accept(c.ok);
        EXPECT_FALSE(s.ws->IsTransactionOpen());
        EXPECT_EQ(stepNames(*s.ws), c.committed ? OneBlendStep : OpenOnly);
        // Rows that commit nothing have no check, and calling an empty std::function throws, so
        // the loop must go on before reaching it.
        if (!c.committed) {
            EXPECT_EQ(s.ws->Document(), s.before);
            continue;
        }
        EXPECT_NE(s.ws->Document(), s.before);
        c.check(s.current());
        // Edits after the end change nothing.
        const shared_ptr<DocumentData> kept = s.ws->Document();
        s.controls->setOpacity(10);
        EXPECT_EQ(s.ws->Document(), kept);
    }
}

// Gives the expected composite without the scene graph: it copies the bottom plane and applies a
// Normal combiner to the copy, with the top plane's own alpha as the mask. The planes passed in
// are left unchanged.
SmartPtr<PixelPlane> normalOver(const SmartPtr<PixelPlane>& bottom, const SmartPtr<PixelPlane>& top, float opacity)
{
    SmartPtr<PixelPlane> out(new PixelPlane(*bottom));
    combiner(LayerCombiner::Normal, opacity)
        ->Apply(
            *out, tRegion<int>(out->rect()), *top, PointT<int>(0, 0), SceneRGBA, *top->channelReadOnly(ChAlpha), false);
    return out;
}

// The bits of a layer's blending, so that a restored layer is compared bit for bit.
std::string blendBits(const Layer& layer)
{
    std::string out;
    if (const LayerCombiner* c = layer.Combiner().get()) {
        const float opacity = c->Opacity();
        out.append(reinterpret_cast<const char*>(&opacity), sizeof opacity);
        out += std::to_string(c->Mode());
    }
    out += "|";
    for (Channel ch : layer.BlendChannels())
        out += std::to_string(ch) + ",";
    if (const LayerCombinerFilter* f = layer.CombinerFilter().data())
        out.append(reinterpret_cast<const char*>(&f->ThisLayer()), sizeof(Range))
            .append(reinterpret_cast<const char*>(&f->UnderLayer()), sizeof(Range));
    return out;
}

TEST(CombinerUI, TheCompositeFollowsThePanel)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    const SmartPtr<PixelPlane> bottom = patternPlane(DocSize, 1);
    const SmartPtr<PixelPlane> top = patternPlane(DocSize, 2, 128);
    const RectT<int> all(0, 0, DocSize.width, DocSize.height);
    // Both endings start from a new workspace and graph, so the refused run sees nothing of the
    // accepted one.
    for (bool ok : { true, false }) {
        SCOPED_TRACE(ok);
        auto owned = std::make_unique<Nuvra::Document::Detail::cSceneGraph>();
        Nuvra::Document::Detail::cSceneGraph* graph = owned.get();
        WorkSpace ws(std::move(owned));
        load(ws, sceneDocument(DocSize, { sceneRaster(UpperId, top), sceneRaster(LowerId, bottom) }));
        const shared_ptr<DocumentData> before = ws.Document();
        const shared_ptr<Layer> shown = ws.Get<Layer>(UpperId);
        const std::string shownBits = blendBits(*shown);
        graph->Validate(1);
        ASSERT_TRUE(graph->IsValidated());
        // Establishes the starting picture at full opacity; without it, a match after the edit
        // would not prove that the edit caused it.
        ASSERT_TRUE(sameSamples(graph->CompositePyramid(), *normalOver(bottom, top, 1.0f), all));

        CombinerUI panel(shown.get());
        panel.start(&ws);
        // The temporary Controls lives to the end of this statement, long enough for the signal to
        // be handled.
        emit Controls(panel).opacity->defferedValueChanged(40);
        // The edit only marks the composite as out of date; it is computed anew by the Validate
        // call that follows.
        EXPECT_FALSE(graph->IsValidated());
        graph->Validate(1);
        ASSERT_TRUE(graph->IsValidated());
        EXPECT_TRUE(sameSamples(graph->CompositePyramid(), *normalOver(bottom, top, 0.4f), all));

        panel.accept(ok);
        if (ok) {
            ASSERT_EQ(stepNames(ws), OneBlendStep);
            EXPECT_EQ(ws.Get<Layer>(UpperId)->Combiner()->Opacity(), 0.4f);
            // Undo goes back to the version before the step: it holds the layer as it was.
            const UndoRedo& root = *ws.History().ActiveState().tree;
            EXPECT_EQ(root.position, 1);
            const shared_ptr<Layer> undone = root.entries[0].document->GetLayer(UpperId);
            // The same object, not an equal copy: the edit worked on a copy, so the old version
            // still holds the original layer.
            EXPECT_EQ(undone.get(), shown.get());
            EXPECT_EQ(blendBits(*undone), shownBits);
            EXPECT_EQ(root.entries[0].document, before);
        } else {
            EXPECT_EQ(stepNames(ws), OpenOnly);
            EXPECT_EQ(ws.Document(), before);
            EXPECT_EQ(blendBits(*ws.Get<Layer>(UpperId)), shownBits);
            // Rolling back changes the layer but not the rendered planes, so they are validated
            // again before being compared with the first picture.
            graph->Validate(1);
            ASSERT_TRUE(graph->IsValidated());
            EXPECT_TRUE(sameSamples(graph->CompositePyramid(), *normalOver(bottom, top, 1.0f), all));
        }
    }
}

TEST(CombinerUI, TheCombinerMakesThePanel)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    LayerSetup setup;
    setup.withCombiner = true;
    setup.mode = LayerCombiner::Overlay;
    const shared_ptr<Layer> layer = makeLayer(UpperId, setup, CsRGB);
    // The caller owns the panel that MakePropertyUI returns, hence the unique_ptr. Without a layer
    // there is nothing to edit and it returns null.
    std::unique_ptr<QWidget> panel(layer->Combiner()->MakePropertyUI(layer.get()));
    ASSERT_TRUE(qobject_cast<CombinerUI*>(panel.get()));
    EXPECT_EQ(Controls(*panel).mode->currentData().toInt(), int(LayerCombiner::Overlay));
    EXPECT_EQ(layer->Combiner()->MakePropertyUI(nullptr), nullptr);
}

// A panel left without accept would keep the workspace inside its transaction.
TEST(CombinerUI, APanelDestroyedWhileEditingRollsBack)
{
    LayerSetup setup;
    setup.withCombiner = true;
    Session s(setup);
    s.controls->setOpacity(40);
    // Makes sure that there is an edit to undo; otherwise the checks after the destruction would
    // pass without any rollback.
    ASSERT_NE(s.ws->Document(), s.before);
    // Goes first because it holds raw pointers to the panel's children, which are deleted with the
    // panel.
    s.controls.reset();
    s.panel.reset();
    EXPECT_FALSE(s.ws->IsTransactionOpen());
    EXPECT_EQ(s.ws->Document(), s.before);
    EXPECT_EQ(stepNames(*s.ws), OpenOnly);
    // The transaction is not all that must end: the workspace's busy count has to return to zero
    // as well.
    EXPECT_EQ(s.ws->BusyDepth(), 0u);
}

TEST(CombinerUI, ALayerGoneFromTheDocumentIsNotEdited)
{
    LayerSetup setup;
    setup.withCombiner = true;
    Session s(setup);
    // The panel of a layer that the current document does not hold.
    const shared_ptr<Layer> stranger = makeLayer(9, setup, CsRGB);
    CombinerUI panel(stranger.get());
    // Ends the session's own transaction first; while it is open, the second panel could not start
    // one.
    s.panel->accept(false);
    panel.start(s.ws.get());
    // Start succeeds all the same: the missing layer is noticed when an edit looks for it.
    ASSERT_TRUE(s.ws->IsTransactionOpen());
    const Controls controls(panel);
    {
        // The inner block limits the capture to the three edits, so the count of 3 means one
        // message for each refused edit.
        MessageCapture<QtCriticalMsg> critical;
        controls.setOpacity(40);
        controls.chooseMode(LayerCombiner::Screen);
        Controls::moveHandles(controls.thisLayer, { 0.1f, 0.2f, 0.8f, 0.9f });
        EXPECT_EQ(critical.count(), 3) << critical.all().toStdString();
        EXPECT_TRUE(critical.contains("layer 9 is not in the current document"));
    }
    EXPECT_EQ(s.ws->Document(), s.before);
    EXPECT_TRUE(s.fake->effectInvalidations.empty());
    // The panel must not fall back to editing the layer it was built from, which it still shows.
    EXPECT_EQ(stranger->Combiner()->Opacity(), 1.0f);
    panel.accept(true);
    EXPECT_FALSE(s.ws->IsTransactionOpen());
    EXPECT_EQ(stepNames(*s.ws), OpenOnly);
}

// A transaction that the panel did not open is never edited or ended by it.
TEST(CombinerUI, AnotherTransactionIsLeftAlone)
{
    LayerSetup setup;
    setup.withCombiner = true;
    Session s(setup);
    s.panel->accept(false);
    // The panel's own transaction ended with the accept above, so this one belongs to someone
    // else, and neither the edit nor the accept below may touch it.
    ASSERT_TRUE(s.ws->BeginTransaction("Other", QString(), 0));
    s.controls->setOpacity(40);
    s.panel->accept(true);
    EXPECT_TRUE(s.ws->IsTransactionOpen());
    EXPECT_EQ(s.ws->Document(), s.before);

    // Started while another transaction is open: the start is refused and the panel stays idle.
    CombinerUI late(s.shown.get());
    {
        MessageCapture<QtCriticalMsg> critical;
        late.start(s.ws.get());
        // The message names the step the panel wanted to open.
        EXPECT_TRUE(critical.contains("Blend Property"));
    }
    emit Controls(late).opacity->defferedValueChanged(40);
    late.accept(true);
    EXPECT_TRUE(s.ws->IsTransactionOpen());
    EXPECT_EQ(s.ws->Document(), s.before);
    // Clears the way for the last part, which needs a workspace with no transaction open.
    s.ws->Rollback();

    // A second start keeps the panel's own transaction, which its accept then ends.
    CombinerUI twice(s.shown.get());
    twice.start(s.ws.get());
    {
        MessageCapture<QtCriticalMsg> critical;
        // Must be recognised as a repeat and not treated as the refused start above, so no
        // critical message is expected.
        twice.start(s.ws.get());
        EXPECT_EQ(critical.count(), 0) << critical.all().toStdString();
    }
    emit Controls(twice).opacity->defferedValueChanged(40);
    twice.accept(true);
    EXPECT_FALSE(s.ws->IsTransactionOpen());
    // The edits refused earlier left nothing behind, so the history holds just this panel's step.
    EXPECT_EQ(stepNames(*s.ws), OneBlendStep);
}

// The program's English translation, as the built program loads it.
void loadEnglish(QTranslator& english)
{
    const QString file = Nuvra::Test::testPath("translations", u"/lentiko_en.qm");
    ASSERT_TRUE(english.load(file)) << file.toStdString();
}

// The English names: "Blend If" is shown as "Blend by Brightness", the rest as written.
TEST(CombinerUI, EnglishNames)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    QTranslator english;
    ASSERT_NO_FATAL_FAILURE(loadEnglish(english));
    // Must come before the panel is built, since its texts are translated during construction.
    // They stay English after the translator is removed, and removing it at once keeps it from
    // affecting other tests.
    QCoreApplication::installTranslator(&english);
    const shared_ptr<Layer> layer = makeLayer(UpperId, LayerSetup(), CsRGB);
    CombinerUI panel(layer.get());
    QCoreApplication::removeTranslator(&english);
    EXPECT_EQ(child<QGroupBox>(panel, "groupBoxBlendIf")->title(), "Blend by Brightness");
    EXPECT_EQ(child<QGroupBox>(panel, "groupBox_General")->title(), "General");
    EXPECT_EQ(child<QLabel>(panel, "label")->text(), "Blend Mode");
    EXPECT_EQ(child<QLabel>(panel, "label_5")->text(), "Underlying Layer");
}

TEST(CombinerUI, Screenshots)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    const QString folder = Nuvra::Test::testPath("screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    LayerSetup setup;
    setup.withCombiner = true;
    setup.mode = LayerCombiner::Screen;
    setup.opacity = 0.65f;
    setup.withFilter = true;
    setup.thisLayer = { 0, 30, 200, 240 };
    setup.underLayer = { 40, 40, 255, 255 };
    QTranslator english;
    ASSERT_NO_FATAL_FAILURE(loadEnglish(english));
    QCoreApplication::installTranslator(&english);
    for (const char* style : { "NuvraStyle", "DarkStyle" }) {
        // Set before the session is made, so that the panel is built under the style it is
        // pictured in.
        Nuvra::Style::StyleManager::applyStyle(Nuvra::Style::StyleManager::createStyle(QString::fromLatin1(style)));
        for (ColorSpace space : { CsRGB, CsCMYK }) {
            Session s(setup, space);
            // A fixed size keeps the pictures comparable between styles and colour spaces; CMYK
            // shows one channel box more than RGB.
            s.panel->resize(277, 190);
            const QImage shot = s.panel->grab().toImage();
            ASSERT_FALSE(shot.isNull());
            // All three parts are filled in at once, so a percent sign in the folder's path is not
            // taken for a placeholder. One result ends in combinerui-rgb-DarkStyle.png.
            const QString name = QStringLiteral("%1/combinerui-%2-%3.png")
                                     .arg(folder, space == CsRGB ? QStringLiteral("rgb") : QStringLiteral("cmyk"),
                                         QString::fromLatin1(style));
            EXPECT_TRUE(shot.save(name)) << name.toStdString();
            s.panel->accept(false);
        }
    }
    QCoreApplication::removeTranslator(&english);
    // Style, palette, hooks and the style flag belong to the whole process, so they are set back
    // for the tests that run after this one.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    Nuvra::GUI::StyleLink::installHooks({});
    Nuvra::GUI::StyleLink::setUsingProgramStyle(false);
}

} // namespace test_combinerui
