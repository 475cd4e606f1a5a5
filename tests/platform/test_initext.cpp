// Settings text in memory reads and writes as Qt's INI store reads and writes its files: Qt's own
// store on a file of the test's serves as the oracle.

#include "platform/inidocument.h"
#include "platform/initext.h"
#include "platform/streamedvariant.h"

#include <QtCore/QDataStream>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSettings>
#include <QtCore/QSize>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtGui/QColor>

#include <gtest/gtest.h>

#include <initializer_list>

namespace test_initext {

using Nuvra::Platform::IniDocument;
using Nuvra::Platform::MaxStreamedVariantNesting;
using Nuvra::Platform::ReadIniText;
using Nuvra::Platform::ReadIniTextByQt;
using Nuvra::Platform::StreamedVariantFits;
using Nuvra::Platform::WriteIniText;
using namespace Qt::StringLiterals;

// Gives the bytes that Qt's store writes for these values, as the expected text for WriteIniText.
// The path should name no existing file, since keys already in it would stay in the result.
QByteArray writtenByQt(const QString& path, const QMap<QString, QVariant>& values)
{
    {
        // The store lives in a block of its own because its destructor writes the pending values
        // to the file; reading the file while the store is still open could find it missing or
        // incomplete.
        QSettings settings(path, QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            settings.setValue(it.key(), *it);
    }
    QFile file(path);
    // A file that can't be opened gives empty bytes, which then show up as a difference in the
    // caller's comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each value kind and escape that Qt's writer knows, written by both and read back by both.
TEST(IniText, WritesWhatQtsStoreWritesAndReadsWhatItReads)
{
    const struct
    {
        const char* name;
        // The map orders its keys, so the order in which a case lists them has no part in the
        // result; the order of sections in the written text is the writer's doing.
        QMap<QString, QVariant> values;
    } cases[] = {
        { "numbers, truth values and text",
            { { "Int", 5 }, { "Double", 0.1 }, { "Huge", 1e300 }, { "Bool", true }, { "Long", qint64(1) << 40 },
                { "Float", 1.5f }, { "Text", "plain" } } },
        { "groups, General first and in name order",
            { { "zeta/k", "v" }, { "General/x", "g" }, { "Top", 1 }, { "1x/k", 1 }, { "_u/k", 2 }, { "Zed/q", 3 },
                { "alpha/B/c", "deep" }, { "alpha/a", "A" } } },
        { "keys that need escapes",
            { { QString::fromUtf8("k\u20ACy/\u00E4=b;c"), "x" }, { "a b/c d", 1 }, { "per%cent", 2 },
                { QString::fromUtf8("emoji/\U0001F600"), 3 } } },
        { "texts that need escapes or quotes",
            { { "lead", " lead" }, { "trail", "trail " }, { "sep", "a,b;c=d" }, { "quote", "say \"hi\"\\" },
                { "controls",
                    QString("a\tb\nc\rd\x01"
                            "e\x7f") },
                { "at", "@x" }, { "nul", QString(QChar(0)) + "a" },
                { "utf8", QString::fromUtf8("\u00E9\U0001F600") } } },
        { "lists",
            { { "Two", QStringList { "a", "b,c" } }, { "One", QStringList { "x" } }, { "None", QStringList {} },
                { "Mixed", QVariantList { 1, "a" } }, { "Single", QVariantList { 2 } } } },
        { "bytes and typed values",
            { { "Bytes",
                  QByteArray("\x01\x02z\xff\x00"
                             "7",
                      6) },
                { "Size", QSize(3, 4) }, { "Rect", QRect(1, -2, 3, 4) }, { "Point", QPoint(-1, 5) },
                { "When", QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC) }, { "Colour", QColor(10, 20, 30) },
                { "Nothing", QVariant() } } },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // n goes up here, so the copy made below for the first case is again1.ini beside
        // case0.ini. The differing first parts of the names keep the two series from meeting.
        const QString path = dir.filePath(QStringLiteral("case%1.ini").arg(n++));
        const QByteArray expected = writtenByQt(path, c.values);
        const QByteArray written = WriteIniText(c.values);
        // Equal bytes are asked for, not just equal settings: escapes, quotes, the order of
        // sections and the line ends must all be those of Qt's writer.
        EXPECT_EQ(written.toStdString(), expected.toStdString());

        // A store made anew reads the file itself, not what the writing store kept.
        const QString again = dir.filePath(QStringLiteral("again%1.ini").arg(n));
        ASSERT_TRUE(QFile::copy(path, again));
        const QSettings oracle(again, QSettings::IniFormat);
        QMap<QString, QVariant> read;
        EXPECT_TRUE(ReadIniText(written, read));
        // Whole key lists are compared first, so a key that only one side knows is reported; the
        // loop below goes through the oracle's keys alone and would miss an extra one.
        EXPECT_EQ(read.keys(), oracle.allKeys());
        for (const QString& key : oracle.allKeys())
            EXPECT_EQ(read.value(key), oracle.value(key)) << key.toStdString();
    }
}

// Settings that Qt's own writer does not write so that its reader reads them back read back as
// they were.
TEST(IniText, ReadsBackWhatQtsWriterWouldNotKeep)
{
    // U+FEFF, the byte order mark as a character of a value. In the UTF-8 text it is the three
    // bytes EF BB BF.
    const QString mark = QString::fromUtf8("\uFEFF");
    // There is no oracle in this test: Qt's store would lose something of these values, so each
    // case is its own expected result.
    const struct
    {
        const char* name;
        QMap<QString, QVariant> values;
    } cases[] = {
        { "a byte order mark first", { { "k", mark + "x" }, { "list", QStringList { "x", mark + "y" } } } },
        { "a byte order mark after an escape", { { "k", "\t" + mark + "A" } } },
        { "a byte order mark between texts", { { "k", "a" + mark + "b" } } },
        { "a group named General in another case beside General",
            { { "GEneral/k", "1" }, { "General/k", "2" }, { "general/j", "3" } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMap<QString, QVariant> read;
        EXPECT_TRUE(ReadIniText(WriteIniText(c.values), read));
        // The maps are compared whole, so "GEneral/k" and "General/k" must come back as two keys
        // with their own values, and no key may be added.
        EXPECT_EQ(read, c.values);
    }
}

// Text that is no INI text reads as far as Qt's reader reads it, and says so; empty text is none.
TEST(IniText, TextThatIsNoIniTextReadsAsQtReadsIt)
{
    const struct
    {
        const char* name;
        QByteArray text;
        // The expected answer both of ReadIniText and, through its status, of Qt's store. A false
        // answer still comes with settings: in the case of the unclosed section, Probe/Key is
        // among those compared.
        bool wellFormed;
    } cases[] = {
        { "empty", "", true },
        { "comments and blank lines", "; note\n\n[A]\n; more\nk=1\n", true },
        { "a line of another format's comment", "[A]\n# no comment here\nk=1\n", false },
        { "an unclosed section", "[Probe]\nKey=kept\n[unclosed section\n\x01\x02 binary\n", false },
        { "a line that is no setting", "[Probe]\nKey=kept\nno setting on this line\n", false },
        { "a key without a section", "k=1\n[S]\nj=2\n", true },
        { "continued and quoted values", "[S]\nk=\"a, b\"\nl=x\\\ny\n", true },
        { "a section named General", "[%General]\nk=1\n[General]\nt=2\n", true },
        { "the same section twice", "[S]\nk=1\n[S]\nk=2\nj=3\n", true },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("text%1.ini").arg(n++));
        QFile file(path);
        // Opened without the text flag, so the line ends of the case reach the file as they stand
        // on each platform.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(c.text), c.text.size());
        // Closing writes out what is still buffered; the store opened next reads the file by its
        // path and would otherwise see too little of it.
        file.close();
        const QSettings oracle(path, QSettings::IniFormat);
        const QStringList keys = oracle.allKeys();
        QMap<QString, QVariant> read;
        EXPECT_EQ(ReadIniText(c.text, read), c.wellFormed);
        EXPECT_EQ(oracle.status() != QSettings::FormatError, c.wellFormed);
        // The keys are compared for malformed text too: both readers must keep the same settings
        // around the lines they can't use.
        EXPECT_EQ(read.keys(), keys);
        for (const QString& key : keys)
            EXPECT_EQ(read.value(key), oracle.value(key)) << key.toStdString();
    }
}

// Turns a value into bytes that hold its type, its null state and its data. Two values can then be
// compared when their type has no == of its own, and differences that == would pass over show as
// well. Both sides of a comparison use the stream's default version.
QByteArray streamedForm(const QVariant& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << value;
    return bytes;
}

// The plain settings read without Qt's reader, and the text around them, read as Qt's reader reads
// the whole text: the same values of the same types (typed data compared in its streamed form, as
// not every type has ==), the same answer whether it is INI text, the same keys refused in the same
// order; over values that are there before as well, which the text's keys go over.
TEST(IniText, ReadsEveryTextAsQtsReaderReadsIt)
{
    // Typed data that announces a text of 0x7FFFFFFE bytes and ends right after that length. The
    // doubled backslashes leave the escapes for the INI reader to decode. The case that uses it
    // expects the same refused keys from both readers, once in a value of its own and once as an
    // item of a list.
    const QByteArray unfit = "@Variant(\\0\\0\\0\\n\\x7f\\xff\\xff\\xfe)";
    const struct
    {
        const char* name;
        QByteArray text;
    } cases[] = {
        { "plain keys", "[S]\nk=1\nj = two words \nl=\n" },
        { "a typed value whose line ends in an escaped line end",
            "[S]\nk=@Va\\\r\r\nq=@Size(3 4)\nj=a, b\\\n\nl=@Size(1 2)\n" },
        { "plain keys in no order", "[S]\nz=1\na=2\nm=3\n" },
        { "an empty key before lines that are no settings", "=1\n[a\\1\n[a\\b]\nb\\c=6\ng[S]\nk=1\n[T]\nj]\nk=3\n" },
        { "lists", "[S]\nk=a, b\nq=\"x, y\", z\nplain=1\n" },
        { "one-item lists", "[S]\nk=a,\nj=,\nl=\"a\",\nplain=1\n" },
        { "a comma in quotes or escaped", "[S]\nk=\"a,b\"\nj=a\\,b\nl=a\\x2c b\n" },
        { "typed values",
            "[S]\nb=@ByteArray(a\\0b)\nv=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\nr=@Rect(1 2 3 4)\n"
            "s=@Size(3 4)\np=@Point(5 6)\nn=@Invalid()\nt=@String(x)\nplain=1\n" },
        { "an escaped at sign", "[S]\nk=@@x\nj=\\x40Size(1 2)\nl=\\@x\nplain=1\n" },
        { "an at sign later in the value", "[S]\nk=a@b\nj= @x\n" },
        { "quotes", "[S]\nk=\" lead and trail \"\nj=a\"b\"c\nl=\"\"\nm=\"unclosed on its line\n\"\n" },
        { "escapes in values", "[S]\nk=a\\x41\\x3b\\nb\\\\c\\td\\0e\\101\\q\nj=tail\\t \n" },
        { "escapes in keys", "[S]\na\\b=1\nc%41d=2\ne%U00E9f=3\ng%=4\nh%4=5\n" },
        { "escapes in section names", "[a%20b]\nk=1\n[c%U20AC\\d]\nk=2\n[e\\f]\nk=3\n" },
        { "General and a group named General", "[General]\nk=1\n[%General]\nk=2\n[general]\nj=3\n" },
        { "keys before any header", "top=1\nlist=a, b\n[S]\nk=2\n" },
        { "typed values before and after headers", "t=@Size(1 2)\n[A]\nu=@Size(3 4)\n[B]\nw=a, b\n[A]\nx=c,\n" },
        { "the same key in three sections", "[a]\nb\\c=1\n[a\\b]\nc=2\n[General]\na\\b\\c=3\n" },
        { "the same key in three sections, the other way", "[General]\na\\b\\c=3\n[a\\b]\nc=2\n[a]\nb\\c=1\n" },
        { "the same key twice in a section", "[S]\nk=1\nk=2\n" },
        { "the same key in a section given twice", "[S]\nk=1\n[T]\nj=1\n[S]\nk=2\n" },
        { "a plain and a list value of one key", "[S]\nk=1\n[T]\n[S]\nk=a, b\n" },
        { "comments", "; first\n[S]\n;k=1\nj=2 ; after\nl=\"in ; quotes\"\n   ; indented\n" },
        { "a hash mark", "[S]\n#k=1\nj=2\n" },
        { "a line of a hash mark", "[S]\n# not a comment\nj=2\n" },
        { "CR line ends", "[S]\rk=1\rj=a, b\r" },
        { "CRLF line ends", "[S]\r\nk=1\r\nj=a, b\r\n" },
        { "continuation lines", "[S]\nk=a\\\nb\nj=c\\\r\nd\nl=e, \\\nf\n" },
        { "a line without '='", "[S]\nk=1\nno setting\nj=2\n" },
        { "an unclosed header", "[S]\nk=1\n[T\nj=2\n" },
        { "a header with text after it", "[S] tail\nk=1\n[T]x=1\nj=2\n" },
        { "empty parts of keys", "[S]\na//b=1\nc\\\\d=2\n/e=3\nf/=4\n" },
        { "an empty section name", "[]\nk=1\n" },
        { "an empty key", "[S]\n=1\nk=2\n" },
        { "a key of spaces", "[a/b]\n  =1\n" },
        { "a byte order mark", "\xef\xbb\xbfk=1\n[S]\nj=2\n" },
        { "a byte order mark in a value", "[S]\nk=\xef\xbb\xbfx\nj=a\xef\xbb\xbf\n" },
        { "non-UTF-8 bytes", "[S\xff]\nk\xfe=\xff\xc3\nj=\xc3\xa9\\x41\xc3\nl=\x80, \xe2\x82\n" },
        { "UTF-8 text", "[S\xc3\xa9]\nk\xe2\x82\xac=\xe2\x82\xac\nj=\"\xc3\xa9 \"\n" },
        { "a value open at the end", "[S]\nk=1\nj=\"open" },
        { "an escape open at the end", "[S]\nk=1\nj=a\\" },
        { "no line end at the end", "[S]\nk=1" },
        { "typed data that does not fit", "[A]\nk=" + unfit + "\nplain=1\n[B]\nj=" + unfit + "\nl=x, " + unfit + "\n" },
        { "spaces and tabs around", "  [S]  \n\t k \t= \t v \t\n" },
        { "other control characters around", "[S]\n\vk\f=\v1\f\n" },
        { "no settings", "; nothing\n\n[S]\n" },
    };
    // S/k is given by many of the texts, so the text's value must replace "before". No text gives
    // zz, which must come through untouched, and the number at a/b shows whether values that were
    // there keep their type.
    const QMap<QString, QVariant> before { { "S/k", "before" }, { "a/b", 1 }, { "zz", "y" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool merged : { false, true }) {
            SCOPED_TRACE(merged ? "over values there before" : "into no values");
            QMap<QString, QVariant> quick = merged ? before : QMap<QString, QVariant>();
            // Copied before either reader has run, so both start from the same values.
            QMap<QString, QVariant> byQt = quick;
            QStringList quickRefused;
            QStringList byQtRefused;
            // Each reader fills its own map and list, so the order in which the two calls are
            // evaluated makes no difference.
            EXPECT_EQ(ReadIniText(c.text, quick, &quickRefused), ReadIniTextByQt(c.text, byQt, &byQtRefused));
            // Lists are compared, not sets, so the order in which refused keys are named counts as
            // well.
            EXPECT_EQ(quickRefused, byQtRefused);
            // This must hold before the loop: a key missing from byQt would give an invalid value
            // there, and the messages would speak of types instead of the missing key.
            ASSERT_EQ(quick.keys(), byQt.keys());
            for (auto it = quick.cbegin(); it != quick.cend(); ++it) {
                // The type is compared by itself because QVariant can hold the text "1" and the
                // number 1 for equal.
                EXPECT_EQ(it->metaType(), byQt.value(it.key()).metaType()) << it.key().toStdString();
                EXPECT_EQ(
                    streamedForm(*it).toHex().toStdString(), streamedForm(byQt.value(it.key())).toHex().toStdString())
                    << it.key().toStdString();
            }
        }
    }
}

// Stream data of big-endian 32-bit words, then raw bytes.
QByteArray words(std::initializer_list<quint32> values, const QByteArray& tail = QByteArray())
{
    // With the values 10 and 3 and the tail "abc" the result is 11 bytes: 00 00 00 0a, 00 00 00
    // 03, then 61 62 63. Nothing checks a length word against the tail, which lets the cases
    // declare more than they carry.
    QByteArray out;
    for (const quint32 value : values) {
        char bytes[4];
        // QDataStream reads big-endian by default, so the words are put in that order whatever the
        // machine's own order is.
        qToBigEndian(value, bytes);
        out.append(bytes, 4);
    }
    return out + tail;
}

// Stream data as an INI value's text of the form given, every byte a hex escape.
QByteArray typedText(const char* form, const QByteArray& data)
{
    // The form brings its opening bracket along, as in "@Variant(", and the closing one is added
    // at the end.
    QByteArray out(form);
    // The cast keeps byte 0xff as ff; a signed char would be taken for -1 and written with many
    // more digits. Small bytes get one digit, as in \x0. That is unambiguous here, since the next
    // character is a backslash or the closing bracket and so can't be read as a further hex digit.
    for (const char c : data)
        out += "\\x" + QByteArray::number(uchar(c), 16);
    return out + ')';
}

// The data of this form starts with the number of the value's type, which is why the callers put a
// QMetaType value in the first word.
QByteArray variantText(const QByteArray& data)
{
    return typedText("@Variant(", data);
}

// Stream data of lists nested levels deep around one number.
QByteArray nestedLists(int levels)
{
    // Each level adds a list's type and the count 1, eight bytes, and the number inside takes
    // eight more. Two levels make 24 bytes in all, each declared item being really there, so only
    // the depth can be at fault.
    QByteArray out;
    for (int i = 0; i < levels; ++i)
        out += words({ QMetaType::QVariantList, 1 });
    return out + words({ QMetaType::Int, 5 });
}

// The same nesting as a value instead of as stream data, built from the inside out: level 0 is the
// bare 5, level 2 is a list holding a list holding 5.
QVariant nestedList(int levels)
{
    QVariant value = 5;
    for (int i = 0; i < levels; ++i)
        value = QVariantList { value };
    return value;
}

// A setting whose typed data declares more than its bytes hold, or that is of a kind not read
// here, is left out before Qt's reader would allocate what it declares (only the first is named as
// not fitting); the settings around it are read, and an edit of the text keeps its line.
TEST(IniText, LeavesOutTypedDataThatDoesNotFitItsBytes)
{
    // Declares 0xFFFFFFF0 texts and carries none. It is used by itself, inside another list, as an
    // item, in quotes and across a continued line, so the check has to work wherever typed data
    // can stand.
    const QByteArray hugeTexts = words({ QMetaType::QStringList, 0xFFFFFFF0 });
    // Builds a date and time with a named zone. The name is written as big-endian UTF-16, a zero
    // byte before each ASCII character, and its length counts bytes: the 14 characters of
    // "../../dev/zero" give 28. The length is passed apart from the name so that a case can
    // declare more than the name holds, as the one with 0x7FFFFFF0 does.
    const auto zoned = [](const QByteArray& name, quint32 length) {
        QByteArray units;
        for (const char c : name)
            units += QByteArray(1, '\0') + c;
        return typedText(
            "@DateTime(", words({ QMetaType::QDateTime }, QByteArray(13, '\0') + '\x03') + words({ length }, units));
    };
    const struct
    {
        const char* name;
        QByteArray value;
        bool fits; // of a kind not read, but whole
    } cases[] = {
        { "a byte array longer than its bytes", variantText(words({ QMetaType::QByteArray, 0xFFFFFFF0 })), false },
        { "a text longer than its bytes", variantText(words({ QMetaType::QString, 0x7FFFFFFE })), false },
        { "a list of texts longer than its bytes", variantText(hugeTexts), false },
        { "a list of values longer than its bytes", variantText(words({ QMetaType::QVariantList, 0x7FFFFFFF })),
            false },
        { "a map longer than its bytes", variantText(words({ QMetaType::QVariantMap, 0x10000000 })), false },
        { "a list in a list longer than its bytes", variantText(words({ QMetaType::QVariantList, 1 }) + hugeTexts),
            false },
        { "a size cut short", variantText(words({ QMetaType::QSize, 3 })), false },
        { "a text of an odd length", variantText(words({ QMetaType::QString, 3 }, "abc")), false },
        { "bits longer than their bytes", variantText(words({ QMetaType::QBitArray, 0xFFFFFFFF })), false },
        { "an address longer than its bytes", variantText(words({ QMetaType::QUrl, 0x7FFFFFF0 })), false },
        { "a type unknown here", variantText(words({ 999, 1 })), true },
        { "a type named by its name", variantText(words({ 127, 4 }, "QFoo")), true },
        { "a type named by a name longer than its bytes", variantText(words({ 127, 0x7FFFFFF0 })), false },
        { "lists nested deeper than the limit", variantText(nestedLists(MaxStreamedVariantNesting + 1)), false },
        { "a date and time cut short", typedText("@DateTime(", words({ QMetaType::QDateTime }, QByteArray(9, '\0'))),
            false },
        { "a date and time in a zone whose name leads out of the zone folder", zoned("../../dev/zero", 28), true },
        { "a date and time in a zone named by no zone's form", zoned("Europe/", 14), true },
        { "a date and time in a zone whose name is longer than its bytes", zoned("Europe/Berlin", 0x7FFFFFF0), false },
        { "an item of a list", "a, " + variantText(hugeTexts), false },
        { "a quoted value", '"' + variantText(hugeTexts) + '"', false },
        { "a form spelt with an escaped at sign", "\\x40" + variantText(hugeTexts).mid(1), false },
        { "data continued on the next line", variantText(hugeTexts).insert(12, "\\\n"), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One setting stands before the typed value and one after it in another section, which
        // shows that leaving out k neither stops the reading nor shifts it to a wrong section.
        const QByteArray text = "[S]\nkept=1\nk=" + c.value + "\n[T]\nafter=2\n";
        QMap<QString, QVariant> read;
        QStringList refused;
        // Leaving out a value doesn't make the text malformed: the answer is about the form of the
        // lines, and the refused key is told through the list.
        EXPECT_TRUE(ReadIniText(text, read, &refused));
        // A whole value of a kind that isn't read goes without being named here, though it is
        // missing from the settings too. A caller can therefore not take an empty list to mean
        // that every key of the text was read.
        EXPECT_EQ(refused, c.fits ? QStringList() : QStringList { "S/k" });
        EXPECT_EQ(read.keys(), (QStringList { "S/kept", "T/after" }));
        // Its line stays as it stood when the program writes other keys.
        const IniDocument document(text);
        // The edit replaces the line before k and adds one after it, while k itself is in neither
        // collection.
        const QMap<QString, QVariant> set { { "S/kept", 3 }, { "T/new", 4 } };
        const QSet<QString> removed { "T/after" };
        const QByteArray edited = document.edit({ set, removed }, nullptr).text();
        // The line of k must return with its exact spelling, escapes and continued line included.
        // The new key of [T] takes the place of the removed one, so the section's header stays.
        EXPECT_EQ(edited.toStdString(), ("[S]\nkept=3\nk=" + c.value + "\n[T]\nnew=4\n").toStdString());
    }
}

// Qt's reader keeps the text's byte order mark in the first line's key text and drops only that
// mark as it decodes it: the key of that line is named as Qt names it, when its line is edited,
// removed or left out for typed data that does not fit. Qt's store on a file is the oracle.
TEST(IniText, TheFirstKeyAfterTheTextsByteOrderMarkIsNamedAsQtNamesIt)
{
    // The first column is raw bytes and the second the decoded name. With one mark before k the
    // key is "k"; with two, the first is dropped and the second stays as U+FEFF at the start of
    // the name.
    const struct
    {
        const char* name;
        // May hold more than the key: some cases put a comment, another setting or a header on
        // lines of their own before it. The test adds "=1" to the last of these lines.
        QByteArray keyText; // the text before the line's '='
        QString key;
    } cases[] = {
        { "one mark", "\xef\xbb\xbfk", "k" },
        { "a second mark, part of the key", "\xef\xbb\xbf\xef\xbb\xbfk", u"\uFEFFk"_s },
        { "spaces after the mark, part of the key", "\xef\xbb\xbf \tk", " \tk" },
        { "a second mark, a space and a control character",
            "\xef\xbb\xbf\xef\xbb\xbf \x1e"
            "7f\\xst",
            u"\uFEFF \x1e"
            "7f/xst"_s },
        { "a comment after the mark", "\xef\xbb\xbf;c\n \xef\xbb\xbf\xef\xbb\xbfk", u"\uFEFFk"_s },
        { "a later line's own marks", "x=1\n\xef\xbb\xbf\xef\xbb\xbf k", u"\uFEFF k"_s },
        { "a section's header after the mark", "\xef\xbb\xbf[S]\n \xef\xbb\xbf\xef\xbb\xbfk", u"S/\uFEFFk"_s },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray text = c.keyText + "=1\nlast=2\n";
        const QString path = dir.filePath(QStringLiteral("mark%1.ini").arg(n++));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
        file.close();
        const QSettings oracle(path, QSettings::IniFormat);
        // Checks the expected name against Qt's store first, so a wrong entry in the table shows
        // here and not as a fault of the reader or the editor.
        ASSERT_TRUE(oracle.allKeys().contains(c.key));
        QMap<QString, QVariant> read;
        // A mark parted from the key by more than spaces is a line of its own and no setting: such
        // text is written anew, not edited.
        const bool wellFormed = ReadIniText(text, read);
        EXPECT_EQ(wellFormed, oracle.status() != QSettings::FormatError);
        // The first pass changes the marked key and removes last; the second removes the marked
        // key and adds new. Both ways of touching the line depend on naming its key rightly: under
        // a wrong name, the old line would stay and a second one appear.
        for (const bool remove : { false, true }) {
            if (!wellFormed)
                continue;
            const QMap<QString, QVariant> set { { remove ? u"new"_s : c.key, "changed" } };
            // In the case with the [S] header the second line is S/last, so "last" names no
            // setting there. The removal then has no effect, in the edit as in the expected map.
            const QSet<QString> removed { remove ? c.key : u"last"_s };
            QMap<QString, QVariant> expected = read;
            expected.remove(*removed.cbegin());
            // set holds exactly one entry, so its first key and value are the whole change.
            expected.insert(set.firstKey(), set.first());
            QMap<QString, QVariant> edited;
            // The edited text is compared by what it reads as, not by its bytes, so this test
            // leaves the exact spelling of the new line open.
            EXPECT_TRUE(ReadIniText(IniDocument(text).edit({ set, removed }, nullptr).text(), edited));
            EXPECT_EQ(edited, expected);
        }
        QStringList refused;
        QMap<QString, QVariant> kept;
        // The same lines before '=' as above, now with a text value that declares far more bytes
        // than follow. This part runs for malformed text as well, since reading must name the key
        // even where editing is not tried.
        const QByteArray unfit
            = c.keyText + '=' + variantText(words({ QMetaType::QString, 0x7FFFFFFE })) + "\nlast=2\n";
        // The answer has to equal that of the same text with a plain value: a refused value
        // changes nothing about whether the lines are well formed.
        EXPECT_EQ(ReadIniText(unfit, kept, &refused), wellFormed);
        // The name reported must be the one Qt's store uses, mark and spaces included, so that a
        // caller can look the key up or remove it under that name.
        EXPECT_EQ(refused, QStringList { c.key });
    }
}

// The typed values of every kind that Qt's store writes for settings read as Qt's store reads
// them, with none left out.
TEST(IniText, KeepsTheTypedValuesQtsStoreWrites)
{
    // The counterpart of the refusals above: the check must not be so strict that it drops real
    // settings. Deepest stands exactly at MaxStreamedVariantNesting, and one level more is refused
    // in the earlier test. The null, invalid and empty values matter because their data is short
    // without being cut.
    const QMap<QString, QVariant> values {
        { "Date", QDate(2024, 2, 29) },
        { "Time", QTime(23, 59, 58, 7) },
        { "UtcTime", QDateTime(QDate(1999, 12, 31), QTime(1, 2), Qt::UTC) },
        { "LocalTime", QDateTime(QDate(2001, 5, 6), QTime(7, 8)) },
        { "OffsetTime", QDateTime(QDate(2001, 5, 6), QTime(7, 8), Qt::OffsetFromUTC, -3600) },
        { "NoTime", QDateTime() },
        { "Colour", QColor(1, 2, 3, 4) },
        { "Map", QVariantMap { { "a", 1 }, { "b", QStringList { "x", "y" } } } },
        { "Hash", QVariantHash { { "k", QByteArray("\0\xff", 2) } } },
        { "Geometry", QVariantList { QRectF(0.5, 1, 2, 3), QPointF(-1, 2), QSizeF(3, 4), QRect(1, 2, 3, 4) } },
        { "Nested", QVariantList { 1, QVariantList { "a", QVariantList { 2.5, QStringList { "x" } } } } },
        { "Deepest", nestedList(MaxStreamedVariantNesting) },
        { "Single", QVariantList { QVariant::fromValue(1.5f) } },
        { "Scalars",
            QVariantList { QChar(u'z'), qint64(-1), quint64(1) << 63, 7u, true, QVariant(), QString(), QByteArray() } },
        { "Points", QVariantList { QSize(1, 2), QPoint(3, 4) } },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("typed.ini"));
    // The text comes from Qt's writer and not from WriteIniText, so an error shared by this
    // program's writer and reader can't hide here.
    const QByteArray written = writtenByQt(path, values);
    // A store made anew reads the file itself, not what the writing store kept.
    const QString again = dir.filePath(QStringLiteral("again.ini"));
    ASSERT_TRUE(QFile::copy(path, again));
    const QSettings oracle(again, QSettings::IniFormat);
    QMap<QString, QVariant> read;
    QStringList refused;
    EXPECT_TRUE(ReadIniText(written, read, &refused));
    // Naming the refused keys makes a failure tell which kind of value was wrongly held not to
    // fit.
    EXPECT_EQ(refused, QStringList());
    EXPECT_EQ(read.keys(), oracle.allKeys());
    for (const QString& key : oracle.allKeys())
        EXPECT_EQ(read.value(key), oracle.value(key)) << key.toStdString();
}

// A whole value fits, and each cut of it short of its end does not: the check takes exactly the
// bytes that Qt's reader takes.
TEST(StreamedVariant, FitsWholeValuesAndNoCutOfThem)
{
    // Values are given, not bytes: QDataStream makes the data, so the check is measured against
    // what Qt really writes for each kind.
    const struct
    {
        const char* name;
        QVariant value;
    } cases[] = {
        { "nested lists of texts and numbers",
            QVariantList { 1, QStringList { "ab", QString() }, QVariantList { 2.5, QByteArray("xyz") } } },
        { "a map of dates and times",
            QVariantMap { { "d", QDate(2020, 1, 2) }, { "t", QTime(3, 4) },
                { "o", QDateTime(QDate(2020, 1, 2), QTime(3, 4), Qt::OffsetFromUTC, 60) } } },
        { "geometry and a colour", QVariantList { QRectF(1, 2, 3, 4), QSize(5, 6), QColor(7, 8, 9) } },
        { "a number kept as a float", QVariant::fromValue(2.5f) },
        { "every kind settings hold, and their null values",
            QVariantList { QVariant(), true, 7, 7u, qint64(-7), quint64(7), 1.5, QVariant::fromValue(1.5f), QChar(u'A'),
                QString("ab"), QString(), QStringList { "a" }, QByteArray("xy"), QByteArray(), QVariantList {},
                QVariantMap {}, QVariantHash { { "k", 1 } }, QDate(2020, 1, 2), QDate(), QTime(1, 2, 3), QTime(),
                QDateTime(QDate(2020, 1, 2), QTime(1, 2, 3), Qt::UTC), QDateTime(QDate(2020, 1, 2), QTime(1, 2)),
                QDateTime(), QSize(1, 2), QPoint(1, 2), QRect(1, 2, 3, 4), QSizeF(1, 2), QPointF(1, 2),
                QRectF(1, 2, 3, 4), QColor(1, 2, 3), QColor() } },
    };
    for (const auto& c : cases) {
        // The two versions lay out the same value differently: the later one writes a null flag
        // after a variant's type and gives a date more bytes. A check that ignored the version
        // would count wrongly for one of them.
        for (const QDataStream::Version version : { QDataStream::Qt_4_0, QDataStream::Qt_5_6 }) {
            SCOPED_TRACE(testing::Message() << c.name << ", stream version " << int(version));
            QByteArray data;
            {
                QDataStream stream(&data, QIODevice::WriteOnly);
                // The version must be set before the value is written, and the same one is handed
                // to the check below.
                stream.setVersion(version);
                stream << c.value;
            }
            EXPECT_TRUE(StreamedVariantFits(data, version));
            // Each length from zero to one byte short of the whole is tried; the number 7 in the
            // older version is 8 bytes, so lengths 0 to 7 must fail. Reading a byte too few
            // anywhere in the check would let the longest cut pass, and empty data is no value at
            // all.
            for (qsizetype cut = 0; cut < data.size(); ++cut)
                EXPECT_FALSE(StreamedVariantFits(QByteArrayView(data).first(cut), version)) << cut;
        }
    }
}

} // namespace test_initext
