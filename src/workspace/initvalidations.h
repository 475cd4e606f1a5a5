#pragma once

// Brings a loaded version's layers and selections up to date with the version they belong to
// (their InitValidation), lists the layers that came without a name and, given a scene graph,
// asks it for every thumbnail the file did not carry.

#include "document/layers/layervisitor.h"
#include "document/scriptableptr.h"

#include <vector>

namespace Nuvra::Document {

class DocumentData;
class WorkSpaceSceneGraph;

class InitValidations : public LayerVisitor
{
public:
    // Thumbnails are requested only with a scene graph.
    InitValidations(const DocumentData& version, WorkSpaceSceneGraph* sceneGraph);

    void VisitLayer(const Layer* layer) override;

    // Ids of the layers found without a name, in the order visited.
    const std::vector<unsigned>& Unnamed() const noexcept { return m_unnamed; }

private:
    void VisitRoot();

    std::vector<unsigned> m_unnamed;
    const DocumentData& m_version;
    WorkSpaceSceneGraph* m_sceneGraph;
};

// Validates every layer and selection of the version, then names the unnamed layers with the
// next default name of their kind. Naming writes through exclusive copies: the loaded version
// may be shared with its loader.
void ValidateLoadedVersion(shared_ptr<DocumentData>& version, WorkSpaceSceneGraph* sceneGraph);

} // namespace Nuvra::Document
