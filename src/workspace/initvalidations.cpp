/*
 * Walks a version's layer tree without changing its structure, and gathers the ids of unnamed
 * layers on the way. Names are written only after the walk, since writing may put copies in place
 * of the objects being visited. An empty thumbnail tag is what leads to a request.
 */
#include "workspace/initvalidations.h"

#include "document/documentdata.h"
#include "document/layers/layergroup.h"
#include "document/layers/layernames.h"
#include "document/scenegraph/workspacescenegraph.h"
#include "document/selection/selection.h"

namespace Nuvra::Document {

namespace {

// Thumbnail codes of the scene graph's requests.
constexpr int LayerThumbnail = -1;
constexpr int MaskThumbnail = -2;
constexpr int DocumentThumbnail = -4;

} // namespace

InitValidations::InitValidations(const DocumentData& version, WorkSpaceSceneGraph* sceneGraph)
    : m_version(version)
    , m_sceneGraph(sceneGraph)
{
}

void InitValidations::VisitLayer(const Layer* layer)
{
    // Id 0 is the root: it is never listed as unnamed, and it brings in the selections.
    if (layer->Id() == 0) {
        VisitRoot();
        return;
    }
    layer->InitValidation(m_version.Layout());
    if (layer->Name().isEmpty())
        m_unnamed.push_back(layer->Id());
    if (!m_sceneGraph)
        return;
    if (layer->GetThumbnailTag(false).isEmpty())
        m_sceneGraph->GenLayersThumbnail(
            &m_version, layer->Id(), layer->LayerType() == eLayerGroup ? DocumentThumbnail : LayerThumbnail);
    // The mask has its own tag, so one layer can cause two requests.
    if (layer->Mask() && layer->GetThumbnailTag(true).isEmpty())
        m_sceneGraph->GenLayersThumbnail(&m_version, layer->Id(), MaskThumbnail);
}

// The root stands for the document: its thumbnail, and the version's selections.
void InitValidations::VisitRoot()
{
    if (m_sceneGraph && m_version.GetRoot()->GetThumbnailTag(false).isEmpty())
        m_sceneGraph->GenLayersThumbnail(&m_version, 0, DocumentThumbnail);
    for (const shared_ptr<Selection>& selection : m_version.GetSelections()) {
        if (!selection)
            continue;
        selection->InitValidation(m_version.Layout());
        if (m_sceneGraph && selection->Thumbnails().empty())
            m_sceneGraph->GenSelectionThumbnail(&m_version, selection->Id());
    }
}

void ValidateLoadedVersion(shared_ptr<DocumentData>& version, WorkSpaceSceneGraph* sceneGraph)
{
    if (!version || !version->GetRoot())
        return;
    InitValidations visitor(*version, sceneGraph);
    version->GetRoot()->Accept(&visitor);
    // The visitor refers to the version as it was before naming, so only its ids are used here and
    // each layer is looked up again.
    for (const unsigned id : visitor.Unnamed()) {
        const shared_ptr<Layer>& found = version->GetLayer(id);
        if (!found)
            continue;
        // The type is read before the write below, which may replace the version that holds this
        // layer. The name is chosen with those given in earlier rounds already in place.
        const QString name = NextLayerName(*version, found->LayerType());
        version.ExclusiveData()->rwRoot().ExclusiveData()->rwGetChild(id).ExclusiveData()->SetName(name);
    }
}

} // namespace Nuvra::Document
