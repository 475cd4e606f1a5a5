/*
 * Proposes names for new layers, groups and selections by finding the highest number at the end of
 * existing names and adding one. Layer names are gathered by a visitor sent through the tree,
 * selection names by a plain loop, and both use the same parsing.
 */
#include "document/layers/layernames.h"

#include "document/documentdata.h"
#include "document/layers/layergroup.h"
#include "document/selection/selection.h"

#include <QtCore/QCoreApplication>

namespace Nuvra::Document {

sMaxNameProcessing::sMaxNameProcessing()
    : copySuffix(QLatin1Char(' ') + QCoreApplication::translate("Document", "copy"))
{
    copySuffixLength = int(copySuffix.size());
}

void sMaxNameProcessing::CalcMaxNameId(const QString& name)
{
    // "Layer 7 copy 2" is cut at the last " copy" to "Layer 7" and counts as 7. The words before
    // the number are not checked, so "Sky 12" counts as 12, while "Sky" has no blank and is
    // ignored.
    QString base = name;
    const qsizetype copy = base.lastIndexOf(copySuffix);
    if (copy >= 0)
        base.truncate(copy);
    base = base.trimmed();
    const qsizetype blank = base.lastIndexOf(QLatin1Char(' '));
    if (blank < 0)
        return;
    bool ok = false;
    const int number = base.mid(blank + 1).toInt(&ok, 10);
    if (ok && number > maxId)
        maxId = number;
}

FindMaxLayerNameId::FindMaxLayerNameId(eLayerType kind)
    : m_kind(kind)
{
}

void FindMaxLayerNameId::VisitLayerGroup(const LayerGroup* group)
{
    if (m_kind == eLayerGroup)
        m_names.CalcMaxNameId(group->Name());
}

void FindMaxLayerNameId::VisitLayer(const Layer* layer)
{
    if (m_kind != eLayerGroup)
        m_names.CalcMaxNameId(layer->Name());
}

QString NextLayerName(const DocumentData& document, eLayerType kind)
{
    FindMaxLayerNameId names(kind);
    if (document.GetRoot())
        document.GetRoot()->Accept(&names);
    // The macro marks both texts for extraction by the translation tools, which cannot see them
    // through the variable passed to translate().
    const char* text
        = kind == eLayerGroup ? QT_TRANSLATE_NOOP("Document", "Group %1") : QT_TRANSLATE_NOOP("Document", "Layer %1");
    return QCoreApplication::translate("Document", text).arg(names.MaxId() + 1);
}

QString NextSelectionName(const DocumentData& document)
{
    sMaxNameProcessing names;
    for (const shared_ptr<Selection>& selection : document.GetSelections())
        if (selection)
            names.CalcMaxNameId(selection->Name());
    return QCoreApplication::translate("Document", "Selection %1").arg(names.maxId + 1);
}

} // namespace Nuvra::Document
