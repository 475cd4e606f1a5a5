#include "publish/jsonitem.h"

#include <algorithm>

namespace Nuvra::Publish {

JsonItem::JsonItem(std::initializer_list<std::pair<QString, JsonItem>> list)
    : type(JsonObject)
{
    for (const auto& [name, value] : list)
        setMember(EscapeText(name), value);
}

JsonItem::JsonItem(const char* plain)
    : JsonItem(QString::fromLatin1(plain))
{
}

JsonItem::JsonItem(const QString& plain)
    : type(JsonString)
    , text(EscapeText(plain))
{
}

JsonItem::JsonItem(bool value)
    : type(JsonLiteral)
    , text(value ? QStringLiteral("true") : QStringLiteral("false"))
{
}

JsonItem::JsonItem(int value)
    : type(JsonLiteral)
    , text(QString::number(value))
{
}

QString JsonItem::EscapeText(const QString& plain)
{
    QString out;
    out.reserve(plain.size());
    for (const QChar c : plain) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\b':
            out += QLatin1String("\\b");
            break;
        case '\f':
            out += QLatin1String("\\f");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

QString JsonItem::getValue() const
{
    return type == JsonString || type == JsonLiteral ? text : QString();
}

const JsonItem* JsonItem::getMember(const QString& name) const
{
    if (type != JsonObject)
        return nullptr;
    const auto it = std::lower_bound(members.begin(), members.end(), name,
        [](const Member& member, const QString& key) { return member.name < key; });
    return it != members.end() && it->name == name ? &it->value : nullptr;
}

QString JsonItem::getMemberValue(const QString& name) const
{
    const JsonItem* member = getMember(name);
    return member ? member->getValue() : QString();
}

const JsonItem* JsonItem::getItem(int index) const
{
    if (type != JsonArray || index < 0 || size_t(index) >= members.size())
        return nullptr;
    return &members[size_t(index)].value;
}

int JsonItem::getItemsNumber() const
{
    return type == JsonArray ? int(members.size()) : 0;
}

void JsonItem::clear()
{
    type = JsonUndefined;
    text.clear();
    members.clear();
}

void JsonItem::setMember(const QString& name, JsonItem value)
{
    const auto it = std::lower_bound(members.begin(), members.end(), name,
        [](const Member& member, const QString& key) { return member.name < key; });
    if (it != members.end() && it->name == name)
        it->value = std::move(value);
    else
        members.insert(it, Member { name, std::move(value) });
}

void JsonItem::write(QString& out) const
{
    switch (type) {
    case JsonObject:
    case JsonArray: {
        const bool object = type == JsonObject;
        out += QLatin1Char(object ? '{' : '[');
        bool first = true;
        for (const Member& member : members) {
            if (!first)
                out += QLatin1String(", ");
            first = false;
            if (object)
                out += QLatin1Char('"') + member.name + QLatin1String("\": ");
            member.value.write(out);
        }
        out += QLatin1Char(object ? '}' : ']');
        break;
    }
    case JsonString:
        out += QLatin1Char('"') + text + QLatin1Char('"');
        break;
    case JsonLiteral:
        out += text;
        break;
    default:
        break;
    }
}

QString JsonItem::toString() const
{
    QString out;
    write(out);
    return out;
}

QByteArray JsonItem::toAsciiString() const
{
    const QString json = toString();
    QByteArray out;
    out.reserve(json.size());
    for (const QChar c : json) {
        if (c.unicode() < 0x80)
            out += char(c.unicode());
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toLatin1();
    }
    return out;
}

bool JsonItem::Parse(const QString& source)
{
    int pos = 0;
    return Parse(source, pos);
}

bool JsonItem::Parse(const QString& source, int& pos)
{
    clear();
    return parseValue(source, pos, 0);
}

bool JsonItem::ParseUtf8(const QByteArray& body)
{
    return Parse(QString::fromUtf8(body));
}

bool JsonItem::parseValue(const QString& source, int& pos, int depth)
{
    const int size = int(source.size());
    if (pos < 0 || pos >= size || depth > MaxDepth)
        return false;
    enum { WaitMember, InName, AfterName } objectState = WaitMember;
    QString name;
    int start = 0;
    int backslashes = 0; // consecutive, just before the current character of a string
    for (; pos < size; ++pos) {
        const QChar c = source[pos];
        switch (type) {
        case JsonUndefined:
            if (c == QLatin1Char(' '))
                break;
            if (c == QLatin1Char('{')) {
                type = JsonObject;
            } else if (c == QLatin1Char('[')) {
                type = JsonArray;
            } else if (c == QLatin1Char('"')) {
                type = JsonString;
                start = pos + 1;
            } else {
                // Read again as the literal's first character.
                type = JsonLiteral;
                start = pos;
                --pos;
            }
            break;
        case JsonObject:
            if (objectState == WaitMember) {
                if (c == QLatin1Char('}'))
                    return true;
                if (c == QLatin1Char('"')) {
                    objectState = InName;
                    start = pos + 1;
                    backslashes = 0;
                }
            } else if (objectState == InName) {
                // A name ends as a string does, so an escaped quote stays inside it.
                if (c == QLatin1Char('"') && backslashes % 2 == 0) {
                    name = source.mid(start, pos - start);
                    objectState = AfterName;
                }
                backslashes = c == QLatin1Char('\\') ? backslashes + 1 : 0;
            } else {
                if (c == QLatin1Char(' '))
                    break;
                if (c != QLatin1Char(':'))
                    return false;
                ++pos;
                JsonItem value;
                if (!value.parseValue(source, pos, depth + 1))
                    return false;
                setMember(name, std::move(value));
                objectState = WaitMember;
            }
            break;
        case JsonArray: {
            if (c == QLatin1Char(' ') || c == QLatin1Char(','))
                break;
            if (c == QLatin1Char(']'))
                return true;
            // An element that ends before its first character ("}" here) would be read forever.
            const int first = pos;
            JsonItem element;
            if (!element.parseValue(source, pos, depth + 1) || pos < first)
                return false;
            members.push_back(Member { QString(), std::move(element) });
            break;
        }
        case JsonString:
            if (c == QLatin1Char('"') && backslashes % 2 == 0) {
                text = source.mid(start, pos - start);
                return true;
            }
            backslashes = c == QLatin1Char('\\') ? backslashes + 1 : 0;
            break;
        case JsonLiteral:
            if (c == QLatin1Char(' ') || c == QLatin1Char(']') || c == QLatin1Char('}') || c == QLatin1Char(',')) {
                text = source.mid(start, pos - start);
                --pos;
                return true;
            }
            break;
        default:
            return false;
        }
    }
    // The text ended inside the value.
    if (type == JsonLiteral)
        text = source.mid(start);
    pos = size - 1;
    return true;
}

} // namespace Nuvra::Publish
