// The EngineData text of type layers: parsing into trees and writing them, against psd-tools'
// parse of the same texts and of ours; the number and string forms; nesting and byte budgets.

#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"
#include "formats/psd/epsparser.h"

#include "psdfixtures.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace test_epsparser {

using namespace Nuvra::Document::FileFormat;

// Runs the EngineData parser and generator against in-memory texts, alone and against each other.
// A text goes through a Stream into EPSParser, which hangs a container tree below a root node, and
// EPSGenerator writes such a tree back into another Stream. The comparison with psd-tools works on
// sorted canonical lines, so it doesn't depend on node order, while the other tests look at single
// nodes or at exact bytes. An array has to carry a Type attribute of Array before it is written,
// because the tree alone doesn't tell it from a plain value or container.
struct Stream
{
    explicit Stream(const QByteArray& bytes = {})
        : data(bytes)
    {
        // The buffer works directly on data, so whatever io writes can be read from data at once.
        // io already holds the buffer's address by now, as members are initialised before this
        // body runs, so it must not be used before the open below.
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadWrite);
    }
    QByteArray data;
    QBuffer buffer;
    BaseReadWrite io { &buffer, BaseReadWrite::BigEndian };
};

// The tree under "EngineData" parsed from the text, or a detached empty container.
PContainerNode parse(const QByteArray& text, unsigned long long budget)
{
    Stream stream(text);
    const PContainerNode root("root");
    EPSParser parser(stream.io, budget);
    // GetTree adds its result to root under the given name. When the text is no dictionary nothing
    // is added, and the lookup at the end returns a container for which isNew() is true.
    parser.GetTree("EngineData", root);
    // The position is checked here for each text that parses, so a parser that reads ahead past
    // its budget fails even where the tree looks right.
    EXPECT_LE(stream.io.Position(), static_cast<long long>(budget));
    return root.GetSubContainer("EngineData");
}

PContainerNode parse(const QByteArray& text)
{
    return parse(text, static_cast<unsigned long long>(text.size()));
}

TEST(EngineData, AgreesWithPsdToolsBothWays)
{
    QTemporaryDir dir;
    const QString made = Nuvra::Test::runPsdReference({ QStringLiteral("engine-make"), dir.path() });
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    // Sorting by name fixes one order, which ours and the canon files below are both indexed by.
    const QStringList texts = QDir(dir.path()).entryList({ QStringLiteral("engine*.txt") }, QDir::Files, QDir::Name);
    ASSERT_FALSE(texts.isEmpty());
    QStringList jobs;
    std::vector<QStringList> ours;
    for (const QString& name : texts) {
        const QByteArray text = Nuvra::Test::readWholeFile(dir.filePath(name));
        const PContainerNode tree = parse(text);
        ours.push_back(Nuvra::Test::canonTree(tree));
        // The generator writes brackets only for nodes marked as arrays, so the marks must be set
        // before the tree is written.
        Nuvra::Test::markEngineArrays(tree);
        Stream out;
        const long long written = EPSGenerator(out.io).WriteRootContainer(tree);
        EXPECT_EQ(written, out.data.size());
        QFile file(dir.filePath(name + ".ours"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(out.data);
        file.close();
        // Each text adds two pairs of input and output path: the original text with its canon
        // file, and our rewritten text with its own. All pairs then go through one run of the
        // script.
        jobs << dir.filePath(name) << dir.filePath(name + ".canon") << file.fileName() << file.fileName() + ".canon";
    }
    const QString canonised = Nuvra::Test::runPsdReference(QStringList { QStringLiteral("engine-canon") } + jobs);
    ASSERT_TRUE(canonised.isEmpty()) << canonised.toStdString();
    for (int i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].toStdString());
        const QStringList theirs
            = Nuvra::Test::sortedLines(Nuvra::Test::readWholeFile(dir.filePath(texts[i] + ".canon")));
        EXPECT_FALSE(theirs.isEmpty());
        // This line checks the parser, as our tree of the text must equal psd-tools' tree. The
        // line after it checks the generator, since there psd-tools reads the text that we wrote.
        EXPECT_EQ(ours[size_t(i)], theirs);
        EXPECT_EQ(Nuvra::Test::sortedLines(Nuvra::Test::readWholeFile(dir.filePath(texts[i] + ".ours.canon"))), theirs);
    }
}

