/*
 * Holds a preset's options as code and text pairs and turns the whole record into one line of text
 * and back. Typed access goes through that text: set formats a number or flag before storing it,
 * and get searches the list and parses at every call. saveTo escapes the name and the values
 * before it joins them, so loadFrom can split at the separators first and unescape the pieces
 * afterwards.
 */
#include "filtercores/presets/basepreset.h"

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

// Escapes of the text form: the backslash itself, and the two characters that every
// separator and the legacy marker begin or end with.
const QString EscapedBackslash = QStringLiteral("\\\\");
const QString EscapedBrace = QStringLiteral("\\x7b");
const QString EscapedSemicolon = QStringLiteral("\\x3b");

// The longest " (x)" suffix that makeNewName cuts holds this many characters between the
// parentheses.
constexpr int MaxCutSuffixChars = 3;

// Tries suffix lengths from one to three characters, counted back from the closing parenthesis.
// "Soft (12)" has 9 characters: with chars = 2, index 4 is the space and index 5 the parenthesis,
// so "Soft" is left. The characters between the parentheses need not be digits, so "Soft (old)" is
// cut to "Soft" too.
QString cutNumberSuffix(const QString& name)
{
    if (!name.endsWith(QLatin1Char(')')))
        return name;
    const qsizetype n = name.size();
    for (int chars = 1; chars <= MaxCutSuffixChars; ++chars) {
        // " (" + chars + ")" behind at least one character of the base.
        if (n < chars + 4)
            break;
        if (name[n - chars - 3] == QLatin1Char(' ') && name[n - chars - 2] == QLatin1Char('('))
            return name.left(n - chars - 3);
    }
    return name;
}

} // namespace

const QString BasePreset::currentVer = QStringLiteral("1.1");

BasePreset::KeyAndValue::KeyAndValue(unsigned long k, const QString& v)
    : key(k)
    , value(v)
{
}

BasePreset::KeyAndValue::KeyAndValue(unsigned long k, int v)
    : key(k)
    , value(QString::number(v))
{
}

BasePreset::KeyAndValue::KeyAndValue(unsigned long k, bool v)
    : key(k)
    , value(v ? QStringLiteral("1") : QStringLiteral("0"))
{
}

BasePreset::BasePreset(int t)
    : name(QStringLiteral("Default"))
    , version(currentVer)
    , type(t)
{
}

BasePreset::BasePreset(const QString& n, int t)
    : name(n)
    , version(currentVer)
    , type(t)
{
}

// The first match wins if a code occurs twice, which loadFrom permits. The pointer refers into the
// list, so it must not be kept across a change of options.
const BasePreset::KeyAndValue* BasePreset::find(unsigned long key) const
{
    for (const KeyAndValue& option : options)
        if (option.key == key)
            return &option;
    return nullptr;
}

int BasePreset::get(unsigned long key, int def) const
{
    const KeyAndValue* option = find(key);
    // The default stands in only for an absent option: a stored text that is no decimal integer
    // gives 0, not def.
    return option ? option->value.toInt(nullptr, 10) : def;
}

QString BasePreset::get(unsigned long key, const QString& def) const
{
    const KeyAndValue* option = find(key);
    return option ? option->value : def;
}

bool BasePreset::get(unsigned long key, bool def) const
{
    const KeyAndValue* option = find(key);
    // Any nonzero integer counts as true; text that does not parse, such as "true", reads as
    // false.
    return option ? option->value.toLongLong(nullptr, 10) != 0 : def;
}

void BasePreset::set(unsigned long key, const QString& value)
{
    // Replacing in place keeps the option's position, and with it the order in which saveTo writes
    // the options.
    for (KeyAndValue& option : options) {
        if (option.key == key) {
            option.value = value;
            return;
        }
    }
    options.append(KeyAndValue(key, value));
}

void BasePreset::set(unsigned long key, int value)
{
    set(key, KeyAndValue(key, value).value);
}

void BasePreset::set(unsigned long key, bool value)
{
    set(key, KeyAndValue(key, value).value);
}

void BasePreset::set(unsigned long key, const char* value)
{
    set(key, QString::fromLatin1(value));
}

