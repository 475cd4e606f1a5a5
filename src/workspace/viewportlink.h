#pragma once

// What the scene graph asks of a view (zoom and visible part), answered by an OpenGL view of the
// image window or the navigator.

#include "document/scenegraph/sceneviewport.h"

#include <QtCore/QPointer>

namespace Nuvra::GPU {
class FastViewport;
}

namespace Nuvra::Document::Detail {

class ViewportLink : public SceneViewport
{
public:
    explicit ViewportLink(GPU::FastViewport* view);
    double ImageZoom() const override;
    Nuvra::Detail::RectT<double> ImageViewRect(bool clip) const override;

private:
    // Guarded: the view belongs to its window and may go first.
    QPointer<GPU::FastViewport> m_view;
};

} // namespace Nuvra::Document::Detail
