/*
 * Reads a text of nested dictionaries, arrays, names and values into a node tree, and writes such
 * a tree back as text. GetToken identifies the next item, after which the matching GetName,
 * GetText or GetValue must be called to take its content. The methods block and array call
 * themselves or each other for nested items. The generator's methods return the bytes they wrote,
 * so that callers can add them up, and share the indentation depth in m_indent.
 */
#include "formats/psd/epsparser.h"

#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"

#include <QtCore/QMetaType>

namespace Nuvra::Document::FileFormat {

namespace {

bool isSpace(unsigned char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isLetter(unsigned char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(unsigned char c) noexcept
{
    return c >= '0' && c <= '9';
}

bool isEscaped(unsigned char c) noexcept
{
    // These are the two parentheses and the backslash, which would otherwise end a text or start
    // an escape.
    return c == 0x28 || c == 0x29 || c == 0x5C;
}

} // namespace

unsigned char EPSParser::next()
{
    // Running out of data inside an item is an error; loops that may end there test more() first.
    if (!more())
        throw FileFormatError::translated(ReadErrorText);
    const unsigned char c = m_stream.GetChar();
    ++m_consumed;
    return c;
}

void EPSParser::pushBack(unsigned char c)
{
    m_stream.ungetChar(c);
    // The count steps back together with the stream, so it stays equal to the bytes really taken.
    --m_consumed;
}

void EPSParser::GetTree(const QByteArray& name, const PContainerNode& parent)
{
    if (!more() || GetToken() != TokenOpenDictionary)
        return;
    parent.AddNode(GetBlock(name));
}

PContainerNode EPSParser::GetBlock(const QByteArray& name)
{
    return block(name, 1);
}

void EPSParser::GetArray(const QByteArray& name, const PContainerNode& parent)
{
    array(name, parent, 1);
}

PContainerNode EPSParser::block(const QByteArray& name, int depth)
{
    // The depth grows with each nested dictionary or array, so damaged input cannot drive the
    // recursion without limit.
    if (depth > MaxDepth)
        throw FileFormatError::translated("Damaged file!");
    const PContainerNode container(name);
    // Values met before any name take the container's own name. A key stays in force until the
    // next name, so several values after one name become several nodes with that name.
    QByteArray key = name;
    while (more()) {
        switch (GetToken()) {
        case TokenName:
            key = GetName();
            break;
        case TokenOpenDictionary:
            container.AddNode(block(key, depth + 1));
            break;
        case TokenCloseDictionary:
            return container;
        case TokenOpenArray:
            array(key, container, depth + 1);
            break;
        case TokenString:
            container.AddNode(PDataNode(key, GetText()));
            break;
        case TokenNumber:
        case TokenWord:
            container.AddNode(PDataNode(key, GetValue()));
            break;
        default:
            break;
        }
    }
    // Data that ends without a closing ">>" still yields the nodes read so far.
    return container;
}

void EPSParser::array(const QByteArray& name, const PContainerNode& parent, int depth)
{
    if (depth > MaxDepth)
        throw FileFormatError::translated("Damaged file!");
    // Plain values and dictionaries are gathered apart, so an array holding both gives two nodes
    // of the same name, dictionaries first.
    const PDataNode values;
    values->name = name;
    const PContainerNode dictionaries(name);
    int count = 0;
    while (more()) {
        switch (GetToken()) {
        case TokenOpenDictionary:
            // Only dictionaries are counted, so they are named "[0]", "[1]" and so on, whatever
            // plain values stand between them.
            dictionaries.AddNode(block("[" + QByteArray::number(count) + "]", depth + 1));
            ++count;
            break;
        case TokenCloseArray:
            if (!dictionaries.isNew())
                parent.AddNode(dictionaries);
            if (!values->values.empty() || !values->attributes.isEmpty())
                parent.AddNode(values);
            return;
        case TokenString:
            values.AddValue(GetText());
            break;
        case TokenNumber:
        case TokenWord:
            values.AddValue(GetValue());
            break;
        default:
            break;
        }
    }
}

EPSParser::eToken EPSParser::GetToken()
{
    unsigned char c = next();
    while (isSpace(c)) {
        // White space at the very end is not an error, so it gives TokenOther instead of letting
        // next() throw.
        if (!more())
            return TokenOther;
        c = next();
    }
    switch (c) {
    case '/':
        return TokenName;
    case '<':
        return next() == '<' ? TokenOpenDictionary : TokenMalformed;
    case '>':
        return next() == '>' ? TokenCloseDictionary : TokenMalformed;
    case '[':
        return TokenOpenArray;
    case ']':
        return TokenCloseArray;
    case '(': {
        // The two bytes are the big-endian UTF-16 byte order mark. They are consumed here, so
        // GetText starts at the first character unit.
        const unsigned char first = next();
        const unsigned char second = next();
        return first == 0xFE && second == 0xFF ? TokenString : TokenMalformed;
    }
    case ')':
        return TokenCloseString;
    default:
        break;
    }
    // The first character belongs to the value, so it goes back for GetValue to read.
    if (c == '-' || c == '.' || isDigit(c)) {
        pushBack(c);
        return TokenNumber;
    }
    if (isLetter(c)) {
        pushBack(c);
        return TokenWord;
    }
    return TokenOther;
}

QByteArray EPSParser::GetName()
{
    QByteArray name;
    while (more()) {
        const unsigned char c = next();
        if (!isLetter(c) && !isDigit(c))
            break;
        name.append(char(c));
    }
    return name;
}

QString EPSParser::GetText()
{
    // A backslash takes the next byte as it is; an unescaped ")" where a unit begins ends the
    // text. The second byte of a unit is taken as it is unless escaped, so that texts whose writer
    // escaped only whole units read as before.
    QString text;
    for (;;) {
        unsigned char high = next();
        if (high == ')')
            break;
        if (high == '\\')
            high = next();
        unsigned char low = next();
        if (low == '\\')
            low = next();
        // The high byte comes first: 0x00 and 0x41 make "A".
        text.append(QChar(char16_t((unsigned(high) << 8) | low)));
    }
    return text;
}

QVariant EPSParser::GetValue()
{
    QByteArray word;
    while (more()) {
        const unsigned char c = next();
        if (!isSpace(c)) {
            word.append(char(c));
            break;
        }
    }
    while (more()) {
        const unsigned char c = next();
        if (isSpace(c))
            break;
        word.append(char(c));
    }
    bool letter = false;
    for (const char c : word)
        letter = letter || isLetter(static_cast<unsigned char>(c));
    // One letter anywhere makes the value a word, so "1e5" is returned as bytes and not as a
    // number.
    if (letter) {
        if (word == "true")
            return QVariant(true);
        if (word == "false")
            return QVariant(false);
        return QVariant(word);
    }
    if (word.contains('.'))
        return QVariant(word.toFloat());
    bool ok = false;
    const long long number = word.toLongLong(&ok, 10);
    // Keeps the low 32 bits, so 4294967295 becomes -1. Text that does not parse as a whole number
    // gives 0.
    return QVariant(ok ? static_cast<int>(static_cast<unsigned long long>(number) & 0xFFFFFFFFU) : 0);
}

long long EPSGenerator::write(const QByteArray& bytes)
{
    return m_stream.WriteBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
}

long long EPSGenerator::indent()
{
    return write(QByteArray(m_indent, '\t'));
}

long long EPSGenerator::WriteRootContainer(const PContainerNode& node)
{
    long long bytes = WriteOpenBrace();
    for (const PDataNode& data : node->dataNodes)
        bytes += WriteDataNode(data);
    for (const PContainerNode& sub : node->subContainers)
        bytes += WriteContainer(sub);
    return bytes + WriteCloseBrace();
}

long long EPSGenerator::WriteContainer(const PContainerNode& node)
{
    long long bytes = WriteName(node->name);
    if (node.GetAttribute("Type").toByteArray() == "Array") {
        bytes += write(" [\n");
        for (const PContainerNode& sub : node->subContainers)
            bytes += WriteRootContainer(sub);
        bytes += indent();
        return bytes + write("]\n");
    }
    bytes += write("\n");
    return bytes + WriteRootContainer(node);
}

long long EPSGenerator::WriteDataNode(const PDataNode& node)
{
    long long bytes = WriteName(node->name);
    // GetName consumes the byte that ends a name, so this space is what it takes and the value
    // stays whole.
    bytes += write(" ");
    if (node.GetAttribute("Type").toByteArray() == "Array") {
        bytes += write("[ ");
        for (const QVariant& value : node->values) {
            bytes += WriteValue(value);
            bytes += write(" ");
        }
        bytes += write("]");
    } else {
        // A node not marked as an array writes its first value only.
        bytes += WriteValue(node.GetValue(0));
    }
    return bytes + write("\n");
}

QByteArray EPSGenerator::NumberText(double value)
{
    // Four decimals are written first and then shortened: 0.25 goes from "0.2500" to ".25", and 3
    // from "3.0000" to "3.0". The leading zero is dropped only for "0", so -0.5 stays "-0.5".
    const QByteArray text = QByteArray::number(value, 'f', 4);
    const qsizetype stop = text.indexOf('.');
    if (stop < 0)
        return text + ".0";
    const QByteArray whole = text.left(stop);
    QByteArray fraction = text.mid(stop + 1);
    while (fraction.size() > 1 && fraction.endsWith('0'))
        fraction.chop(1);
    if (fraction == "0")
        return whole + ".0";
    if (whole == "0")
        return "." + fraction;
    return whole + "." + fraction;
}

long long EPSGenerator::WriteValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return write(value.toBool() ? "true" : "false");
    case QMetaType::Int:
        return write(QByteArray::number(value.toInt()));
    case QMetaType::UInt:
        return write(QByteArray::number(value.toUInt()));
    case QMetaType::Double:
    case QMetaType::Float:
        return write(NumberText(value.toDouble()));
    case QMetaType::QString:
        return WriteWideText(value.toString());
    default:
        return write(QByteArray::number(value.toInt()));
    }
}

long long EPSGenerator::WriteWideText(const QString& text)
{
    // Opens with the parenthesis and byte order mark that GetToken requires of a text.
    QByteArray bytes("(\xFE\xFF", 3);
    for (const QChar unit : text) {
        // Escaping works on bytes, not characters: "(" becomes 0x00, 0x5C, 0x28, and in U+2829
        // both bytes get a backslash.
        for (const unsigned char b :
            { static_cast<unsigned char>(unit.unicode() >> 8), static_cast<unsigned char>(unit.unicode() & 0xFF) }) {
            if (isEscaped(b))
                bytes.append('\\');
            bytes.append(char(b));
        }
    }
    bytes.append(')');
    return write(bytes);
}

long long EPSGenerator::WriteOpenBrace()
{
    const long long bytes = indent() + write("<<\n");
    ++m_indent;
    return bytes;
}

long long EPSGenerator::WriteCloseBrace()
{
    // Undoes the increment in WriteOpenBrace, so the two calls must stay paired for nested
    // containers to line up.
    --m_indent;
    return indent() + write(">>\n");
}

long long EPSGenerator::WriteName(const QByteArray& name)
{
    return indent() + write("/" + name);
}

} // namespace Nuvra::Document::FileFormat
