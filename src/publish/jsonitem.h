#pragma once

// A small JSON value for the web services' replies and the bodies of our requests.
//
// Text stays in its escaped JSON form: the parser keeps every escape as it stands, so a value read
// from a reply is written back unchanged, and UnescapeUtf8 decodes \uXXXX where a text is shown. A
// string made from plain text is escaped when it is made (RFC 8259), so what the writer gives is
// valid JSON. The parser is forgiving (it does not validate literals and accepts unterminated
// input) but bounded: nesting deeper than MaxDepth fails.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <initializer_list>
#include <utility>
#include <vector>

namespace Nuvra::Publish {

enum eJsonType { JsonUndefined = 0, JsonObject = 1, JsonArray = 2, JsonString = 3, JsonLiteral = 4 };

class JsonItem
{
public:
    static constexpr int MaxDepth = 256;

    JsonItem() = default;
    // An object; a name given twice keeps the later value. Names are plain text.
    JsonItem(std::initializer_list<std::pair<QString, JsonItem>> members);
    // Strings from plain text.
    JsonItem(const char* text);
    JsonItem(const QString& text);
    JsonItem(bool value);
    JsonItem(int value);

    int GetType() const { return type; }
    // The escaped text of a string, or a literal's text.
    QString getValue() const;
    const JsonItem* getMember(const QString& name) const;
    QString getMemberValue(const QString& name) const;
    const JsonItem* getItem(int index) const;
    int getItemsNumber() const;
    void clear();

    QString toString() const;
    // The same JSON with every character outside ASCII written as \uXXXX, for request headers.
    QByteArray toAsciiString() const;

    // Parses one value from the start of the text (or from pos, leaving pos on the value's last
    // character) into this item, which is cleared first.
    bool Parse(const QString& text);
    bool Parse(const QString& text, int& pos);
    // A reply body, decoded as UTF-8.
    bool ParseUtf8(const QByteArray& body);

    // A JSON string's contents for plain text: quote, backslash and control characters escaped.
    static QString EscapeText(const QString& text);

private:
    struct Member;

    bool parseValue(const QString& text, int& pos, int depth);
    void setMember(const QString& name, JsonItem value);
    void write(QString& out) const;

    int type = JsonUndefined;
    QString text;
    std::vector<Member> members;
};

struct JsonItem::Member
{
    QString name; // escaped, as written; empty for array elements
    JsonItem value;
};

} // namespace Nuvra::Publish
