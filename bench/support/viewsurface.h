#pragma once

// A view draws through its OpenGL surface, a child made with it; without OpenGL it has none and
// draws itself. A frame of the view is a repaint of the surface: a repaint of the view widget
// would also repaint the window's raster content beneath the surface and upload it again.

#include "gpu/gpuwidget.h"

#include <QtOpenGLWidgets/QOpenGLWidget>

namespace Nuvra::Bench {

inline QOpenGLWidget* viewSurface(const GPU::GPUWidget* view)
{
    return view->findChild<QOpenGLWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// One frame, drawn before this returns.
inline void repaintView(GPU::GPUWidget* view)
{
    if (QOpenGLWidget* surface = viewSurface(view))
        surface->repaint();
    else
        view->repaint();
}

} // namespace Nuvra::Bench
