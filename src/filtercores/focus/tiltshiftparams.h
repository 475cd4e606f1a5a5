#pragma once

#include "filtercores/focus/tiltshiftmarkupparams.h"
#include "filtercores/lensblur/lensparams.h"

#include <QtCore/QString>

namespace Nuvra::Document::Filters {

// The batch record of Tilt Shift: the lens parameters and the focus band, and their one-line
// text of 16 fields.
struct TiltShiftParams
{
    static constexpr int FieldCount = 16;

    LensBlurParams lens;
    Tool::TiltShiftMarkupParams band;

    QString asString() const;
    // As BlurIrisParams::setByString, with 16 fields.
    bool setByString(const QString& text);
};

} // namespace Nuvra::Document::Filters
