#pragma once

// One named preset of an effect mode: a name, a version text and the options in the order they
// were first set, each under a four-character option code with its value kept as text. Built-in
// presets, the user's presets in the settings store and the presets of a batch run are all of
// this kind.
//
// The one-line text form ("name{=}N{;}version{=}1.1{;}code{=}value...") is what the settings
// store keeps. It has no escapes: a name or value holding "{;}", "{=}" or the legacy marker
// ";version=1.0;" does not come back unchanged, which is why callers that take names from the user
// make them storable first (storableName). Texts read back come from outside the program and are
// parsed without trusting them; a text that is no preset is refused.

#include <QtCore/QList>
#include <QtCore/QString>

namespace Nuvra {

class BasePreset
{
public:
    struct KeyAndValue
    {
        KeyAndValue() = default;
        KeyAndValue(unsigned long k, const QString& v)
            : key(k)
            , value(v)
        {
        }
        KeyAndValue(unsigned long k, int v);
        KeyAndValue(unsigned long k, bool v);

        unsigned long key = 0;
        QString value;
    };

    // The version of every new record and the one the text form always writes.
    static const QString currentVer;
    // Numbered names tried by makeNewName before it gives up.
    static constexpr int MaxNewNameNumber = 1000;

    explicit BasePreset(int type);
    BasePreset(const QString& name, int type);

    const QString& name() const noexcept { return m_name; }
    void setName(const QString& name) { m_name = name; }
    const QString& version() const noexcept { return m_version; }
    int type() const noexcept { return m_type; }
    const QList<KeyAndValue>& options() const noexcept { return m_options; }

    // The first option with the code; a text that is no number reads as 0.
    int get(unsigned long key, int def) const;
    QString get(unsigned long key, const QString& def) const;
    bool get(unsigned long key, bool def) const;

    // Replaces the first option with the code, or appends one.
    void set(unsigned long key, int value);
    void set(unsigned long key, bool value);
    void set(unsigned long key, const QString& value);
    void set(unsigned long key, const char* value);

    void saveTo(QString& text) const;
    // False when the text is no preset. A failure in the options leaves what was read before it.
    bool loadFrom(const QString& text);

    // A name made from `name` ("Soft" -> "Soft (1)") that no preset of the list has.
    static QString makeNewName(const QList<BasePreset>& presets, const QString& name);
    // The name with the text form's separators replaced, so that it reads back as it was saved.
    static QString storableName(const QString& name);

    // Four characters packed into an option code, the first in the most significant byte.
    static constexpr unsigned long code(const char (&c)[5]) noexcept
    {
        return (static_cast<unsigned long>(static_cast<unsigned char>(c[0])) << 24)
            | (static_cast<unsigned long>(static_cast<unsigned char>(c[1])) << 16)
            | (static_cast<unsigned long>(static_cast<unsigned char>(c[2])) << 8)
            | static_cast<unsigned long>(static_cast<unsigned char>(c[3]));
    }

private:
    const KeyAndValue* find(unsigned long key) const;

    QString m_name;
    QString m_version;
    int m_type = 0;
    QList<KeyAndValue> m_options;
};

} // namespace Nuvra
