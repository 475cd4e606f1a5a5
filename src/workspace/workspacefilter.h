#pragma once

// The base of every effect filter that works on a workspace: names, compatibility test, parameter
// hooks, panel factories and the notifications of the workspace, the image window and the
// navigator. The image window knows filters only through AbstractFilter; each filter owns the
// proxy that forwards the window's calls to it. WorkSpace::SetFilter attaches one filter at a time.
//
// A tool that changes the document is attached the same way (WorkSpaceTool, WorkSpace::SetTool).

#include "base/refcounted.h"
#include "base/smartptr.h"
#include "dataview/abstractfilter.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class QWidget;

namespace Nuvra {
class ISettings;
}

namespace Nuvra::DataView {
class ImageWindow;
}

namespace Nuvra::GPU {
class FastViewport;
}

namespace Nuvra::Document {

class WorkSpace;
class WorkSpaceFilter;

namespace Detail {

// The filter as the image window sees it: forwards every call to the workspace filter.
class ProxyWorkSpaceFilter : public DataView::AbstractFilter
{
public:
    explicit ProxyWorkSpaceFilter(WorkSpaceFilter* filter);

    void OnConnectImageWindow(DataView::ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    void OnConnectNavigator(DataView::Navigator* navigator) override;
    void OnDisconnectNavigator() override;
    int SupportedViewports() const override;
    void UpdateCursor(DataView::eCursorUpdateMode mode) override;
    void OnSplitModeChanged(DataView::eSplitMode mode) override;
    void OnSplitTabbedIndexChanged(DataView::eSplitIndex index) override;
    void OnViewportDefferedUpdate() override;
    void OnImageZoomed(double zoom) override;
    void OnViewportMoved(const DataView::DPoint& pivot) override;
    void OnViewportSized(const DataView::ISize& size) override;
    void OnNavigatorSized(const DataView::ISize& size) override;
    void OnKeyPress(
        unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled, unsigned long time) override;
    void OnKeyRelease(
        unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled, unsigned long time) override;

    WorkSpace* workSpace = nullptr;

private:
    WorkSpaceFilter* m_filter;
};

} // namespace Detail

class WorkSpaceFilter : public QObject, public RefCounted<MultiThreadedLocks>
{
    Q_OBJECT

public:
    WorkSpaceFilter();
    ~WorkSpaceFilter() override;

    virtual QString ClassName() const;
    // The class name's part after the last ':', the settings group of the filter.
    virtual QString FilterName() const;
    // Why the filter cannot run on the workspace; empty when it can.
    virtual QString IncompatibilityText(const WorkSpace* workSpace) const;
    virtual void SaveParameters(ISettings&, bool) const { }
    virtual void RestoreParameters(ISettings&, bool) { }
    virtual void OnConnectWorkSpace() { }
    virtual void OnDisconnectWorkSpace() { }
    virtual void OnConnectImageWindow() { }
    virtual void OnDisconnectImageWindow() { }
    virtual void OnConnectNavigator() { }
    virtual void OnDisconnectNavigator() { }
    // 1: the master view only; 2 stands for the second view of a split.
    virtual int SupportedViewports() const { return 1; }
    virtual void UpdateCursor(DataView::eCursorUpdateMode) { }
    virtual bool IsNeedSplit() const { return false; }
    virtual void OnSplitModeChanged(DataView::eSplitMode) { }
    virtual void OnSplitTabbedIndexChanged(DataView::eSplitIndex) { }
    virtual void OnViewportDefferedUpdate() { }
    virtual void OnWorkSpaceChanges(int) { }
    virtual QWidget* MakePropertyUI() const { return nullptr; }
    virtual QWidget* MakeToolPalette() const { return nullptr; }
    virtual void OnImageZoomed(double) { }
    virtual void OnViewportMoved(const DataView::DPoint&) { }
    virtual void OnViewportSized(const DataView::ISize&) { }
    virtual void OnNavigatorSized(const DataView::ISize&) { }
    virtual void OnKeyPress(unsigned, Qt::KeyboardModifiers, bool, bool&, unsigned long) { }
    virtual void OnKeyRelease(unsigned, Qt::KeyboardModifiers, bool, bool&, unsigned long) { }

    // The translated display name from the class's "FilterName" information.
    QString Name() const;
    QString IconName() const;
    const WorkSpace* workSpace() const;
    WorkSpace* rwWorkSpace();
    DataView::ImageWindow* ImageWindow() const;
    GPU::FastViewport* ImageWindowViewport() const;
    GPU::FastViewport* NavigatorViewport() const;
    Detail::ProxyWorkSpaceFilter* Proxy() const noexcept { return m_proxy.get(); }

Q_SIGNALS:
    void MenuActionStateChanged(int state);

private:
    std::unique_ptr<Detail::ProxyWorkSpaceFilter> m_proxy;
};

} // namespace Nuvra::Document
