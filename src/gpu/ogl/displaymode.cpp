/*
 * Turns a wished display mode into a Qt surface format and later writes the granted sizes back
 * into a mode. SurfaceFormatFor settles the colour depth first, because CheckDepthStencil derives
 * and limits the other buffers from it. ReadGrantedFormat is the way back and overwrites the
 * buffer fields of the wish.
 */
#include "gpu/ogl/displaymode.h"

#include <QtCore/QtGlobal>
#include <QtGui/QSurfaceFormat>

namespace Nuvra::GPU::OGL {

namespace {

// The fixed-function pipeline: 2.1 is the newest version that still has it without a profile.
constexpr int GLMajorVersion = 2;
constexpr int GLMinorVersion = 1;
// Both the boundary between shallow and deep colour and the depth size chosen for deep colour.
constexpr int DeepColorBits = 24;
constexpr int ShallowDepthBits = 16;

} // namespace

void CheckDepthStencil(sDisplayMode& mode)
{
    // Replaced before the limits below are tested: 16 colour bits give a depth of 16, 24 or 32
    // give 24. A colour depth still at -1 would count as shallow.
    if (mode.depthBits == -1)
        mode.depthBits = mode.colorBits < DeepColorBits ? ShallowDepthBits : DeepColorBits;
    if (mode.stencilBits == -1)
        mode.stencilBits = 0;
    if (mode.depthBits > MaxShallowDepthBits && mode.colorBits <= DeepColorBits - 1) {
        qWarning("Change Z-Buffer from %d to %d depth\n", mode.depthBits, MaxShallowDepthBits);
        mode.depthBits = MaxShallowDepthBits;
    }
    if (mode.stencilBits > MaxStencilBits) {
        qWarning("Change S-Buffer from %d to %d depth\n", mode.stencilBits, MaxStencilBits);
        mode.stencilBits = MaxStencilBits;
    }
}

QSurfaceFormat SurfaceFormatFor(const sDisplayMode& requested)
{
    // Works on a copy, so the caller's mode keeps its -1 values.
    sDisplayMode mode = requested;
    // Not chosen yet: the surface follows the desktop, which is deep on every current display.
    if (mode.colorBits < 0)
        mode.colorBits = DeepColorBits;
    else if (mode.colorBits < MinColorBits)
        mode.colorBits = MinColorBits;
    CheckDepthStencil(mode);

    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(GLMajorVersion, GLMinorVersion);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setSwapBehavior(mode.doubleBuffer ? QSurfaceFormat::DoubleBuffer : QSurfaceFormat::SingleBuffer);
    format.setSwapInterval(mode.verticalSync ? 1 : 0);
    format.setDepthBufferSize(mode.depthBits);
    format.setStencilBufferSize(mode.stencilBits);
    // Below 24 bits the component sizes stay unset and the platform chooses them.
    if (mode.colorBits >= DeepColorBits) {
        format.setRedBufferSize(8);
        format.setGreenBufferSize(8);
        format.setBlueBufferSize(8);
    }
    if (mode.alphaBits > 0)
        format.setAlphaBufferSize(mode.alphaBits);
    return format;
}

void ReadGrantedFormat(sDisplayMode& mode, const QSurfaceFormat& granted)
{
    mode.doubleBuffer = granted.swapBehavior() != QSurfaceFormat::SingleBuffer;
    // Qt reports -1 for a size that is not set; it is stored as 0 and so cannot spoil the colour
    // sum.
    mode.depthBits = qMax(0, granted.depthBufferSize());
    mode.stencilBits = qMax(0, granted.stencilBufferSize());
    mode.alphaBits = qMax(0, granted.alphaBufferSize());
    mode.colorBits = qMax(0, granted.redBufferSize()) + qMax(0, granted.greenBufferSize())
        + qMax(0, granted.blueBufferSize()) + mode.alphaBits;
    // 8, 8, 8 with alpha 8 sum to 32, and (32 - 8) / 3 is 8. Sizes 5, 6, 5 without alpha give 16 /
    // 3, stored as 5 for all three.
    const int component = (mode.colorBits - mode.alphaBits) / 3;
    mode.redBits = mode.greenBits = mode.blueBits = component;
}

} // namespace Nuvra::GPU::OGL
