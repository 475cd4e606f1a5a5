// Descriptors of PSD layer blocks: trees read from descriptors that psd-tools reads, trees written
// back that psd-tools reads the same, the byte forms of IDs, texts and raw data, and damaged input.

#include "formats/fileformaterror.h"
#include "formats/psd/psdfilestruct.h"

#include "psdfixtures.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace test_psddescriptors {

using namespace Nuvra::Document::FileFormat;

// Puts a PsdFileStruct over a byte array in memory. The members depend on their order: file is
// built by calling opened(), which uses data and buffer, so both must be declared, and so
// constructed, before it.
struct Memory
{
    explicit Memory(const QByteArray& bytes = {})
        : data(bytes)
    {
    }
    QByteArray data;
    QBuffer buffer;
    PsdFileStruct file { opened(), 1 };

private:
    QBuffer* opened()
    {
        // The buffer works directly on data, so a test sees written bytes in data without fetching
        // them from the buffer. setBuffer has to come before open, because QBuffer ignores it once
        // open. ReadWrite keeps the given bytes and starts at position 0.
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadWrite);
        return &buffer;
    }
};

// The descriptor read from the bytes (the root's only container).
PContainerNode read(const QByteArray& bytes)
{
    // The memory and the root both end with this function, so callers rely on the returned node
    // holding its subtree by itself.
    Memory memory(bytes);
    const PContainerNode root("root");
    memory.file.ReadDescriptor(root);
    return root.GetSubContainer(0);
}

QByteArray be32(unsigned v)
{
    char b[4];
    qToBigEndian(quint32(v), b);
    // The length is given explicitly because most of these numbers contain zero bytes, which would
    // otherwise end the array early.
    return QByteArray(b, 4);
}

QByteArray id(const QByteArray& text)
{
    // An ID of exactly four characters is marked by a length of zero; other lengths are stated as
    // they are. "null" becomes 00000000 "null" and "abcdefg" becomes 00000007 "abcdefg". A short
    // key such as "L" gets length 1 here, while the writer pads short keys to four characters.
    return text.size() == 4 ? be32(0) + text : be32(unsigned(text.size())) + text;
}

// A descriptor of class `classID` with the items given as key and typed payload.
QByteArray descriptor(const QByteArray& classID, const std::vector<std::pair<QByteArray, QByteArray>>& items)
{
    // The leading 1 and two zero bytes are an empty text: a count of one two-byte unit, the
    // closing zero. Then come the class ID and the item count. Since nothing else precedes them,
    // the result can follow "Objc" directly as a nested value.
    QByteArray out = be32(1) + QByteArray(2, '\0') + id(classID) + be32(unsigned(items.size()));
    for (const auto& [key, value] : items)
        out += id(key) + value;
    return out;
}

// Gives twelve bytes, the type and then the value in big-endian order, so it serves as an item's
// payload or as a list element. Callers cut it: mid(4) leaves the bare value, left(8) leaves half
// of it.
QByteArray doub(double v)
{
    quint64 bits = 0;
    std::memcpy(&bits, &v, 8);
    char b[8];
    qToBigEndian(bits, b);
    return "doub" + QByteArray(b, 8);
}

