// lentiko-convert --layered on the shapes of layer record that other programs write and that used
// to lose data: names with zero units, long names and names beyond the Basic Multilingual Plane, a
// lone hidden layer, masks that hide their whole layer, an Invert adjustment record, clipping and
// mask parameters, backgrounds and opaque bottom layers, 16 and 32 bits; and records whose loss
// used to go unsaid: lists that end at a damaged record, blend modes without a function here,
// per-channel and group Blend If ranges, adjustment records, fill opacity. Each input goes through
// the shared check (layeredcheck.h).

#include "layeredcheck.h"

#include "formats/nuvra/nuvradocuments.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

namespace test_convertlayeredshapes {

using namespace Nuvra::Test::LayeredCheck;
using Nuvra::Test::be16;
using Nuvra::Test::be32;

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
            { line("Invert", true, false, "invert", NoPixels), line("Blue") } },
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
            { line("Top", true, false, "pixel", "0,0,2,4"), line("Background") } },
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
            { line("levl", true, false, "pixel", NoPixels), line("hue2", true, false, "pixel", NoPixels),
                line("curv", true, false, "pixel", NoPixels), line("levl", true, false, "pixel", NoPixels),
                line("Base") },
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

// Three 18 x 28 layers at (2, 2), (22, 2) and (42, 2) of a 62 x 32 canvas, each with a vector mask
// over (4, 6)-(14, 20) when `masked` (the second with a user mask too, the third's disabled).
PsdFile vectorMasked(bool masked)
{
    PsdFile f;
    f.width = 62;
    f.height = 32;
    for (int i = 0; i < 3; ++i) {
        PsdLayer l = plain(QStringLiteral("Masked %1").arg(i), i);
        l.left = 2 + 20 * i;
        l.top = 2;
        l.right = l.left + 18;
        l.bottom = 30;
        if (masked)
            l.blocks = vectorMaskBlock(4, 6, 14, 20, 62, 32, i == 2 ? 0x04 : 0);
        if (i == 1)
            l.mask = maskOver(
                l.left, 2, l.right, 30, [](int x, int) { return static_cast<unsigned char>(x < 9 ? 255 : 0); });
        f.layers.push_back(l);
    }
    return f;
}

// A Color Overlay ('lfx2') on a blue layer and a common-state block of the old effects ('lrFX') on
// a red one, when `effects`.
PsdFile withEffects(bool effects)
{
    PsdLayer blue = plain(QStringLiteral("Blue"), 2);
    PsdLayer red = plain(QStringLiteral("Red"), 0);
    red.right = 2;
    if (effects) {
        const QByteArray overlay = descriptorObject("SoFi",
            { { "enab", descriptorBool(true) }, { "Md  ", descriptorEnum("BlnM", "Nrml") },
                { "Opct", descriptorUnit("#Prc", 100.0) }, { "Clr ", rgbColour(255.0, 0.0, 0.0) } });
        blue.blocks = taggedBlock("lfx2",
            be32(0) + be32(16)
                + descriptor("null",
                    { { "Scl ", descriptorUnit("#Prc", 100.0) }, { "masterFXSwitch", descriptorBool(true) },
                        { "SoFi", overlay } }));
        red.blocks
            = taggedBlock("lrFX", be16(0) + be16(1) + "8BIMcmnS" + be32(7) + be32(0) + QByteArray("\x01\0\0", 3));
    }
    return withLayers({ blue, red });
}

// A red layer over a blue one, in a knockout group of its own when `knockout`.
PsdFile knockedOut(bool knockout)
{
    PsdLayer red = plain(QStringLiteral("Red"), 0);
    red.right = 2;
    if (knockout)
        red.blocks = taggedBlock("knko", QByteArray("\x01\0\0\0", 4));
    return withLayers({ plain(QStringLiteral("Blue"), 2), red });
}

// A 32-bit Screen patch of (4.0, 0.25, -0.5) with a NaN red at (1, 1) over a blue base; the
// samples clamped to 0..1 (NaN to 0) unless `outside`.
PsdFile brightPatch(bool outside)
{
    PsdLayer patch = plain(QStringLiteral("Patch"), 0);
    patch.blend = "scrn";
    patch.value = [outside](int id, int x, int y) {
        if (id < 0)
            return 1.0;
        if (x == 1 && y == 1 && id == 0)
            return outside ? std::numeric_limits<double>::quiet_NaN() : 0.0;
        const double stored[3] = { 4.0, 0.25, -0.5 };
        return outside ? stored[id] : std::clamp(stored[id], 0.0, 1.0);
    };
    return withLayers({ plain(QStringLiteral("Base"), 2), patch }, 32);
}

// A red layer over a blue one whose mask shows its left half, with the obsolete flag "invert when
// blending" when `flagged`.
PsdFile invertWhenBlending(bool flagged)
{
    PsdLayer red = plain(QStringLiteral("Red"), 0);
    red.mask = maskOver(0, 0, 4, 4, [](int x, int) { return static_cast<unsigned char>(x < 2 ? 255 : 0); });
    red.mask->flags = flagged ? 0x04 : 0;
    return withLayers({ plain(QStringLiteral("Blue"), 2), red });
}

