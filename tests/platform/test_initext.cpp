// Settings text in memory reads and writes as Qt's INI store reads and writes its files: Qt's own
// store on a file of the test's serves as the oracle.

#include "platform/initext.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSettings>
#include <QtCore/QSize>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>

#include <gtest/gtest.h>

namespace test_initext {

using Nuvra::Platform::ReadIniText;
using Nuvra::Platform::WriteIniText;

QByteArray writtenByQt(const QString& path, const QMap<QString, QVariant>& values)
{
    {
        QSettings settings(path, QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            settings.setValue(it.key(), *it);
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each value kind and escape that Qt's writer knows, written by both and read back by both.
TEST(IniText, WritesWhatQtsStoreWritesAndReadsWhatItReads)
{
    const struct
    {
        const char* name;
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
        const QString path = dir.filePath(QStringLiteral("case%1.ini").arg(n++));
        const QByteArray expected = writtenByQt(path, c.values);
        const QByteArray written = WriteIniText(c.values);
        EXPECT_EQ(written.toStdString(), expected.toStdString());

        // A store made anew reads the file itself, not what the writing store kept.
        const QString again = dir.filePath(QStringLiteral("again%1.ini").arg(n));
        ASSERT_TRUE(QFile::copy(path, again));
        const QSettings oracle(again, QSettings::IniFormat);
        QMap<QString, QVariant> read;
        EXPECT_TRUE(ReadIniText(written, read));
        EXPECT_EQ(read.keys(), oracle.allKeys());
        for (const QString& key : oracle.allKeys())
            EXPECT_EQ(read.value(key), oracle.value(key)) << key.toStdString();
    }
}

// Text that is no INI text reads as far as Qt's reader reads it, and says so; empty text is none.
TEST(IniText, TextThatIsNoIniTextReadsAsQtReadsIt)
{
    const struct
    {
        const char* name;
        QByteArray text;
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
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(c.text), c.text.size());
        file.close();
        const QSettings oracle(path, QSettings::IniFormat);
        const QStringList keys = oracle.allKeys();
        QMap<QString, QVariant> read;
        EXPECT_EQ(ReadIniText(c.text, read), c.wellFormed);
        EXPECT_EQ(oracle.status() != QSettings::FormatError, c.wellFormed);
        EXPECT_EQ(read.keys(), keys);
        for (const QString& key : keys)
            EXPECT_EQ(read.value(key), oracle.value(key)) << key.toStdString();
    }
}

} // namespace test_initext
