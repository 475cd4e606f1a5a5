// Preset files: the reader's cases as one table, the writer's exact output, the limits of the
// reader, xmllint and Python's xml.etree as independent readers of what is written, the values
// of a file kept to each parameter's range when applied, and imported names that survive the
// settings store.

#include "filtercores/presets/xpresetreader.h"
#include "filtercores/presets/xpresetwriter.h"
#include "filters/motion/blurmodes/blurmotion.h"
#include "filters/motion/blurmodes/blurradial.h"
#include "filters/presets/presetsui.h"

#include "support/isolatedhome.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_presetfiles {

using Nuvra::BasePreset;
using Nuvra::presetCode;
using Nuvra::XPresetReader;
using Nuvra::XPresetWriter;

// The same two lines the writer puts at the top of a file. Cases that need an unusual root element
// append their own text to this instead of calling root().
const QString Header = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE preset_list>\n");

// Wraps the body in a valid root element for the given mode name. The body is joined on after
// arg() has run, so a percent sign in it is not taken for a placeholder.
QString root(const char* style, const QString& body)
{
    return Header + QStringLiteral("<preset_list version=\"1.0\" useStyle=\"%1\">\n").arg(QLatin1String(style)) + body
        + QStringLiteral("</preset_list>\n");
}

// Everything one read leaves behind, copied out so that the result can be examined after the
// reader and its buffer are gone.
struct Read
{
    bool ok = false;
    // 99 is not a mode the reader assigns in these cases, so finding it afterwards shows that the
    // mode was left untouched.
    int mode = 99;
    QList<BasePreset> presets;
    QString error;
    qint64 line = 0;
};

// Runs the reader over bytes in memory. The bytes are copied because QBuffer works on a non-const
// array, which has to outlive it.
Read readText(const QByteArray& text)
{
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Read r;
    // The list starts with a preset that is in none of the files. A successful read has to drop
    // it, which the size check in the cases then shows.
    r.presets.append(BasePreset(QStringLiteral("former"), 0));
    XPresetReader reader;
    r.ok = reader.readFile(&buffer, r.presets, r.mode);
    // The error and the line are taken from the reader's own stream, so they are read while the
    // reader still exists.
    r.error = reader.stream().errorString();
    r.line = reader.stream().lineNumber();
    return r;
}

// Encodes as UTF-8, which is what Header declares.
Read readText(const QString& text)
{
    return readText(text.toUtf8());
}

using Options = std::vector<std::pair<const char*, const char*>>;

// A preset as the tables write it: its name, and its options as pairs of a four-character code and
// the value as text.
struct Expected
{
    const char* name;
    Options options;
};

// Builds the preset to compare with. Values are set as text, the form in which the tables state
// what a file holds, so "45" is compared as a string and not as a number.
BasePreset preset(const char* name, const Options& options)
{
    BasePreset p(QString::fromUtf8(name), 0);
    for (const auto& [code, value] : options)
        p.set(Nuvra::ns_XmlTools::codeOfText(QString::fromLatin1(code)), QString::fromLatin1(value));
    return p;
}

// Writes into memory from index `first` on and returns the bytes, even when the writer fails, so a
// test can check that a refused call wrote nothing. The writer's own result goes to `ok` when the
// caller passes one.
QByteArray writeText(const QList<BasePreset>& presets, int first, int mode, bool* ok = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    XPresetWriter writer;
    const bool written = writer.writeFile(&buffer, presets, first, mode);
    if (ok)
        *ok = written;
    return bytes;
}

struct ReadCase
{
    const char* name;
    QString text;
    bool ok;
    int mode; // 99: left as it was
    // An empty string differs from null: it asks for a failure with some error text, without
    // fixing the wording, which is used where the text comes from the XML parser.
    const char* error; // part of the stream's error text; null when ok
    std::vector<Expected> presets;
};

