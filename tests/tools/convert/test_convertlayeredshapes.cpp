// lentiko-convert --layered on the shapes of layer record that other programs write and that used
// to lose data: names with zero units, long names and names beyond the Basic Multilingual Plane, a
// lone hidden layer, masks that hide their whole layer, an Invert adjustment record, clipping and
// mask parameters, backgrounds and opaque bottom layers, 16 and 32 bits; and records whose loss
// used to go unsaid: lists that end at a damaged record, blend modes without a function here,
// per-channel and group Blend If ranges, adjustment records, fill opacity. Each input goes PSD ->
// PSD and PSD -> native -> PSD, and each output is converted again; psd-tools lists every output
// as it lists the input (layer count, names, kinds, visibility, blending, mask presence) and
// composites it to the same pixels, ImageMagick reads every output, our reader makes of every
// output the document it makes of the input (kinds, modes, locks, masks and pixels), and what is
// not kept is said on stderr, one line a kind, with exit status 0. A missing tool fails.

#include "convertprocess.h"
#include "layereddocuments.h"
#include "layeredfixtures.h"

#include "formats/nuvra/nuvradocuments.h"

#include "support/layeredseeds.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace test_convertlayeredshapes {

using namespace Nuvra::Test::LayeredFixtures;
using Nuvra::Test::LayeredDocuments::describe;

constexpr int RunMilliseconds = 120000;

// Runs a program; its error output when it fails or writes to its error stream.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(RunMilliseconds);
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !errors.isEmpty())
        return program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ")
            + process.errorString() + QLatin1Char(' ') + errors;
    return {};
}

QString script()
{
    return Nuvra::Test::testPath("data", u"/../formats/psd/psd_reference.py");
}

// psd-tools' listing of a file, top first: depth, kind, name (UTF-16 hex), visibility, blend key,
// opacity and whether a mask is there; the error when psd-tools fails.
QStringList listed(const QString& path)
{
    const QString prefix = path + QStringLiteral(".listing");
    const QString error = run(QStringLiteral("/usr/bin/python3"), { script(), "layered-list", path, prefix });
    if (!error.isEmpty())
        return { error };
    QFile file(prefix + ".list");
    if (!file.open(QIODevice::ReadOnly))
        return { QStringLiteral("no listing") };
    QStringList lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split('|');
        lines << QStringList { f.value(0), f.value(1), f.value(2), f.value(4), f.value(5), f.value(6),
            f.value(7) == QLatin1String("-") ? QStringLiteral("no mask") : QStringLiteral("mask") }
                     .join('|');
    }
    return lines;
}

// psd-tools' composite of the file's layers, or the error.
QByteArray composite(const QString& path)
{
    const QString out = path + QStringLiteral(".composite");
    const QString error = run(QStringLiteral("/usr/bin/python3"), { script(), "layered-composite", path, out });
    return error.isEmpty() ? Nuvra::Test::readWholeFile(out) : error.toUtf8();
}

// As psd-tools lists a name: each UTF-16 unit.
QString hex(const QString& name)
{
    QString text;
    for (const QChar c : name)
        text += QStringLiteral("%1").arg(unsigned(c.unicode()), 4, 16, QLatin1Char('0'));
    return text;
}

// A layer of one colour (0 red, 1 green, 2 blue) over the 4 x 4 canvas, opaque.
PsdLayer plain(const QString& name, int colour)
{
    PsdLayer l;
    l.name = name;
    l.right = 4;
    l.bottom = 4;
    l.sample = [colour](int id, int, int) { return static_cast<unsigned char>(id < 0 || id == colour ? 255 : 0); };
    return l;
}

// A mask over left, top, right, bottom of default 0.
PsdMask maskOver(
    int left, int top, int right, int bottom,
    std::function<unsigned char(int, int)> sample = [](int, int) { return static_cast<unsigned char>(0); },
    const QByteArray& parameters = {})
{
    PsdMask m;
    m.left = left;
    m.top = top;
    m.right = right;
    m.bottom = bottom;
    m.sample = std::move(sample);
    m.parameters = parameters;
    return m;
}

