#include "document/effects/dropshadow.h"
#include "document/effects/innershadow.h"
#include "panels/effects/embossui.h"

#include "document/layers/layertestutil.h"
#include "document/undo/undotestutil.h"
#include "gui/params/param.h"
#include "support/isolatedhome.h"
#include "workspace/fakescenegraph.h"
#include "workspace/workspace.h"

#include <QtCore/QDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

namespace test_embossui {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;
using Nuvra::GUI::Param;

constexpr unsigned LayerId = 1;
const SizeT<int> DocSize(64, 64);

// A workspace whose only layer carries one relief effect of the given kind.
struct Panel
{
    std::unique_ptr<WorkSpace> ws;
    std::unique_ptr<EffectPanel> ui;

    template <class Kind> static Panel open(void (*tune)(typename Kind::EffectParams&) = nullptr)
    {
        Nuvra::Test::ensureIsolatedGuiApplication();
        RegisterEffectPanels();
        Panel p;
        p.ws = std::make_unique<WorkSpace>(std::make_unique<FakeSceneGraph>());
        shared_ptr<DocumentData> version(new DocumentData);
        DocumentData* data = version.ExclusiveData();
        data->SetSize(DocSize);
        data->SetChannelSet(RGBA);
        shared_ptr<Layer> layer = rasterLayer(LayerId, boxPlane(DocSize, RectT<int>(8, 8, 40, 40)));
        auto* effect = new Kind;
        if constexpr (std::is_base_of_v<BaseEmboss, Kind>)
            effect->SetDefaultStyle(effect->rwParams());
        if (tune)
            tune(effect->rwParams());
        layer.ExclusiveData()->AddEffect(shared_ptr<LayerEffect>(effect), -1);
        data->internalAddLayer(layer, 0, 0, eInsertAfter);
        snapshots_t snapshots;
        snapshots.snapshots.push_back(SnapshotInfo { version, QString() });
        p.ws->SetDocuments(snapshots, "doc", true);
        const LayerEffect::DataPointers pointers { p.ws->Document()->GetLayer(LayerId).get(), 0 };
        p.ui.reset(qobject_cast<EffectPanel*>(effect->MakePropertyUI(&pointers)));
        p.ui->start(p.ws.get());
        return p;
    }

    Param* slider(const char* name) const { return ui->findChild<Param*>(QString::fromLatin1(name)); }
    template <class Kind = BaseEmboss> const Kind& effect() const
    {
        return *qobject_cast<const Kind*>(ws->Document()->GetLayer(LayerId)->Effects().at(0).get());
    }
    int steps() const
    {
        const std::string h = describe(*ws->History().ActiveState().tree);
        int n = 0;
        for (size_t at = h.find("Layer Effect Options"); at != std::string::npos;
             at = h.find("Layer Effect Options", at + 1))
            ++n;
        return n;
    }
};

// One slider of a panel moved through values from 10, then the panel accepted.
struct Moves
{
    const char* name;
    std::vector<int> values;
    bool keep;
    int steps, result;
};
const Moves AllMoves[] = {
    { "away and back", { 10, 20, 10 }, true, 0, 10 },
    { "changed", { 10, 20 }, true, 1, 20 },
    { "changed, then cancelled", { 10, 20 }, false, 0, 10 },
    { "untouched", {}, true, 0, 10 },
};

template <class Kind> void checkMoves(const char* slider, int Kind::EffectParams::*field)
{
    for (const Moves& c : AllMoves) {
        SCOPED_TRACE(c.name);
        Panel p = Panel::open<Kind>([](typename Kind::EffectParams& e) { e.size = 10; });
        for (int v : c.values)
            p.slider(slider)->setValue(v);
        p.ui->accept(c.keep);
        EXPECT_FALSE(p.ws->IsTransactionOpen());
        EXPECT_EQ(p.steps(), c.steps);
        EXPECT_EQ(p.effect<Kind>().Params().*field, c.result);
        // Changes after accept are ignored.
        p.slider(slider)->setValue(33);
        EXPECT_EQ(p.effect<Kind>().Params().*field, c.result);
    }
}

TEST(EffectPanels, AcceptKeepsAStepOnlyForARealChange)
{
    {
        SCOPED_TRACE("relief size");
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
}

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
    EXPECT_EQ(&p.effect<DropShadow>(), written);
    p.ui->accept(true);
    EXPECT_EQ(p.steps(), 1);
}

TEST(EmbossPanel, DefaultWritesOnceAndRestoresTheKindsStyle)
{
    Panel p = Panel::open<Bevel>([](BaseEmboss::EffectParams& e) { e.angle = 120; });
    EXPECT_EQ(p.ui->findChild<QGroupBox*>("groupBox")->title(), QStringLiteral("Bevel"));
    EXPECT_EQ(p.slider("slAngle")->value(), 120);
    QPushButton* button = p.ui->findChild<QPushButton*>("btnDefault");
    emit button->pressed();
    const BaseEmboss::EffectParams afterFirst = p.effect().Params();
    EXPECT_EQ(afterFirst.angle, 45);
    EXPECT_EQ(afterFirst.style, BaseEmboss::StyleBevel);
    EXPECT_EQ(p.slider("slAngle")->value(), 45);
    const LayerEffect* written = &p.effect();
    emit button->pressed();
    EXPECT_EQ(&p.effect(), written);
    EXPECT_TRUE(p.effect().Params() == afterFirst);
    p.ui->accept(true);
    EXPECT_EQ(p.steps(), 1);
}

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
        Panel p = Panel::open<InnerShadow>([](InnerShadow::EffectParams& e) {
            e.distance = 301;
            e.choke = -5;
        });
        p.ui->accept(true);
        EXPECT_EQ(p.steps(), 0);
    }
}

template <class Kind> void screenshot(const char* name)
{
    Panel p = Panel::open<Kind>();
    p.ui->resize(p.ui->sizeHint());
    QDir().mkpath(QStringLiteral(NUVRA_TEST_SCREENSHOT_DIR));
    EXPECT_TRUE(p.ui->grab().save(QStringLiteral(NUVRA_TEST_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name))));
    p.ui->accept(false);
}

TEST(EffectPanels, Screenshots)
{
    screenshot<Scarf>("embossui");
    screenshot<DropShadow>("dropshadowui");
    screenshot<InnerShadow>("innershadowui");
}

} // namespace test_embossui
