/*
 * Drives the effect panels through their own controls and checks what reaches the document: the
 * effect's fields, the number of undo steps, and the texts on show. A test opens a fresh Panel,
 * changes a control found by its object name and reads the effect back from the workspace; steps
 * are counted after accept() has closed the transaction. Templates hold the sequences shared by
 * several effect kinds, and the tests supply the kinds, controls and fields. One test swaps the
 * fake scene graph for a real one, to edit while a render is under way.
 */
#include "document/effects/coloroverlay.h"
#include "document/effects/colorstroke.h"
#include "document/effects/dropshadow.h"
#include "document/effects/innerglow.h"
#include "document/effects/innershadow.h"
#include "document/effects/outerglow.h"
#include "document/effects/satin.h"
#include "document/scenegraph/scenegraph.h"
#include "panels/effects/embossui.h"

#include "document/layers/layertestutil.h"
#include "document/undo/undotestutil.h"
#include "gui/color/colorwidget.h"
#include "gui/params/param.h"
#include "panels/effects/effectpanelfixture.h"
#include "support/isolatedhome.h"
#include "support/testpaths.h"
#include "workspace/fakescenegraph.h"
#include "workspace/workspace.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTranslator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace test_embossui {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;
using Nuvra::GUI::Param;

using test_effectpanel_support::LayerId;
using test_effectpanel_support::Panel;

// One slider of a panel moved through values from 10, then the panel accepted.
struct Moves
{
    const char* name;
    std::vector<int> values;
    // Passed to accept(): true keeps the changes, false takes them back.
    bool keep;
    // The number of undo steps and the field's value expected after accept().
    int steps, result;
};
// The first case does write 20 on the way, but ends where it began, and so must leave no step. The
// cancelled case must put 10 back in the document, not merely drop the step.
const Moves AllMoves[] = {
    { "away and back", { 10, 20, 10 }, true, 0, 10 },
    { "changed", { 10, 20 }, true, 1, 20 },
    { "changed, then cancelled", { 10, 20 }, false, 0, 10 },
    { "untouched", {}, true, 0, 10 },
};

// The field is given as a member pointer, so one sequence serves a size in one kind and a distance
// in another.
template <class Kind> void checkMoves(const char* slider, int Kind::EffectParams::*field)
{
    for (const Moves& c : AllMoves) {
        SCOPED_TRACE(c.name);
        // Only the size is set here. The checks on a distance therefore rely on 10 being that
        // field's default, which the untouched case confirms.
        Panel p = Panel::open<Kind>([](typename Kind::EffectParams& e) { e.size = 10; });
        for (int v : c.values)
            p.slider(slider)->setValue(v);
        p.ui->accept(c.keep);
        // The transaction must be closed whether the changes were kept or not.
        EXPECT_FALSE(p.ws->IsTransactionOpen());
        EXPECT_EQ(p.steps(), c.steps);
        EXPECT_EQ(p.effect<Kind>().Params().*field, c.result);
        // Changes after accept are ignored.
        p.slider(slider)->setValue(33);
        EXPECT_EQ(p.effect<Kind>().Params().*field, c.result);
    }
}

// Each block limits its trace to one kind, so a failure names only the slider it came from.
TEST(EffectPanels, AcceptKeepsAStepOnlyForARealChange)
{
    {
        SCOPED_TRACE("relief size");
        // The relief kinds take their record from BaseEmboss, so the member pointer names the
        // field there.
        checkMoves<Emboss>("slSize", &BaseEmboss::EffectParams::size);
    }
    {
        SCOPED_TRACE("drop shadow distance");
        checkMoves<DropShadow>("slDistance", &DropShadow::EffectParams::distance);
    }
    {
        SCOPED_TRACE("inner shadow distance");
        checkMoves<InnerShadow>("slDistance", &InnerShadow::EffectParams::distance);
    }
    {
        SCOPED_TRACE("outer glow size");
        checkMoves<OuterGlow>("slSize", &OuterGlow::EffectParams::size);
    }
    {
        SCOPED_TRACE("inner glow size");
        checkMoves<InnerGlow>("slSize", &InnerGlow::EffectParams::size);
    }
    {
        SCOPED_TRACE("satin distance");
        checkMoves<Satin>("slDistance", &Satin::EffectParams::distance);
    }
    {
        SCOPED_TRACE("stroke size");
        checkMoves<ColorStroke>("slSize", &ColorStroke::EffectParams::size);
    }
}

