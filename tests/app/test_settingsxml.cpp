/*
 * Checks the XML settings on three levels: single values turned into text and back, whole
 * documents passed through memory buffers, and stores that work on files in a temporary folder. A
 * document test sends a map through write() and read() and compares what returns, while the value
 * tests call the conversions directly. The reader's last error is kept by the class and not by a
 * reader object, so it is looked at right after the read it belongs to. A store holds its changes
 * in memory until commit() or its destruction, which is why the file tests end a store's scope or
 * commit before they look at the disk. The failure tests then look at both sides: what the caller
 * is told, and what is left in the folder.
 */
#include "app/settings/settingsxml.h"
#include "appapplication.h"
#include "base/settingsrootholder.h"
#include "support/filesizelimit.h"
#include "support/specialfiles.h"

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRect>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <limits>

namespace test_settingsxml {

using Nuvra::SettingsXML;
using Map = QMap<QString, QVariant>;

// Uses EXPECT because GoogleTest's ASSERT macros work only in functions that return void. After a
// failed write the bytes are still returned, and the caller's own checks go on.
QByteArray write(const Map& map)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(SettingsXML::WriteXmlFile(out, map));
    return bytes;
}

// QBuffer wants a pointer to an array that is not const, hence the copy. The result says only
// whether the read worked; the reason for a failure is in SettingsXML::lastError().
bool read(const QByteArray& bytes, Map& map)
{
    QByteArray copy = bytes;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    return SettingsXML::ReadXmlFile(in, map);
}

// Builds the text form of a serialised value: the stream's bytes in base64 between "@Variant(" and
// ")". The stream version is fixed because type numbers and layouts differ between versions, and
// the reader must meet the one it expects.
QString serialised(const QVariant& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_0);
    stream << value;
    return QStringLiteral("@Variant(") + QString::fromLatin1(bytes.toBase64()) + QLatin1Char(')');
}

TEST(SettingsXml, ExampleIsWrittenAsNestedGroupsAndReadsBack)
{
    // QMap sorts its keys, here A/B/y, A/x, C, and the file follows that order, so group B comes
    // before item x. The leading parts of a key become nested groups and its last part the
    // attribute's name: A/B/y gives the groups A and B and the item y="hi".
    const Map map { { "A/x", 5 }, { "A/B/y", QStringLiteral("hi") }, { "C", true } };
    const QByteArray bytes = write(map);
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<Nuvra>\n"
                                "    <group name=\"A\">\n"
                                "        <group name=\"B\">\n"
                                "            <item y=\"hi\"/>\n"
                                "        </group>\n"
                                "        <item x=\"5\"/>\n"
                                "    </group>\n"
                                "    <item C=\"true\"/>\n"
                                "</Nuvra>\n";
    EXPECT_EQ(bytes, expected);
    Map back;
    ASSERT_TRUE(read(bytes, back));
    EXPECT_EQ(back, map);
    // Qt compares numbers of different types by value, so equal maps alone would not show that 5
    // came back as an int and true as a bool.
    EXPECT_EQ(back["A/x"].typeId(), QMetaType::Int);
    EXPECT_EQ(back["C"].typeId(), QMetaType::Bool);
}