TEST(EngineData, ValuesAndArrays)
{
    static const char text[] = "<< /A 1 /B .5 /C true /D (\xFE\xFF\x00H\x00i) /E false /F 1e5 "
                               "/G -.5 /H +5 /I 12abc /J 4294967297 /K xyz >>";
    // The text holds zero bytes inside the UTF-16 string, so its length comes from sizeof, less
    // the closing zero. A conversion from a plain char pointer would stop in the middle of /D.
    const PContainerNode tree = parse(QByteArray(text, sizeof(text) - 1));
    EXPECT_EQ(tree->name, QByteArray("EngineData"));
    struct Case
    {
        const char* key;
        QVariant value;
    };
    // A token becomes a number only if it is one as a whole: 1e5 and 12abc stay byte arrays, as
    // does the bare word xyz. An integer keeps its low 32 bits, so 4294967297, which is 2^32 + 1,
    // reads as 1.
    const Case cases[] = {
        { "A", QVariant(1) },
        { "B", QVariant(0.5F) },
        { "C", QVariant(true) },
        { "D", QVariant(QStringLiteral("Hi")) },
        { "E", QVariant(false) },
        { "F", QVariant(QByteArray("1e5")) },
        { "G", QVariant(-0.5F) },
        { "H", QVariant(5) },
        { "I", QVariant(QByteArray("12abc")) },
        { "J", QVariant(1) },
        { "K", QVariant(QByteArray("xyz")) },
    };
    for (const Case& c : cases) {
        const QVariant got = tree.GetDataNode(QByteArray(c.key)).GetValue(0);
        // The type is compared separately because QVariant's equality converts between numeric
        // types, so an int 1 and a double 1.0 would pass as equal.
        EXPECT_EQ(got.typeId(), c.value.typeId()) << c.key;
        EXPECT_EQ(got, c.value) << c.key;
    }
    EXPECT_EQ(tree.GetDataNode(QByteArray("B")).GetValue(0).typeId(), QMetaType::Float);

    const PContainerNode arrays = parse("<< /Arr [ 1 2 3 ] /Dicts [ << /X 1 >> << /X 2 >> ] /Mixed [ 7 << /Y 1 >> ] "
                                        "/Empty [ ] /Cut [ 1 2");
    const PDataNode arr = arrays.GetDataNode(QByteArray("Arr"));
    ASSERT_EQ(arr->values.size(), 3U);
    EXPECT_EQ(arr->values[2], QVariant(3));
    const PContainerNode dicts = arrays.GetSubContainer(QByteArray("Dicts"));
    ASSERT_EQ(dicts->subContainers.size(), 2U);
    // Dictionaries in an array become subcontainers named by their index in brackets.
    EXPECT_EQ(dicts->subContainers[0]->name, QByteArray("[0]"));
    EXPECT_EQ(dicts->subContainers[1].GetDataNode(QByteArray("X")).GetValue(0), QVariant(2));
    // A mixed array is split over two nodes of the same name, a data node for the plain values and
    // a container for the dictionaries. The index counts dictionaries only: << /Y 1 >> is the
    // second element of the array but is named [0].
    EXPECT_EQ(arrays.GetDataNode(QByteArray("Mixed")).GetValue(0), QVariant(7));
    EXPECT_FALSE(arrays.GetSubContainer(QByteArray("Mixed")).GetSubContainer(QByteArray("[0]")).isNew());
    EXPECT_TRUE(arrays.GetDataNode(QByteArray("Empty"))->name.isEmpty()); // not added
    EXPECT_TRUE(arrays.GetDataNode(QByteArray("Cut"))->name.isEmpty()); // the budget ended the array

    // Not a dictionary: nothing.
    EXPECT_TRUE(parse("/A 1").isNew());
}

TEST(EngineData, StringsKeepEscapedBytes)
{
    // These UTF-16 units contain the bytes 0x28, 0x29 and 0x5C, the parentheses and the backslash,
    // in their high or low half. Unit 0x2928 is stored as the bytes of ")(", which would end the
    // string early if they were not escaped.
    const QString texts[] = {
        QStringLiteral("plain"),
        QString(),
        QStringLiteral("(a)\\"),
        QString(QChar(0x2928)) + QChar(0x5C29),
        QString(QChar(0x285C)) + QChar(0x0129) + QChar(0x5C00) + QChar(0x2900) + QChar(0x5C5C),
        QStringLiteral("\r\xFE\xFF"),
    };
    for (const QString& text : texts) {
        Stream out;
        EPSGenerator generator(out.io);
        const PContainerNode root("EngineData");
        root.AddNode(PDataNode("T", text));
        // The node after the string shows that the parser stopped at the right closing
        // parenthesis; one byte too few or too many would spoil this value.
        root.AddNode(PDataNode("After", 3));
        generator.WriteRootContainer(root);
        const PContainerNode back = parse(out.data);
        EXPECT_EQ(back.GetDataNode(QByteArray("T")).GetValue(0).toString(), text) << text.toStdString();
        EXPECT_EQ(back.GetDataNode(QByteArray("After")).GetValue(0), QVariant(3)) << text.toStdString();
    }
    Stream out;
    // The two units give the bytes 29 28 00 29. Three of them get a backslash, and with the byte
    // order mark and both parentheses that makes 11 bytes, one of them zero, hence the explicit
    // length.
    EPSGenerator(out.io).WriteWideText(QString(QChar(0x2928)) + QChar(0x0029));
    EXPECT_EQ(out.data, QByteArray("(\xFE\xFF\\)\\(\x00\\))", 11));
}

