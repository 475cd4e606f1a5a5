/*
 * Keeps the filter's non-owning links to its image window and navigator, and saves the master
 * viewport's cursor on connection to restore it on disconnection.
 */
#include "dataview/abstractfilter.h"

#include "dataview/imagewindow.h"
#include "dataview/navigator.h"
#include "gpu/fastviewport.h"

namespace Nuvra::DataView {

AbstractFilter::~AbstractFilter() = default;

void AbstractFilter::OnConnectImageWindow(ImageWindow* window)
{
    // Set first, since ImageWindowViewport() reads m_window.
    m_window = window;
    if (GPU::FastViewport* v = ImageWindowViewport())
        v->RememberCursor();
}

void AbstractFilter::OnDisconnectImageWindow()
{
    // Runs while m_window is still set; after the reset the viewport lookup gives null and the
    // cursor would not be restored.
    if (GPU::FastViewport* v = ImageWindowViewport())
        v->RestoreCursor();
    m_window = nullptr;
}

void AbstractFilter::OnConnectNavigator(Navigator* navigator)
{
    m_navigator = navigator;
}

void AbstractFilter::OnDisconnectNavigator()
{
    m_navigator = nullptr;
}

GPU::FastViewport* AbstractFilter::ImageWindowViewport() const
{
    return m_window ? m_window->MasterViewport() : nullptr;
}

GPU::FastViewport* AbstractFilter::NavigatorViewport() const
{
    return m_navigator ? m_navigator->Viewport() : nullptr;
}

} // namespace Nuvra::DataView
