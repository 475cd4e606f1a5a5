/*
 * Picks the kernel of a blend mode and adapts it to planes that hold inks. SeparableKernel() looks
 * up a factory, calls it with the type codes and, for some modes, switches the new kernel to
 * complements; IsCmykPlane() supplies the answer for its cmykLower argument. The two mode tables
 * must agree: a mode that trades its factory for CMYK must not be listed in blendsComplements() as
 * well.
 */
#include "document/separablekernel.h"

#include "datastorage/blend/colorburn.h"
#include "datastorage/blend/colordodge.h"
#include "datastorage/blend/darken.h"
#include "datastorage/blend/difference.h"
#include "datastorage/blend/divide.h"
#include "datastorage/blend/exclusion.h"
#include "datastorage/blend/hardlight.h"
#include "datastorage/blend/lighten.h"
#include "datastorage/blend/lineardodge.h"
#include "datastorage/blend/multiply.h"
#include "datastorage/blend/overlay.h"
#include "datastorage/blend/screen.h"
#include "datastorage/blend/softlight.h"
#include "datastorage/blend/subtract.h"
#include "datastorage/plane/pixelplane.h"
#include "document/layercombiner.h"

namespace Nuvra::Document {

using namespace DataStorage;

namespace {

using Factory = ProcessingPtr (*)(int, int, int, int, int);

// The factory of a mode, and of its twin on CMYK planes.
Factory factoryOf(int mode, bool cmyk)
{
    switch (mode) {
    case LayerCombiner::Darken:
        // Ink is the complement of colour, so the darker colour has more ink: of colours 0.2 and
        // 0.6 Darken keeps 0.2, which is the larger of the inks 0.8 and 0.4.
        return cmyk ? &GetDataProcessing_lighten : &GetDataProcessing_darken;
    case LayerCombiner::Lighten:
        return cmyk ? &GetDataProcessing_darken : &GetDataProcessing_lighten;
    case LayerCombiner::Multiply:
        // Colours 0.5 and 0.4 multiply to 0.2; their inks 0.5 and 0.6 screen to 0.8, the
        // complement of 0.2.
        return cmyk ? &GetDataProcessing_screen : &GetDataProcessing_multiply;
    case LayerCombiner::Screen:
        return cmyk ? &GetDataProcessing_multiply : &GetDataProcessing_screen;
    case LayerCombiner::ColorBurn:
        return cmyk ? &GetDataProcessing_color_dodge : &GetDataProcessing_color_burn;
    case LayerCombiner::ColorDodge:
        return cmyk ? &GetDataProcessing_color_burn : &GetDataProcessing_color_dodge;
    case LayerCombiner::LinearDodge:
        return &GetDataProcessing_plus;
    case LayerCombiner::Overlay:
        return &GetDataProcessing_overlay;
    case LayerCombiner::SoftLight:
        return &GetDataProcessing_soft_light;
    case LayerCombiner::HardLight:
        return &GetDataProcessing_hard_light;
    case LayerCombiner::Difference:
        return &GetDataProcessing_difference;
    case LayerCombiner::Exclusion:
        return &GetDataProcessing_exclusion;
    case LayerCombiner::Subtract:
        return &GetDataProcessing_subtract;
    case LayerCombiner::Divide:
        return &GetDataProcessing_divide;
    default:
        return nullptr;
    }
}

// The modes that a CMYK plane blends on the complements of its inks; Overlay, Soft Light and Hard
// Light blend the inks as they stand.
bool blendsComplements(int mode)
{
    // Inks 0.7 and 0.8 are colours 0.3 and 0.2, which Linear Dodge adds to 0.5, so ink 0.5; adding
    // the inks themselves would exceed 1.
    switch (mode) {
    case LayerCombiner::LinearDodge:
    case LayerCombiner::Difference:
    case LayerCombiner::Exclusion:
    case LayerCombiner::Subtract:
    case LayerCombiner::Divide:
        return true;
    // The traded modes end here too: a Screen kernel on complements would multiply the inks,
    // undoing the trade.
    default:
        return false;
    }
}

} // namespace

ProcessingPtr SeparableKernel(int mode, bool cmykLower, int r, int x1, int a1, int x2, int a2)
{
    const Factory factory = factoryOf(mode, cmykLower);
    if (!factory)
        return ProcessingPtr();
    ProcessingPtr kernel = factory(r, x1, a1, x2, a2);
    // A factory may return null for type codes it does not support, so the kernel is tested before
    // it is dereferenced.
    if (kernel && cmykLower && blendsComplements(mode))
        SetCombinerInverted(*kernel, true);
    return kernel;
}

bool IsCmykPlane(const PixelPlane& plane)
{
    return plane.channelSet(FilterColor).colorSpace() == CsCMYK;
}

} // namespace Nuvra::Document