// Gives a tree read from a descriptor the types a builder gives the items it writes.
void markTypes(const PContainerNode& node)
{
    // The type is deduced from the kind of value the reader stored. A bool is read as Int and a
    // long as UInt, which is the only thing that tells them apart here. Other kinds, such as the
    // byte array inside an enum, stay unmarked because their container carries the type.
    for (const PDataNode& data : node->dataNodes) {
        switch (data.GetValue(0).typeId()) {
        case QMetaType::QString:
            data.SetAttribute("Type", int(FourCC("TEXT")));
            break;
        case QMetaType::Int:
            data.SetAttribute("Type", int(FourCC("bool")));
            break;
        case QMetaType::Double:
            data.SetAttribute("Type", int(FourCC("doub")));
            break;
        case QMetaType::UInt:
            data.SetAttribute("Type", int(FourCC("long")));
            break;
        default:
            break;
        }
    }
    for (const PContainerNode& sub : node->subContainers) {
        // EngineData is handled apart and not descended into: the pass above would mark its Int
        // values as bool.
        if (sub->name == "EngineData") {
            sub.SetAttribute("Type", int(FourCC("tdta")));
            Nuvra::Test::markEngineArrays(sub);
            continue;
        }
        // List elements are named by their index, so a first child called "0" identifies a list.
        // This is tested before the shapes below, since a list with a single element would also
        // match one of them. An empty list matches nothing and gets no type.
        const bool list = (!sub->subContainers.empty() && sub->subContainers.front()->name == "0")
            || (!sub->dataNodes.empty() && sub->dataNodes.front()->name == "0");
        if (list) {
            sub.SetAttribute("Type", int(FourCC("VlLs")));
        } else if (sub->subContainers.size() == 1 && sub->dataNodes.empty()) {
            // An object item holds just one container, named after the class of its descriptor.
            sub.SetAttribute("Type", int(FourCC("Objc")));
        } else if (sub->dataNodes.size() == 1 && sub->subContainers.empty()) {
            // A unit value and an enum both hold a single data node. The unit's node is named by
            // its unit code, which starts with '#', as in "#Pxl".
            const bool unit = sub->dataNodes.front()->name.startsWith('#');
            sub.SetAttribute("Type", int(FourCC(unit ? "UntF" : "enum")));
        }
        // This has to run before the list step below, which gives Objc only to elements that this
        // pass could not type by their shape.
        markTypes(sub);
        // A list's elements are typed as the items they came from.
        if (list)
            for (const PContainerNode& element : sub->subContainers)
                if (!element.GetAttribute("Type").isValid())
                    element.SetAttribute("Type", int(FourCC("Objc")));
    }
}

