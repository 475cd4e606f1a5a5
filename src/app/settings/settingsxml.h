#pragma once

#include "base/settings.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSettings>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <cstdint>

class QIODevice;

namespace Nuvra {

// A settings store kept in the program's own small XML format: nested "group" elements for
// the key path and one "item" per key whose single attribute is the key's last part and the
// value's text. The store keeps its keys in memory, with the group and array navigation of
// QSettings, and reads and writes the file itself.
//
// What survives a write and a read, unlike the older form of the format: doubles at full
// precision, integers beyond 32 bits and any Unicode text. A value whose plain text would read
// back as something else is written as "@Variant(...)", and such values are read only for a
// whitelist of simple types under size limits. A file that is not well-formed, too large, nested
// too deeply or holding a key the format cannot write back is refused as a whole (status() reports
// a format error, errorString() the cause).
//
// The store never writes over a file it could not read: a refused file is moved aside to
// "NAME.damaged" (or "NAME.damaged.2" and on, when that is taken) before the first write, so the
// user's keys stay where they can be recovered; a name that is no regular file or could not be
// opened is not written at all. A key the format cannot hold is refused when it is set. Writes go
// through a temporary file renamed over the old one, and a failed write is the caller's to hear
// (commit() and set() answer it; setValue() and sync() record it in status() and errorString()).
class SettingsXML : public ISettings
{
public:
    // Larger files are refused: preset libraries are a few kilobytes.
    static constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;
    // Deeper element nesting is refused; real files nest a handful of groups.
    static constexpr int MaxNesting = 64;
    // Longest "@Variant(...)" text read back; its decoded value is a short text or a few numbers.
    static constexpr qsizetype MaxVariantTextChars = 1024 * 1024;

    // Reads the file now; a missing file is an empty store.
    explicit SettingsXML(const QString& fileName);
    // Writes what changed.
    ~SettingsXML() override;

    // Sets the key of the current group; false (with errorString()) for a key the format cannot
    // hold (its last part no XML name, or a character XML cannot carry), which is then not set.
    bool set(const QString& key, const QVariant& value);
    // Writes the changes now; false (with errorString()) when the file was not written, which
    // then is as it was.
    bool commit();
    // The cause of the last refusal or failure; empty while there is none.
    QString errorString() const { return m_error; }
    QString fileName() const { return m_fileName; }
    // Where a file that could not be read was moved; empty when none was.
    QString damagedFileName() const { return m_damagedName; }

    // Whether a key (relative to the root) can be written in this format.
    static bool CanHoldKey(const QString& key);

    void clear() override;
    void sync() override;
    QSettings::Status status() const override { return m_status; }
    void beginGroup(const QString& prefix) const override;
    void endGroup() const override;
    QString group() const override;
    int beginReadArray(const QString& prefix) const override;
    void beginWriteArray(const QString& prefix, int size = -1) override;
    void endArray() const override;
    void setArrayIndex(int index) const override;
    QStringList allKeys() const override;
    QStringList childKeys() const override;
    QStringList childGroups() const override;
    bool isWritable() const override;
    void setValue(const QString& key, const QVariant& value) override;
    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const override;
    void remove(const QString& key) override;
    bool contains(const QString& key) const override;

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

    // The format registered with QSettings (once per process, thread-safe), for stores that
    // QSettings keeps itself.
    static QSettings::Format format();

private:
    // One open group or array, as QSettings keeps them.
    struct Group
    {
        QString name;
        bool array = false;
        int index = -1; // the array's current index, -1 before setArrayIndex
        int sizeGuess = -1; // an array written without a size: one past the highest index
    };

    void read();
    void fail(QSettings::Status status, const QString& error);
    QString prefix() const;
    QString actualKey(const QString& key) const;
    // The keys below the current group, relative to it.
    QStringList relativeKeys() const;
    void removeTree(const QString& key);
    bool setActual(const QString& key, const QVariant& value);

    const QString m_fileName;
    QMap<QString, QVariant> m_map;
    mutable QList<Group> m_groups;
    QSettings::Status m_status = QSettings::NoError;
    QString m_error;
    QString m_damagedName;
    QString m_readError;
    bool m_dirty = false;
    // The file was there and could not be read: it is moved aside before the first write.
    bool m_moveAside = false;
    // The name is no regular file, or could not be opened: nothing is written over it.
    bool m_untouchable = false;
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

// Makes this format the one of the settings files that the layers below the shell open
// (OpenFileSettings); the application object does it when it is made.
void InstallXmlFileSettings();

// Registers both metatypes ("AdobeEnumerated", "AdobeUntF"); called by the value functions.
void registerSettingsMetaTypes();

} // namespace Nuvra

Q_DECLARE_METATYPE(Nuvra::AdobeEnumerated)
Q_DECLARE_METATYPE(Nuvra::AdobeUntF)
