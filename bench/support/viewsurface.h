#pragma once

// A view draws through its OpenGL surface, a child window made with it; without OpenGL it has
// none and draws itself. A frame of the view is a frame of the surface: a repaint of the view
// widget would also repaint the window's raster content beneath the surface.

#include "gpu/gpuwidget.h"

namespace Nuvra::Bench {

// One frame, drawn before this returns.
inline void repaintView(GPU::GPUWidget* view)
{
    view->RepaintNowGPU();
}

} // namespace Nuvra::Bench