TEST(PsdDescriptors, AgreeWithPsdToolsBothWays)
{
    QTemporaryDir dir;
    // The helper returns an empty string on success, otherwise text that is shown with the
    // failure.
    const QString made = Nuvra::Test::runPsdReference({ QStringLiteral("desc-make"), dir.path() });
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    const QStringList names = QDir(dir.path()).entryList({ QStringLiteral("desc*.bin") }, QDir::Files, QDir::Name);
    // Without a fixed count, an empty directory would let both loops pass without comparing
    // anything. The names are gathered before the loop adds its own files to the directory.
    ASSERT_EQ(names.size(), 4);
    QStringList jobs;
    std::vector<QStringList> ours;
    for (const QString& name : names) {
        Memory memory(Nuvra::Test::readWholeFile(dir.filePath(name)));
        const PContainerNode root("root");
        memory.file.ReadDescriptor(root);
        // Ending exactly at the last byte shows that no item was read too short or too long.
        EXPECT_EQ(memory.file.Position(), memory.data.size()) << name.toStdString();
        // The lines for comparison are taken before markTypes changes the tree.
        ours.push_back(Nuvra::Test::canonTree(root));

        const PContainerNode tree = root.GetSubContainer(0);
        markTypes(tree);
        Memory out;
        const long long bytes = out.file.WriteDescriptor(tree);
        EXPECT_EQ(bytes, out.data.size());
        QFile file(dir.filePath(name + ".ours"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(out.data);
        // The file is closed so that its bytes are on disk before the reference program opens it.
        file.close();
        // Jobs are pairs of input and output: x.bin gives x.bin, x.bin.canon, x.bin.ours and
        // x.bin.ours.canon. They are all handled in one run after the loop.
        jobs << dir.filePath(name) << dir.filePath(name + ".canon") << file.fileName() << file.fileName() + ".canon";
    }
    const QString canonised = Nuvra::Test::runPsdReference(QStringList { QStringLiteral("desc-canon") } + jobs);
    ASSERT_TRUE(canonised.isEmpty()) << canonised.toStdString();
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        const QStringList theirs
            = Nuvra::Test::sortedLines(Nuvra::Test::readWholeFile(dir.filePath(names[i] + ".canon")));
        // First direction: both readers see the same tree in the reference's file.
        EXPECT_EQ(ours[size_t(i)], theirs);
        // A list of plain values is written without its elements: only lists of structured items
        // keep theirs.
        QStringList kept;
        for (const QString& line : theirs)
            if (!line.startsWith(QStringLiteral("/strokeStyle/list/")))
                kept << line;
        // Second direction: psd-tools reads our written file as it reads the original, apart from
        // the lines dropped above.
        EXPECT_EQ(Nuvra::Test::sortedLines(Nuvra::Test::readWholeFile(dir.filePath(names[i] + ".ours.canon"))), kept);
    }
}

TEST(PsdDescriptors, IdentifierAndValueForms)
{
    struct Case
    {
        const char* what;
        std::function<long long(PsdFileStruct&)> write;
        QByteArray bytes;
    };
    // The reference to an array of five accepts only literals of four characters plus the closing
    // zero, so a type code of the wrong length does not compile.
    auto dataNode = [](const char* key, const QVariant& value, const char(&type)[5]) {
        PDataNode node(key, value);
        node.SetAttribute("Type", int(FourCC(type)));
        return node;
    };
    // WriteKey puts out the type and payload but not the node's own name, so "k" is absent from
    // the expected bytes. Short keys are padded with spaces to four. A class ID longer than four
    // counts a closing zero, so "abcdefg" has length 8, while the key "abcde" has length 5 and no
    // zero. A node without a type is written as four zero bytes.
    const Case cases[] = {
        { "key of two characters", [](PsdFileStruct& f) { return f.WriteKeyName("ab"); }, be32(0) + "ab  " },
        { "key of five characters", [](PsdFileStruct& f) { return f.WriteKeyName("abcde"); }, be32(5) + "abcde" },
        { "class of four characters", [](PsdFileStruct& f) { return f.WriteDescriptor(PContainerNode("null")); },
            be32(1) + QByteArray(2, '\0') + be32(0) + "null" + be32(0) },
        { "class of seven characters", [](PsdFileStruct& f) { return f.WriteDescriptor(PContainerNode("abcdefg")); },
            be32(1) + QByteArray(2, '\0') + be32(8) + QByteArray("abcdefg\0", 8) + be32(0) },
        { "empty text", [&](PsdFileStruct& f) { return f.WriteKey(dataNode("k", QString(), "TEXT")); },
            "TEXT" + be32(1) + QByteArray(2, '\0') },
        { "bool true", [&](PsdFileStruct& f) { return f.WriteKey(dataNode("k", true, "bool")); },
            QByteArray("bool\x01", 5) },
        { "long", [&](PsdFileStruct& f) { return f.WriteKey(dataNode("k", 7U, "long")); }, "long" + be32(7) },
        { "no type", [](PsdFileStruct& f) { return f.WriteKey(PDataNode("k", 1.0)); }, be32(0) },
        { "list of plain values",
            [](PsdFileStruct& f) {
                PContainerNode list("l");
                list.SetAttribute("Type", int(FourCC("VlLs")));
                // The element is a data node, so the count written is 0 although the list holds
                // one.
                list.AddNode(PDataNode("0", 1.0));
                return f.WriteKey(list);
            },
            "VlLs" + be32(0) },
        { "data nodes before containers",
            [&](PsdFileStruct& f) {
                PContainerNode node("null");
                node.AddNode(dataNode("a", 1U, "long"));
                PContainerNode unit("u");
                unit.SetAttribute("Type", int(FourCC("UntF")));
                unit.AddNode(PDataNode("#Pxl", 2.0));
                node.AddNode(unit);
                // Added after the container "u" but expected before it: the order is a, b, u, and
                // the count of 3 covers both kinds.
                node.AddNode(dataNode("b", 2U, "long"));
                return f.WriteDescriptor(node);
            },
            be32(1) + QByteArray(2, '\0') + be32(0) + "null" + be32(3) + be32(0) + "a   long" + be32(1) + be32(0)
                + "b   long" + be32(2) + be32(0) + "u   UntF#Pxl" + doub(2.0).mid(4) },
        { "enum",
            [](PsdFileStruct& f) {
                PContainerNode e("e");
                e.SetAttribute("Type", int(FourCC("enum")));
                // The node's name is the enum's type and its value is the chosen member; both are
                // written in ID form, with a zero length for four characters.
                e.AddNode(PDataNode("Ornt", QByteArray("Hrzn")));
                return f.WriteKey(e);
            },
            "enum" + be32(0) + "Ornt" + be32(0) + "Hrzn" },
        { "raw data",
            [](PsdFileStruct& f) {
                PContainerNode e("EngineData");
                e.SetAttribute("Type", int(FourCC("tdta")));
                // The length 14 covers the whole generated text, including the two leading line
                // breaks and the final one.
                e.AddNode(PDataNode("A", 1));
                return f.WriteKey(e);
            },
            "tdta" + be32(14) + "\n\n<<\n\t/A 1\n>>\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Memory memory;
        const long long bytes = c.write(memory.file);
        EXPECT_EQ(memory.data, c.bytes);
        // The returned count must match what was really written, type code included.
        EXPECT_EQ(bytes, c.bytes.size());
    }
}

TEST(PsdDescriptors, TreesRead)
{
    const PContainerNode long7 = read(descriptor("abcdefg", { { "flag", QByteArray("bool\x01", 5) } }));
    EXPECT_EQ(long7->name, QByteArray("abcdefg"));
    // markTypes depends on a bool being read as Int.
    EXPECT_EQ(long7.GetDataNode(QByteArray("flag")).GetValue(0).typeId(), QMetaType::Int);
    // The writer's zero after a long class ID is dropped.
    EXPECT_EQ(read(be32(1) + QByteArray(2, '\0') + be32(8) + QByteArray("abcdefg\0", 8) + be32(0))->name,
        QByteArray("abcdefg"));

    const PContainerNode list = read(descriptor("null",
        { { "L", "VlLs" + be32(3) + doub(1) + doub(2) + doub(3) }, { "T", "TEXT" + be32(1) + QByteArray(2, '\0') } }));
    const PContainerNode elements = list.GetSubContainer(QByteArray("L"));
    // An ASSERT, because the next line indexes the third element.
    ASSERT_EQ(elements->dataNodes.size(), 3U);
    EXPECT_EQ(elements->dataNodes[2]->name, QByteArray("2"));
    EXPECT_EQ(elements.GetDataNode(QByteArray("1")).GetValue(0), QVariant(2.0));
    EXPECT_EQ(list.GetDataNode(QByteArray("T")).GetValue(0), QVariant(QString()));

    // Raw data that is no dictionary adds nothing, and the next item is read after it.
    const PContainerNode raw
        = read(descriptor("null", { { "EngineData", "tdta" + be32(5) + "junk!" }, { "n", "long" + be32(9) } }));
    // isNew() is true for a container that the lookup did not find in the tree.
    EXPECT_TRUE(raw.GetSubContainer(QByteArray("EngineData")).isNew());
    EXPECT_EQ(raw.GetDataNode(QByteArray("n")).GetValue(0), QVariant(9U));
    // Raw data whose text is cut inside a string is left out too.
    const PContainerNode cut = read(descriptor(
        "null", { { "EngineData", "tdta" + be32(9) + QByteArray("<< /S (\xFE\xFF", 9) }, { "n", "long" + be32(9) } }));
    EXPECT_TRUE(cut.GetSubContainer(QByteArray("EngineData")).isNew());
    EXPECT_EQ(cut.GetDataNode(QByteArray("n")).GetValue(0), QVariant(9U));
}

TEST(PsdDescriptors, DamagedDescriptors)
{
    // Depth counts the innermost descriptor too, so nestedObjects(64) wraps 63 times.
    auto nestedObjects = [](int depth) {
        QByteArray inner = descriptor("null", {});
        for (int i = 1; i < depth; ++i)
            inner = descriptor("null", { { "o", "Objc" + inner } });
        return inner;
    };
    // The enclosing descriptor takes one level of its own: 63 lists make 64 levels, which are
    // still read, and 64 lists make 65, which are refused.
    auto nestedLists = [](int lists) {
        QByteArray inner = "long" + be32(1);
        for (int i = 0; i < lists; ++i)
            inner = "VlLs" + be32(1) + inner;
        return descriptor("null", { { "l", inner } });
    };
    // Opens dictionaries without closing them. Text that is merely cut is left out of the tree,
    // but nesting this deep must fail the whole read.
    QByteArray deepText = "<<";
    for (int i = 0; i < 70; ++i)
        deepText += " /K <<";
    struct Case
    {
        const char* what;
        QByteArray bytes;
        const char* error; // null: read
    };
    // Several counts are chosen to wrap when turned into bytes with 32 bits: 0x80000000 units of
    // two bytes give 0, and 0x40000001 elements of four bytes give 4, so a check on the wrapped
    // product would let them through. Counts and lengths that exceed the remaining data are
    // expected to give "Damaged file!", while a fixed-size value that runs out, such as a double
    // with four of its eight bytes, gives "Read error!".
    const Case cases[] = {
        { "64 descriptors deep", nestedObjects(64), nullptr },
        { "65 descriptors deep", nestedObjects(65), "Damaged file!" },
        { "a descriptor in 64 lists", nestedLists(63), nullptr },
        { "a descriptor in 65 lists", nestedLists(64), "Damaged file!" },
        { "EngineData 70 deep",
            descriptor("null", { { "EngineData", "tdta" + be32(unsigned(deepText.size())) + deepText } }),
            "Damaged file!" },
        { "class name beyond the end", be32(0x7FFFFFFF) + QByteArray(8, '\0'), "Damaged file!" },
        { "class ID beyond the end", be32(0) + be32(0xFFFFFFF0) + "abcd", "Damaged file!" },
        { "item count beyond the end", be32(0) + be32(0) + "null" + be32(0xFFFFFFFF), "Damaged file!" },
        { "text beyond the end", descriptor("null", { { "t", "TEXT" + be32(0x80000000) } }), "Damaged file!" },
        { "list count beyond the end", descriptor("null", { { "l", "VlLs" + be32(0x40000001) } }), "Damaged file!" },
        { "raw data beyond the end", descriptor("null", { { "EngineData", "tdta" + be32(0xFFFFFFFF) + "<<" } }),
            "Damaged file!" },
        { "double cut short", descriptor("null", { { "d", doub(1).left(8) } }), "Read error!" },
        { "an item cut short", be32(0) + be32(0) + "null" + be32(1) + be32(0) + "ab", "Damaged file!" },
        { "unit cut short", descriptor("null", { { "unit", "UntF#P" } }), "Read error!" },
        { "bool cut short", descriptor("null", { { "flag", "bool" } }), "Read error!" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            read(c.bytes);
            // Reached only when nothing was thrown, so a case that expects an error fails here.
            EXPECT_EQ(c.error, nullptr);
        } catch (const FileFormatError& error) {
            // Stops the test before the null pointer would be compared as text below.
            ASSERT_NE(c.error, nullptr) << error.message().toStdString();
            EXPECT_EQ(error.message().toStdString(), c.error);
        }
    }
}

} // namespace test_psddescriptors
