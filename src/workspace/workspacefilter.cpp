/*
 * Connects a workspace filter to the image window and navigator and answers questions about its
 * names and its readiness to run. Each filter creates and owns one proxy. Calls from the views
 * enter the proxy and go on to the filter's virtual hooks. In the other direction, the filter's
 * accessors read the workspace, window and viewports back from the proxy, so the filter keeps no
 * copies of these pointers. Display and icon names come from Qt class information.
 */
#include "workspace/workspacefilter.h"

#include "document/undo/undoredo.h"
#include "workspace/workspace.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaClassInfo>

namespace Nuvra::Document {

namespace {

const char* const NameInfo = "FilterName";
const char* const IconInfo = "FilterIcon";
const char* const ForeignName = "PhotoshopFilter";
const char* const ForeignNameProperty = "PhotoshopFilterName";

// The lookup starts at the object's most derived class and continues through its bases, so a
// subclass inherits an entry it does not declare. An absent key gives -1 and thus an empty string.
QString classInfo(const QObject& object, const char* key)
{
    const QMetaObject* meta = object.metaObject();
    const int index = meta->indexOfClassInfo(key);
    return index < 0 ? QString() : QString::fromUtf8(meta->classInfo(index).value());
}

} // namespace

namespace Detail {

// Holds a plain pointer, not a counted reference: the filter owns this proxy, and a reference back
// would keep both alive forever.
ProxyWorkSpaceFilter::ProxyWorkSpaceFilter(WorkSpaceFilter* filter)
    : m_filter(filter)
{
}

void ProxyWorkSpaceFilter::OnConnectImageWindow(DataView::ImageWindow* window)
{
    // The base goes first because the filter's hook gets no window argument and has to ask this
    // proxy for it through ImageWindow().
    AbstractFilter::OnConnectImageWindow(window);
    m_filter->OnConnectImageWindow();
}

void ProxyWorkSpaceFilter::OnDisconnectImageWindow()
{
    // Reverse order of connecting: the filter's hook runs before the base class handles the
    // disconnect.
    m_filter->OnDisconnectImageWindow();
    AbstractFilter::OnDisconnectImageWindow();
}

void ProxyWorkSpaceFilter::OnConnectNavigator(DataView::Navigator* navigator)
{
    AbstractFilter::OnConnectNavigator(navigator);
    m_filter->OnConnectNavigator();
}

void ProxyWorkSpaceFilter::OnDisconnectNavigator()
{
    m_filter->OnDisconnectNavigator();
    AbstractFilter::OnDisconnectNavigator();
}

int ProxyWorkSpaceFilter::SupportedViewports() const
{
    return m_filter->SupportedViewports();
}

void ProxyWorkSpaceFilter::UpdateCursor(DataView::eCursorUpdateMode mode)
{
    m_filter->UpdateCursor(mode);
}

void ProxyWorkSpaceFilter::OnSplitModeChanged(DataView::eSplitMode mode)
{
    m_filter->OnSplitModeChanged(mode);
}

void ProxyWorkSpaceFilter::OnSplitTabbedIndexChanged(DataView::eSplitIndex index)
{
    m_filter->OnSplitTabbedIndexChanged(index);
}

void ProxyWorkSpaceFilter::OnViewportDefferedUpdate()
{
    m_filter->OnViewportDefferedUpdate();
}

void ProxyWorkSpaceFilter::OnImageZoomed(double zoom)
{
    m_filter->OnImageZoomed(zoom);
}

void ProxyWorkSpaceFilter::OnViewportMoved(const DataView::DPoint& pivot)
{
    m_filter->OnViewportMoved(pivot);
}

void ProxyWorkSpaceFilter::OnViewportSized(const DataView::ISize& size)
{
    m_filter->OnViewportSized(size);
}

void ProxyWorkSpaceFilter::OnNavigatorSized(const DataView::ISize& size)
{
    m_filter->OnNavigatorSized(size);
}

void ProxyWorkSpaceFilter::OnKeyPress(
    unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled, unsigned long time)
{
    // `handled` is passed on by reference, so what the filter writes reaches the caller.
    m_filter->OnKeyPress(key, modifiers, autoRepeat, handled, time);
}

void ProxyWorkSpaceFilter::OnKeyRelease(
    unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled, unsigned long time)
{
    m_filter->OnKeyRelease(key, modifiers, autoRepeat, handled, time);
}

} // namespace Detail

WorkSpaceFilter::WorkSpaceFilter()
    : m_proxy(std::make_unique<Detail::ProxyWorkSpaceFilter>(this))
{
}

WorkSpaceFilter::~WorkSpaceFilter() = default;

QString WorkSpaceFilter::ClassName() const
{
    return QString::fromUtf8(metaObject()->className());
}

QString WorkSpaceFilter::FilterName() const
{
    const QString name = ClassName();
    // "Nuvra::Document::Blur" has its last ':' at 16, so the name starts at 17: "Blur". Without a
    // colon, -1 + 1 = 0 keeps the whole name.
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

QString WorkSpaceFilter::IncompatibilityText(const WorkSpace* workSpace) const
{
    if (!workSpace)
        return QCoreApplication::translate("DocumentFilters", "Work Space not defined");
    // Transactions do not nest, so a filter could not open its own while another is open.
    if (workSpace->IsTransactionOpen())
        return QCoreApplication::translate("DocumentFilters", "Work Space in transaction");
    return QString();
}

QString WorkSpaceFilter::Name() const
{
    const QString value = classInfo(*this, NameInfo);
    if (value.isEmpty())
        return QString();
    // This marker value means the name belongs to the object, not the class: it is read from a
    // dynamic property and returned untranslated, empty when the property is unset.
    if (value == QLatin1String(ForeignName))
        return property(ForeignNameProperty).toString();
    QString context, text;
    UndoRedo::ParseTranslate(value, context, text, 0);
    return QCoreApplication::translate(context.toLocal8Bit().constData(), text.toLocal8Bit().constData());
}

QString WorkSpaceFilter::IconName() const
{
    return classInfo(*this, IconInfo);
}

const WorkSpace* WorkSpaceFilter::workSpace() const
{
    // Null while the proxy's `workSpace` is unset, which is its initial state, so callers must
    // test the result.
    return m_proxy ? m_proxy->workSpace : nullptr;
}

WorkSpace* WorkSpaceFilter::rwWorkSpace()
{
    return m_proxy ? m_proxy->workSpace : nullptr;
}

DataView::ImageWindow* WorkSpaceFilter::ImageWindow() const
{
    return m_proxy ? m_proxy->ConnectedWindow() : nullptr;
}

GPU::FastViewport* WorkSpaceFilter::ImageWindowViewport() const
{
    return m_proxy ? m_proxy->ImageWindowViewport() : nullptr;
}

GPU::FastViewport* WorkSpaceFilter::NavigatorViewport() const
{
    return m_proxy ? m_proxy->NavigatorViewport() : nullptr;
}

} // namespace Nuvra::Document
