/*
 * Extends the base guide tool so that a saved guide is also appended to the text kept in the
 * document's metadata. BeginTransaction has to come before SaveGuideline, because
 * rwExclusiveDocument ends in qFatal when no transaction is open. Two flags record whether the
 * transaction was joined or opened here, and Commit and Rollback reach the workspace only for one
 * opened here.
 */
#include "workspace/guidetoolws.h"

#include "document/documentdata.h"
#include "document/metadata.h"
#include "document/metadatasection.h"
#include "workspace/guidesmetadata.h"
#include "workspace/workspace.h"

#include <QtCore/QCoreApplication>

namespace Nuvra::Document {

namespace {

// Layer rectangles and the snap points' kind (0x10) that the workspace adds to the guide tool's.
constexpr int WorkSpaceSnapBits = 0x30;

const char* const StepName = QT_TRANSLATE_NOOP("UndoRedo", "New Guidelines");

} // namespace

GuideToolWS::GuideToolWS(WorkSpace* workSpace)
    : m_workSpace(workSpace)
{
}

DataView::SnapModes GuideToolWS::GetSnapMode() const
{
    return GuideTool::GetSnapMode() | DataView::SnapModes::fromInt(WorkSpaceSnapBits);
}

void GuideToolWS::BeginTransaction()
{
    m_joined = m_workSpace->IsTransactionOpen();
    m_opened
        = !m_joined && m_workSpace->BeginTransaction(QString::fromLatin1(StepName), QString(), GuideToolWS::BusyMode);
}

void GuideToolWS::SaveGuideline(const DataView::Guideline& guide)
{
    GuideTool::SaveGuideline(guide);
    DocumentData* document = m_workSpace->rwExclusiveDocument();
    if (!document)
        return;
    shared_ptr<MetaData>& metadata = document->rwMetaData();
    if (!metadata)
        metadata = shared_ptr<MetaData>(new MetaData);
    // Metadata and section are each made exclusive before the write, so versions sharing them,
    // such as those in the undo history, keep their old guides.
    MetaDataSection* section = metadata.ExclusiveData()->rwGetSection(GuidesSectionPath).ExclusiveData();
    if (!section)
        return;
    const char* key = GuidesKey(guide.orientation);
    const QVariant stored = section->GetValue(key);
    const QString text = stored.isValid() ? stored.toString() : QString();
    // Appending keeps creation order: "10;" and a new guide at 25.5 give "10;25.5;".
    section->SetValue(key, QVariant(text + GuideItem(guide.position)));
}

void GuideToolWS::Commit()
{
    if (m_opened)
        m_workSpace->Commit();
    m_opened = m_joined = false;
}

void GuideToolWS::Rollback()
{
    if (m_opened)
        m_workSpace->Rollback();
    m_opened = m_joined = false;
}

} // namespace Nuvra::Document
