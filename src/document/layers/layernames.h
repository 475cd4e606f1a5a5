#pragma once

// Default names of new layers, groups and selections: the next number after the largest one that
// the document's names of that kind end in, so that "Layer 1", "Layer 3 copy" and "Background"
// make the next layer "Layer 4". The names are translated in the context "Document".

#include "document/layers/layertypes.h"
#include "document/layers/layervisitor.h"

#include <QtCore/QString>

namespace Nuvra::Document {

class DocumentData;

// The largest number seen at the end of names, a copy's suffix ignored.
struct sMaxNameProcessing
{
    // 64 bits: the next number after the largest int a name can end in is still counted right.
    qint64 maxId = 0;
    int copySuffixLength = 0;
    QString copySuffix; // a blank and the translation of "copy"

    sMaxNameProcessing();
    // Cuts the name at the last copy suffix and trims it; the text after its last blank, read as
    // a decimal int, raises the largest number. Names without a blank count nothing.
    void CalcMaxNameId(const QString& name);
};

// Reads the names of the groups (kind eLayerGroup) or of every other layer.
class FindMaxLayerNameId : public LayerVisitor
{
public:
    explicit FindMaxLayerNameId(eLayerType kind);

    void VisitLayerGroup(const LayerGroup* group) override;
    void VisitLayer(const Layer* layer) override;

    qint64 MaxId() const noexcept { return m_names.maxId; }

private:
    sMaxNameProcessing m_names;
    eLayerType m_kind;
};

// "Group %1" for kind eLayerGroup, else "Layer %1", with the next number of that kind.
QString NextLayerName(const DocumentData& document, eLayerType kind);
// "Selection %1" with the next number among the selections' names.
QString NextSelectionName(const DocumentData& document);

} // namespace Nuvra::Document