TEST(EngineData, NumberForms)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // Numbers are rounded to four decimals and lose trailing zeros but keep at least one digit
    // after the point. The leading zero is dropped only for positive fractions: 0.5 gives .5,
    // while -0.5 keeps it, and 0.00004 rounds to 0.0.
    const Case cases[] = {
        { 36, "36.0" },
        { 0.5, ".5" },
        { -0.5, "-0.5" },
        { 0, "0.0" },
        { 43.2, "43.2" },
        { 1.23456, "1.2346" },
        { 0.583, ".583" },
        { -12.25, "-12.25" },
        { 100000, "100000.0" },
        { 0.00004, "0.0" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(EPSGenerator::NumberText(c.value), QByteArray(c.text)) << c.value;
}

TEST(EngineData, WrittenLayout)
{
    Stream out;
    const PContainerNode root("EngineData");
    const PContainerNode style("Style");
    style.AddNode(PDataNode("Size", 12.0));
    root.AddNode(style);
    root.AddNode(PDataNode("Font", 1));
    const PDataNode names("Name", 1);
    names.AddValue(2U);
    names.SetAttribute("Type", QByteArray("Array"));
    root.AddNode(names);
    // A node without a value, with only its name set, stands for an empty array.
    const PDataNode empty;
    empty->name = "None";
    empty.SetAttribute("Type", QByteArray("Array"));
    root.AddNode(empty);
    const PContainerNode runs("Runs");
    runs.SetAttribute("Type", QByteArray("Array"));
    const PContainerNode run("[0]");
    run.AddNode(PDataNode("On", true));
    runs.AddNode(run);
    root.AddNode(runs);
    const long long bytes = EPSGenerator(out.io).WriteRootContainer(root);
    // Data nodes are written before subcontainers whatever order they were added in: Style went in
    // first but comes after Font, Name and None.
    const QByteArray expected = "<<\n\t/Font 1\n\t/Name [ 1 2 ]\n\t/None [ ]\n\t/Style\n\t<<\n\t\t/Size 12.0\n\t>>\n"
                                "\t/Runs [\n\t<<\n\t\t/On true\n\t>>\n\t]\n>>\n";
    EXPECT_EQ(out.data, expected);
    EXPECT_EQ(bytes, expected.size());
}

TEST(EngineData, NestingAndBudgets)
{
    // The opening "<< /K " is itself one level, so the loops add depth - 1 more. With a dictionary
    // and an array per step, depth 33 gives 1 + 32 * 2 = 65 levels.
    auto nested = [](int depth, const char* open, const char* close) {
        QByteArray text = "<< /K ";
        for (int i = 1; i < depth; ++i)
            text += open;
        for (int i = 1; i < depth; ++i)
            text += close;
        return text + " >>";
    };
    struct Case
    {
        const char* what;
        QByteArray text;
        unsigned long long budget; // 0: the whole text
        const char* error; // null: parses
    };
    // 64 levels are accepted and 65 are refused. A budget that ends inside a string is an error:
    // 12 bytes stop halfway through the unit of "i". One that ends inside a dictionary just closes
    // it: 9 bytes stop after the slash of /B, leaving /A.
    const Case cases[] = {
        { "64 dictionaries", nested(64, "<< /K ", ">> "), 0, nullptr },
        { "65 dictionaries", nested(65, "<< /K ", ">> "), 0, "Damaged file!" },
        { "dictionaries and arrays to 65", nested(33, "<< /K [ ", "] >> "), 0, "Damaged file!" },
        { "100000 dictionaries", nested(100000, "<<", ">>"), 0, "Damaged file!" },
        { "a string cut by the budget", QByteArray("<< /S (\xFE\xFF\x00H\x00i) >>", 17), 12, "Read error!" },
        { "a string without its end", QByteArray("<< /S (\xFE\xFF\x00H", 11), 0, "Read error!" },
        { "a dictionary cut by the budget", "<< /A 1 /B 2 >>", 9, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const unsigned long long budget = c.budget ? c.budget : static_cast<unsigned long long>(c.text.size());
        // The stream goes on past the budget: nothing after it may be read.
        Stream stream(c.text + "\0<< /Z 9 >>");
        const PContainerNode root("root");
        EPSParser parser(stream.io, budget);
        try {
            parser.GetTree("EngineData", root);
            EXPECT_EQ(c.error, nullptr);
        } catch (const FileFormatError& error) {
            // The assertion leaves the test when an error was not expected, as the next line would
            // otherwise compare a string with a null pointer.
            ASSERT_NE(c.error, nullptr) << error.message().toStdString();
            EXPECT_EQ(error.message().toStdString(), c.error);
        }
        // These checks stand after the catch so that they hold for texts that fail as well as for
        // those that parse.
        EXPECT_LE(parser.consumed(), budget);
        EXPECT_LE(stream.io.Position(), static_cast<long long>(budget));
        EXPECT_TRUE(root.GetSubContainer("EngineData").GetDataNode(QByteArray("Z"))->name.isEmpty());
    }
    const PContainerNode cut = parse("<< /A 1 /B 2 >>", 9);
    EXPECT_EQ(cut.GetDataNode(QByteArray("A")).GetValue(0), QVariant(1));
    EXPECT_TRUE(cut.GetDataNode(QByteArray("B"))->name.isEmpty());
}

} // namespace test_epsparser