// Values that the older form of the format lost; each must read back equal and of its type.
TEST(SettingsXml, ValuesRoundTripExactly)
{
    struct Case
    {
        const char* name;
        QVariant value;
    };
    // Each value hits a limit of plain text. 0.1 + 0.2 needs 17 digits; 9007199254740993 is 2^53 +
    // 1, which a double cannot hold; the unsigned maximum does not fit a signed 64-bit number. The
    // wide rectangle spans 2^32 columns, so its width is no int. Among the texts, a bare 12:30
    // would be read as 0 and a bare t as true, so the writer has to mark such strings.
    const Case cases[] = {
        { "double with full precision", 0.1 + 0.2 },
        { "whole double", 2.0 },
        { "tiny double", 1e-300 },
        { "huge double", -1.7976931348623157e308 },
        { "infinity", std::numeric_limits<double>::infinity() },
        { "int64 beyond 32 bits", QVariant(qlonglong(-9007199254740993LL)) },
        { "uint64 maximum", QVariant(qulonglong(18446744073709551615ULL)) },
        { "int minimum", std::numeric_limits<int>::min() },
        { "Cyrillic", QStringLiteral("Портрет") },
        { "Japanese", QStringLiteral("日本語のプリセット") },
        { "Cyrillic with digit", QStringLiteral("Портрет 2") },
        { "at-sign text", QStringLiteral("@home") },
        { "two at-signs", QStringLiteral("@x@") },
        { "text that looks like a double", QStringLiteral("1.50") },
        { "text without letters", QStringLiteral("12:30") },
        { "single letter t", QStringLiteral("t") },
        { "text with line breaks and quotes", QStringLiteral("a\n\"b\"\t<c>\r") },
        { "control character", QStringLiteral("a\x01z") },
        { "empty text", QString() },
        { "rectangle", QRect(10, 20, 30, 40) },
        { "rectangle wider than the int range", QRect(QPoint(-2147483647 - 1, 0), QPoint(2147483647, 5)) },
        { "size", QSize(640, 480) },
        { "point", QPoint(-3, 4) },
        { "colour", QColor(10, 20, 30) },
        { "string list", QStringList { "a", "б" } },
        { "enumerated", QVariant::fromValue(Nuvra::AdobeEnumerated { 0x4F726E74, 0x56727463 }) },
        { "unit number", QVariant::fromValue(Nuvra::AdobeUntF { 0x23507263, 12.25 }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Map back;
        ASSERT_TRUE(read(write(Map { { "G/v", c.value } }), back));
        const QVariant got = back.value("G/v");
        // For an empty text only emptiness is required: whether it comes back null, or as a string
        // at all, is left open.
        if (c.value.typeId() == QMetaType::QString && c.value.toString().isEmpty()) {
            EXPECT_TRUE(got.toString().isEmpty());
            continue;
        }
        // The types are compared first and separately, because equality of variants can hold
        // across number types. Comparing the meta types covers the registered types of the
        // application as well.
        EXPECT_EQ(got.metaType(), c.value.metaType()) << got.typeName();
        EXPECT_EQ(got, c.value) << qPrintable(got.toString());
    }
}

// The written form has to keep the type. 2.0 keeps its ".0", since a bare 2 would be read as an
// int, and a text's leading at-sign is doubled, so that @home is not taken for a marker such as
// @Rect. An enumerated code is written as its characters without the zero bytes at its end:
// 0x4F720000 gives Or.
TEST(SettingsXml, ValueTexts)
{
    EXPECT_EQ(SettingsXML::VariantToString(2.0), "2.0");
    EXPECT_EQ(SettingsXML::VariantToString(1.26), "1.26");
    EXPECT_EQ(SettingsXML::VariantToString(QStringLiteral("@home")), "@@home");
    EXPECT_EQ(SettingsXML::VariantToString(QVariant()), "@Invalid()");
    EXPECT_EQ(SettingsXML::VariantToString(QRect(10, 20, 30, 40)), "@Rect(10 20 30 40)");
    EXPECT_EQ(SettingsXML::VariantToString(QVariant::fromValue(Nuvra::AdobeEnumerated { 0x4F720000, 0x56727463 })),
        "@Enum(Or Vrtc)");
}

TEST(SettingsXml, KindsOfTexts)
{
    struct Case
    {
        const char* text;
        QVariant expected;
    };
    // Digits give an int, or a 64-bit number when too large: 5000000000 is above 2147483647. A
    // marker that does not parse stays plain text, as @Rect with three numbers does. So does the
    // rectangle at 2147483647 with width 10, whose right edge would be 2147483647 + 10 - 1, beyond
    // an int. Only the exact lower-case words and the single t are truth values, so True remains a
    // string.
    const Case cases[] = {
        { "12", 12 },
        { "-7", -7 },
        { "1.5", 1.5 },
        { "1.2.3", QVariant() },
        { "--", QVariant() },
        { "12:30", 0 },
        { "true", true },
        { "t", true },
        { "false", false },
        { "True", QStringLiteral("True") },
        { "@Rect(10 20 30 40)", QRect(10, 20, 30, 40) },
        { "@Rect(10 20 30)", QStringLiteral("@Rect(10 20 30)") },
        { "@Rect(2147483647 0 10 10)", QStringLiteral("@Rect(2147483647 0 10 10)") }, // right edge beyond int
        { "@Size(640 480)", QSize(640, 480) },
        { "@Point(-3 4)", QPoint(-3, 4) },
        { "@@home", QStringLiteral("@home") },
        { "@Invalid()", QStringLiteral("@Invalid()") },
        { "Портрет", QStringLiteral("Портрет") },
        { "5000000000", QVariant(qlonglong(5000000000LL)) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QVariant got = SettingsXML::StringToVariant(QString::fromUtf8(c.text));
        // Needed beside the comparison of values, because a number and a truth value, or numbers
        // of two types, can compare equal.
        EXPECT_EQ(got.metaType(), c.expected.metaType()) << got.typeName();
        EXPECT_EQ(got, c.expected);
    }
    const QVariant e = SettingsXML::StringToVariant(QStringLiteral("@Enum(Ornt Vrtc)"));
    ASSERT_EQ(e.metaType(), QMetaType::fromType<Nuvra::AdobeEnumerated>());
    EXPECT_EQ(e.value<Nuvra::AdobeEnumerated>(), (Nuvra::AdobeEnumerated { 0x4F726E74, 0x56727463 }));
    // The way back for a short code: its letters fill the upper bytes and zero bytes follow, so Or
    // becomes 0x4F720000 again.
    EXPECT_EQ(SettingsXML::StringToVariant(QStringLiteral("@Enum(Or Vrtc)")).value<Nuvra::AdobeEnumerated>().type,
        0x4F720000u);
}

// "@Variant(" is read only for simple value types within size limits.
TEST(SettingsXml, SerialisedValuesOutsideTheWhitelistAreRefused)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The stream's numbers are big-endian, so bytes 0 to 3 are the type and bytes 4 to 7 the
    // count, here 0x7f000000. A reader that trusted the count would reserve room for over two
    // thousand million strings before it noticed that none follow.
    QByteArray hugeList(8, '\0');
    hugeList[3] = 11; // Qt 4 type number of a string list
    hugeList[4] = char(0x7f); // 2^31 strings announced, none present
    struct Case
    {
        const char* name;
        QString text;
    };
    // The lists, the map and the image are complete and correctly serialised, so their type alone
    // must lead to the refusal. The others fail by their data or size. In the last one the filler
    // alone has MaxVariantTextChars characters, and the marker around it takes the text over the
    // limit.
    const Case cases[] = {
        { "variant list", serialised(QVariantList { 1, 2 }) },
        { "variant map", serialised(QVariantMap { { "a", 1 } }) },
        { "image", serialised(image) },
        { "string list announcing more strings than bytes",
            QStringLiteral("@Variant(") + QString::fromLatin1(hugeList.toBase64()) + QLatin1Char(')') },
        { "truncated string", QStringLiteral("@Variant(AAAACgAAAAQAaA)") },
        { "too long", QStringLiteral("@Variant(") + QString(SettingsXML::MaxVariantTextChars, QLatin1Char('A')) + ")" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Refused means no value at all here, unlike an incomplete @Rect, which is kept as text.
        EXPECT_FALSE(SettingsXML::StringToVariant(c.text).isValid());
    }
    // The same helper gives an accepted text for a plain string, so the refusals above come from
    // the contents and not from the way the texts are built.
    EXPECT_EQ(SettingsXML::StringToVariant(serialised(QStringLiteral("hi"))), QStringLiteral("hi"));
}

// Each body is put inside the root element and read as a whole document. The messages are compared
// letter by letter with the reader's, so a change of wording there needs the same change in this
// table.
TEST(SettingsXml, MalformedFilesAreRefusedWithTheirMessage)
{
    struct Case
    {
        const char* name;
        QByteArray body;
        const char* message;
    };
    // An array's size is a promise: at least 1, and no aitem may go past it, so index 2 in an
    // array of size 1 is refused. The deep nesting is made of opening tags only, one more than
    // allowed; the expected message shows that the limit stops the reader before it gets to the
    // missing end tags.
    const Case cases[] = {
        { "item without attributes", "<item/>", "Expectied Attributes" },
        { "group without name", "<group x=\"1\"/>", "Expectied Group Name" },
        { "array of size 0", "<array name=\"l\" size=\"0\"/>", "Invalid Array Size" },
        { "second array inside the first", "<array name=\"l\" size=\"2\"><array name=\"m\" size=\"1\"/></array>",
            "Invalid Array Size" },
        { "aitem with three attributes", "<array name=\"l\" size=\"1\"><aitem idx=\"1\" v=\"1\" w=\"2\"/></array>",
            "Invalid Array item" },
        { "aitem beyond the array's size",
            "<array name=\"l\" size=\"1\"><aitem idx=\"1\" v=\"1\"/><aitem idx=\"2\" v=\"2\"/></array>",
            "Invalid Array item" },
        { "unclosed element", "<group name=\"a\">", "" },
        { "nested too deep", QByteArray("<x>").repeated(SettingsXML::MaxNesting + 1), "Nesting too deep" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Map map;
        EXPECT_FALSE(read("<Nuvra>" + c.body + "</Nuvra>", map));
        EXPECT_TRUE(SettingsXML::lastError().startsWith("Error[")) << qPrintable(SettingsXML::lastError());
        EXPECT_TRUE(SettingsXML::lastError().contains(QLatin1String(c.message)));
    }
    // The loop above leaves a message behind. A read that succeeds must clear it, or a caller
    // would see the error of an earlier file.
    Map map;
    EXPECT_TRUE(read("<Nuvra><item a=\"1\"/></Nuvra>", map));
    EXPECT_TRUE(SettingsXML::lastError().isEmpty());
}

// Array entries become keys with their index in the middle, counted from 1. The declared size is
// used for checking only: the comparison of the whole map would fail if a key such as list/size
// appeared.
TEST(SettingsXml, ArraysGiveIndexedKeysOnly)
{
    Map map;
    ASSERT_TRUE(read("<Nuvra><array name=\"list\" size=\"2\"><aitem idx=\"1\" v=\"a\"/><aitem idx=\"2\" v=\"b\"/>"
                     "</array></Nuvra>",
        map));
    EXPECT_EQ(map, (Map { { "list/1/v", "a" }, { "list/2/v", "b" } }));
}

TEST(SettingsXml, KeyBelowAnotherKeyKeepsItsPath)
{
    // Here a/b is a value and also the group that holds c. The file needs both an item b and a
    // group b inside a, and neither may displace the other on the way back.
    const Map map { { "a/b", 1 }, { "a/b/c", 2 } };
    Map back;
    ASSERT_TRUE(read(write(map), back));
    EXPECT_EQ(back, map);
}

// The last part of presets/1 would have to be an attribute's name, and no XML name begins with a
// digit. The refusal must come before the first byte goes out, because a header already written
// would damage the target. An empty map is refused in the same way.
TEST(SettingsXml, KeyThatIsNoXmlNameLeavesTheFileAlone)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    EXPECT_FALSE(SettingsXML::WriteXmlFile(out, Map { { "presets/1", 1 } }));
    EXPECT_FALSE(SettingsXML::WriteXmlFile(out, Map {}));
    EXPECT_TRUE(bytes.isEmpty());
}

TEST(SettingsXml, StoreOnAFile)
{
    Nuvra::Test::appApplication();
    QTemporaryDir dir;
    const QString file = dir.filePath("levels.presets");
    {
        SettingsXML store(file);
        // A number is allowed as a group, since a group's name is written as an attribute's value.
        // Only the last part of a key, here Name, must be an XML name.
        store.beginGroup("LevelsPreset/presets/1");
        store.setValue("Name", QStringLiteral("Портрет"));
        store.endGroup();
    }
    // A second store on the same path has only the file to read from, so the value found here
    // shows that the first one wrote its change when it was destroyed.
    SettingsXML store(file);
    EXPECT_EQ(store.status(), QSettings::NoError);
    EXPECT_EQ(store.value("LevelsPreset/presets/1/Name").toString(), QStringLiteral("Портрет"));

    QFile broken(dir.filePath("broken.presets"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<Nuvra><item/></Nuvra>");
    // Closed before the store opens the file, so that the buffered bytes are on disk and the store
    // meets the malformed item, not an empty file.
    broken.close();
    SettingsXML bad(broken.fileName());
    EXPECT_EQ(bad.status(), QSettings::FormatError);
    EXPECT_TRUE(bad.allKeys().isEmpty());
}

// Five presets in a file that lost its last bytes: the file is refused, and the next change keeps
// it beside the new one instead of writing over it.
TEST(SettingsXml, ADamagedFileIsKeptAsideAndNeverWrittenOver)
{
    Nuvra::Test::appApplication();
    QTemporaryDir dir;
    const QString file = dir.filePath("levels.presets");
    {
        SettingsXML store(file);
        for (int i = 1; i <= 5; ++i)
            store.setValue(QStringLiteral("LevelsPreset/presets/%1/Name").arg(i), QStringLiteral("preset %1").arg(i));
    }
    QByteArray whole;
    {
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        whole = in.readAll();
    }
    // The file ends with the root's closing tag and a line break, nine bytes together. Ten bytes
    // less takes away that tag, while the text of the five presets is still complete.
    const QByteArray damaged = whole.chopped(10);
    // The value only tells the two rounds apart. The first round leaves a .damaged file behind;
    // the second damages the file again and must choose .damaged.2, so that the earlier copy is
    // not lost.
    for (const QString& copy : { QString(), QStringLiteral(".damaged") }) {
        SCOPED_TRACE(copy.isEmpty() ? "first damage" : "a damaged copy is there already");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(damaged);
        out.close();
        {
            SettingsXML store(file);
            EXPECT_EQ(store.status(), QSettings::FormatError);
            EXPECT_FALSE(store.errorString().isEmpty());
            EXPECT_TRUE(store.allKeys().isEmpty());
            // The change gives the store something to write, and the end of the scope writes it.
            // That is when the damaged file has to be put aside, so the folder is looked at after
            // the brace.
            store.setValue("LevelsPreset/presets/6/Name", QStringLiteral("new"));
        }
        const QString aside = file + (copy.isEmpty() ? ".damaged" : ".damaged.2");
        QFile kept(aside);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << aside.toStdString();
        EXPECT_EQ(kept.readAll(), damaged) << "the user's five presets are there to be recovered";
        SettingsXML again(file);
        EXPECT_EQ(again.status(), QSettings::NoError);
        // The new file holds the sixth preset alone: nothing is guessed from the damaged text or
        // mixed into the new settings.
        EXPECT_EQ(again.allKeys(), QStringList { "LevelsPreset/presets/6/Name" });
    }
}

// A key whose last part is no XML name (an array index, say) is refused when it is set, and
// every later write still works.
TEST(SettingsXml, AKeyTheFormatCannotHoldIsRefusedWhenSet)
{
    Nuvra::Test::appApplication();
    QTemporaryDir dir;
    const QString file = dir.filePath("keys.presets");
    SettingsXML store(file);
    // Each key breaks a different rule. A name may not begin with a digit, names that begin with
    // xml are reserved, a space ends a name, and a control character cannot stand in an XML
    // document even as part of a group's name. The single slash leaves no name at all.
    for (const QString& key : { QStringLiteral("recent/1"), QStringLiteral("a/xmlName"), QStringLiteral("a/two words"),
             QStringLiteral("bad\x01group/name"), QStringLiteral("/") }) {
        SCOPED_TRACE(key.toStdString());
        // A refused key must leave no trace in the store: one bad entry kept in memory would make
        // each later write of the whole map fail.
        EXPECT_FALSE(store.set(key, 1));
        EXPECT_FALSE(store.errorString().isEmpty());
        EXPECT_FALSE(store.contains(key));
    }
    ASSERT_TRUE(store.set("recent/path1", QStringLiteral("/photos/a.jpg")));
    ASSERT_TRUE(store.commit()) << store.errorString().toStdString();
    // A store of its own reads the file while the first is still open, so the value comes from
    // what commit() wrote and not from memory.
    EXPECT_EQ(SettingsXML(file).value("recent/path1").toString(), "/photos/a.jpg");
}

// A write that fails tells its caller; a name that is no regular file is neither read with a wait
// nor written over.
TEST(SettingsXml, AFailedWriteIsReportedToTheCaller)
{
    Nuvra::Test::appApplication();
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.presets");
    ASSERT_TRUE(Nuvra::Test::makeFifo(fifo));
    QDir(dir.path()).mkdir("folder.presets");
    const struct
    {
        const char* name;
        QString file;
    } cases[] = {
        { "missing folder", dir.filePath("none/x.presets") },
        { "named pipe", fifo },
        { "folder", dir.filePath("folder.presets") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as true so that only commit() itself can clear it. An ASSERT that fails inside
        // the lambda leaves just the lambda, and the check after the call would then fail too.
        bool committed = true;
        ASSERT_TRUE(Nuvra::Test::returnsWithoutBlocking(
            [&] {
                SettingsXML store(c.file);
                // Setting works even where the file cannot be written, since it changes memory
                // only. The failure becomes known with commit().
                ASSERT_TRUE(store.set("a", 1));
                committed = store.commit();
                EXPECT_FALSE(store.errorString().isEmpty());
                EXPECT_EQ(store.status(), QSettings::AccessError);
            },
            { fifo }));
        EXPECT_FALSE(committed);
    }
    // A write that puts a finished file in place by renaming could replace the pipe without an
    // error, so its kind is checked as well as the reported failure.
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile()) << "the pipe stays a pipe";
    EXPECT_TRUE(QFileInfo(dir.filePath("folder.presets")).isDir());
}

// The store keeps its own keys: its groups and arrays must answer as QSettings' own do.
TEST(SettingsXml, GroupsAndArraysNavigateAsInQSettings)
{
    Nuvra::Test::appApplication();
    QTemporaryDir dir;
    // The model for the comparison is a real QSettings on an INI file, wrapped so that the same
    // calls reach both stores through one interface.
    QSettings ini(dir.filePath("nav.ini"), QSettings::IniFormat);
    Nuvra::TSettings<QSettings> reference(&ini);
    SettingsXML store(dir.filePath("nav.presets"));
    // Runs one fixed script and notes each answer as a labelled line. The expected values are not
    // written down here: they come from QSettings itself, and a label shows where the two lists
    // part.
    const auto answers = [](Nuvra::ISettings& s) {
        QStringList out;
        const auto note = [&](const QString& what, const QStringList& list) {
            out << what + QLatin1Char('=') + list.join(QLatin1Char(','));
        };
        s.beginGroup("A");
        s.beginWriteArray("list");
        // The indices 0 to 2 appear as 1 to 3 in the keys. Without a size given at the start, the
        // array's size follows from the highest index used, so reading it back must give 3. The
        // next array announces 5 and fills a single entry, yet its size must read as 5.
        for (int i = 0; i < 3; ++i) {
            s.setArrayIndex(i);
            s.setValue("v", i * 10);
            note("group", { s.group() });
        }
        s.endArray();
        s.beginWriteArray("fixed", 5);
        s.setArrayIndex(1);
        s.setValue("w", 1);
        s.endArray();
        s.setValue("B/x", 1);
        // Extra slashes at the ends and between the parts do not count, so inside group A this is
        // the key A/B/y. The group name with a slash at its end, further down, is treated alike.
        s.setValue("//B//y//", 2);
        s.endGroup();
        s.setValue("C", 2);
        note("all", s.allKeys());
        note("groups", s.childGroups());
        note("keys", s.childKeys());
        s.beginGroup("A/");
        note("groups in A", s.childGroups());
        const int size = s.beginReadArray("list");
        note("size", { QString::number(size) });
        for (int i = 0; i < size; ++i) {
            s.setArrayIndex(i);
            note("value", { s.value("v").toString(), s.group(), QString::number(s.contains("v")) });
        }
        s.endArray();
        note("fixed size", { QString::number(s.beginReadArray("fixed")) });
        s.endArray();
        s.remove("list");
        note("after remove", s.allKeys());
        // An empty key stands for the whole current group: everything below A goes, while C, set
        // outside the group, must still be listed at the root.
        s.remove("");
        note("after remove all", s.allKeys());
        s.endGroup();
        note("at root", s.allKeys());
        note("missing", { s.value("A/none", "default").toString(), s.value("", "empty").toString() });
        s.clear();
        note("cleared", s.allKeys());
        return out;
    };
    EXPECT_EQ(answers(store), answers(reference));
}

// The groups are entered in two steps, the second with two parts at once. The holder must restore
// the steps and not only the path: after one endGroup() the store has to be in A, whereas a single
// step into A/B/C would have led back to the root. The inner holder starts at the root and must
// leave it as it found it.
TEST(SettingsRootHolder, LeavesAndReentersTheCallersGroups)
{
    Nuvra::Test::appApplication();
    QTemporaryDir dir;
    SettingsXML store(dir.filePath("root.presets"));
    store.beginGroup("A");
    store.beginGroup("B/C");
    {
        Nuvra::SettingsRootHolder holder(store);
        EXPECT_EQ(store.group(), QString());
        {
            Nuvra::SettingsRootHolder atRoot(store);
            EXPECT_EQ(store.group(), QString());
        }
        EXPECT_EQ(store.group(), QString());
    }
    EXPECT_EQ(store.group(), "A/B/C");
    store.endGroup();
    EXPECT_EQ(store.group(), "A");
}

// A disk that fills during the write: the commit fails and the old file stays as it was, whether
// the disk takes none, some or nearly all of the new bytes.
TEST(SettingsXml, WriteToAFullDiskFailsAndKeepsTheOldFile)
{
    Nuvra::Test::appApplication();
    for (rlim_t room : { rlim_t(0), rlim_t(16), rlim_t(200) }) {
        SCOPED_TRACE(room);
        QTemporaryDir dir;
        const QString file = dir.filePath("store.xml");
        {
            SettingsXML old(file);
            old.setValue("Old", 1);
        }
        QFile before(file);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray oldBytes = before.readAll();
        before.close();
        SettingsXML store(file);
        // With 400 characters the new text is longer than the largest room of 200 bytes, so each
        // of the three limits is hit.
        store.setValue("Text", QString(400, QLatin1Char('x')));
        {
            // The limit holds only within this scope. Reading the old file and the second commit()
            // happen after it has been lifted.
            Nuvra::Test::FileSizeLimit full(room);
            ASSERT_TRUE(full.active());
            EXPECT_FALSE(store.commit());
        }
        EXPECT_EQ(store.status(), QSettings::AccessError);
        QFile after(file);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), oldBytes);
        // The old file must be alone in the folder: a temporary file from the failed write would
        // take up room on a disk that is already full.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "store.xml" });
        EXPECT_TRUE(store.commit()); // room again: the change is still there to write
    }
}

} // namespace test_settingsxml
