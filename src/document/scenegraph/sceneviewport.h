#pragma once

#include "base/geometry.h"

namespace Nuvra::Document {

// The two things the scene graph asks of the view that shows its composite: how far it is
// zoomed and which part of the image is visible. The OpenGL view implements it; without one the
// scene graph renders synchronously at full resolution.
class SceneViewport
{
public:
    virtual ~SceneViewport() = default;
    // 1 is one image pixel per screen pixel.
    virtual double ImageZoom() const = 0;
    // The visible part in image (level-0) coordinates; with `clip` limited to the image.
    virtual Nuvra::Detail::RectT<double> ImageViewRect(bool clip) const = 0;
};

} // namespace Nuvra::Document