PsdFile withLayers(std::vector<PsdLayer> layers, unsigned depth = 8)
{
    PsdFile f;
    f.depth = depth;
    f.layers = std::move(layers);
    return f;
}

// A red layer over a blue one, the red one's left half shown by its mask, with the mask's density
// 128 and feather 2.5 when `parameters`.
PsdFile densityAndFeather(bool parameters)
{
    PsdLayer red = plain(QStringLiteral("Red"), 0);
    red.mask = maskOver(
        0, 0, 4, 4, [](int x, int) { return static_cast<unsigned char>(x < 2 ? 255 : 0); },
        parameters ? QByteArray("\x03\x80", 2) + Nuvra::Test::be64(0x4004000000000000ULL) : QByteArray());
    return withLayers({ plain(QStringLiteral("Blue"), 2), red });
}

// The listing line psd-tools gives of a layer of ours at `depth`.
QString entry(int depth, const char* kind, const QString& name, const char* blend, int opacity = 255)
{
    return QStringLiteral("%1|%2|%3|1|%4|%5|no mask")
        .arg(QString::number(depth), QLatin1String(kind), hex(name), QLatin1String(blend), QString::number(opacity));
}

// The listing line psd-tools gives of a top-level layer of ours.
QString line(const QString& name, bool visible = true, bool mask = false, const char* kind = "pixel")
{
    return QStringLiteral("0|%1|%2|%3|norm|255|%4")
        .arg(QLatin1String(kind), hex(name), QString::number(int(visible)),
            mask ? QStringLiteral("mask") : QStringLiteral("no mask"));
}

// Eleven layers in the blend modes that have no function here, in `blend` when set, over a base.
PsdFile unknownModes(const char* blend)
{
    static const char* const keys[]
        = { "hue ", "sat ", "colr", "lum ", "vLit", "lLit", "pLit", "hMix", "lbrn", "dkCl", "lgCl" };
    std::vector<PsdLayer> layers { plain(QStringLiteral("Base"), 2) };
    int colour = 0;
    for (const char* key : keys) {
        PsdLayer l = plain(QString::fromLatin1(key).trimmed(), colour++ % 3);
        l.blend = blend ? blend : key;
        layers.push_back(l);
    }
    return withLayers(layers);
}

// A blue base under empty records: Levels twice, Curves and Hue/Saturation, with their adjustment
// blocks when `adjusting` (their contents are not read).
PsdFile emptyAdjustments(bool adjusting)
{
    std::vector<PsdLayer> layers { plain(QStringLiteral("Base"), 2) };
    for (const char* key : { "levl", "curv", "hue2", "levl" }) {
        PsdLayer l = plain(QString::fromLatin1(key), 0);
        l.right = l.bottom = 0;
        if (adjusting)
            l.blocks = taggedBlock(key, QByteArray(4, '\0'));
        layers.push_back(l);
    }
    return withLayers(layers);
}

// A red layer in `blend` over a blue one, at fill opacity 128 when `fill`, else at opacity 128.
PsdFile halfFill(bool fill, const char* blend)
{
    PsdLayer red = plain(QStringLiteral("Red"), 0);
    red.blend = blend;
    if (fill)
        red.blocks = taggedBlock("iOpa", QByteArray(1, char(128)));
    else
        red.opacity = 128;
    return withLayers({ plain(QStringLiteral("Base"), 2), red });
}

// Blending ranges: the grey pair, then one pair a channel, `first` for channel 0.
QByteArray ranges(const QByteArray& gray, const QByteArray& first)
{
    const QByteArray full = QByteArray::fromHex("0000ffff0000ffff");
    return gray + first + full + full + full;
}