// One control of a kind's panel set to a value, and the field it must write.
template <class Kind> struct Write
{
    const char* control;
    int value;
    // A function rather than a member pointer, because an opacity, a colour or a flag has to be
    // turned into the int that is compared.
    std::function<int(const typename Kind::EffectParams&)> field;
};

// Sliders take the value, check boxes 0 or 2, combo boxes the item index; the colour well gets a
// colour whose red component is the value.
template <class Kind> void checkWrites(const std::vector<Write<Kind>>& writes)
{
    for (const Write<Kind>& w : writes) {
        SCOPED_TRACE(w.control);
        // A new panel for each control keeps the writes apart, so that each must account for
        // exactly one step.
        Panel p = Panel::open<Kind>();
        const QString name = QString::fromLatin1(w.control);
        // The type of the control is found by trying the lookups in turn; a name that fits none is
        // reported as a failure rather than skipped.
        if (Param* slider = p.slider(w.control))
            slider->setValue(w.value);
        else if (auto* box = p.ui->findChild<QCheckBox*>(name))
            box->setCheckState(Qt::CheckState(w.value));
        else if (auto* combo = p.ui->findChild<QComboBox*>(name))
            combo->setCurrentIndex(w.value);
        else if (auto* well = p.ui->findChild<Nuvra::GUI::ColorWidget*>(name))
            emit well->colorChanged(Nuvra::DataStorage::ColorExchange(QColor(w.value, 0, 0)));
        else
            ADD_FAILURE() << "no control " << w.control;
        // Read before accept(), so this proves that the control writes at once and not when the
        // panel closes.
        EXPECT_EQ(w.field(p.effect<Kind>().Params()), w.value);
        p.ui->accept(true);
        // One step needs a real change, so a value in the tables must differ from the field's
        // default; otherwise the count would be 0.
        EXPECT_EQ(p.steps(), 1);
    }
}

int opacityOf(const LayerEffect::CombinerParams& p)
{
    // Opacity is stored as a fraction. Rounding keeps a value a hair under 0.35 at 35 per cent,
    // where cutting off the decimals could give 34.
    return int(std::lround(p.combiner->Opacity() * 100));
}
int redOf(const Nuvra::DataStorage::ColorExchange& c)
{
    using namespace Nuvra::DataStorage;
    // Three bytes, one for each channel in the format below, with red first.
    unsigned char rgb[3] = {};
    c.ConvertTo(PixelFormat(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8), {}, rgb);
    return rgb[0];
}
int modeIndexOf(const LayerEffect::CombinerParams& p)
{
    return int(p.combiner->Mode());
}

