/*
 * Keeps preset options as text under numeric codes and converts a whole preset to one line of text
 * and back. The typed set and get overloads meet in that text, so a value set as int can be read
 * as bool or string. saveTo writes the brace separators, while loadFrom also accepts the legacy
 * ones and picks between them by a marker in the text. storableName and makeNewName work on names
 * alone and change no preset.
 */
#include "document/filters/basepreset.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>

namespace Nuvra {

namespace {

const QString ItemSeparator = QStringLiteral("{;}");
const QString KeySeparator = QStringLiteral("{=}");
const QString LegacyMarker = QStringLiteral(";version=1.0;");
const QString LegacyItemSeparator = QStringLiteral(";");
const QString LegacyKeySeparator = QStringLiteral("=");
const QString NameKeyword = QStringLiteral("name");
const QString VersionKeyword = QStringLiteral("version");

QString boolText(bool value)
{
    // Digits rather than words, because the int and bool getters parse the text as a number and
    // would read "true" as 0.
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// " (x)", " (xy)" or " (xyz)" at the end of a name.
QString withoutNumberSuffix(const QString& name)
{
    if (!name.endsWith(QLatin1Char(')')))
        return name;
    const qsizetype n = name.size();
    for (int inner = 1; inner <= 3; ++inner) {
        // At least one character must stay in front of the suffix, so " (1)" alone is kept whole.
        // The characters inside are not checked to be digits: "Soft (12)" gives "Soft", and "Glow
        // (HDR)" gives "Glow".
        if (n < inner + 4)
            continue;
        if (name.at(n - inner - 3) == QLatin1Char(' ') && name.at(n - inner - 2) == QLatin1Char('('))
            return name.left(n - inner - 3);
    }
    return name;
}

} // namespace

const QString BasePreset::currentVer = QStringLiteral("1.1");

BasePreset::KeyAndValue::KeyAndValue(unsigned long k, int v)
    : key(k)
    , value(QString::number(v))
{
}

BasePreset::KeyAndValue::KeyAndValue(unsigned long k, bool v)
    : key(k)
    , value(boolText(v))
{
}

BasePreset::BasePreset(int type)
    : BasePreset(QStringLiteral("Default"), type)
{
}

BasePreset::BasePreset(const QString& name, int type)
    : m_name(name)
    , m_version(currentVer)
    , m_type(type)
{
}

// The pointer leads into m_options and holds only until the list changes. Of duplicate codes,
// which loadFrom can append, the first one wins.
const BasePreset::KeyAndValue* BasePreset::find(unsigned long key) const
{
    for (const KeyAndValue& option : m_options)
        if (option.key == key)
            return &option;
    return nullptr;
}

int BasePreset::get(unsigned long key, int def) const
{
    const KeyAndValue* option = find(key);
    return option ? option->value.toInt(nullptr, 10) : def;
}

QString BasePreset::get(unsigned long key, const QString& def) const
{
    const KeyAndValue* option = find(key);
    return option ? option->value : def;
}

// Any non-zero number counts as true, so "2" is true; def is used only when the code is absent.
bool BasePreset::get(unsigned long key, bool def) const
{
    const KeyAndValue* option = find(key);
    return option ? option->value.toInt(nullptr, 10) != 0 : def;
}

void BasePreset::set(unsigned long key, int value)
{
    set(key, QString::number(value));
}

void BasePreset::set(unsigned long key, bool value)
{
    set(key, boolText(value));
}

// Without this overload a string literal would pick the bool one, since pointer to bool is a
// built-in conversion and beats the one to QString. The bytes are taken as Latin-1.
void BasePreset::set(unsigned long key, const char* value)
{
    set(key, QString::fromLatin1(value));
}

void BasePreset::set(unsigned long key, const QString& value)
{
    for (KeyAndValue& option : m_options) {
        if (option.key == key) {
            option.value = value;
            return;
        }
    }
    m_options.append(KeyAndValue(key, value));
}

// Overwrites the text passed in. Codes are written as decimal numbers, and the type is not
// written, so whoever loads the text must already know it.
void BasePreset::saveTo(QString& text) const
{
    text = NameKeyword + KeySeparator + m_name + ItemSeparator + VersionKeyword + KeySeparator + currentVer;
    for (const KeyAndValue& option : m_options)
        text += ItemSeparator + QString::number(option.key) + KeySeparator + option.value;
}

bool BasePreset::loadFrom(const QString& text)
{
    if (text.isEmpty())
        return false;
    const bool legacy = text.contains(LegacyMarker);
    const QString& itemSeparator = legacy ? LegacyItemSeparator : ItemSeparator;
    const QString& keySeparator = legacy ? LegacyKeySeparator : KeySeparator;

    // Skipping empty parts lets a text end in a separator: "name=Soft;version=1.0;" gives two
    // items, a valid preset without options.
    const QStringList items = text.split(itemSeparator, Qt::SkipEmptyParts);
    if (items.size() < 2)
        return false;
    const QStringList name = items.at(0).split(keySeparator, Qt::KeepEmptyParts);
    const QStringList version = items.at(1).split(keySeparator, Qt::KeepEmptyParts);
    // Both header items are checked before any member changes, so a refusal up to here leaves the
    // preset as it was. An empty name passes, because KeepEmptyParts still yields two parts for
    // it.
    if (name.size() != 2 || name.at(0) != NameKeyword || version.size() != 2 || version.at(0) != VersionKeyword)
        return false;

    m_name = name.at(1);
    m_version = version.at(1);
    m_options.clear();
    for (qsizetype i = 2; i < items.size(); ++i) {
        const QStringList parts = items.at(i).split(keySeparator, Qt::KeepEmptyParts);
        if (parts.size() != 2)
            return false;
        // A code that is no number reads as 0, as the stored presets always have.
        const unsigned long key = parts.at(0).toULong(nullptr, 10);
        m_options.append(KeyAndValue(key, parts.at(1)));
    }
    return true;
}

QString BasePreset::makeNewName(const QList<BasePreset>& presets, const QString& name)
{
    // Numbering restarts from the bare name, so a copy of "Soft (1)" becomes "Soft (2)" and not
    // "Soft (1) (1)".
    const QString base = withoutNumberSuffix(name);
    QSet<QString> taken;
    for (const BasePreset& preset : presets)
        taken.insert(preset.name());
    for (int n = 1; n <= MaxNewNameNumber; ++n) {
        // The two-argument arg fills both places in one pass; chained calls would also replace a
        // "%2" that belongs to the name itself.
        const QString candidate = QStringLiteral("%1 (%2)").arg(base, QString::number(n));
        if (!taken.contains(candidate))
            return candidate;
    }
    return name + QStringLiteral(" [?]");
}

QString BasePreset::storableName(const QString& name)
{
    // Each replacement shortens the text or removes a marker, so the loop ends; a replacement can
    // join new separators ("{{;};}"), hence the repetition.
    QString out = name;
    for (;;) {
        // The name is final once a full pass changes nothing. "{{;}}" needs this: the first pass
        // leaves "{;}", the second ";".
        const QString before = out;
        // The separators go first because their replacements can spell the legacy marker:
        // "{;}version{=}1.0{;}" turns into ";version=1.0;", which the last step then breaks up.
        out.replace(ItemSeparator, LegacyItemSeparator);
        out.replace(KeySeparator, LegacyKeySeparator);
        // Keeps the text from being taken for the legacy form.
        out.replace(LegacyMarker, QStringLiteral("; version=1.0;"));
        if (out == before)
            return out;
    }
}

} // namespace Nuvra