// A red layer over a blue one, with per-channel Blend If ranges when `channel`.
PsdFile channelRanges(bool channel)
{
    PsdLayer red = plain(QStringLiteral("Ranged"), 0);
    const QByteArray full = QByteArray::fromHex("0000ffff0000ffff");
    red.ranges = ranges(full, channel ? QByteArray::fromHex("0a14ffff0000ffff") : full);
    return withLayers({ plain(QStringLiteral("Base"), 2), red });
}

// A group over a blue layer holding a red one, Blend If ranges on the group when `ranged`.
PsdFile rangedGroup(bool ranged)
{
    PsdLayer group = folder(QStringLiteral("Group"));
    if (ranged)
        group.ranges = ranges(QByteArray::fromHex("0000c8ff0000ffff"), QByteArray::fromHex("0000ffff0000ffff"));
    return withLayers({ plain(QStringLiteral("Base"), 2), divider(), plain(QStringLiteral("Inside"), 0), group });
}

// One input through every conversion: PSD -> PSD, PSD -> native -> PSD, and each output converted
// again.
struct Case
{
    const char* name;
    std::function<PsdFile()> input;
    QStringList layers; // psd-tools' listing of every output, top first
    QStringList said = {}; // the lines on stderr after "lentiko-convert: IN: ", for a PSD or native target
    // The input as the outputs keep it, when they do not keep all: its composite is theirs.
    std::function<PsdFile()> kept = {};
};

void convertsAsRead(const Case& c)
{
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    const QString in = dir.filePath(QStringLiteral("in.psd"));
    const QByteArray input = psdBytes(c.input());
    Nuvra::Test::keepLayeredSeed(input, false);
    ASSERT_TRUE(Nuvra::Test::writeFile(in, input));
    QString keptPath = in;
    if (c.kept) {
        keptPath = dir.filePath(QStringLiteral("kept.psd"));
        ASSERT_TRUE(Nuvra::Test::writeFile(keptPath, psdBytes(c.kept())));
    }
    const QByteArray expectedPixels = composite(keptPath);
    ASSERT_EQ(expectedPixels.size(), 4 * 4 * 4) << expectedPixels.toStdString();

    const QString native = dir.filePath(QStringLiteral("mid.nuvra"));
    const QString direct = dir.filePath(QStringLiteral("out.psd"));
    const QString back = dir.filePath(QStringLiteral("back.psd"));
    // Our own outputs converted again: nothing more is said, and nothing changes.
    const QString again = dir.filePath(QStringLiteral("again.psd"));
    const QString nativeAgain = dir.filePath(QStringLiteral("again.nuvra"));
    const QString backAgain = dir.filePath(QStringLiteral("backagain.psd"));
    // From, to, and the lines said.
    const struct Step
    {
        QString from;
        QString to;
        QStringList said;
    } steps[] = { { in, direct, c.said }, { in, native, c.said }, { native, back, {} }, { direct, again, {} },
        { native, nativeAgain, {} }, { back, backAgain, {} } };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.to.toStdString());
        const Nuvra::Test::ConvertOutcome outcome = Nuvra::Test::runProgram(
            Nuvra::Test::testPath("lentiko-convert"), { "--layered", step.from, step.to }, home, RunMilliseconds);
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.status, 0) << outcome.errors.toStdString();
        QStringList expected;
        for (const QString& text : step.said)
            expected << QStringLiteral("lentiko-convert: ") + step.from + QStringLiteral(": ") + text;
        EXPECT_EQ(
            outcome.errors.split('\n', Qt::SkipEmptyParts).join('\n').toStdString(), expected.join('\n').toStdString());
    }
    for (const QString& out : { direct, back, again, backAgain }) {
        SCOPED_TRACE(out.toStdString());
        EXPECT_EQ(listed(out).join('\n').toStdString(), c.layers.join('\n').toStdString());
        EXPECT_EQ(composite(out).toHex().toStdString(), expectedPixels.toHex().toStdString());
        EXPECT_EQ(run(QStringLiteral("/usr/bin/convert"), { out, QStringLiteral("null:") }), QString());
    }
    // Every output holds the document read from the input (as the outputs keep it): the same
    // layers, kinds, modes, locks, masks and pixels.
    const QStringList read = describe(keptPath);
    EXPECT_FALSE(read.isEmpty());
    for (const QString& out : { direct, native, back, again, nativeAgain, backAgain }) {
        SCOPED_TRACE(out.toStdString());
        EXPECT_EQ(describe(out).join('\n').toStdString(), read.join('\n').toStdString());
    }
}

