/*
 * Sets up a document, a workspace and an effect's panel, so that a test can move controls and read
 * the outcome back. open() hands the document to the workspace before it makes the panel, because
 * the panel is given a pointer to the layer as the workspace holds it. The reading methods ask the
 * workspace afresh on each call, so they show the state after the latest write.
 */
#pragma once

// An effect panel opened on a workspace whose only layer, an opaque square on a transparent
// ground, carries one effect of the kind asked for; the panel's transaction is open.

#include "document/effects/baseemboss.h"
#include "panels/effects/effectpanel.h"
#include "panels/effects/embossui.h"

#include "document/layers/layertestutil.h"
#include "document/undo/undotestutil.h"
#include "gui/params/param.h"
#include "support/isolatedhome.h"
#include "workspace/fakescenegraph.h"
#include "workspace/workspace.h"

#include <memory>
#include <string>
#include <type_traits>

namespace test_effectpanel_support {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;
using Nuvra::GUI::Param;

inline constexpr unsigned LayerId = 1;
inline const SizeT<int> DocSize(64, 64);

// A workspace whose only layer carries one relief effect of the given kind.
struct Panel
{
    std::unique_ptr<WorkSpace> ws;
    // Declared after the workspace so that it is destroyed first, as it was started with a raw
    // pointer to it. Moving a Panel keeps both objects at their addresses, so returning it by
    // value is fine.
    std::unique_ptr<EffectPanel> ui;

    // tune is a plain function pointer, so only lambdas without captures fit; it edits the effect
    // before the panel sees it.
    template <class Kind>
    static Panel open(void (*tune)(typename Kind::EffectParams&) = nullptr,
        std::unique_ptr<WorkSpaceSceneGraph> graph = std::make_unique<FakeSceneGraph>())
    {
        Nuvra::Test::ensureIsolatedGuiApplication();
        RegisterEffectPanels();
        Panel p;
        p.ws = std::make_unique<WorkSpace>(std::move(graph));
        shared_ptr<DocumentData> version(new DocumentData);
        DocumentData* data = version.ExclusiveData();
        data->SetSize(DocSize);
        data->SetChannelSet(RGBA);
        shared_ptr<Layer> layer = rasterLayer(LayerId, boxPlane(DocSize, RectT<int>(8, 8, 40, 40)));
        auto* effect = new Kind;
        // Relief kinds share one record type and differ by style, so the kind's own style is set
        // first and tune may still override it.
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

    // Null when the name belongs to no slider; callers use this to find out the type of a control.
    Param* slider(const char* name) const { return ui->findChild<Param*>(QString::fromLatin1(name)); }
    // The reference is to the object the document holds now. A write may put another object in its
    // place, and tests compare addresses to detect that.
    template <class Kind = BaseEmboss> const Kind& effect() const
    {
        return *qobject_cast<const Kind*>(ws->Document()->GetLayer(LayerId)->Effects().at(0).get());
    }
    // Counts how often the step's name occurs in the text form of the history, so it depends on
    // that name staying as it is.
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

} // namespace test_effectpanel_support
