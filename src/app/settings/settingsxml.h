#pragma once

#include "datastorage/base/settings.h"

#include <QtCore/QMap>
#include <QtCore/QSettings>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <cstdint>

class QIODevice;

namespace Nuvra {

// A settings store kept in the program's own small XML format: nested "group" elements for
// the key path and one "item" per key whose single attribute is the key's last part and the
// value's text. QSettings keeps the key map and the flushing; this class supplies the reader,
// the writer and the value text.
//
// What survives a write and a read, unlike the older form of the format: doubles at full
// precision, integers beyond 32 bits and any Unicode text. A value whose plain text would read
// back as something else is written as "@Variant(...)", and such values are read only for a
// whitelist of simple types under size limits. A file that is not well-formed, too large or
// nested too deeply is refused as a whole (status() reports a format error).
class SettingsXML : public TSettings<QSettings>
{
public:
    // Larger files are refused: preset libraries are a few kilobytes.
    static constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;
    // Deeper element nesting is refused; real files nest a handful of groups.
    static constexpr int MaxNesting = 64;
    // Longest "@Variant(...)" text read back; its decoded value is a short text or a few numbers.
    static constexpr qsizetype MaxVariantTextChars = 1024 * 1024;

    explicit SettingsXML(const QString& fileName);
    ~SettingsXML() override;

    // Fills `map` from the document on `device`; false (and lastError()) on any error, in
    // which case the map must be ignored.
    static bool ReadXmlFile(QIODevice& device, QMap<QString, QVariant>& map);
    // Writes the map; false for an empty map and for a key whose last part is no XML name (the
    // file is then left as it was).
    static bool WriteXmlFile(QIODevice& device, const QMap<QString, QVariant>& map);

    static QString VariantToString(const QVariant& value);
    static QVariant StringToVariant(const QString& text);

    // The error of this thread's last failed read; empty after a successful one.
    static QString lastError();

    // The format registered with QSettings (once per process, thread-safe).
    static QSettings::Format format();

private:
    QSettings* m_owned;
};

// Value kinds of a value text, as typeOfString answers them.
enum SettingsValueKind : int {
    SettingsKindInvalid = 0,
    SettingsKindTrue = 1,
    SettingsKindFalse = 2,
    SettingsKindInteger = 3,
    SettingsKindDouble = 4,
    SettingsKindText = 5,
    SettingsKindRect = 6,
    SettingsKindSize = 7,
    SettingsKindPoint = 8,
    SettingsKindEnumerated = 9,
    SettingsKindUnitNumber = 10,
    SettingsKindSerialised = 11,
    SettingsKindEscapedText = 12,
};

// The four bytes of a four-character code, most significant first.
QByteArray keyToStr(std::uint32_t code);
// The kind of value a text stands for.
int typeOfString(const QString& text);

// Two value types of the image-editing exchange records, stored in settings by name.
struct AdobeEnumerated
{
    std::uint32_t type = 0;
    std::uint32_t value = 0;
    bool operator==(const AdobeEnumerated&) const = default;
};

struct AdobeUntF
{
    std::uint32_t unit = 0;
    double value = 0;
    bool operator==(const AdobeUntF&) const = default;
};

// Registers both metatypes ("AdobeEnumerated", "AdobeUntF"); called by the value functions.
void registerSettingsMetaTypes();

} // namespace Nuvra

Q_DECLARE_METATYPE(Nuvra::AdobeEnumerated)
Q_DECLARE_METATYPE(Nuvra::AdobeUntF)
