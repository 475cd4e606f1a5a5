#include "filtercores/focus/tiltshiftparams.h"

#include "filtercores/lensblur/lenstextfields.h"

namespace Nuvra::Document::Filters {

namespace {

constexpr const char* What = "Tilt Shift";

float Tool::TiltShiftMarkupParams::*const BandMember[] = { &Tool::TiltShiftMarkupParams::Angle,
    &Tool::TiltShiftMarkupParams::Transition1, &Tool::TiltShiftMarkupParams::Midpoint1,
    &Tool::TiltShiftMarkupParams::SharpWidth1, &Tool::TiltShiftMarkupParams::Transition2,
    &Tool::TiltShiftMarkupParams::Midpoint2, &Tool::TiltShiftMarkupParams::SharpWidth2 };

} // namespace

QString TiltShiftParams::asString() const
{
    QStringList fields;
    appendLensFields(fields, lens);
    fields << realField(band.CenterX) << realField(band.CenterY);
    for (float Tool::TiltShiftMarkupParams::*member : BandMember)
        fields << realField(double(band.*member));
    return fields.join(QLatin1Char(';'));
}

bool TiltShiftParams::setByString(const QString& text)
{
    QStringList fields;
    if (!splitTextFields(text, FieldCount, What, fields))
        return false;
    TiltShiftParams read = *this;
    if (const int bad = readLensFields(fields, read.lens); bad >= 0) {
        reportBadTextField(What, bad + 1);
        return false;
    }
    int index = LensTextFieldCount;
    for (double* centre : { &read.band.CenterX, &read.band.CenterY }) {
        if (!readRealField(fields[index], *centre)) {
            reportBadTextField(What, index + 1);
            return false;
        }
        ++index;
    }
    for (float Tool::TiltShiftMarkupParams::*member : BandMember) {
        if (!readRealField(fields[index], read.band.*member)) {
            reportBadTextField(What, index + 1);
            return false;
        }
        ++index;
    }
    lens = lensParamsClamped(read.lens);
    band = Tool::tiltShiftParamsClamped(read.band);
    return true;
}

} // namespace Nuvra::Document::Filters
