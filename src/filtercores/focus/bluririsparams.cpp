/*
 * Writes the Iris Blur record as one line of semicolon-separated text and reads it back, the lens
 * fields first and the iris values after them. Both directions walk the same member table, which
 * keeps their order in step.
 */
#include "filtercores/focus/bluririsparams.h"

#include "filtercores/lensblur/lenstextfields.h"

namespace Nuvra::Document::Filters {

namespace {

constexpr const char* What = "Iris Blur";

// The order of the entries is the text format: swapping two can make texts written earlier load
// into the wrong members with no error.
double Tool::IrisMarkupParams::*const IrisMember[]
    = { &Tool::IrisMarkupParams::CenterX, &Tool::IrisMarkupParams::CenterY, &Tool::IrisMarkupParams::Angle,
          &Tool::IrisMarkupParams::RadiusX, &Tool::IrisMarkupParams::RadiusY, &Tool::IrisMarkupParams::Shape,
          &Tool::IrisMarkupParams::Transition, &Tool::IrisMarkupParams::Midpoint };

} // namespace

QString BlurIrisParams::asString() const
{
    QStringList fields;
    appendLensFields(fields, lens);
    for (double Tool::IrisMarkupParams::*member : IrisMember)
        fields << realField(iris.*member);
    return fields.join(QLatin1Char(';'));
}

bool BlurIrisParams::setByString(const QString& text)
{
    QStringList fields;
    if (!splitTextFields(text, FieldCount, What, fields))
        return false;
    BlurIrisParams read = *this;
    if (const int bad = readLensFields(fields, read.lens); bad >= 0) {
        reportBadTextField(What, bad + 1);
        return false;
    }
    // The iris values start where the lens fields end, so LensTextFieldCount plus the table's
    // eight entries must equal FieldCount.
    int index = LensTextFieldCount;
    for (double Tool::IrisMarkupParams::*member : IrisMember) {
        if (!readRealField(fields[index], read.iris.*member)) {
            reportBadTextField(What, index + 1);
            return false;
        }
        ++index;
    }
    lens = lensParamsClamped(read.lens);
    iris = Tool::irisParamsClamped(read.iris);
    return true;
}

} // namespace Nuvra::Document::Filters
