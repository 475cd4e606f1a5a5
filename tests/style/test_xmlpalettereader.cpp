/*
 * Feeds small palette documents from memory to XmlPaletteReader and checks both what comes back
 * and the error text. Most inputs are entry snippets that document() wraps in a complete palette;
 * readExt() and readStd() then run one fresh reader over the bytes, starting from a base palette.
 * The tests hold the reader to two levels of strictness: a bad entry is skipped or given a defined
 * colour without an error, while a malformed document yields the base unchanged and a non-empty
 * error. The last test checks the key names by themselves, without a document.
 */
#include "style/xmlpalettereader.h"

#include "styleapplication.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

namespace test_xmlpalettereader {

using Nuvra::Style::ExtendedPalette;
using Nuvra::Style::XmlPaletteReader;
namespace Skin = Nuvra::Style::Skin;

// The text after the entries is exactly 12 bytes, two line breaks and the 10 characters of the
// closing tag; a test below cuts by that number, so the two must change together.
QByteArray document(const QByteArray& entries, const QByteArray& doctype = "<!DOCTYPE palette>")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype + "\n<palette version=\"1.0\">\n" + entries
        + "\n</palette>\n";
}

ExtendedPalette readExt(const QByteArray& bytes, QString* error = nullptr, ExtendedPalette base = {})
{
    QBuffer buffer;
    // QBuffer refuses setData() while it is open, so the data goes in first. The buffer is
    // declared before the reader, which holds a pointer to it, and so is destroyed after it.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    XmlPaletteReader reader(&buffer);
    ExtendedPalette out = reader.readExtPalette(base);
    // Taken after the read and written on success too, so a caller's string from an earlier read
    // is replaced.
    if (error)
        *error = reader.errorString();
    return out;
}

QPalette readStd(const QByteArray& bytes, const QPalette& base, QString* error = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    XmlPaletteReader reader(&buffer);
    QPalette out = reader.readStdPalette(base);
    if (error)
        *error = reader.errorString();
    return out;
}

TEST(XmlPaletteReader, ReadsExtendedEntriesAsTheFormatSays)
{
    Nuvra::Test::styleApplication();
    struct Case
    {
        const char* name;
        QByteArray entry;
        Skin::ColorId id;
        // When false, the id must be absent from the result and expected is not compared.
        bool stored;
        QRgb expected;
    };
    // Empty parts drop out before the values are counted: "10;;20;;30" leaves three and gives 10,
    // 20, 30, whereas "10;20" stays at two and is skipped. A number out of range spoils the whole
    // colour, so "300;2;3" is black and not 255, 2, 3; a part that is no number spoils just
    // itself, so "x;2;3" gives 0, 2, 3.
    const Case cases[] = {
        { "three values", R"(<color name="ColorButton1" active="192;220;192"/>)", Skin::ColorButton1, true,
            qRgba(192, 220, 192, 255) },
        { "four values", R"(<color name="ColorPalette1" active="0;0;0;100"/>)", Skin::ColorPalette1, true,
            qRgba(0, 0, 0, 100) },
        { "transparent is a colour", R"(<color name="ColorPaletteGradient2" active="0;0;3;0"/>)",
            Skin::ColorPaletteGradient2, true, qRgba(0, 0, 3, 0) },
        { "two values skipped", R"(<color name="ChartPen" active="10;20"/>)", Skin::ChartPen, false, 0 },
        { "five values skipped", R"(<color name="ChartPen" active="1;2;3;4;5"/>)", Skin::ChartPen, false, 0 },
        { "empty parts skipped", R"(<color name="ChartPen" active="10;;20;;30"/>)", Skin::ChartPen, true,
            qRgba(10, 20, 30, 255) },
        { "key trimmed", R"(<color name="  ChartGrid  " active="1;2;3"/>)", Skin::ChartGrid, true,
            qRgba(1, 2, 3, 255) },
        { "key in lower case unknown", R"(<color name="chartgrid" active="1;2;3"/>)", Skin::ChartGrid, false, 0 },
        { "no active attribute", R"(<color name="ChartGrid" inactive="1;2;3"/>)", Skin::ChartGrid, false, 0 },
        { "value out of range is opaque black", R"(<color name="Layers1" active="300;2;3"/>)", Skin::Layers1, true,
            qRgba(0, 0, 0, 255) },
        { "no number counts as 0", R"(<color name="Layers1" active="x;2;3"/>)", Skin::Layers1, true,
            qRgba(0, 2, 3, 255) },
        { "later entry wins",
            R"(<color name="Layers2" active="1;1;1"/><group><color name="Layers2" active="2;2;2"/></group>)",
            Skin::Layers2, true, qRgba(2, 2, 2, 255) },
        { "misspelt key of the format", R"(<color name="IndicatorArrowHidhlight" active="5;6;7"/>)",
            Skin::IndicatorArrowHidhlight, true, qRgba(5, 6, 7, 255) },
    };
    for (const Case& c : cases) {
        QString error;
        const ExtendedPalette p = readExt(document(c.entry), &error);
        EXPECT_TRUE(error.isEmpty()) << c.name << ": " << error.toStdString();
        ASSERT_EQ(p.contains(c.id), c.stored) << c.name;
        if (c.stored) {
            EXPECT_EQ(p.getColor(c.id, Qt::red).rgba(), c.expected) << c.name;
        }
    }
    // "None" names no colour.
    EXPECT_TRUE(readExt(document(R"(<color name="None" active="1;2;3"/>)")).isEmpty());
}