QString BasePreset::escapeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // A single pass over the source, so the backslashes that the escapes bring in are not escaped
    // again. "a;b" becomes "a\x3bb".
    for (QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += EscapedBackslash;
        else if (c == QLatin1Char('{'))
            out += EscapedBrace;
        else if (c == QLatin1Char(';'))
            out += EscapedSemicolon;
        else
            out += c;
    }
    return out;
}

QString BasePreset::unescapeText(const QString& text)
{
    if (!text.contains(QLatin1Char('\\')))
        return text;
    QString out;
    out.reserve(text.size());
    // Reads left to right and steps over each escape as a whole. A name that really contains
    // "\x3b" is stored as "\\x3b": the pair of backslashes gives one backslash, and the "x3b"
    // after it is then plain text.
    for (qsizetype i = 0; i < text.size();) {
        const QStringView rest = QStringView(text).mid(i);
        if (rest.startsWith(EscapedBackslash)) {
            out += QLatin1Char('\\');
            i += EscapedBackslash.size();
        } else if (rest.startsWith(EscapedBrace)) {
            out += QLatin1Char('{');
            i += EscapedBrace.size();
        } else if (rest.startsWith(EscapedSemicolon)) {
            out += QLatin1Char(';');
            i += EscapedSemicolon.size();
        } else {
            // A backslash that starts no escape is kept as written.
            out += text[i];
            ++i;
        }
    }
    return out;
}

void BasePreset::saveTo(QString& text) const
{
    // Name and version come first, in this order, because loadFrom expects them as items 0 and 1.
    // Option codes are written in decimal: "sMAn" becomes 1934442862.
    text = NameKeyword + KeySeparator + escapeText(name) + ItemSeparator + VersionKeyword + KeySeparator + currentVer;
    for (const KeyAndValue& option : options)
        text += ItemSeparator + QString::number(option.key) + KeySeparator + escapeText(option.value);
}

bool BasePreset::loadFrom(const QString& text)
{
    if (text.isEmpty())
        return false;
    // An escaped name or value holds no bare semicolon, so text written by saveTo cannot contain
    // the marker by accident.
    const bool legacy = text.contains(LegacyMarker);
    const QString& itemSeparator = legacy ? LegacyItemSeparator : ItemSeparator;
    const QString& keySeparator = legacy ? LegacyKeySeparator : KeySeparator;
    const auto decoded = [legacy](const QString& part) { return legacy ? part : unescapeText(part); };

    // Skipping empty parts lets the text end with a separator, as a legacy text without options
    // does after its version.
    const QStringList items = text.split(itemSeparator, Qt::SkipEmptyParts);
    if (items.size() < 2)
        return false;
    const QStringList nameItem = items[0].split(keySeparator);
    const QStringList versionItem = items[1].split(keySeparator);
    // Both leading items are checked before any member is assigned, which is what leaves the
    // record untouched on this failure.
    if (nameItem.size() != 2 || nameItem[0] != NameKeyword || versionItem.size() != 2
        || versionItem[0] != VersionKeyword)
        return false;

    name = decoded(nameItem[1]);
    version = versionItem[1];
    options.clear();
    for (qsizetype i = 2; i < items.size(); ++i) {
        const QStringList parts = items[i].split(keySeparator);
        // A separator inside a legacy value gives three parts and stops the reading here.
        if (parts.size() != 2)
            return false;
        // A code that is no number reads as 0.
        options.append(KeyAndValue(parts[0].toULong(nullptr, 10), decoded(parts[1])));
    }
    return true;
}

QString BasePreset::makeNewName(const QList<BasePreset>& presets, const QString& name)
{
    const QString base = cutNumberSuffix(name);
    // The names are gathered once, so each candidate costs a hash lookup instead of a walk through
    // the presets.
    QSet<QString> taken;
    for (const BasePreset& preset : presets)
        taken.insert(preset.name);
    for (int n = 1; n <= MaxNewNameNumber; ++n) {
        QString candidate = base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
        if (!taken.contains(candidate))
            return candidate;
    }
    // The fallback is built on the name as passed in, with its suffix still in place.
    return name + QStringLiteral(" [?]");
}

} // namespace Nuvra