TEST(PresetFileReader, Cases)
{
    // The same two options that the writer's layout test uses, here on a single line, since the
    // reader does not depend on the indentation.
    const QString motionSoft
        = QStringLiteral("<preset name=\"Soft\"><blurmotion_option id=\"3\"><option id=\"sMAn\" value=\"45\"/>"
                         "<option id=\"sMDi\" value=\"100\"/></blurmotion_option></preset>\n");
    const QString versionError = QStringLiteral("The file is not an 'preset_list' version 1.0 file.");
    // The expected mode tells how far a refused file got. A wrong document type, root or version
    // leaves 99, an unknown or absent useStyle gives -1, and an error further down keeps the mode
    // already found, such as 4 for the option that holds an element. The set element, not the
    // mode, decides which codes are kept: a blurmotion_option in a TiltShift file keeps sMAn with
    // 30. The set's id is not relied on, as 9 or none at all works too.
    const ReadCase cases[] = {
        { "a Motion Blur preset", root("BlurMotion", motionSoft), true, 4, nullptr,
            { { "Soft", { { "sMAn", "45" }, { "sMDi", "100" } } } } },
        { "every mode name", root("Lentiko", QString()), true, 1, nullptr, {} },
        { "Tilt Shift", root("TiltShift", QString()), true, 2, nullptr, {} },
        { "Iris Blur", root("BlurIris", QString()), true, 3, nullptr, {} },
        { "Radial Blur", root("BlurRadial", QString()), true, 5, nullptr, {} },
        { "only \"yes\" is true",
            root("BlurRadial",
                QStringLiteral("<preset name=\"y\"><blurradial_option><option id=\"sRZm\" "
                               "value=\"yes\"/></blurradial_option></preset>"
                               "<preset name=\"n\"><blurradial_option><option id=\"sRZm\" "
                               "value=\"no\"/></blurradial_option></preset>"
                               "<preset name=\"Y\"><blurradial_option><option id=\"sRZm\" "
                               "value=\"Yes\"/></blurradial_option></preset>"
                               "<preset name=\"t\"><blurradial_option><option id=\"sRZm\" "
                               "value=\"true\"/></blurradial_option></preset>")),
            true, 5, nullptr,
            { { "y", { { "sRZm", "1" } } }, { "n", { { "sRZm", "0" } } }, { "Y", { { "sRZm", "0" } } },
                { "t", { { "sRZm", "0" } } } } },
        { "a lens code in a Motion Blur set is dropped",
            root("BlurMotion",
                QStringLiteral("<preset name=\"m\"><blurmotion_option id=\"3\"><option id=\"sKRd\" value=\"15\"/>"
                               "<option id=\"sMDi\" value=\"7\"/></blurmotion_option></preset>")),
            true, 4, nullptr, { { "m", { { "sMDi", "7" } } } } },
        { "a sharpening code in a lens set is dropped",
            root("TiltShift",
                QStringLiteral("<preset name=\"l\"><blurlens_option><option id=\"sKRa\" value=\"2\"/><option "
                               "id=\"sKRd\" value=\"9\"/>"
                               "</blurlens_option></preset>")),
            true, 2, nullptr, { { "l", { { "sKRd", "9" } } } } },
        { "any set in any mode",
            root("TiltShift",
                QStringLiteral("<preset name=\"m\"><blurmotion_option id=\"9\"><option id=\"sMAn\" "
                               "value=\"30\"/></blurmotion_option></preset>")),
            true, 2, nullptr, { { "m", { { "sMAn", "30" } } } } },
        { "three characters, or a code not in the table",
            root("BlurMotion",
                QStringLiteral("<preset name=\"c\"><blurmotion_option><option id=\"sMA\" value=\"1\"/><option "
                               "id=\"zzzz\" value=\"2\"/>"
                               "<option id=\"sMAnX\" value=\"3\"/><option value=\"4\"/></blurmotion_option></preset>")),
            true, 4, nullptr, { { "c", {} } } },
        { "a repeated code keeps the last value",
            root("BlurMotion",
                QStringLiteral("<preset name=\"r\"><blurmotion_option><option id=\"sMAn\" value=\"1\"/><option "
                               "id=\"sMAn\" value=\"2\"/>"
                               "</blurmotion_option></preset>")),
            true, 4, nullptr, { { "r", { { "sMAn", "2" } } } } },
        { "unknown elements are skipped with their content",
            root("BlurMotion",
                QStringLiteral("<note><deep><deeper/></deep></note><preset name=\"u\"><extra a=\"1\"><option "
                               "id=\"sMAn\" value=\"5\"/></extra>"
                               "<blurmotion_option><other/><option id=\"sMDi\" "
                               "value=\"6\">text</option></blurmotion_option></preset>")),
            true, 4, nullptr, { { "u", { { "sMDi", "6" } } } } },
        { "a preset without a name", root("BlurMotion", QStringLiteral("<preset/>")), true, 4, nullptr,
            { { "", {} } } },
        { "a root without presets", root("BlurMotion", QString()), true, 4, nullptr, {} },
        { "no document type", QStringLiteral("<preset_list version=\"1.0\" useStyle=\"Lentiko\"/>"), true, 1, nullptr,
            {} },
        { "nothing after the root is read", root("Lentiko", QString()) + QStringLiteral("<after>"), true, 1, nullptr,
            {} },
        { "version 1.1", Header + QStringLiteral("<preset_list version=\"1.1\" useStyle=\"BlurMotion\"/>"), false, 99,
            "The file is not an 'preset_list' version 1.0 file.", {} },
        { "another root", Header + QStringLiteral("<presets version=\"1.0\" useStyle=\"BlurMotion\"/>"), false, 99,
            "The file is not an 'preset_list' version 1.0 file.", {} },
        { "no element at all", Header, false, 99, "The file is not an 'preset_list' version 1.0 file.", {} },
        { "another document type",
            QStringLiteral(
                "<?xml version=\"1.0\"?>\n<!DOCTYPE presets>\n<preset_list version=\"1.0\" useStyle=\"Lentiko\"/>"),
            false, 99, "The file is not an 'preset_list' file.", {} },
        { "an unknown mode", root("Blur", QString()), false, -1, "Unsupported mode 'Blur'.", {} },
        { "no mode", Header + QStringLiteral("<preset_list version=\"1.0\"/>"), false, -1, "Unsupported mode ''.", {} },
        { "an option holding an element",
            root("BlurMotion",
                QStringLiteral("<preset name=\"e\"><blurmotion_option><option id=\"sMAn\" "
                               "value=\"1\"><x/></option></blurmotion_option></preset>")),
            false, 4, "", {} },
        { "no end of the root",
            Header + QStringLiteral("<preset_list version=\"1.0\" useStyle=\"Lentiko\"><preset name=\"a\">"), false, 1,
            "", {} },
        { "no XML", QStringLiteral("name{=}Soft{;}version{=}1.1"), false, 99, "", {} },
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = readText(c.text);
        EXPECT_EQ(r.ok, c.ok) << r.error.toStdString();
        EXPECT_EQ(r.mode, c.mode);
        if (c.error) {
            // With an empty expected text this is true for any message, so the check above is the
            // one that demands an error.
            EXPECT_FALSE(r.error.isEmpty()) << "the stream holds an error";
            EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.error))) << r.error.toStdString();
            // After a failure the list is not compared, so these cases promise nothing about what
            // it holds.
            continue;
        }
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        // Fatal, because the loop below indexes the list. The size also shows that the preset put
        // in by readText was removed, even when a file has no presets at all.
        ASSERT_EQ(r.presets.size(), qsizetype(c.presets.size())) << "the former contents are gone";
        for (std::size_t i = 0; i < c.presets.size(); ++i) {
            const BasePreset& got = r.presets[qsizetype(i)];
            const BasePreset want = preset(c.presets[i].name, c.presets[i].options);
            EXPECT_EQ(got.name, want.name);
            EXPECT_EQ(got.options, want.options) << got.name.toStdString();
            // This is the version of the preset itself. It is separate from the version 1.0 of the
            // file format that the root element carries.
            EXPECT_EQ(got.version, "1.1");
            EXPECT_EQ(got.type, 0);
        }
    }
}

