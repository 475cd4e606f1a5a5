#pragma once

// The wish list for a view's OpenGL surface, and after creation what the driver granted.

class QSurfaceFormat;

namespace Nuvra::GPU::OGL {

struct sDisplayMode
{
    int width = -1; // back buffer; negative: not chosen
    int height = -1;
    int colorBits = -1; // alpha included; negative: not chosen
    int redBits = 0;
    int greenBits = 0;
    int blueBits = 0;
    int alphaBits = 0;
    bool windowed = true; // the back buffer follows the widget's size
    bool doubleBuffer = true;
    bool verticalSync = true;
    int depthBits = 0; // -1: chosen from the colour depth; 0: none
    int stencilBits = 0; // -1 and 0: none
};

// Fewest colour bits a surface is asked for; below it the request is raised.
inline constexpr int MinColorBits = 16;
// Largest depth buffer a surface of 23 colour bits or fewer gets.
inline constexpr int MaxShallowDepthBits = 16;
// Largest stencil buffer ever asked for.
inline constexpr int MaxStencilBits = 8;

// Settles depth and stencil sizes against the colour depth, logging each size it lowers.
void CheckDepthStencil(sDisplayMode& mode);

// The surface format for the mode: an OpenGL 2.1 compatibility profile (the views draw with the
// fixed-function pipeline) with the mode's buffers, after CheckDepthStencil and the colour minimum.
// A swap interval of 1 with vertical sync, 0 without.
QSurfaceFormat SurfaceFormatFor(const sDisplayMode& mode);

// Stores what a created context grants into the mode: buffers, depth, colour, stencil and alpha
// sizes; the three colour components share what alpha leaves, truncated.
void ReadGrantedFormat(sDisplayMode& mode, const QSurfaceFormat& granted);

} // namespace Nuvra::GPU::OGL