TEST(EffectPanels, EachControlWritesItsField)
{
    using OG = OuterGlow::EffectParams;
    using IG = InnerGlow::EffectParams;
    using SA = Satin::EffectParams;
    using CO = ColorOverlay::EffectParams;
    using CS = ColorStroke::EffectParams;
    checkWrites<OuterGlow>({ { "slOpacity", 40, [](const OG& p) { return opacityOf(p); } },
        { "slSpread", 70, [](const OG& p) { return p.spread; } }, { "slSize", 120, [](const OG& p) { return p.size; } },
        { "slRange", 30, [](const OG& p) { return p.range; } },
        { "glowColor", 60, [](const OG& p) { return redOf(p.color); } } });
    checkWrites<InnerGlow>({ { "slOpacity", 25, [](const IG& p) { return opacityOf(p); } },
        { "slChoke", 80, [](const IG& p) { return p.choke; } }, { "slSize", 40, [](const IG& p) { return p.size; } },
        { "glowColor", 90, [](const IG& p) { return redOf(p.color); } } });
    // For the check box, 2 is Qt::Checked, so the flag is mapped back to 0 or 2 to compare with
    // the value that was set.
    checkWrites<Satin>({ { "slOpacity", 60, [](const SA& p) { return opacityOf(p); } },
        { "slDistance", 90, [](const SA& p) { return p.distance; } },
        { "slAngle", 150, [](const SA& p) { return p.angle; } }, { "slSize", 30, [](const SA& p) { return p.size; } },
        { "checkBoxInvert", 2, [](const SA& p) { return p.invert ? 2 : 0; } },
        { "satinColor", 120, [](const SA& p) { return redOf(p.color); } } });
    checkWrites<ColorOverlay>({ { "slOpacity", 35, [](const CO& p) { return opacityOf(p); } },
        { "overlayColor", 200, [](const CO& p) { return redOf(p.color); } } });
    // The position is tried on both sides of its default, Center at index 1, because choosing the
    // default again would add no step. The stored position equals the item's index.
    checkWrites<ColorStroke>({ { "slOpacity", 45, [](const CS& p) { return opacityOf(p); } },
        { "slSize", 150, [](const CS& p) { return p.size; } }, { "slSmooth", 20, [](const CS& p) { return p.smooth; } },
        { "slBorder", 60, [](const CS& p) { return p.border; } },
        { "cbPosition", 2, [](const CS& p) { return p.position; } },
        { "cbPosition", 0, [](const CS& p) { return p.position; } },
        { "satinColor", 30, [](const CS& p) { return redOf(p.color); } } });
    // The blend-mode combo writes the item's mode.
    Panel p = Panel::open<ColorStroke>();
    auto* combo = p.ui->findChild<QComboBox*>("cbBlendMode");
    // The item is looked up by the mode stored as its data, so the test does not depend on the
    // order of the list. A missing mode gives -1, which the assertion catches.
    const int multiply = combo->findData(int(LayerCombiner::Multiply));
    ASSERT_GE(multiply, 0);
    combo->setCurrentIndex(multiply);
    EXPECT_EQ(modeIndexOf(p.effect<ColorStroke>().Params()), int(LayerCombiner::Multiply));
    // The mode alone is not enough: a write that replaced the stroke's own combiner by a general
    // one would pass the check above and fail here.
    EXPECT_NE(
        dynamic_cast<const ColorStroke::StrokeCombiner*>(p.effect<ColorStroke>().Params().combiner.get()), nullptr);
}

// Pressing Default twice must write once. tune has to move the record off its defaults, or the
// first press would have nothing to write and the step count at the end would be 0.
template <class Kind> void checkDefaultWritesOnce(void (*tune)(typename Kind::EffectParams&))
{
    Panel p = Panel::open<Kind>(tune);
    QPushButton* button = p.ui->findChild<QPushButton*>("btnDefault");
    // Emits the signal directly, so the panel need not be shown or take mouse events.
    emit button->pressed();
    EXPECT_TRUE(p.effect<Kind>().Params() == typename Kind::EffectParams());
    // The address of the effect after the first press. If the second press wrote again, even with
    // equal values, the document would hold another object.
    const LayerEffect* written = &p.effect<Kind>();
    emit button->pressed();
    EXPECT_EQ(&p.effect<Kind>(), written);
    p.ui->accept(true);
    EXPECT_EQ(p.steps(), 1);
    // On the defaults, Default writes nothing at all.
    Panel q = Panel::open<Kind>();
    emit q.ui->findChild<QPushButton*>("btnDefault")->pressed();
    q.ui->accept(true);
    EXPECT_EQ(q.steps(), 0);
}