TEST(ConvertLayered, OrdinaryShapesComeThroughAndWhatIsDroppedIsSaid)
{
    const QString nul = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    const QString longName = QString(300, QLatin1Char('n'));
    const QString accents = QString(127, QChar(0xE9));
    const Case cases[] = {
        { "a zero unit inside the Unicode name", [&] { return withLayers({ plain(nul, 0) }); }, { line("abcd") } },
        { "a zero byte inside the Pascal name, no Unicode name",
            [&] {
                PsdLayer l = plain(QStringLiteral("unused"), 0);
                l.unicodeName = false;
                l.pascalName = QByteArray("ab\0cd", 5);
                return withLayers({ l });
            },
            { line("abcd") } },
        { "a zero unit ending the Unicode name",
            [&] { return withLayers({ plain(QStringLiteral("Paint") + QChar(0), 0) }); }, { line("Paint") } },
        { "a Unicode name of 300 units over a Pascal name of 255 bytes",
            [&] { return withLayers({ plain(longName, 0) }); }, { line(longName) } },
        // 127 two-byte characters and the first byte of the next one.
        { "a UTF-8 Pascal name cut at 255 bytes inside a character",
            [&] {
                PsdLayer l = plain(QStringLiteral("unused"), 0);
                l.unicodeName = false;
                l.pascalName = accents.toUtf8() + QByteArray(1, char(0xC3));
                return withLayers({ l });
            },
            { line(accents) } },
        { "a lone hidden layer over a white merged image",
            [] {
                PsdLayer l = plain(QStringLiteral("Hidden"), 0);
                l.hidden = true;
                PsdFile f = withLayers({ l });
                f.merged = [](int, int, int) { return 1.0; };
                return f;
            },
            { line("Hidden", false) } },
        { "a mask of 0 over its whole layer",
            [] {
                PsdLayer red = plain(QStringLiteral("Red"), 0);
                red.mask = maskOver(0, 0, 4, 4);
                return withLayers({ plain(QStringLiteral("Blue"), 2), red });
            },
            { line("Red", true, true), line("Blue") } },
        { "a mask of 0 smaller than its layer, default 0",
            [] {
                PsdLayer red = plain(QStringLiteral("Red"), 0);
                red.mask = maskOver(1, 1, 3, 3);
                return withLayers({ plain(QStringLiteral("Blue"), 2), red });
            },
            { line("Red", true, true), line("Blue") } },
        { "an Invert adjustment record of 0 x 0 with four empty channels",
            [] {
                PsdLayer invert = plain(QStringLiteral("Invert"), 0);
                invert.right = invert.bottom = 0;
                invert.blocks = taggedBlock("nvrt", QByteArray());
                return withLayers({ plain(QStringLiteral("Blue"), 2), invert });
            },
            { line("Invert", true, false, "invert"), line("Blue") } },
        // The clipped layers cover their opaque base: the composite is the same unclipped.
        { "two clipped layers",
            [] {
                PsdLayer green = plain(QStringLiteral("Green"), 1);
                green.clipping = 1;
                PsdLayer red = plain(QStringLiteral("Red"), 0);
                red.clipping = 1;
                return withLayers({ plain(QStringLiteral("Base"), 2), green, red });
            },
            { line("Red"), line("Green"), line("Base") }, { "2 clipped layers are written unclipped" } },
        // Density 128 and feather 2.5 of the user mask; the outputs' mask is at full density.
        { "a mask with density and feather", [] { return densityAndFeather(true); },
            { line("Red", true, true), line("Blue") }, { "mask density and feather of 1 layer are not kept" },
            [] { return densityAndFeather(false); } },
        // A record without transparency reads as a background: only one writes back so.
        { "an unlocked opaque bottom layer over the whole canvas", [] { return withLayers({ plain("Paint", 0) }); },
            { line("Paint") } },
        { "a background under a layer",
            [] {
                PsdLayer back = plain(QStringLiteral("Background"), 2);
                back.transparency = false;
                back.unicodeName = false;
                PsdLayer top = plain(QStringLiteral("Top"), 0);
                top.right = 2;
                return withLayers({ back, top });
            },
            { line("Top"), line("Background") } },
        { "a name beyond the Basic Multilingual Plane",
            [] { return withLayers({ plain(QString::fromUtf16(u"Smile \U0001F600"), 0) }); },
            { line(QString::fromUtf16(u"Smile \U0001F600")) } },
        { "a 16-bit layer with a mask smaller than the layer",
            [] {
                PsdLayer red = plain(QStringLiteral("Red"), 0);
                red.mask = maskOver(1, 1, 3, 3, [](int, int) { return static_cast<unsigned char>(255); });
                return withLayers({ plain(QStringLiteral("Blue"), 2), red }, 16);
            },
            { line("Red", true, true), line("Blue") } },
        { "16-bit layers with a mask",
            [] {
                PsdLayer red = plain(QStringLiteral("Red"), 0);
                red.mask = maskOver(
                    0, 0, 4, 4, [](int x, int y) { return static_cast<unsigned char>(x + y < 3 ? 255 : 0); });
                PsdFile f = withLayers({ plain(QStringLiteral("Blue"), 2), red }, 16);
                return f;
            },
            { line("Red", true, true), line("Blue") } },
        { "32-bit layers",
            [] {
                PsdLayer red = plain(QStringLiteral("Red"), 0);
                red.sample = [](int id, int x, int y) {
                    return static_cast<unsigned char>(id < 0 ? 255 : (x * 60 + y * 20 + id * 90) % 256);
                };
                return withLayers({ plain(QStringLiteral("Blue"), 2), red }, 32);
            },
            { line("Red"), line("Blue") } },
    };
    for (const Case& c : cases)
        convertsAsRead(c);
}