TEST(XmlPaletteReader, ReadsStandardEntriesIntoTheirGroups)
{
    Nuvra::Test::styleApplication();
    QPalette base;
    // Sets all three groups, to a colour that differs from each one the Window entry gives.
    base.setColor(QPalette::Window, QColor(1, 1, 1));
    const QPalette p = readStd(document(R"(<color name="Window" active="10;20;30;40" inactive="4;5;6" disabled="7;8;9"/>
        <color name="Text" active="1;2;3" inactive="1;2" disabled="1;2;3"/>
        <color name="Base" active="1;2;3" disabled="1;2;3"/>
        <color name="NoSuchRole" active="1;2;3" inactive="1;2;3" disabled="1;2;3"/>
        <color name="Link" active="999;0;0" inactive="1;2;3" disabled="1;2;3"/>)"),
        base);
    // The fourth value, 40, is not taken as alpha here, unlike in an extended entry.
    EXPECT_EQ(p.color(QPalette::Active, QPalette::Window), QColor(10, 20, 30, 255));
    EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Window), QColor(4, 5, 6));
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Window), QColor(7, 8, 9));
    // Too few values or a missing group skip the entry as a whole.
    EXPECT_EQ(p.color(QPalette::Active, QPalette::Text), base.color(QPalette::Active, QPalette::Text));
    EXPECT_EQ(p.color(QPalette::Active, QPalette::Base), base.color(QPalette::Active, QPalette::Base));
    // An out-of-range value does not skip the entry: Active becomes an invalid colour while
    // Inactive is still stored.
    EXPECT_FALSE(p.color(QPalette::Active, QPalette::Link).isValid());
    EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Link), QColor(1, 2, 3));
}

TEST(XmlPaletteReader, RefusesAMalformedDocumentAsAWhole)
{
    Nuvra::Test::styleApplication();
    // A valid entry, so that a reader which kept what it had read before the failure would return
    // ChartPen and differ from base.
    const QByteArray good = R"(<color name="ChartPen" active="1;2;3"/>)";
    struct Case
    {
        const char* name;
        QByteArray bytes;
        // A fragment that the error must contain, not its full text.
        const char* reason;
    };
    // Chopping 12 bytes removes just the closing tag, so the entries are complete but the palette
    // element stays open. In the oversized case the padding alone is as long as the limit, and the
    // text around it goes past it.
    const Case cases[] = {
        { "another document type", document(good, "<!DOCTYPE colors>"), "not a palette" },
        { "cut in an element", "<?xml version=\"1.0\"?>\n<palette>" + good + "<color name=\"Layers1\" act",
            "Malformed" },
        { "cut after entries", document(good).chopped(12), "Malformed" },
        { "empty", QByteArray(), "Malformed" },
        { "not XML", QByteArray("\x01\x02 palette"), "Malformed" },
        { "unbalanced", document(good + "</group>"), "Malformed" },
        { "oversized", document(QByteArray(XmlPaletteReader::MaxDocumentSize, ' ') + good), "larger" },
    };
    ExtendedPalette base;
    // A non-empty base tells "returned the base" apart from "returned an empty palette".
    base.setColor(Skin::ChartGrid, qRgba(9, 9, 9, 255));
    for (const Case& c : cases) {
        QString error;
        const ExtendedPalette p = readExt(c.bytes, &error, base);
        EXPECT_EQ(p, base) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << c.name << ": " << error.toStdString();
    }
    // A document without a document type is accepted.
    QString error;
    const QByteArray plain = "<palette>" + good + "</palette>";
    EXPECT_TRUE(readExt(plain, &error).contains(Skin::ChartPen));
    EXPECT_TRUE(error.isEmpty());

    QPalette stdBase;
    stdBase.setColor(QPalette::Window, QColor(3, 3, 3));
    // The Window entry is complete and would give 1, 2, 3 by itself; the unfinished tag after it
    // must undo that. The error was empty before this call, so the text checked below comes from
    // this read.
    const QPalette p = readStd(
        document(R"(<color name="Window" active="1;2;3" inactive="1;2;3" disabled="1;2;3"/><broken)"), stdBase, &error);
    EXPECT_EQ(p.color(QPalette::Active, QPalette::Window), QColor(3, 3, 3));
    EXPECT_FALSE(error.isEmpty());
}

TEST(XmlPaletteReader, KnowsEveryKeyOfTheFormat)
{
    // The round trip also proves the keys distinct: if two ids shared one, the lookup could return
    // just one of them and the other would fail.
    for (int id = 1; id < Skin::ColorIdCount; ++id)
        EXPECT_EQ(Nuvra::Style::colorIdFromName(QLatin1String(Skin::colorKey(Skin::ColorId(id)))), id);
    // Pins the number itself, since the loop above would still pass if the ids were renumbered
    // together with their keys.
    EXPECT_EQ(Nuvra::Style::colorIdFromName(QStringLiteral("TopBarBackground")), 60);
    EXPECT_EQ(Nuvra::Style::colorIdFromName(QStringLiteral("topbarbackground")), Skin::None);
}

} // namespace test_xmlpalettereader