TEST(EffectPanels, DefaultTwiceWritesOnce)
{
    // Each lambda changes a single field, so Default must notice a difference in that field alone.
    checkDefaultWritesOnce<OuterGlow>([](OuterGlow::EffectParams& e) { e.range = 40; });
    checkDefaultWritesOnce<InnerGlow>([](InnerGlow::EffectParams& e) { e.choke = 10; });
    checkDefaultWritesOnce<Satin>([](Satin::EffectParams& e) { e.invert = true; });
    checkDefaultWritesOnce<ColorOverlay>(
        [](ColorOverlay::EffectParams& e) { e.color = Nuvra::DataStorage::ColorExchange(QColor(Qt::blue)); });
    // A stroke that differs only in the field no control shows.
    checkDefaultWritesOnce<ColorStroke>([](ColorStroke::EffectParams& e) { e.spare = 7; });
}

// The first panel shows the default record, the second a changed one, so a control that merely
// starts at the right default is not taken for one that was loaded.
TEST(EffectPanels, TheStrokePanelShowsItsRecord)
{
    {
        Panel p = Panel::open<ColorStroke>();
        EXPECT_EQ(p.ui->findChild<QComboBox*>("cbBlendMode")->currentData().toInt(), int(LayerCombiner::Normal));
        EXPECT_EQ(p.slider("slOpacity")->value(), 100);
        EXPECT_EQ(p.slider("slSize")->value(), 10);
        EXPECT_EQ(p.slider("slSmooth")->value(), 0);
        EXPECT_EQ(p.slider("slBorder")->value(), 10);
        EXPECT_EQ(p.ui->findChild<QComboBox*>("cbPosition")->currentText(), QStringLiteral("Center"));
        EXPECT_EQ(p.ui->findChild<QComboBox*>("cbPosition")->count(), 3);
        p.ui->accept(true);
        // Filling the controls from the record must not count as a change by the user.
        EXPECT_EQ(p.steps(), 0);
    }
    Panel p = Panel::open<ColorStroke>([](ColorStroke::EffectParams& e) {
        e.position = ColorStroke::Outer;
        e.size = 33;
        e.smooth = 4;
    });
    // The item's data is compared here, not its text: 2 stands for the Outer position set above.
    EXPECT_EQ(p.ui->findChild<QComboBox*>("cbPosition")->currentData().toInt(), 2);
    EXPECT_EQ(p.slider("slSize")->value(), 33);
    EXPECT_EQ(p.slider("slSmooth")->value(), 4);
    // Every opacity step is written, not only where the slider comes to rest.
    for (int v : { 90, 80, 70 }) {
        p.slider("slOpacity")->setValue(v);
        // Checked inside the loop, since a panel that wrote only the final 70 would still pass a
        // check after it.
        EXPECT_EQ(opacityOf(p.effect<ColorStroke>().Params()), v);
    }
    p.ui->accept(false);
    // Cancelling leaves no step although the three opacities were written to the document.
    EXPECT_EQ(p.steps(), 0);
}

// The slider's 50 per cent must arrive as 0.5 in the combiner, and Default must bring it back to
// 100 together with the spread, which started at 40.
TEST(EffectPanels, ShadowDefaultWritesOnceAndOpacityReachesTheCombiner)
{
    Panel p = Panel::open<DropShadow>([](DropShadow::EffectParams& e) { e.spread = 40; });
    EXPECT_EQ(p.slider("slSpread")->value(), 40);
    EXPECT_EQ(p.slider("slOpacity")->value(), 100);
    p.slider("slOpacity")->setValue(50);
    EXPECT_FLOAT_EQ(p.effect<DropShadow>().Params().combiner->Opacity(), 0.5f);
    QPushButton* button = p.ui->findChild<QPushButton*>("btnDefault");
    emit button->pressed();
    EXPECT_TRUE(p.effect<DropShadow>().Params() == DropShadow::EffectParams());
    EXPECT_EQ(p.slider("slOpacity")->value(), 100);
    const LayerEffect* written = &p.effect<DropShadow>();
    emit button->pressed();
    // The same address means that the second press left the effect alone.
    EXPECT_EQ(&p.effect<DropShadow>(), written);
    p.ui->accept(true);
    // The opacity change and the Default press share the panel's one transaction, so together they
    // make one step.
    EXPECT_EQ(p.steps(), 1);
}

