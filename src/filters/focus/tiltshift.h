#pragma once

// The "Tilt Shift" mode: the focus blur whose sharp area is a straight band that the user places and
// tilts on the image with the tilt-shift tool, each side with its own transition; the weight map of
// each run is a TiltShiftHelper.

#include "filters/focus/focusblurmode.h"

namespace Nuvra::Document::Filters {

class TiltShift : public FocusBlurMode<BandFocus>
{
    Q_OBJECT
    Q_CLASSINFO("FilterName", "Tilt Shift")
    Q_CLASSINFO("FilterIcon", "filters/tiltshift")
    Q_CLASSINFO("FilterDescription", "HINT_TiltShift")

public:
    using FocusBlurMode::FocusBlurMode;
};

} // namespace Nuvra::Document::Filters
