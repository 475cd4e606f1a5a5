#pragma once

// The workspace's part of the guide tool: a guide dragged out of a ruler is kept in the document's
// metadata ("/NUVRA", Guides*), inside a transaction named "New Guidelines", so that it is saved
// with the document and undone with it. A drag that starts while another transaction is open
// joins it and is committed or rolled back with it by its owner.

#include "dataview/tools/guidetool.h"

namespace Nuvra::Document {

class WorkSpace;

class GuideToolWS : public DataView::GuideTool
{
public:
    // The busy mode of guide edits.
    static constexpr int BusyMode = 5;

    explicit GuideToolWS(WorkSpace* workSpace);

    DataView::SnapModes GetSnapMode() const override;

protected:
    void SaveGuideline(const DataView::Guideline& guide) override;
    void BeginTransaction() override;
    void Commit() override;
    void Rollback() override;

private:
    WorkSpace* m_workSpace;
    bool m_joined = false;
    bool m_opened = false;
};

} // namespace Nuvra::Document
