#pragma once

// The check every layered file of the converter's tests goes through: PSD -> PSD and PSD -> native
// -> PSD, and each output converted again. psd-tools lists every output as it lists the input (layer
// count, names, kinds, visibility, blending, mask presence) and composites it to the same pixels,
// ImageMagick reads every output, our reader makes of every output the document it makes of the
// input (kinds, modes, locks, masks and pixels), our own outputs converted again are the same bytes,
// and what is not kept is said on stderr, one line a kind, with exit status 0. A missing tool fails.

#include "convertprocess.h"
#include "layereddocuments.h"
#include "layeredfixtures.h"

#include "formats/fileformaterror.h"
#include "formats/psd/psdfilestruct.h"

#include "support/layeredseeds.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace Nuvra::Test::LayeredCheck {

using namespace Nuvra::Test::LayeredFixtures;
using Nuvra::Test::LayeredDocuments::describe;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

inline constexpr int RunMilliseconds = 120000;

// Runs a program; its error output when it fails or writes to its error stream.
inline QString run(const QString& program, const QStringList& arguments)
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

inline QString script()
{
    return Nuvra::Test::testPath("data", u"/../formats/psd/psd_reference.py");
}

// psd-tools' listing of a file, top first: depth, kind, name (UTF-16 hex), rectangle (left, top,
// right, bottom; "-" for a group), visibility, blend key, opacity and whether a mask is there; the
// error when psd-tools fails.
inline QStringList listed(const QString& path)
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
        lines << QStringList { f.value(0), f.value(1), f.value(2), f.value(3), f.value(4), f.value(5), f.value(6),
            f.value(7) == QLatin1String("-") ? QStringLiteral("no mask") : QStringLiteral("mask") }
                     .join('|');
    }
    return lines;
}

// psd-tools' composite of the file's layers, or the error.
inline QByteArray composite(const QString& path)
{
    const QString out = path + QStringLiteral(".composite");
    const QString error = run(QStringLiteral("/usr/bin/python3"), { script(), "layered-composite", path, out });
    return error.isEmpty() ? Nuvra::Test::readWholeFile(out) : error.toUtf8();
}

// As psd-tools lists a name: each UTF-16 unit.
inline QString hex(const QString& name)
{
    QString text;
    for (const QChar c : name)
        text += QStringLiteral("%1").arg(unsigned(c.unicode()), 4, 16, QLatin1Char('0'));
    return text;
}

// A layer of one colour (0 red, 1 green, 2 blue) over the 4 x 4 canvas, opaque.
inline PsdLayer plain(const QString& name, int colour)
{
    PsdLayer l;
    l.name = name;
    l.right = 4;
    l.bottom = 4;
    l.sample = [colour](int id, int, int) { return static_cast<unsigned char>(id < 0 || id == colour ? 255 : 0); };
    return l;
}