// Records that a document cannot hold as they are: what they lose is said.
TEST(ConvertLayered, WhatARecordLosesIsSaid)
{
    const Case cases[] = {
        // The records end at one without its blend signature: those below it are kept.
        { "the top record of three without its blend signature",
            [] {
                PsdLayer red = plain(QStringLiteral("Red"), 0);
                red.signature = "8BIX";
                return withLayers({ plain(QStringLiteral("Blue"), 2), plain(QStringLiteral("Green"), 1), red });
            },
            { line("Green"), line("Blue") }, { "1 of 3 layer records is lost: the records end at a damaged one" },
            [] {
                return withLayers({ plain(QStringLiteral("Blue"), 2), plain(QStringLiteral("Green"), 1) });
            } },
        { "the middle record of three without its blend signature",
            [] {
                PsdLayer green = plain(QStringLiteral("Green"), 1);
                green.signature = QByteArray(4, '\0');
                return withLayers({ plain(QStringLiteral("Blue"), 2), green, plain(QStringLiteral("Red"), 0) });
            },
            { line("Blue") }, { "2 of 3 layer records are lost: the records end at a damaged one" },
            [] { return withLayers({ plain(QStringLiteral("Blue"), 2) }); } },
        { "eleven blend modes that have no function here", [] { return unknownModes(nullptr); },
            { line("lgCl"), line("dkCl"), line("lbrn"), line("hMix"), line("pLit"), line("lLit"), line("vLit"),
                line("lum"), line("colr"), line("sat"), line("hue"), line("Base") },
            { "11 layers in blend modes that are not supported are read as Normal" },
            [] { return unknownModes("norm"); } },
        { "per-channel Blend If ranges", [] { return channelRanges(true); }, { line("Ranged"), line("Base") },
            { "per-channel Blend If ranges of 1 layer are not kept" }, [] { return channelRanges(false); } },
        { "a group with Blend If ranges", [] { return rangedGroup(true); },
            { entry(0, "group", "Group", "pass"), entry(1, "pixel", "Inside", "norm"), line("Base") },
            { "Blend If ranges of 1 group are not kept" }, [] { return rangedGroup(false); } },
        // Pass-through: the multiplied red darkens the blue base below the group.
        { "a pass-through group in the 16-byte section form",
            [] {
                PsdLayer group = folder(QStringLiteral("Group"));
                group.blocks = sectionBlock(1, "pass", 0);
                PsdLayer inside = plain(QStringLiteral("Inside"), 0);
                inside.blend = "mul ";
                return withLayers({ plain(QStringLiteral("Base"), 2), divider(), inside, group });
            },
            { entry(0, "group", "Group", "pass"), entry(1, "pixel", "Inside", "mul "), line("Base") } },
        { "Levels, Curves and Hue/Saturation records", [] { return emptyAdjustments(true); },
            { line("levl"), line("hue2"), line("curv"), line("levl"), line("Base") },
            { "2 Levels adjustment layers are read as empty layers",
                "1 Curves adjustment layer is read as an empty layer",
                "1 Hue/Saturation adjustment layer is read as an empty layer" },
            [] { return emptyAdjustments(false); } },
        // The fill is the opacity of a layer without effects, but for the modes that treat them apart.
        { "a layer at fill opacity 50 %", [] { return halfFill(true, "norm"); },
            { entry(0, "pixel", "Red", "norm", 128), line("Base") }, {}, [] { return halfFill(false, "norm"); } },
        { "a Color Dodge layer at fill opacity 50 %", [] { return halfFill(true, "div "); },
            { entry(0, "pixel", "Red", "div ", 128), line("Base") },
            { "fill opacity of 1 layer is read as its opacity" }, [] { return halfFill(false, "div "); } },
    };
    for (const Case& c : cases)
        convertsAsRead(c);
}