// Indexed colour: a palette of four colours, a layer of indices and a merged image of them; as
// RGB with the palette's colours unless `indexed`.
PsdFile paletted(bool indexed)
{
    static const unsigned char colours[4][3] = { { 10, 20, 30 }, { 200, 40, 60 }, { 0, 255, 89 }, { 250, 250, 5 } };
    const auto index = [](int x, int y) { return (x + 2 * y) % 4; };
    PsdLayer paint = plain(QStringLiteral("Paint"), 0);
    paint.right = 3;
    PsdFile f = withLayers({ paint });
    if (indexed) {
        f.mode = 2;
        f.mergedChannels = 1;
        f.colorModeData = QByteArray(768, '\0');
        for (int i = 0; i < 4; ++i)
            for (int c = 0; c < 3; ++c)
                f.colorModeData[c * 256 + i] = char(colours[i][c]);
        f.layers[0].sample
            = [index](int id, int x, int y) { return static_cast<unsigned char>(id < 0 ? 255 : index(x, y)); };
        f.merged = [index](int, int x, int y) { return index(x, y) / 255.0; };
    } else {
        f.layers[0].sample = [index](int id, int x, int y) {
            return id < 0 ? static_cast<unsigned char>(255) : colours[index(x, y)][id];
        };
        f.merged = [index](int c, int x, int y) { return colours[index(x, y)][c] / 255.0; };
    }
    return f;
}

// Two gray layers, with a duotone file's inks when `duotone`.
PsdFile duotone(bool inks)
{
    PsdLayer top = plain(QStringLiteral("Top"), 0);
    top.right = 2;
    top.sample = [](int id, int x, int y) { return static_cast<unsigned char>(id < 0 ? 255 : 40 + x * 60 + y * 30); };
    PsdFile f = withLayers({ plain(QStringLiteral("Base"), 0), top });
    f.mode = inks ? 8 : 1;
    f.mergedChannels = 1;
    if (inks)
        f.colorModeData = be16(1) + be16(2) + QByteArray(60, '\x11');
    return f;
}

// A Solid Color fill layer that stores no pixels, with its vector mask, over a blue one; the same
// record without fill and mask unless `filled`.
PsdFile emptyFill(bool filled)
{
    PsdLayer fill = plain(QStringLiteral("Fill"), 0);
    fill.right = fill.bottom = 0;
    if (filled)
        fill.blocks = taggedBlock("SoCo", be32(16) + descriptor("null", { { "Clr ", rgbColour(255.0, 0.0, 0.0) } }))
            + vectorMaskBlock(0, 0, 2, 4, 4, 4);
    return withLayers({ plain(QStringLiteral("Blue"), 2), fill });
}

// Records whose vector masks, effects, knockout, out-of-range samples, colour modes and fills
// documents do not hold as they are: what is lost is said, and nothing moves.
TEST(ConvertLayered, WhatDocumentsDoNotHoldOfARecordIsSaid)
{
    const Case cases[] = {
        // The pixel layers keep their rectangles; their vector masks go, which the composite
        // of the layers without them shows.
        { "three pixel layers with vector masks", [] { return vectorMasked(true); },
            { QStringLiteral("0|pixel|%1|42,2,60,30|1|norm|255|no mask").arg(hex("Masked 2")),
                QStringLiteral("0|pixel|%1|22,2,40,30|1|norm|255|mask").arg(hex("Masked 1")),
                QStringLiteral("0|pixel|%1|2,2,20,30|1|norm|255|no mask").arg(hex("Masked 0")) },
            { "vector masks of 3 layers are not kept" }, [] { return vectorMasked(false); } },
        { "a Color Overlay and old effects", [] { return withEffects(true); },
            { line("Red", true, false, "pixel", "0,0,2,4"), line("Blue") },
            { "layer effects of 2 layers are not kept" }, [] { return withEffects(false); } },
        { "a Color Lookup record",
            [] {
                PsdLayer lookup = plain(QStringLiteral("Lookup"), 0);
                lookup.right = lookup.bottom = 0;
                lookup.blocks = taggedBlock("clrL", be16(1) + QByteArray(6, '\0'));
                return withLayers({ plain(QStringLiteral("Base"), 2), lookup });
            },
            { line("Lookup", true, false, "pixel", NoPixels), line("Base") },
            { "1 Color Lookup adjustment layer is read as an empty layer" },
            [] {
                PsdLayer lookup = plain(QStringLiteral("Lookup"), 0);
                lookup.right = lookup.bottom = 0;
                return withLayers({ plain(QStringLiteral("Base"), 2), lookup });
            } },
        { "a knockout layer", [] { return knockedOut(true); },
            { line("Red", true, false, "pixel", "0,0,2,4"), line("Blue") }, { "knockout of 1 layer is not kept" },
            [] { return knockedOut(false); } },
        { "32-bit samples outside 0..1 and a NaN", [] { return brightPatch(true); },
            { entry(0, "pixel", "Patch", "scrn"), line("Base") },
            { "samples of a 32-bit file outside 0..1 are clamped" }, [] { return brightPatch(false); } },
        { "a mask flagged to invert when blending", [] { return invertWhenBlending(true); },
            { line("Red", true, true), line("Blue") }, {}, [] { return invertWhenBlending(false); } },
        { "an indexed file with a layer", [] { return paletted(true); },
            { line("Paint", true, false, "pixel", "0,0,3,4") }, {}, [] { return paletted(false); } },
        { "a duotone file with layers", [] { return duotone(true); },
            { line("Top", true, false, "pixel", "0,0,2,4"), line("Base") },
            { "duotone inks are not kept: the file is read as gray" }, [] { return duotone(false); } },
        { "a Solid Color fill without stored pixels", [] { return emptyFill(true); },
            { line("Fill", true, false, "pixel", NoPixels), line("Blue") },
            { "vector mask of 1 layer is not kept", "1 fill layer without stored pixels is read as an empty layer" },
            [] { return emptyFill(false); } },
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
