#pragma once

// The base of a tool that changes the document: attached to a workspace with WorkSpace::SetTool,
// it reaches the image window through the on-image tool it owns (its proxy), and takes the change
// flags the workspace dispatches through its change filter and handler.

#include "base/refcounted.h"
#include "dataview/abstracttool.h"

#include <QtCore/QObject>

#include <memory>

namespace Nuvra::Document {

class WorkSpace;

class WorkSpaceTool : public QObject, public RefCounted<MultiThreadedLocks>
{
    Q_OBJECT

public:
    // The on-image side: forwards the window's calls to the tool's own handlers.
    class Proxy : public DataView::AbstractTool
    {
    public:
        explicit Proxy(WorkSpaceTool* tool)
            : m_tool(tool)
        {
        }
        void UpdateCursor(DataView::eCursorUpdateMode mode) override { m_tool->UpdateCursor(mode); }
        WorkSpace* workSpace = nullptr;

    private:
        WorkSpaceTool* m_tool;
    };

    WorkSpaceTool();
    ~WorkSpaceTool() override;

    virtual void UpdateCursor(DataView::eCursorUpdateMode) { }
    // Whether the tool wants the change flags in `flags`.
    virtual bool AcceptsChanges(int) const { return false; }
    virtual void OnWorkSpaceChanges(int, int) { }

    DataView::ImageWindow* ImageWindow() const { return m_proxy ? m_proxy->ConnectedWindow() : nullptr; }
    Proxy* ToolProxy() const noexcept { return m_proxy.get(); }

private:
    std::unique_ptr<Proxy> m_proxy;
};

} // namespace Nuvra::Document