// For a relief, Default means the default values with the kind's own style. The result is
// therefore checked for StyleBevel and not compared with a plain EffectParams().
TEST(EmbossPanel, DefaultWritesOnceAndRestoresTheKindsStyle)
{
    Panel p = Panel::open<Bevel>([](BaseEmboss::EffectParams& e) { e.angle = 120; });
    EXPECT_EQ(p.ui->findChild<QGroupBox*>("groupBox")->title(), QStringLiteral("Bevel"));
    EXPECT_EQ(p.slider("slAngle")->value(), 120);
    QPushButton* button = p.ui->findChild<QPushButton*>("btnDefault");
    emit button->pressed();
    // A copy, not a reference, because the effect object may be replaced by the next press and the
    // old values are needed for the comparison.
    const BaseEmboss::EffectParams afterFirst = p.effect().Params();
    EXPECT_EQ(afterFirst.angle, 45);
    EXPECT_EQ(afterFirst.style, BaseEmboss::StyleBevel);
    // The slider has to follow the record, from 120 back to 45.
    EXPECT_EQ(p.slider("slAngle")->value(), 45);
    const LayerEffect* written = &p.effect();
    emit button->pressed();
    EXPECT_EQ(&p.effect(), written);
    EXPECT_TRUE(p.effect().Params() == afterFirst);
    p.ui->accept(true);
    EXPECT_EQ(p.steps(), 1);
}

// A slider can show only its own range: a stored size of 900 appears as 200 and a depth of 0 as 1.
// Such a limited value must not be written back just because the panel was opened and accepted.
TEST(EffectPanels, StoredValuesOutsideTheSlidersAddNoStep)
{
    {
        Panel p = Panel::open<Emboss>([](BaseEmboss::EffectParams& e) {
            e.size = 900;
            e.depth = 0;
        });
        EXPECT_EQ(p.slider("slSize")->value(), 200);
        EXPECT_EQ(p.slider("slDepth")->value(), 1);
        p.ui->accept(true);
        EXPECT_EQ(p.steps(), 0);
    }
    {
        // The same rule with one value above and one below the range; here only the step count is
        // checked.
        Panel p = Panel::open<InnerShadow>([](InnerShadow::EffectParams& e) {
            e.distance = 301;
            e.choke = -5;
        });
        p.ui->accept(true);
        EXPECT_EQ(p.steps(), 0);
    }
}