// The reader's limits: one past each is refused with a message naming it, the limit itself is read.
TEST(PresetFileReader, LimitsOfAFileFromOutside)
{
    // Makes `count` presets whose names are all `nameLength` letters long, so one helper can reach
    // either limit while the other stays far away.
    const auto presets = [](int count, int nameLength) {
        QString body;
        for (int i = 0; i < count; ++i)
            body += QStringLiteral("<preset name=\"%1\"/>").arg(QString(nameLength, QLatin1Char('n')));
        return root("BlurMotion", body);
    };
    // The entity case grows tenfold at each level: 10 characters for a, 100 for b, 1000 for c,
    // 10000 for d and 100000 for e, from a few hundred bytes of text. Its error text is left open.
    // In the nesting case the root and the preset stand around MaxDepth further elements, so the
    // total depth is two past the limit.
    const struct
    {
        const char* name;
        QString text;
        const char* error; // null: read
    } cases[] = {
        { "the most presets", presets(XPresetReader::MaxPresets, 1), nullptr },
        { "one preset more", presets(XPresetReader::MaxPresets + 1, 1), "more than 1000 presets" },
        { "the longest name", presets(1, XPresetReader::MaxNameLength), nullptr },
        { "a longer name", presets(1, XPresetReader::MaxNameLength + 1), "longer than 256 characters" },
        { "entities within the limit",
            QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE preset_list [<!ENTITY a \"aaaaaaaaaa\">]>"
                           "<preset_list version=\"1.0\" useStyle=\"Lentiko\"><preset name=\"&a;&a;\"/></preset_list>"),
            nullptr },
        { "entities that expand beyond the limit",
            QStringLiteral(
                "<?xml version=\"1.0\"?><!DOCTYPE preset_list [<!ENTITY a \"aaaaaaaaaa\">"
                "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
                "<preset_list version=\"1.0\" useStyle=\"Lentiko\"><preset name=\"&e;\"/></preset_list>"),
            "" },
        { "elements nested deeper than the limit",
            root("Lentiko",
                QStringLiteral("<preset name=\"d\">") + QStringLiteral("<x>").repeated(XPresetReader::MaxDepth)
                    + QStringLiteral("</x>").repeated(XPresetReader::MaxDepth) + QStringLiteral("</preset>")),
            "nest more than" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = readText(c.text);
        // A case without an error text must be read and each other one must be refused, so the
        // table needs no separate flag.
        EXPECT_EQ(r.ok, c.error == nullptr) << r.error.toStdString();
        if (c.error) {
            EXPECT_FALSE(r.error.isEmpty());
            EXPECT_TRUE(r.error.contains(QLatin1String(c.error))) << r.error.toStdString();
        }
    }
    // Shows that the helper really puts the length it was asked for into the name, on which the
    // name limit cases rest.
    EXPECT_EQ(readText(presets(1, 3)).presets.first().name, "nnn");
    // Index 4 is the case with entities inside the limit, so a row added above it in the table
    // changes which text is read here.
    const Read entities = readText(cases[4].text);
    ASSERT_EQ(entities.presets.size(), 1);
    // Two references of ten characters each give 20, which shows that the entities were expanded
    // and not dropped.
    EXPECT_EQ(entities.presets.first().name, QString(20, QLatin1Char('a')));
}

// Compares the output byte for byte, so a change in indentation, attribute order or line ends
// fails here. The other writer tests look at parts of the text or at what readers make of it.
TEST(PresetFileWriter, AMotionBlurPresetAsTheFileLaysItOut)
{
    BasePreset soft = preset("Soft", { { "sMAn", "45" }, { "sMDi", "100" } });
    // A lens code in a Motion Blur preset is not written.
    soft.set(presetCode("sKRd"), 15);
    bool ok = false;
    // The lens option set above is absent from the expected text, since the writer goes by the
    // codes that belong to the set of the mode.
    EXPECT_EQ(writeText({ soft }, 0, 4, &ok),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE preset_list>\n"
        "<preset_list version=\"1.0\" useStyle=\"BlurMotion\">\n"
        "    <preset name=\"Soft\">\n"
        "        <blurmotion_option id=\"3\">\n"
        "            <option id=\"sMAn\" value=\"45\"/>\n"
        "            <option id=\"sMDi\" value=\"100\"/>\n"
        "        </blurmotion_option>\n"
        "    </preset>\n"
        "</preset_list>\n");
    EXPECT_TRUE(ok);
}

TEST(PresetFileWriter, Cases)
{
    // Just the value "1" is written as "yes"; "0" and also "true" become "no". The last preset has
    // no options and gives an empty set element.
    const QList<BasePreset> radial { preset("on", { { "sRZm", "1" }, { "sRAd", "5" } }),
        preset("off", { { "sRZm", "0" } }), preset("other", { { "sRZm", "true" } }), preset("none", {}) };
    // In the sharpening case sKDN is set before sKRa but written after it, so the order in the
    // file does not follow the order of setting. Modes 0 and 6 lie just outside the range 1 to 5
    // and must fail before any markup is written.
    const struct
    {
        const char* name;
        QList<BasePreset> presets;
        // Index of the first preset to write. With four presets, 1 leaves out just the first one,
        // and 4 is the end of the list, which still gives a valid file with an empty root.
        int first;
        int mode;
        bool ok;
        std::vector<const char*> contains;
        std::vector<const char*> lacks;
    } cases[] = {
        { "booleans", radial, 0, 5, true,
            { "<option id=\"sRZm\" value=\"yes\"/>\n            <option id=\"sRAd\" value=\"5\"/>",
                "<preset name=\"off\">\n        <blurradial_option id=\"4\">\n            <option id=\"sRZm\" "
                "value=\"no\"/>",
                "<preset name=\"other\">\n        <blurradial_option id=\"4\">\n            <option id=\"sRZm\" "
                "value=\"no\"/>",
                "<preset name=\"none\">\n        <blurradial_option id=\"4\"/>" },
            {} },
        { "from the second preset on", radial, 1, 5, true, { "name=\"off\"" }, { "name=\"on\"" } },
        { "first at the end: a root without presets", radial, 4, 5, true, { "useStyle=\"BlurRadial\"/>" },
            { "<preset " } },
        { "the sharpening set", { preset("s", { { "sKDN", "1" }, { "sKRa", "3" } }) }, 0, 1, true,
            { "<lentiko_option id=\"1\">\n            <option id=\"sKRa\" value=\"3\"/>\n            <option "
              "id=\"sKDN\" value=\"1\"/>" },
            {} },
        { "Iris Blur writes the lens set", { preset("i", { { "sKAn", "10" } }) }, 0, 3, true,
            { "useStyle=\"BlurIris\"", "<blurlens_option id=\"2\">" }, {} },
        { "mode 0", radial, 0, 0, false, {}, { "<" } },
        { "mode 6", radial, 0, 6, false, {}, { "<" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of what is expected, so the comparison passes only when writeText
        // has set it.
        bool ok = !c.ok;
        const QByteArray text = writeText(c.presets, c.first, c.mode, &ok);
        EXPECT_EQ(ok, c.ok);
        for (const char* part : c.contains)
            EXPECT_TRUE(text.contains(part)) << part << "\nin\n" << text.toStdString();
        for (const char* part : c.lacks)
            EXPECT_FALSE(text.contains(part)) << part;
        // Whatever was written is read back, and the count must be what lies after `first`: from
        // index 1 of four presets, 3 come back. The failing modes have no file to read, and an
        // empty root is left to the text checks.
        if (c.ok && c.first < c.presets.size()) {
            const Read back = readText(text);
            EXPECT_TRUE(back.ok);
            EXPECT_EQ(back.mode, c.mode);
            EXPECT_EQ(back.presets.size(), c.presets.size() - c.first);
        }
    }
}

// A device that refuses writes: the writer does not claim success.
TEST(PresetFileWriter, AFailingDeviceIsReported)
{
    // On Linux this device accepts being opened but fails every write as if the disk were full.
    QFile full(QStringLiteral("/dev/full"));
    // Unbuffered, so the failure shows at the write itself. With a buffer the data could be
    // accepted at first and the error would come at a later flush, after the writer had returned.
    ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) << "the test needs /dev/full";
    XPresetWriter writer;
    EXPECT_FALSE(writer.writeFile(&full, { preset("Soft", { { "sMAn", "45" } }) }, 0, 4));
}

// Runs a program to its end and returns its standard output followed by its error output, so a
// failed check can show both. The exit code is -1 when there is no normal one, which no caller
// takes for success.
QString runProgram(const QString& program, const QStringList& arguments, int* exitCode)
{
    QProcess process;
    process.start(program, arguments);
    // Also false when the program could not be started, so a tool that is not installed ends here
    // with the reason in the returned text.
    if (!process.waitForFinished(60000)) {
        *exitCode = -1;
        return QStringLiteral("did not finish: ") + process.errorString();
    }
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// What is written is well-formed XML that xmllint accepts and Python's xml.etree reads to the same
// presets, names with markup characters and non-Latin text included.
TEST(PresetFileWriter, IndependentReadersAgree)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The names cover what could be damaged on the way: markup characters with both kinds of
    // quotes, text outside Latin-1, an empty name without options, and the separators of the
    // settings text form.
    const QList<BasePreset> presets { preset(
                                          "Soft & <wide> \"quoted\" 'single'", { { "sMAn", "45" }, { "sMDi", "100" } }),
        preset("Größe Ω 東京", { { "sMDi", "1" } }), preset("", {}),
        preset("a{;}b{=}c\\x3b;version=1.0;", { { "sMAn", "-3" } }) };
    const QString path = dir.filePath(QStringLiteral("presets.lentiko"));
    {
        // The inner block closes the file, so all of its contents are on disk before the other
        // programs open it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        XPresetWriter writer;
        ASSERT_TRUE(writer.writeFile(&file, presets, 0, 4));
    }
    int code = 0;
    const QString lint = runProgram(QStringLiteral("xmllint"), { QStringLiteral("--noout"), path }, &code);
    EXPECT_EQ(code, 0) << "xmllint is needed (libxml2-utils): " << lint.toStdString();

    // Prints the mode, and for each preset a line with the repr of its name, a space and its
    // options as id=value. These lines are written as UTF-8 bytes, so the non-Latin names do not
    // depend on the locale the test runs in.
    const char* script = R"(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == 'preset_list' and root.get('version') == '1.0', root.attrib
print(root.get('useStyle'))
for p in root.findall('preset'):
    options = [o.get('id') + '=' + o.get('value') for s in p for o in s.findall('option')]
    sys.stdout.buffer.write((repr(p.get('name')) + ' ' + ' '.join(options) + '\n').encode('utf-8'))
)";
    // With -c, Python puts the arguments after the script into sys.argv from index 1 on, which is
    // where the script looks for the path.
    const QString out = runProgram(
        QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), QString::fromLatin1(script), path }, &code);
    ASSERT_EQ(code, 0) << "Python 3 reads the file: " << out.toStdString();
    QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line for the mode and one for each of the four presets make 5. The preset without name
    // and options still counts, as its line holds two quotes and a space and is not skipped as
    // empty.
    ASSERT_EQ(lines.size(), presets.size() + 1) << out.toStdString();
    EXPECT_EQ(lines.takeFirst(), "BlurMotion");

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The same file goes through our reader too, so the options compared with Python's lines below
    // come from reading and not from the list that was written.
    const Read ours = readText(file.readAll());
    ASSERT_TRUE(ours.ok) << ours.error.toStdString();
    ASSERT_EQ(ours.presets.size(), presets.size());
    for (qsizetype i = 0; i < presets.size(); ++i) {
        EXPECT_EQ(ours.presets[i].name, presets[i].name);
        EXPECT_EQ(ours.presets[i].options, presets[i].options);
        QStringList options;
        // Rebuilds the id=value form the script prints, in the order in which our reader found the
        // options, so a difference in order fails as well.
        for (const BasePreset::KeyAndValue& option : ours.presets[i].options)
            options << Nuvra::ns_XmlTools::codeText(option.key) + QLatin1Char('=') + option.value;
        // Python's repr of the name, as the script prints it, for the names without quotes.
        if (!presets[i].name.contains(QLatin1Char('\'')) && !presets[i].name.contains(QLatin1Char('\\')))
            EXPECT_EQ(lines[i], QStringLiteral("'%1' %2").arg(presets[i].name, options.join(QLatin1Char(' '))));
        else
            EXPECT_TRUE(lines[i].endsWith(QLatin1Char(' ') + options.join(QLatin1Char(' ')))) << lines[i].toStdString();
    }
}