// A mask over left, top, right, bottom of default 0.
inline PsdMask maskOver(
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

inline PsdFile withLayers(std::vector<PsdLayer> layers, unsigned depth = 8)
{
    PsdFile f;
    f.depth = depth;
    f.layers = std::move(layers);
    return f;
}

// The rectangles psd-tools gives: the whole 4 x 4 canvas, and a layer without pixels.
inline constexpr const char* Canvas = "0,0,4,4";
inline constexpr const char* NoPixels = "0,0,0,0";

// The listing line psd-tools gives of a layer of ours at `depth`; a group has no rectangle.
inline QString entry(
    int depth, const char* kind, const QString& name, const char* blend, int opacity = 255, const char* rect = Canvas)
{
    return QStringLiteral("%1|%2|%3|%4|1|%5|%6|no mask")
        .arg(QString::number(depth), QLatin1String(kind), hex(name),
            QLatin1String(kind) == QLatin1String("group") ? QStringLiteral("-") : QLatin1String(rect),
            QLatin1String(blend), QString::number(opacity));
}

// The listing line psd-tools gives of a top-level layer of ours.
inline QString line(
    const QString& name, bool visible = true, bool mask = false, const char* kind = "pixel", const char* rect = Canvas)
{
    return QStringLiteral("0|%1|%2|%3|%4|norm|255|%5")
        .arg(QLatin1String(kind), hex(name), QLatin1String(rect), QString::number(int(visible)),
            mask ? QStringLiteral("mask") : QStringLiteral("no mask"));
}

// The profile a PSD file carries, as stored, and the file's colour space; null without one.
inline ProfilePtr storedProfile(const QString& path, ColorSpace* space = nullptr)
{
    QFile device(path);
    if (!device.open(QIODevice::ReadOnly))
        return {};
    try {
        PsdFileStruct file(&device, PsdFileStruct::VersionPSD);
        file.ReadFileHeader();
        file.ReadColorModeData(26);
        file.ReadImageResources(file.colorModeDataEnd, PContainerNode("root"));
        if (space)
            *space = file.colorSpace;
        ProfilePtr profile;
        return file.LoadICCProfile(profile) ? profile : ProfilePtr();
    } catch (const FileFormatError&) {
        return {};
    }
}

// The date of the profile that a PSD written from the file carries: the file's own profile is
// kept as it is, one added or the standard one read from it has a fixed date.
inline QString writtenProfileDate(const QString& path)
{
    ColorSpace space = CsNone;
    ProfilePtr profile = storedProfile(path, &space);
    if (profile) {
        const ProfilePtr own = profile;
        FileFormatBase::VerificationProfile(profile, space);
        if (profile == own)
            return own->creationDate.toString(Qt::ISODate);
    }
    return QStringLiteral("2020-01-01T12:00:00");
}

// One input through every conversion: PSD -> PSD, PSD -> native -> PSD, and each output converted
// again.
struct Case
{
    const char* name;
    std::function<PsdFile()> input;
    // psd-tools' listing of every output, top first; empty: its listing of the input.
    QStringList layers;
    QStringList said = {}; // the lines on stderr after "lentiko-convert: IN: ", for a PSD or native target
    // The input as the outputs keep it, when they do not keep all: its composite is theirs.
    std::function<PsdFile()> kept = {};
    // psd-tools' tree of the input (depth, kind and name of each layer) is that of the outputs.
    bool sameTree = false;
    // The input is converted to PSD a second time a second later: the same bytes (no date of the
    // moment is written).
    bool twiceApart = false;
    // What else the direct output must hold.
    std::function<void(const QString&)> check = {};
};

// The depth, kind and name of each line of a listing.
inline QStringList treeOfListing(const QStringList& listing)
{
    QStringList tree;
    for (const QString& entry : listing)
        tree << entry.section(QLatin1Char('|'), 0, 2);
    return tree;
}

inline void convertsAsRead(const Case& c)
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
    // Rows of the colours, then of alpha: one colour in gray files.
    const PsdFile shape = c.kept ? c.kept() : c.input();
    const int colours = shape.mode == 1 || shape.mode == 8 ? 1 : 3;
    const QByteArray expectedPixels = composite(keptPath);
    ASSERT_EQ(expectedPixels.size(), qsizetype(shape.width * shape.height * unsigned(colours + 1)))
        << expectedPixels.toStdString();
    const QStringList expectedLayers = c.layers.isEmpty() ? listed(keptPath) : c.layers;
    if (c.sameTree) {
        EXPECT_EQ(treeOfListing(listed(keptPath)).join('\n').toStdString(),
            treeOfListing(expectedLayers).join('\n').toStdString())
            << "psd-tools' tree of the input";
    }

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
    // Our own output converted again is the same file, byte for byte, on both routes and for the
    // native file between them; and so is the input converted once more a second later.
    for (const auto& [first, second] : { std::pair { direct, again }, { native, nativeAgain }, { back, backAgain } })
        EXPECT_TRUE(Nuvra::Test::readWholeFile(first) == Nuvra::Test::readWholeFile(second))
            << second.toStdString() << " differs from " << first.toStdString();
    if (c.twiceApart) {
        const QString later = dir.filePath(QStringLiteral("later.psd"));
        QThread::msleep(1100);
        const Nuvra::Test::ConvertOutcome outcome = Nuvra::Test::runProgram(
            Nuvra::Test::testPath("lentiko-convert"), { "--layered", in, later }, home, RunMilliseconds);
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.status, 0) << outcome.errors.toStdString();
        EXPECT_TRUE(Nuvra::Test::readWholeFile(direct) == Nuvra::Test::readWholeFile(later))
            << "the input converted a second later differs";
    }
    if (c.check)
        c.check(direct);
    const QString profileDate = writtenProfileDate(in);
    for (const QString& out : { direct, back, again, backAgain }) {
        SCOPED_TRACE(out.toStdString());
        const ProfilePtr written = storedProfile(out);
        ASSERT_TRUE(written);
        EXPECT_EQ(written->creationDate.toString(Qt::ISODate).toStdString(), profileDate.toStdString())
            << "the profile's date";
        EXPECT_EQ(listed(out).join('\n').toStdString(), expectedLayers.join('\n').toStdString());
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

} // namespace Nuvra::Test::LayeredCheck
