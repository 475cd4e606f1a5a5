// JSON values: the parser's tables, and what the writer gives read back by Python's json.

#include "publish/jsonitem.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

namespace test_jsonitem {

using namespace Nuvra::Publish;

TEST(JsonItemParse, ReadsTheServicesReplies)
{
    JsonItem item;
    EXPECT_FALSE(item.Parse(QString()));
    EXPECT_TRUE(item.Parse(QStringLiteral("   ")));
    EXPECT_EQ(item.GetType(), JsonUndefined);

    ASSERT_TRUE(
        item.Parse(QStringLiteral("{\n  \"b\": 12,\n\t\"a\": \"x\\\"y\",\n  \"c\": [1, \"two\", {\"d\": true}]\n}")));
    EXPECT_EQ(item.GetType(), JsonObject);
    EXPECT_EQ(item.getMemberValue("b"), QStringLiteral("12"));
    EXPECT_EQ(item.getMemberValue("a"), QStringLiteral("x\\\"y"));
    const JsonItem* array = item.getMember("c");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->getItemsNumber(), 3);
    EXPECT_EQ(array->getItem(1)->getValue(), QStringLiteral("two"));
    EXPECT_EQ(array->getItem(2)->getMemberValue("d"), QStringLiteral("true"));
    EXPECT_EQ(array->getItem(3), nullptr);
    EXPECT_EQ(item.getItemsNumber(), 0);
    EXPECT_EQ(item.getItem(0), nullptr);
    EXPECT_EQ(array->getMember("d"), nullptr);

    struct Case
    {
        QString text;
        bool ok;
        QString written; // toString() of the result
    };
    const Case cases[] = {
        { QStringLiteral("42"), true, QStringLiteral("42") },
        { QStringLiteral("{\"a\": 1, \"a\": 2}"), true, QStringLiteral("{\"a\": 2}") },
        { QStringLiteral("{\"z\": 1, \"m\": {\"k\": null}}"), true,
            QStringLiteral("{\"m\": {\"k\": null}, \"z\": 1}") },
        { QStringLiteral("{\"a\": 1\n}"), true, QStringLiteral("{\"a\": 1\n}") },
        { QStringLiteral("[1,\n2]"), true, QStringLiteral("[1, \n2]") },
        { QStringLiteral("\"ends with \\\\\" tail"), true, QStringLiteral("\"ends with \\\\\"") },
        { QStringLiteral("\"un\\\"terminated"), true, QStringLiteral("\"\"") },
        { QStringLiteral("{\"a\": 1, \"b\": [2"), true, QStringLiteral("{\"a\": 1, \"b\": [2]}") },
        { QStringLiteral("{\"a\" x 1}"), false, QStringLiteral("{}") },
        { QStringLiteral("{\"a\": 1, \"b\":"), false, QStringLiteral("{\"a\": 1}") },
        { QStringLiteral("[1, {\"a\" 2}]"), false, QStringLiteral("[1]") },
        // An element that would end before it begins fails instead of being read forever.
        { QStringLiteral("[}"), false, QStringLiteral("[]") },
        { QString(JsonItem::MaxDepth + 10, QLatin1Char('[')), false, QString() },
    };
    for (const Case& c : cases) {
        JsonItem parsed;
        EXPECT_EQ(parsed.Parse(c.text), c.ok) << c.text.toStdString();
        if (c.text.size() < JsonItem::MaxDepth) {
            EXPECT_EQ(parsed.toString(), c.written) << c.text.toStdString();
        }
    }

    // Nesting up to the bound is still read.
    const QString deep = QString(JsonItem::MaxDepth, QLatin1Char('[')) + QString(JsonItem::MaxDepth, QLatin1Char(']'));
    EXPECT_TRUE(item.Parse(deep));

    JsonItem twelve;
    ASSERT_TRUE(twelve.Parse(QStringLiteral("[0,1,2,3,4,5,6,7,8,9,10,11]")));
    EXPECT_EQ(twelve.toString(), QStringLiteral("[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]"));

    int pos = 3;
    JsonItem inner;
    ASSERT_TRUE(inner.Parse(QStringLiteral("xx {\"a\": 1} yy"), pos));
    EXPECT_EQ(pos, 10);
}

TEST(JsonItemParse, DecodesRepliesAsUtf8)
{
    JsonItem item;
    ASSERT_TRUE(item.ParseUtf8(QByteArray("{\"name\": \"Gr\xc3\xbc\xc3\x9f"
                                          "e \xf0\x9f\x98\x80\"}")));
    EXPECT_EQ(item.getMemberValue("name"), QStringLiteral("Grüße 😀"));
}

TEST(JsonItemWrite, PythonReadsBackTheValuesPutIn)
{
    const QString nasty = QStringLiteral("quote \" backslash \\ slash / tab \t line \n cr \r bell \x07 nul-free é ☀ 😀");
    const JsonItem built {
        { QStringLiteral("path"), JsonItem(QStringLiteral("/Photos/\"new\" \\ folder")) },
        { QStringLiteral("mode"), JsonItem("add") },
        { QStringLiteral("autorename"), JsonItem(true) },
        { QStringLiteral("mute"), JsonItem(false) },
        { QStringLiteral("count"), JsonItem(-5) },
        { QStringLiteral("text"), JsonItem(nasty) },
        { QStringLiteral("name \"quoted\" ü"), JsonItem(QStringLiteral("v")) },
        { QStringLiteral("nested"), JsonItem { { QStringLiteral("inner"), JsonItem(QStringLiteral("x")) } } },
    };
    const QJsonObject expected {
        { "path", "/Photos/\"new\" \\ folder" },
        { "mode", "add" },
        { "autorename", true },
        { "mute", false },
        { "count", -5 },
        { "text", nasty },
        { QStringLiteral("name \"quoted\" ü"), "v" },
        { "nested", QJsonObject { { "inner", "x" } } },
    };
    EXPECT_TRUE(built.toString().startsWith(QLatin1String("{\"autorename\": true, \"count\": -5, ")));
    const QByteArray ascii = built.toAsciiString();
    for (const char c : ascii)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << ascii.constData();

    // Python decodes each text as JSON and says whether it equals the expected value.
    const QJsonArray input { built.toString(), QString::fromLatin1(ascii),
        QString::fromUtf8(QJsonDocument(expected).toJson()) };
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"),
            QStringLiteral("import json,sys\n"
                           "texts=json.load(sys.stdin)\n"
                           "want=json.loads(texts[-1])\n"
                           "print(' '.join('same' if json.loads(t)==want else 'differ' for t in texts[:-1]))\n") });
    ASSERT_TRUE(python.waitForStarted()) << "python3 is needed";
    python.write(QJsonDocument(input).toJson());
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    EXPECT_EQ(python.readAllStandardOutput().trimmed(), QByteArray("same same")) << built.toString().toStdString();

    // A string read from a reply is written back unchanged.
    JsonItem read;
    ASSERT_TRUE(read.Parse(built.toString()));
    EXPECT_EQ(read.toString(), built.toString());
}

} // namespace test_jsonitem
