#pragma once

// One named preset of an effect mode: a name, a version text and an ordered list of options, each
// a four-character option code with its value held as text. Built-in presets, user presets in the
// settings store, preset files and batch runs all carry this record.
//
// The one-line text form ("name{=}Soft{;}version{=}1.1{;}1934442862{=}45") is how the settings
// store keeps a preset. Names and values are escaped when written, so that a name holding a
// separator ("{;}", "{=}") or the legacy marker ";version=1.0;" still reads back unchanged: a
// backslash becomes "\\", "{" becomes "\x7b" and ";" becomes "\x3b". Texts written before the
// escape never hold those sequences in practice, so they read as they were written. The legacy
// form (";" and "=", marked by ";version=1.0;") is read as it stands, without escapes.
//
// A plain value without locks, used by one thread at a time.

#include <QtCore/QList>
#include <QtCore/QString>

namespace Nuvra {

class BasePreset
{
public:
    struct KeyAndValue
    {
        KeyAndValue() = default;
        KeyAndValue(unsigned long key, const QString& value);
        KeyAndValue(unsigned long key, int value);
        KeyAndValue(unsigned long key, bool value);
        // Without it, a literal would be taken as a bool.
        KeyAndValue(unsigned long key, const char* value)
            : KeyAndValue(key, QString::fromLatin1(value))
        {
        }
        bool operator==(const KeyAndValue&) const = default;

        unsigned long key = 0;
        QString value;
    };

    // The version of every new record, and the one that the text form writes.
    static const QString currentVer;
    // makeNewName tries the suffixes (1) to (MaxNewNameNumber) before giving up with " [?]".
    static constexpr int MaxNewNameNumber = 1000;

    explicit BasePreset(int type = 0);
    BasePreset(const QString& name, int type);

    int get(unsigned long key, int def) const;
    QString get(unsigned long key, const QString& def) const;
    bool get(unsigned long key, bool def) const;
    // Without these, a literal default would pick the bool overload.
    QString get(unsigned long key, const char* def) const { return get(key, QString::fromLatin1(def)); }

    void set(unsigned long key, int value);
    void set(unsigned long key, bool value);
    void set(unsigned long key, const QString& value);
    void set(unsigned long key, const char* value);

    void saveTo(QString& text) const;
    // False when the text holds no preset. A failure before the options leaves the record as it
    // was; a bad option item ends reading with the items before it kept.
    bool loadFrom(const QString& text);

    // A name derived from `name` (its short " (x)" suffix cut) that no preset of the list has.
    static QString makeNewName(const QList<BasePreset>& presets, const QString& name);

    // The escape of names and values in the current text form, and its inverse.
    static QString escapeText(const QString& text);
    static QString unescapeText(const QString& text);

    QString name;
    QString version;
    int type = 0;
    QList<KeyAndValue> options;

private:
    const KeyAndValue* find(unsigned long key) const;
};

// The option code of four ASCII characters, the first in the most significant byte.
constexpr unsigned long presetCode(const char (&code)[5])
{
    return (static_cast<unsigned long>(static_cast<unsigned char>(code[0])) << 24)
        | (static_cast<unsigned long>(static_cast<unsigned char>(code[1])) << 16)
        | (static_cast<unsigned long>(static_cast<unsigned char>(code[2])) << 8)
        | static_cast<unsigned long>(static_cast<unsigned char>(code[3]));
}

} // namespace Nuvra