// A native document's Levels layer has no PSD record: the PSD target says so and keeps the rest.
TEST(ConvertLayered, AnAdjustmentThatPsdDoesNotHoldIsSaid)
{
    using namespace Nuvra::Test::NuvraDocuments;
    const ChannelSet rgba = ChannelSet::standardChannels(CsRGB, true);
    shared_ptr<DocumentData> version = emptyDocument(SizeT<int>(4, 4), TypeU8, rgba);
    DocumentData& doc = *version.ExclusiveData();
    add(doc, raster(doc, { "Paint", { 0, 0 }, { 4, 4 }, 1 }), 0);
    add(doc, adjustLayer(doc, shared_ptr<Adjustment>(new Adjustment_Levels)), 0);
    snapshots_t snapshots;
    snapshots.snapshots.push_back({ version, QString() });

    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    const QString in = dir.filePath(QStringLiteral("levels.nuvra"));
    const QString out = dir.filePath(QStringLiteral("out.psd"));
    ASSERT_TRUE(Nuvra::Test::writeFile(in, save(snapshots, *pattern(rgba, TypeU8, 4, 4, 2))));
    const Nuvra::Test::ConvertOutcome outcome = Nuvra::Test::runProgram(
        Nuvra::Test::testPath("lentiko-convert"), { "--layered", in, out }, home, RunMilliseconds);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.status, 0) << outcome.errors.toStdString();
    EXPECT_EQ(outcome.errors.toStdString(),
        (QStringLiteral("lentiko-convert: ") + out
            + QStringLiteral(": 1 adjustment layer other than Invert is not written\n"))
            .toStdString());
    EXPECT_EQ(listed(out).join('\n').toStdString(), line("Paint").toStdString());
    EXPECT_EQ(run(QStringLiteral("/usr/bin/convert"), { out, QStringLiteral("null:") }), QString());
}

} // namespace test_convertlayeredshapes
