#pragma once

// The text of a type layer's EngineData value: nested dictionaries ("<<" ... ">>"), arrays
// ("[" ... "]"), "/Key" names, numbers, words, "true"/"false" and UTF-16 strings. The parser turns
// it into a metadata tree read from the PSD stream within a byte budget; the generator writes a
// tree back. Strings escape the bytes 0x28, 0x29 and 0x5C with a backslash wherever they occur.
//
// Parsing never reads past its budget: a dictionary or array cut by it ends there (an array cut
// short adds nothing), a string or a two-byte token cut by it throws "Read error!". Nesting deeper
// than MaxDepth throws "Damaged file!". The parser sets no attributes.

#include "formats/metadatatree.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace Nuvra::Document::FileFormat {

class BaseReadWrite;

class EPSParser
{
public:
    static constexpr int MaxDepth = 64;

    enum eToken {
        TokenName = 0,
        TokenOpenDictionary = 1,
        TokenCloseDictionary = 2,
        TokenOpenArray = 3,
        TokenCloseArray = 4,
        TokenString = 5,
        TokenCloseString = 6,
        TokenNumber = 7,
        TokenWord = 8,
        TokenOther = 9,
        TokenMalformed = 10,
    };

    // Reads at most `budget` bytes from the stream's current position.
    EPSParser(BaseReadWrite& stream, unsigned long long budget) noexcept
        : m_stream(stream)
        , m_budget(budget)
    {
    }

    // When the text opens with a dictionary, adds it to `parent` as a container named `name`.
    void GetTree(const QByteArray& name, const PContainerNode& parent);
    PContainerNode GetBlock(const QByteArray& name);
    void GetArray(const QByteArray& name, const PContainerNode& parent);
    eToken GetToken();
    QByteArray GetName();
    QString GetText();
    QVariant GetValue();

    unsigned long long consumed() const noexcept { return m_consumed; }

private:
    bool more() const noexcept { return m_consumed < m_budget; }
    unsigned char next();
    void pushBack(unsigned char c);
    PContainerNode block(const QByteArray& name, int depth);
    void array(const QByteArray& name, const PContainerNode& parent, int depth);

    BaseReadWrite& m_stream;
    const unsigned long long m_budget;
    unsigned long long m_consumed = 0;
};

// Every operation answers the bytes it wrote.
class EPSGenerator
{
public:
    explicit EPSGenerator(BaseReadWrite& stream) noexcept
        : m_stream(stream)
    {
    }

    long long WriteRootContainer(const PContainerNode& node);
    long long WriteContainer(const PContainerNode& node);
    long long WriteDataNode(const PDataNode& node);
    long long WriteValue(const QVariant& value);
    long long WriteWideText(const QString& text);
    long long WriteOpenBrace();
    long long WriteCloseBrace();
    long long WriteName(const QByteArray& name);

    // The number form of the text: four decimals at most, no trailing zeros but one, no leading
    // zero before a fraction (36.0, .5, -0.5, 0.0).
    static QByteArray NumberText(double value);

private:
    long long write(const QByteArray& bytes);
    long long indent();

    BaseReadWrite& m_stream;
    int m_indent = 0;
};

} // namespace Nuvra::Document::FileFormat
