/*
 * Drives the relief effect panel through a workspace with a fake scene graph and checks what it
 * leaves in the effect and in the undo history. Panel::open builds a one-layer document, loads it,
 * lets the effect make its own panel and starts it. A test then moves sliders or presses the
 * default button, ends the edit with accept, and reads the outcome back from the workspace, not
 * from the widgets alone. Start has to come before any edit, and accept closes the transaction.
 */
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

namespace test_embossui {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;
using Nuvra::GUI::Param;

constexpr unsigned LayerId = 1;
const SizeT<int> DocSize(64, 64);

// A workspace whose only layer carries one relief effect of the given kind.
struct Panel
{
    // Declared before the panel so that it is destroyed after it: the panel is started on this
    // workspace by raw pointer.
    std::unique_ptr<WorkSpace> ws;
    std::unique_ptr<EmbossUI> ui;

    template <class Kind> static Panel open(void (*tune)(BaseEmboss::EffectParams&) = nullptr)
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
        // The kind's own style is written first, so tune overrides just the fields a test cares
        // about.
        effect->SetDefaultStyle(effect->rwParams());
        if (tune)
            tune(effect->rwParams());
        layer.ExclusiveData()->AddEffect(shared_ptr<LayerEffect>(effect), -1);
        data->internalAddLayer(layer, 0, 0, eInsertAfter);
        snapshots_t snapshots;
        snapshots.snapshots.push_back(SnapshotInfo { version, QString() });
        p.ws->SetDocuments(snapshots, "doc", true);
        // Built after SetDocuments, because it needs the layer from the document the workspace now
        // holds; index 0 is the single effect added above.
        const LayerEffect::DataPointers pointers { p.ws->Document()->GetLayer(LayerId).get(), 0 };
        p.ui.reset(static_cast<EmbossUI*>(effect->MakePropertyUI(&pointers)));
        p.ui->start(p.ws.get());
        return p;
    }

    Param* slider(const char* name) const { return ui->findChild<Param*>(QString::fromLatin1(name)); }
    const BaseEmboss& effect() const
    {
        // Looked up afresh on each call, since an edit can put another effect object into the
        // current document.
        return *qobject_cast<const BaseEmboss*>(ws->Document()->GetLayer(LayerId)->Effects().at(0).get());
    }
    int steps() const
    {
        const std::string h = describe(*ws->History().ActiveState().tree);
        int n = 0;
        // Counts occurrences of the step name in the history's text; searching on from at + 1
        // moves past the match just found.
        for (size_t at = h.find("Layer Effect Options"); at != std::string::npos; at = h.find("Layer Effect Options", at + 1))
            ++n;
        return n;
    }
};

TEST(EmbossPanel, AcceptKeepsAStepOnlyForARealChange)
{
    struct Case
    {
        const char* name;
        std::vector<int> sizes;
        bool keep;
        int steps, size;
    };
    // What counts is the final value: 10, 20, 10 ends where it began and leaves no step, while 10,
    // 20 leaves one.
    const Case cases[] = {
        { "away and back", { 10, 20, 10 }, true, 0, 10 },
        { "changed", { 10, 20 }, true, 1, 20 },
        { "changed, then cancelled", { 10, 20 }, false, 0, 10 },
        { "untouched", {}, true, 0, 10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel p = Panel::open<Emboss>([](BaseEmboss::EffectParams& e) { e.size = 10; });
        for (int v : c.sizes)
            p.slider("slSize")->setValue(v);
        p.ui->accept(c.keep);
        EXPECT_FALSE(p.ws->IsTransactionOpen());
        EXPECT_EQ(p.steps(), c.steps);
        EXPECT_EQ(p.effect().Params().size, c.size);
        // Changes after accept are ignored.
        p.slider("slSize")->setValue(33);
        EXPECT_EQ(p.effect().Params().size, c.size);
    }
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
    // The address identifies the effect object, so the second press must neither replace it nor
    // alter its values.
    const LayerEffect* written = &p.effect();
    emit button->pressed();
    EXPECT_EQ(&p.effect(), written);
    EXPECT_TRUE(p.effect().Params() == afterFirst);
    p.ui->accept(true);
    EXPECT_EQ(p.steps(), 1);
}

TEST(EmbossPanel, StoredValuesOutsideTheSlidersAddNoStep)
{
    Panel p = Panel::open<Emboss>([](BaseEmboss::EffectParams& e) {
        e.size = 900;
        e.depth = 0;
    });
    // The slider shows 900 clamped to 200 and a depth of 0 raised to 1; accept must not take that
    // difference for an edit.
    EXPECT_EQ(p.slider("slSize")->value(), 200);
    EXPECT_EQ(p.slider("slDepth")->value(), 1);
    p.ui->accept(true);
    EXPECT_EQ(p.steps(), 0);
}

TEST(EmbossPanel, Screenshot)
{
    Panel p = Panel::open<Scarf>();
    p.ui->resize(p.ui->sizeHint());
    QDir().mkpath(QStringLiteral(NUVRA_SCREENSHOT_DIR));
    EXPECT_TRUE(p.ui->grab().save(QStringLiteral(NUVRA_SCREENSHOT_DIR "/embossui.png")));
    // Nothing was edited; this just ends the transaction that start opened.
    p.ui->accept(false);
}

} // namespace test_embossui
