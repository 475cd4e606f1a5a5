#pragma once

// Settings in the INI text of Qt's INI store, read from and written to memory, so that a settings
// file is opened only by the checked open and written only by the checked writer.
//
// The text is read here as Qt's own INI reader reads it: the same sections, escapes, lists and
// typed values (a typed value's stream data decoded by Qt's stream, as that reader does), except
// that a typed value (@Variant, @DateTime) whose data does not fit in the bytes it has is left out
// before it is decoded: Qt's reader would first allocate whatever length the data declares. The
// text written is the one Qt's store writes for the same values: the keys without a group in
// [General] first, then each group's section in the order of its name, the keys of a section in
// the order of their names, with Qt's escapes.

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

namespace Nuvra::Platform {

// The settings of INI text, as far as they can be read, into values (over what is there); false
// when the text is no INI text (a line that is no setting, an unclosed section). A setting whose
// typed data is of a kind not read here (streamedvariant.h) is left out; the keys of those left
// out because their data does not fit its bytes go into refused when given, in the text's order.
// Any thread.
bool ReadIniText(const QByteArray& text, QMap<QString, QVariant>& values, QStringList* refused = nullptr);
// The same through Qt's own reader (from a temporary file), the reference of the tests and the
// fuzzer.
bool ReadIniTextByQt(const QByteArray& text, QMap<QString, QVariant>& values, QStringList* refused = nullptr);

// The INI text of values (keys as QSettings keeps them: parts joined by '/'). A value of a kind
// the reader does not read back is not written: its key goes into unwritten when given.
QByteArray WriteIniText(const QMap<QString, QVariant>& values, QStringList* unwritten = nullptr);

// A key as Qt's stores keep it: its parts joined by single slashes.
QString NormalSettingsKey(const QString& key);

// A key (or a section's name) in the escaped form of INI text, appended to out.
void AppendIniKey(const QString& key, QByteArray& out);
// A value in INI text, appended to out; false (out unchanged) for a value of a kind the reader
// does not read back.
bool AppendIniValue(const QVariant& value, QByteArray& out);
// The header line of the section of a name, without its line end.
QByteArray IniSectionHeader(const QString& name);

} // namespace Nuvra::Platform