// The panels' English texts, where they differ from the form's source texts.
TEST(EffectPanels, EnglishTexts)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    QTranslator english;
    ASSERT_TRUE(english.load(Nuvra::Test::testPath("translations", u"/lentiko_en.qm")));
    // Installed before any panel is opened, so that the panels are built with the English texts.
    QCoreApplication::installTranslator(&english);
    // Reads the text of the label inside a slider. Without a label it gives an empty string, which
    // fails the comparison instead of crashing.
    const auto label = [](const Panel& p, const char* slider) {
        const QLabel* l = p.slider(slider)->findChild<QLabel*>();
        return l ? l->text() : QString();
    };
    {
        Panel p = Panel::open<InnerGlow>();
        EXPECT_EQ(label(p, "slChoke"), QStringLiteral("Brightness"));
        EXPECT_TRUE(p.ui->findChild<Nuvra::GUI::ColorWidget*>("glowColor")
                        ->statusTip()
                        .contains(QStringLiteral("Click on the color square")));
    }
    {
        Panel p = Panel::open<Satin>();
        EXPECT_EQ(label(p, "slAngle"), QStringLiteral("Rotation"));
    }
    {
        Panel p = Panel::open<ColorOverlay>();
        EXPECT_TRUE(p.ui->findChild<Nuvra::GUI::ColorWidget*>("overlayColor")
                        ->statusTip()
                        .contains(QStringLiteral("Eyedropper")));
    }
    {
        Panel p = Panel::open<ColorStroke>();
        EXPECT_EQ(p.ui->findChild<QGroupBox*>("groupBox_ColorStroke")->title(), QStringLiteral("Stroke"));
        EXPECT_EQ(label(p, "slSmooth"), QStringLiteral("Blur"));
        EXPECT_EQ(label(p, "slBorder"), QStringLiteral("Shift"));
        const QComboBox* position = p.ui->findChild<QComboBox*>("cbPosition");
        // An assertion and not an expectation, as the three items are read by index right after
        // it.
        ASSERT_EQ(position->count(), 3);
        EXPECT_EQ(position->itemText(0), QStringLiteral("Inside"));
        EXPECT_EQ(position->itemText(1), QStringLiteral("Center"));
        EXPECT_EQ(position->itemText(2), QStringLiteral("Outside"));
    }
    {
        Panel p = Panel::open<DropShadow>();
        EXPECT_EQ(p.ui->findChild<QGroupBox*>("groupBox_DropShadow")->title(), QStringLiteral("Outer Shadow"));
        EXPECT_EQ(label(p, "slAngle"), QStringLiteral("Rotation"));
        EXPECT_TRUE(p.ui->findChild<Nuvra::GUI::ColorWidget*>("shadowColor")
                        ->statusTip()
                        .contains(QStringLiteral("Click on the color square")));
    }
    {
        Panel p = Panel::open<InnerShadow>();
        EXPECT_EQ(label(p, "slAngle"), QStringLiteral("Rotation"));
        EXPECT_EQ(label(p, "slChoke"), QStringLiteral("Spread"));
    }
    // The relief kinds' titles, and the sliders they share.
    const std::pair<Panel (*)(), const char*> reliefs[] = {
        { [] { return Panel::open<Emboss>(); }, "Emboss" },
        { [] { return Panel::open<Bevel>(); }, "Bevel" },
        { [] { return Panel::open<Scarf>(); }, "Deboss" },
    };
    // Lambdas without captures convert to plain function pointers, which lets panels of three
    // different kinds sit in one table.
    for (const auto& [open, title] : reliefs) {
        Panel p = open();
        EXPECT_EQ(p.ui->findChild<QGroupBox*>("groupBox")->title(), QString::fromLatin1(title));
        EXPECT_EQ(label(p, "slSmooth"), QStringLiteral("Smoothing"));
        EXPECT_EQ(label(p, "slAngle"), QStringLiteral("Rotation"));
        EXPECT_EQ(label(p, "slBorder"), QStringLiteral("Shift"));
        EXPECT_TRUE(p.ui->findChild<Nuvra::GUI::ColorWidget*>("highlightColor")
                        ->statusTip()
                        .contains(QStringLiteral("Click on the color square")));
    }
    // The translator is a local object, and other tests compare untranslated texts, so it must not
    // stay installed.
    QCoreApplication::removeTranslator(&english);
}

// Returns the red, green and blue planes of the composite one after another, as ints. Alpha is
// left out, so two results can be equal while their alpha differs.
std::vector<int> compositeBytes(const Nuvra::Document::Detail::cSceneGraph& graph)
{
    std::vector<int> out;
    for (Channel c : { ChRed, ChGreen, ChBlue }) {
        const DataChannel& ch = *graph.CompositePyramid().channelReadOnly(c);
        std::vector<std::uint8_t> raw(std::size_t(ch.width() * ch.height()));
        // The row stride equals the width, so the rows are packed without gaps and fill the buffer
        // exactly.
        getData(ch, ch.rect(), raw.data(), unsigned(ch.width()));
        out.insert(out.end(), raw.begin(), raw.end());
    }
    return out;
}

