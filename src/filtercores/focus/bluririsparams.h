#pragma once

#include "filtercores/focus/irismarkupparams.h"
#include "filtercores/lensblur/lensparams.h"

#include <QtCore/QString>

namespace Nuvra::Document::Filters {

// The batch record of Iris Blur: the lens parameters and the focus area, and their one-line
// text of 15 fields.
struct BlurIrisParams
{
    static constexpr int FieldCount = 15;

    LensBlurParams lens;
    Tool::IrisMarkupParams iris;

    QString asString() const;
    // Reads the text into a copy and, when all 15 fields convert, stores it limited to the
    // ranges; otherwise keeps the record as it was, logs why and returns false.
    bool setByString(const QString& text);
};

} // namespace Nuvra::Document::Filters
