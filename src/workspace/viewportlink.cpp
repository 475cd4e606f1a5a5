/*
 * Forwards both queries to the view while it exists; without one, the zoom is 1.0 and the visible
 * part a default-constructed rectangle.
 */
#include "workspace/viewportlink.h"

#include "gpu/fastviewport.h"

namespace Nuvra::Document::Detail {

ViewportLink::ViewportLink(GPU::FastViewport* view)
    : m_view(view)
{
}

double ViewportLink::ImageZoom() const
{
    return m_view ? m_view->ImageZoom() : 1.0;
}

Nuvra::Detail::RectT<double> ViewportLink::ImageViewRect(bool clip) const
{
    return m_view ? m_view->ImageViewRect(nullptr, clip) : Nuvra::Detail::RectT<double>();
}

} // namespace Nuvra::Document::Detail
