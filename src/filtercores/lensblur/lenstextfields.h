#pragma once

// The text form of the blur modes' batch records: fields joined by ";", integers in base 10,
// reals in the general form with 6 significant digits (C locale). A text is read into a copy of
// the record and applied only when it has the right number of fields and every one converts;
// otherwise the record keeps what it held and the caller learns why.

#include "filtercores/lensblur/lensparams.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Nuvra::Document::Filters {

// The seven lens fields that open every mode's text.
inline constexpr int LensTextFieldCount = 7;

void appendLensFields(QStringList& fields, const LensBlurParams& lens);
QString realField(double value);

// Reads fields [0, 7) into `lens`; the index of the first field that is not a base-10 integer,
// or -1 when all convert.
int readLensFields(const QStringList& fields, LensBlurParams& lens);
// One real field; false when it is not a finite number.
bool readRealField(const QString& field, double& value);
bool readRealField(const QString& field, float& value);

// Splits `text` at ";" keeping empty parts; false (with a logged reason naming `what`) when the
// count is not `count`.
bool splitTextFields(const QString& text, int count, const char* what, QStringList& fields);
// Logs that `what`'s text was refused at field `index` (1-based).
void reportBadTextField(const char* what, int index);

} // namespace Nuvra::Document::Filters