// Values of a file are not checked on reading; applying them keeps each to its parameter's range.
TEST(PresetFileValues, AreClampedWhenApplied)
{
    const Read motion = readText(root("BlurMotion",
        QStringLiteral(
            "<preset name=\"far\"><blurmotion_option><option id=\"sMAn\" value=\"45\"/><option id=\"sMDi\" "
            "value=\"1000000000\"/>"
            "</blurmotion_option></preset><preset name=\"near\"><blurmotion_option><option id=\"sMDi\" value=\"-5\"/>"
            "</blurmotion_option></preset>")));
    // Fatal, because the presets are indexed below. It also shows that a value far out of range
    // does not make the reader refuse a file.
    ASSERT_TRUE(motion.ok);
    using Motion = Nuvra::Document::Filters::BlurMotion;
    using MotionParams = Nuvra::Document::Filters::BlurMotionParams;
    Motion::sParams params;
    Motion::FilterParamsFromPreset(motion.presets[0], params);
    // The file says 1000000000, which ends at the upper bound, while the angle of 45 next to it
    // passes through unchanged.
    EXPECT_EQ(params.Distance, MotionParams::DistanceMax);
    EXPECT_EQ(params.Angle, 45);
    // Applied to the same params object, so the distance has to move from its maximum to its
    // minimum: -5 is raised to DistanceMin and the earlier value does not remain.
    Motion::FilterParamsFromPreset(motion.presets[1], params);
    EXPECT_EQ(params.Distance, MotionParams::DistanceMin);

    const Read radial = readText(root("BlurRadial",
        QStringLiteral("<preset name=\"r\"><blurradial_option><option id=\"sRCx\" value=\"1e300\"/><option id=\"sRCy\" "
                       "value=\"-1e9\"/>"
                       "<option id=\"sRAd\" value=\"1000000000\"/><option id=\"sRAl\" "
                       "value=\"0\"/></blurradial_option></preset>")));
    ASSERT_TRUE(radial.ok);
    using Radial = Nuvra::Document::Filters::BlurRadial;
    using RadialParams = Nuvra::Document::Filters::BlurRadialParams;
    Radial::sParams r;
    // One preset reaches both ends of two ranges. 1e300 fits a double but no float or integer
    // type, so getting CenterMax shows that it was held to the range and did not turn into some
    // other number on conversion.
    Radial::FilterParamsFromPreset(radial.presets[0], r);
    EXPECT_EQ(r.AmountDark, RadialParams::AmountMax);
    EXPECT_EQ(r.AmountLight, RadialParams::AmountMin);
    EXPECT_EQ(r.Center.x, RadialParams::CenterMax);
    EXPECT_EQ(r.Center.y, RadialParams::CenterMin);
}

