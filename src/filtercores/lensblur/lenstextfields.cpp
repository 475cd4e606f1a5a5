/*
 * Turns lens records into text fields and back. One table of member pointers drives both
 * directions, so writing and reading keep the same field order. A reader first splits the text
 * with the expected count, then converts the fields; the first one that fails is reported by
 * position.
 */
#include "filtercores/lensblur/lenstextfields.h"

#include <QtCore/QDebug>

#include <cmath>

namespace Nuvra::Document::Filters {

namespace {

constexpr int LensField[LensTextFieldCount] = { 0, 1, 2, 3, 4, 5, 6 };
// The order here is the text format: moving an entry would make stored texts load into the wrong
// members.
int LensBlurParams::*const LensMember[LensTextFieldCount]
    = { &LensBlurParams::Radius, &LensBlurParams::ToolMode, &LensBlurParams::Flags, &LensBlurParams::Creamy,
          &LensBlurParams::Vertices, &LensBlurParams::Curvature, &LensBlurParams::Angle };

} // namespace

void appendLensFields(QStringList& fields, const LensBlurParams& lens)
{
    for (int i : LensField)
        fields << QString::number(lens.*LensMember[i]);
}

QString realField(double value)
{
    return QString::number(value, 'g', 6);
}

int readLensFields(const QStringList& fields, LensBlurParams& lens)
{
    for (int i : LensField) {
        bool ok = false;
        // An index past the end yields an empty string, which fails to convert, so a short list is
        // refused too.
        const int value = fields.value(i).toInt(&ok, 10);
        if (!ok)
            return i;
        // Written at once: when field 3 fails, fields 0 to 2 are already changed, so pass a copy.
        lens.*LensMember[i] = value;
    }
    return -1;
}

bool readRealField(const QString& field, double& value)
{
    bool ok = false;
    const double read = field.toDouble(&ok);
    if (!ok || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

bool readRealField(const QString& field, float& value)
{
    double read = 0;
    // 1e300 is finite as a double but not as a float.
    if (!readRealField(field, read) || !std::isfinite(float(read)))
        return false;
    value = float(read);
    return true;
}

bool splitTextFields(const QString& text, int count, const char* what, QStringList& fields)
{
    fields = text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    if (fields.size() == count)
        return true;
    qCritical().noquote() << QStringLiteral("%1 parameters: %2 fields where %3 are expected; the text is ignored.")
                                 .arg(QLatin1String(what))
                                 .arg(fields.size())
                                 .arg(count);
    return false;
}

// readLensFields counts from 0, so its result needs 1 added here.
void reportBadTextField(const char* what, int index)
{
    qCritical().noquote() << QStringLiteral("%1 parameters: field %2 is not a number; the text is ignored.")
                                 .arg(QLatin1String(what))
                                 .arg(index);
}

} // namespace Nuvra::Document::Filters
