#pragma once

// The "Iris Blur" mode: the focus blur whose sharp area is a superellipse that the user shapes on the
// image with the iris tool; the weight map of each run is an IrisHelper.

#include "filters/focus/focusblurmode.h"

namespace Nuvra::Document::Filters {

class BlurIris : public FocusBlurMode<IrisFocus>
{
    Q_OBJECT
    Q_CLASSINFO("FilterName", "Iris Blur")
    Q_CLASSINFO("FilterIcon", "filters/blur")
    Q_CLASSINFO("FilterDescription", "HINT_BlurIris")

public:
    using FocusBlurMode::FocusBlurMode;
};

} // namespace Nuvra::Document::Filters