// A name from a file that holds the settings text form's separators and its legacy marker comes
// back unchanged after the presets were stored and read by a new panel, as after a restart.
TEST(PresetFileValues, ImportedNamesSurviveTheSettingsStore)
{
    // Done before the panels are made, so that they run with an application and in the isolated
    // home.
    Nuvra::Test::ensureIsolatedGuiApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The first name holds the separators {;} and {=}, the second the version marker and a literal
    // backslash followed by x3b, which must not come back as a semicolon.
    const Read imported = readText(root("BlurMotion",
        QStringLiteral("<preset name=\"a{;}b{=}c\"><blurmotion_option><option id=\"sMAn\" "
                       "value=\"30\"/></blurmotion_option></preset>"
                       "<preset name=\"x;version=1.0;y=z\\x3b\"><blurmotion_option><option id=\"sMDi\" "
                       "value=\"9\"/></blurmotion_option></preset>")));
    ASSERT_TRUE(imported.ok) << imported.error.toStdString();
    // This file is the one link between the two panels, so what the second one finds must have
    // been stored by the first.
    const QString ini = dir.filePath(QStringLiteral("settings.ini"));
    {
        // Store, adaptor and panel are declared in this order because each uses the one before it.
        // They are destroyed in reverse, so none is left pointing to an object that is gone.
        QSettings store(ini, QSettings::IniFormat);
        Nuvra::TSettings<QSettings> adaptor(&store);
        Nuvra::PresetsUI panel;
        // The settings are handed over before Init, since Init is the step that loads the stored
        // presets, as the second panel below shows.
        panel.setSettings(&adaptor);
        panel.Init(QStringLiteral("Motion"), {}, {}, {});
        panel.presets.append(imported.presets);
        panel.savePresets();
        // Forces the write now, so that status() reports a failure to write the file here and not
        // as missing presets later.
        store.sync();
        ASSERT_EQ(store.status(), QSettings::NoError);
    }
    QSettings store(ini, QSettings::IniFormat);
    Nuvra::TSettings<QSettings> adaptor(&store);
    Nuvra::PresetsUI panel;
    panel.setSettings(&adaptor);
    // The same name as for the first panel, so that it finds the same stored presets. Nothing is
    // appended this time.
    panel.Init(QStringLiteral("Motion"), {}, {}, {});
    // Fatal, as the loop indexes the panel's list by this count.
    ASSERT_EQ(panel.userPresetCount(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        // The user's presets begin defaultPresetsCount + 1 entries into the list, so i = 0 is the
        // first imported one and i = 1 the entry after it.
        const BasePreset& back = panel.presets[panel.defaultPresetsCount + 1 + i];
        EXPECT_EQ(back.name, imported.presets[i].name);
        EXPECT_EQ(back.options, imported.presets[i].options);
    }
}

} // namespace test_presetfiles