// Stroke edits land while the job thread renders the previous ones: each edit cancels the render
// under way, which keeps its pending change, and the last render equals a fresh one of the result.
TEST(EffectPanels, StrokeEditsDuringRendersOnTheJobThread)
{
    using Nuvra::Document::Detail::cSceneGraph;
    // The workspace takes ownership of the graph below. The raw pointer is kept to drive it, and
    // is valid only as long as p lives.
    auto* graph = new cSceneGraph;
    Panel p = Panel::open<ColorStroke>([](ColorStroke::EffectParams& e) { e.position = ColorStroke::Outer; },
        std::unique_ptr<WorkSpaceSceneGraph>(graph));
    graph->BuildTree(p.ws->Document(), 0, ActiveLayers(), cSceneGraph::BuildNew);
    graph->SetEnableJobContext(true);
    // Each round starts a render and then makes two edits without waiting for it. The last round
    // leaves size 40 and smooth 40 / 4 = 10.
    for (int v : { 12, 30, 8, 50, 20, 40 }) {
        graph->Validate(0);
        p.slider("slSize")->setValue(v);
        p.slider("slSmooth")->setValue(v / 4);
        QCoreApplication::processEvents();
    }
    // Rebuilds the tree from the final document, so the render waited for below includes the last
    // edit.
    graph->BuildTree(p.ws->Document(), 0, ActiveLayers(), cSceneGraph::BuildNew);
    graph->Validate(0);
    QElapsedTimer clock;
    clock.start();
    // Events are processed while waiting, and the limit of 30 seconds turns a render that never
    // ends into a failed assertion instead of a hang.
    while (!graph->IsValidated() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(graph->IsValidated());
    graph->SetEnableJobContext(false);
    EXPECT_EQ(p.effect<ColorStroke>().Params().size, 40);
    // The reference: a second graph, built only from the finished document, that has seen none of
    // the edits. It must be validated as soon as Validate() returns, so no waiting loop is needed.
    cSceneGraph fresh;
    fresh.BuildTree(p.ws->Document(), 0, ActiveLayers(), cSceneGraph::BuildNew);
    fresh.Validate(1);
    ASSERT_TRUE(fresh.IsValidated());
    // The comparison is made inside EXPECT_TRUE, so a mismatch does not print thousands of values.
    EXPECT_TRUE(compositeBytes(*graph) == compositeBytes(fresh));
    p.ui->accept(true);
    // The size and smooth writes of all rounds fall into the one transaction and make a single
    // step.
    EXPECT_EQ(p.steps(), 1);
}

// Saves a picture of one kind's panel under the given name. It checks only that the file could be
// written; the look is not compared with anything.
template <class Kind> void screenshot(const char* name)
{
    Panel p = Panel::open<Kind>();
    p.ui->resize(p.ui->sizeHint());
    // Shown (off screen), so that the sliders lay out their scales for the size they get.
    p.ui->setAttribute(Qt::WA_DontShowOnScreen);
    p.ui->show();
    QCoreApplication::processEvents();
    // Creates the folder if needed, because saving a pixmap does not create missing folders.
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    EXPECT_TRUE(p.ui->grab().save(Nuvra::Test::testPath("screenshots", u"/%1.png").arg(QLatin1String(name))));
    p.ui->accept(false);
}

// With the English translation, as users see the panels.
TEST(EffectPanels, Screenshots)
{
    // The application has to exist before a translator can be installed on it, and this runs
    // before any panel is opened.
    Nuvra::Test::ensureIsolatedGuiApplication();
    QTranslator english;
    ASSERT_TRUE(english.load(Nuvra::Test::testPath("translations", u"/lentiko_en.qm")));
    // Stays installed for all the pictures below, since each panel takes its texts while it is
    // being built.
    QCoreApplication::installTranslator(&english);
    screenshot<Scarf>("embossui");
    screenshot<DropShadow>("dropshadowui");
    screenshot<InnerShadow>("innershadowui");
    screenshot<OuterGlow>("outerglowui");
    screenshot<InnerGlow>("innerglowui");
    screenshot<Satin>("satinui");
    screenshot<ColorOverlay>("coloroverlayui");
    screenshot<ColorStroke>("colorstrokeui");
    QCoreApplication::removeTranslator(&english);
}

} // namespace test_embossui
