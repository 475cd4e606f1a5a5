// Stroke-map files in the real main window: export then import restores the codes as one undoable
// step, a file of a half-size copy scales to 2 x 2 blocks, pngcheck and Pillow read what is
// written as the four-entry palette image, every refused file leaves the map as it was, an empty
// map is not exported, a typed name gets the suffix Import looks for (asking before it replaces a
// file under that name), and a full disk is reported with the old file kept.

#include "mainwindowfixture.h"

#include "app/mainwindow/strokefiles.h"
#include "datastorage/pyramid/pyramidtransfer.h"
#include "datastorage/tiles/datachannel.h"
#include "platform/applicationsettings.h"
#include "platform/locations.h"
#include "support/filesizelimit.h"

#include "support/testpaths.h"
#include "ui_pluginui.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QToolButton>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace test_strokefiles {

using namespace Nuvra;

// The sides differ, so swapped axes show up in the comparisons, and both are even, so a half-size
// copy of 32 x 24 maps onto the image in exact 2 x 2 blocks.
constexpr int Width = 64;
constexpr int Height = 48;
constexpr int WaitMs = 600000;

using Codes = std::vector<std::uint8_t>;

using Watch = std::unique_ptr<QTimer>;
using Nuvra::Test::onNext;

// The file dialog answers with `path` (cancelled when empty) and tells what it proposed.
Watch answerFileDialog(const QString& path, QString* proposed = nullptr)
{
    // The returned timer is the watch itself, so the caller has to hold it in a named local until
    // the command is over; a discarded result is destroyed at once and answers nothing.
    return onNext<QFileDialog>([path, proposed](QFileDialog* dialog) {
        // Read before selectFile() below changes the selection. The folder and the last path
        // section are joined, so a dialog with nothing selected gives the folder followed by a
        // bare slash.
        if (proposed)
            *proposed = dialog->directory().absolutePath() + QLatin1Char('/')
                + dialog->selectedFiles().value(0).section(QLatin1Char('/'), -1);
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        // accept() is a protected slot of QFileDialog, so it is called by name through the
        // meta-object; this runs the dialog's own acceptance with its checks, as a press of the
        // button does.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

// The string is written only when a box comes up. A caller that starts with an empty string can
// therefore read "still empty" as "no message was shown".
Watch captureMessage(QString* text)
{
    return onNext<QMessageBox>([text](QMessageBox* box) {
        *text = box->text();
        // The box is modal, so it has to be closed from here or the command that opened it would
        // not return.
        box->close();
    });
}

// Runs a helper program to its end and returns its standard output followed by its error output.
// An exit code of -1 stands for every run without a normal end: not started, timed out or crashed.
QString run(const QString& program, const QStringList& arguments, int* exitCode)
{
    QProcess process;
    process.start(program, arguments);
    // False both when the program could not be started, as when it is not installed, and when it
    // takes longer than a minute; errorString() then tells which, and the callers print it.
    if (!process.waitForFinished(60000)) {
        *exitCode = -1;
        return process.errorString();
    }
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// Writes a PNG with Pillow: mode "P" with `entries` palette entries (or "RGB"), pixels as given.
bool pillowPng(const QString& path, const QString& mode, int entries, int width, int height, const Codes& pixels)
{
    // The pixels come in as hex, one byte each. The palette is cut to 3 * entries numbers: 3
    // entries keep 9 of them and drop blue, 5 entries keep 15 and add the grey 9 9 9. For "RGB"
    // the entry count is ignored and the bytes are taken as grey levels.
    const char* script = R"(
import sys
from PIL import Image
path, mode, entries, w, h, hexdata = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), sys.argv[6]
data = bytes.fromhex(hexdata)
if mode == 'P':
    im = Image.frombytes('P', (w, h), data)
    palette = [0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9, 99, 99, 99][:3 * entries]
    im.putpalette(palette)
    im.save(path, 'PNG')
else:
    Image.frombytes('L', (w, h), data).convert('RGB').save(path, 'PNG')
)";
    int code = 0;
    const QString out = run(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"), QString::fromLatin1(script), path, mode, QString::number(entries),
            QString::number(width), QString::number(height),
            QString::fromLatin1(
                QByteArray(reinterpret_cast<const char*>(pixels.data()), qsizetype(pixels.size())).toHex()) },
        &code);
    // EXPECT rather than ASSERT, because a fatal assertion can only return from a void function;
    // the result tells the caller whether to go on.
    EXPECT_EQ(code, 0) << "Pillow (python3-pil) writes the fixture: " << out.toStdString();
    return code == 0;
}

// Opens a photo of known size in the shown main window and drives the two stroke buttons as a user
// would. Tests set the map with paint(), run a command through exportTo() or importFrom(), and
// compare map() and the undo position afterwards. The dialogs are answered by watches set up
// before each click.
class StrokeFileCommands : public Nuvra::Test::ShownMainWindow
{
protected:
    void SetUp() override
    {
        ShownMainWindow::SetUp();
        // The commands propose the folder of the last stroke file from this setting. A value left
        // by an earlier test would change the first proposal, which is expected to be the default
        // folder.
        Platform::ApplicationSettings::store().remove(QStringLiteral("strokeFilePath"));
        const QString photo = dir.filePath(QStringLiteral("photo.png"));
        ASSERT_TRUE(Nuvra::Test::gradientImage(Width, Height).save(photo));
        ASSERT_TRUE(open(photo));
        ASSERT_TRUE(PluginUI::modeUsesStrokes(window->currentMode()));
        // map() and paint() move blocks of exactly Width x Height codes, so the stroke map has to
        // have the size of the photo.
        ASSERT_EQ(strokes().m_Strokes.size(), (Detail::SizeT<int>(Width, Height)));
    }
    DataUtils& strokes() const { return window->dataUtils(); }
    Codes map() const
    {
        // Copies the indexed channel into a buffer without row padding: the code of pixel (x, y)
        // is at y * Width + x, the layout paint() takes and Pillow's tobytes() returns.
        const DataStorage::DataChannel& channel = *strokes().m_Strokes.channelReadOnly(DataStorage::ChIndexed);
        Codes bytes(std::size_t(Width) * Height);
        DataStorage::getData(channel, Detail::RectT<int>(0, 0, Width, Height), bytes.data(), unsigned(Width));
        return bytes;
    }
    // Paints a whole map as one stroke state.
    void paint(const Codes& codes)
    {
        DataStorage::DataChannel channel(Detail::SizeT<int>(Width, Height), DataStorage::TypeU8);
        DataStorage::setData(channel, Detail::RectT<int>(0, 0, Width, Height), codes.data(), unsigned(Width));
        DataStorage::copy(strokes().m_Strokes, channel, DataStorage::ChIndexed, Detail::RectT<int>(0, 0, Width, Height),
            DataStorage::PointT<int>());
        strokes().m_Strokes.NotifyChanges();
        // With the painted map committed, an undo position read after paint() already counts it,
        // so a later import shows up as exactly one more step and Undo leads back to the painted
        // map.
        strokes().commitState();
    }
    static Codes pattern()
    {
        // Blocks 5 wide and 7 high that run through all four codes. Pixel (12, 8) gets 2 + 1 = 3
        // while (8, 12) gets 1 + 1 = 2, so a map with exchanged axes does not compare equal.
        Codes codes(std::size_t(Width) * Height);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                codes[std::size_t(y) * Width + x] = std::uint8_t((x / 5 + y / 7) % 4);
        return codes;
    }
    // Runs a stroke command whose file dialog answers with `path`; the message shown, if any.
    QString command(QToolButton* button, const QString& path, QString* proposed)
    {
        // Declared before the watch that writes to it, so it is destroyed after that watch.
        QString message;
        // Both watches must exist before the click: a dialog that runs its own event loop inside
        // the click keeps this function from going on until something answers it.
        const Watch files = answerFileDialog(path, proposed);
        const Watch box = captureMessage(&message);
        button->click();
        // Lets events still queued after the click run while the watches are alive, so a message
        // that comes late is caught too.
        QTest::qWait(50);
        // Holds for every way out of a command, a cancelled dialog and a reported error included.
        EXPECT_FALSE(PluginUI::fileOperationBusy());
        return message;
    }
    QString exportTo(const QString& path, QString* proposed = nullptr)
    {
        return command(window->form().btnSaveStrokes, path, proposed);
    }
    QString importFrom(const QString& path, QString* proposed = nullptr)
    {
        return command(window->form().btnLoadStrokes, path, proposed);
    }
    static QByteArray contents(const QString& path)
    {
        // A file that cannot be opened gives the same empty array as an empty one, so compare with
        // known, non-empty bytes.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(StrokeFileCommands, ExportThenImportRestoresTheCodesAsOneUndoableStep)
{
    const Codes painted = pattern();
    paint(painted);
    const QString path = dir.filePath(QStringLiteral("marks.lenstrokes"));
    QString proposed;
    EXPECT_EQ(exportTo(path, &proposed), QString());
    // With no stroke file remembered, the proposal is the default folder and the photo's base name
    // with the stroke suffix: photo.png becomes photo.lenstrokes.
    EXPECT_EQ(proposed, Locations::currentUserAppDataFolder() + QStringLiteral("/NUVRA/Lentiko/photo.lenstrokes"));
    // The proposed folder has to exist even though the file was then saved somewhere else.
    EXPECT_TRUE(QDir(Locations::currentUserAppDataFolder() + QStringLiteral("/NUVRA/Lentiko")).exists());
    EXPECT_EQ(Platform::ApplicationSettings::store().value(QStringLiteral("strokeFilePath")).toString(), path);
    ASSERT_TRUE(QFile::exists(path));

    // pngcheck: an 8-bit palette image (colour type 3) with four palette entries and transparency.
    int code = 0;
    const QString check = run(QStringLiteral("pngcheck"), { QStringLiteral("-v"), path }, &code);
    EXPECT_EQ(code, 0) << "pngcheck is needed: " << check.toStdString();
    EXPECT_TRUE(check.contains(QStringLiteral("%1 x %2 image, 8-bit palette").arg(Width).arg(Height)))
        << check.toStdString();
    EXPECT_TRUE(check.contains(QLatin1String("4 palette entries"))) << check.toStdString();
    EXPECT_TRUE(check.contains(QLatin1String("chunk tRNS"))) << check.toStdString();

    // Pillow: mode P, the palette of the format, index 0 transparent, the painted codes.
    const char* script = R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1])
print(im.mode, im.size[0], im.size[1])
print(' '.join(map(str, im.getpalette()[:12])))
print(im.info.get('transparency'))
print(im.tobytes().hex())
)";
    const QString out
        = run(QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), QString::fromLatin1(script), path }, &code);
    ASSERT_EQ(code, 0) << "Pillow (python3-pil) reads the file: " << out.toStdString();
    const QStringList lines = out.split(QLatin1Char('\n'));
    // The script prints four lines, and the split adds an empty piece after the last line break;
    // the indexing below needs the first four.
    ASSERT_GE(lines.size(), 4) << out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("P %1 %2").arg(Width).arg(Height));
    // The first twelve numbers are four RGB entries in the order of the codes: black, red, green,
    // blue.
    EXPECT_EQ(lines[1], "0 0 0 255 0 0 0 255 0 0 0 255");
    // Pillow gives a plain number here only when a single entry is fully transparent and the
    // others are opaque; any other transparency table would print as bytes.
    EXPECT_EQ(lines[2], "0") << "index 0 is the transparent entry";
    EXPECT_EQ(QByteArray::fromHex(lines[3].toLatin1()),
        QByteArray(reinterpret_cast<const char*>(painted.data()), qsizetype(painted.size())));

    // Another map, then the file: the painted codes are back, and Undo returns to the other map.
    Codes other(painted.size(), DataUtils::CodeBlue);
    // A map that differs from the file, so that an import that does nothing cannot pass for one
    // that worked.
    paint(other);
    // Hidden on purpose, since the import is expected to switch the strokes on again.
    window->showStroke(false);
    // Read after painting and hiding, so the difference checked below comes from the import alone.
    const int before = strokes().m_UndoStack.current;
    QString importProposal;
    EXPECT_EQ(importFrom(path, &importProposal), QString());
    EXPECT_EQ(importProposal, dir.filePath(QStringLiteral("photo.lenstrokes"))) << "the folder of the last stroke file";
    EXPECT_TRUE(map() == painted);
    EXPECT_EQ(strokes().m_UndoStack.current, before + 1) << "one step of the history";
    EXPECT_TRUE(window->form().btnShowStroke->isChecked()) << "hidden strokes are shown";
    EXPECT_TRUE(window->form().btnUndo->isEnabled());
    // Gives the window time to redraw with the imported strokes before it is grabbed.
    QTest::qWait(200);
    const QString folder = Nuvra::Test::testPath("screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/strokes-imported.png")));
    window->form().btnUndo->click();
    EXPECT_TRUE(map() == other);
    window->form().btnRedo->click();
    EXPECT_TRUE(map() == painted);
}

TEST_F(StrokeFileCommands, AFileOfAHalfSizeCopyBecomesTwoByTwoBlocks)
{
    constexpr int W = Width / 2, H = Height / 2;
    Codes half(std::size_t(W) * H);
    // Neighbouring codes differ along both axes, by 3 sideways and by 5, which is 1 modulo 4,
    // downwards. A scaling that is off by a single pixel therefore changes the codes.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            half[std::size_t(y) * W + x] = std::uint8_t((x * 3 + y * 5) % 4);
    const QString path = dir.filePath(QStringLiteral("half.lenstrokes"));
    // Written by Pillow at 2 bits per index and without transparency: only the indices count.
    ASSERT_TRUE(pillowPng(path, QStringLiteral("P"), 4, W, H, half));
    EXPECT_EQ(importFrom(path), QString());
    const Codes full = map();
    // Codes are labels, so each must be repeated and not blended. Pixel (5, 3) takes its code from
    // (2, 1) of the half-size map: (6 + 5) % 4 = 3.
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            ASSERT_EQ(full[std::size_t(y) * Width + x], half[std::size_t(y / 2) * W + x / 2]) << x << ", " << y;
}

TEST_F(StrokeFileCommands, RefusedFilesLeaveTheMapAsItWas)
{
    paint(pattern());
    const Codes before = map();
    const int position = strokes().m_UndoStack.current;
    // Sixteen pixels of code 1 for the 4 x 4 files. Index 1 exists in the three-entry palette as
    // well, so the number of entries is what gets such a file refused.
    const Codes small(16, 1);
    // Writes a file and hands back its path, so the table below can create its files in place;
    // they all exist before the first import runs.
    const auto fixture = [&](const char* name, const std::function<bool(const QString&)>& make) {
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(make(path)) << name;
        return path;
    };
    // The inner lambda copies the data, because it is called after the reference passed to the
    // outer one may be gone.
    const auto bytes = [](const QByteArray& data) {
        return [data](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
        };
    };
    // 8-bit palette PNGs written chunk by chunk: width, height, the index of every pixel.
    const auto rawPng = [](int width, int height, int index) {
        return [=](const QString& path) {
            // At most four rows of pixels are written, whatever height the header claims. The
            // 40000 x 40000 file thus announces 1.6 billion pixels but holds 4 * 40001 bytes
            // before compression, so it is cheap to make, and the expected message quotes the
            // header's size.
            const char* script = R"(
import struct, sys, zlib
w, h, index = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 3, 0, 0, 0))
rows = min(h, 4)
png += chunk(b'PLTE', bytes([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255]))
png += chunk(b'IDAT', zlib.compress((b'\0' + bytes([index]) * w) * rows)) + chunk(b'IEND', b'')
open(sys.argv[1], 'wb').write(png)
)";
            int code = 0;
            run(QStringLiteral("/usr/bin/python3"),
                { QStringLiteral("-c"), QString::fromLatin1(script), path, QString::number(width),
                    QString::number(height), QString::number(index) },
                &code);
            return code == 0;
        };
    };
    const QString readError = QStringLiteral("Read error of file:\n %1");
    // An empty message marks a file that has to be accepted; the others name the exact text of the
    // refusal.
    const struct
    {
        const char* name;
        QString path;
        QString message;
    } cases[] = {
        { "three palette entries",
            fixture("three.lenstrokes",
                [&](const QString& p) { return pillowPng(p, QStringLiteral("P"), 3, 4, 4, small); }),
            QStringLiteral("These data do not lentiko strokes") },
        { "five palette entries",
            fixture(
                "five.lenstrokes", [&](const QString& p) { return pillowPng(p, QStringLiteral("P"), 5, 4, 4, small); }),
            QStringLiteral("These data do not lentiko strokes") },
        { "an RGB image",
            fixture("rgb.lenstrokes",
                [&](const QString& p) { return pillowPng(p, QStringLiteral("RGB"), 0, 4, 4, small); }),
            QStringLiteral("Invalid format of data") },
        { "the four entries, chunk by chunk", fixture("raw.lenstrokes", rawPng(4, 4, 3)), QString() },
        { "no PNG", fixture("text.lenstrokes", bytes("name{=}Soft")),
            readError.arg(dir.filePath(QStringLiteral("text.lenstrokes"))) },
        { "an empty file", fixture("empty.lenstrokes", bytes(QByteArray())),
            readError.arg(dir.filePath(QStringLiteral("empty.lenstrokes"))) },
        // A few bytes of GIF that claim a canvas of 4326 x 60652 pixels: no decoder but PNG's reads it.
        { "a GIF",
            fixture("gif.lenstrokes", bytes(QByteArray::fromHex("474946383961e6100000102c2c2cff7676767676767676"))),
            readError.arg(dir.filePath(QStringLiteral("gif.lenstrokes"))) },
        { "a header beyond the limits", fixture("huge.lenstrokes", rawPng(40000, 40000, 0)),
            QStringLiteral("The strokes of 40000 x 40000 pixels do not fit an image of 64 x 48 pixels:\n %1")
                .arg(dir.filePath(QStringLiteral("huge.lenstrokes"))) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(importFrom(c.path).toStdString(), c.message.toStdString());
        if (c.message.isEmpty()) {
            // The control case: the same writer's file with valid indices is taken, as one step.
            EXPECT_FALSE(map() == before);
            // Takes the accepted import back, so the two checks below hold for this case as well
            // and the next one starts from the same map and position.
            window->form().btnUndo->click();
        }
        EXPECT_TRUE(map() == before);
        EXPECT_EQ(strokes().m_UndoStack.current, position);
    }
    // An index beyond the table reaches the map as no stroke, never as a code outside the table.
    EXPECT_EQ(importFrom(fixture("index.lenstrokes", rawPng(4, 4, 7))), QString());
    // The painted pattern holds all four codes, so a map without strokes throughout shows that the
    // file was taken and each of its indices 7 was turned into no stroke.
    EXPECT_TRUE(map() == Codes(before.size(), DataUtils::CodeNone));
    window->form().btnUndo->click();

    // A cancelled dialog changes nothing either.
    EXPECT_EQ(importFrom(QString()), QString());
    EXPECT_TRUE(map() == before);
}

TEST_F(StrokeFileCommands, AnEmptyMapIsNotExportedAnAllRedOneIs)
{
    {
        bool asked = false;
        // Rejecting keeps the test from hanging should a dialog come after all. When none comes,
        // this watch is still waiting, so the enclosing block has to end and destroy it before
        // exportTo() below sets its own; otherwise it could cancel that export.
        const Watch files = onNext<QFileDialog>([&asked](QFileDialog* dialog) {
            asked = true;
            dialog->reject();
        });
        QString message;
        const Watch box = captureMessage(&message);
        window->form().btnSaveStrokes->click();
        // Leaves time for a file dialog that opens after the message, so that the check on asked
        // means something.
        QTest::qWait(100);
        EXPECT_EQ(message, "No strokes for saving");
        EXPECT_FALSE(asked) << "no file is asked for";
        EXPECT_FALSE(PluginUI::fileOperationBusy());
    }

    // One code all over still counts as strokes as long as it is not CodeNone.
    paint(Codes(std::size_t(Width) * Height, DataUtils::CodeRed));
    const QString path = dir.filePath(QStringLiteral("red.lenstrokes"));
    EXPECT_EQ(exportTo(path), QString());
    // Read back without the window, with the photo's size as the target, so the check covers the
    // written file and not the import command.
    const Nuvra::StrokeFiles::ReadResult read = Nuvra::StrokeFiles::readFile(path, QSize(Width, Height));
    // Fatal, because pixelIndex() below needs a valid palette image.
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            ASSERT_EQ(read.image.pixelIndex(x, y), DataUtils::CodeRed);
}

// A name typed without the stroke files' suffix gets it, as a preset file's name gets its own, so
// that Import lists the file; importing it brings the codes back.
TEST_F(StrokeFileCommands, ExportAddsTheSuffixThatImportListsFilesBy)
{
    // Dots at the end are dropped before the suffix is added, so "dotted.." does not become
    // "dotted...lenstrokes", while a foreign suffix stays as part of the name. The written names
    // all differ, so no pass meets the file of an earlier one.
    const struct
    {
        const char* name;
        const char* typed;
        const char* written;
    } cases[] = {
        { "a bare name", "marks", "marks.lenstrokes" },
        { "dots at the end", "dotted..", "dotted.lenstrokes" },
        { "another suffix", "marks.png", "marks.png.lenstrokes" },
        { "the suffix typed", "typed.lenstrokes", "typed.lenstrokes" },
    };
    const Codes painted = pattern();
    for (const auto& c : cases) {
        paint(painted);
        const QString typed = dir.filePath(QLatin1String(c.typed));
        const QString written = dir.filePath(QLatin1String(c.written));
        EXPECT_EQ(exportTo(typed), QString()) << c.name;
        EXPECT_TRUE(QFile::exists(written)) << c.name;
        // In the last case both names are the same file, which has to exist.
        if (typed != written) {
            EXPECT_FALSE(QFile::exists(typed)) << c.name;
        }
        // The setting remembers the name that was written, not the one typed; the next dialog
        // starts from it.
        EXPECT_EQ(Platform::ApplicationSettings::store().value(QStringLiteral("strokeFilePath")).toString(), written)
            << c.name;
        // The names the import dialog's filter shows.
        EXPECT_TRUE(QDir(dir.path())
                        .entryList({ QStringLiteral("*.lenstrokes") }, QDir::Files)
                        .contains(QLatin1String(c.written)))
            << c.name;
        // Overwrites the map with another one, so the codes can only come back from the file.
        paint(Codes(painted.size(), DataUtils::CodeBlue));
        EXPECT_EQ(importFrom(written), QString()) << c.name;
        EXPECT_TRUE(map() == painted) << c.name;
    }
}

// The dialog asked about the name as typed; a file under the name with the suffix added is asked
// about before it is replaced, and No keeps it.
TEST_F(StrokeFileCommands, AFileUnderTheAmendedNameIsReplacedOnlyWhenTheUserAgrees)
{
    paint(pattern());
    const QString taken = dir.filePath(QStringLiteral("marks.lenstrokes"));
    // Not a PNG, so the file can be read as strokes after Yes only if it was really replaced.
    const QByteArray old("kept");
    // The old bytes are written again in each pass, so both answers meet the same existing file.
    for (const QMessageBox::StandardButton answer : { QMessageBox::No, QMessageBox::Yes }) {
        {
            QFile file(taken);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(old), old.size());
        }
        QString asked;
        bool noIsDefault = false;
        // No file is called "marks", so the file dialog has nothing to ask about; the one question
        // comes from the command, for the name with the suffix.
        const Watch files = answerFileDialog(dir.filePath(QStringLiteral("marks")));
        // Used in place of command(), whose watch closes a box without choosing a button; here the
        // answer decides what happens to the file.
        const Watch question = onNext<QMessageBox>([&](QMessageBox* box) {
            asked = box->text();
            // With No as the default, pressing Enter without reading keeps the file.
            noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
            if (answer == QMessageBox::No) {
                QDir().mkpath(Nuvra::Test::testPath("screenshots"));
                box->grab().save(Nuvra::Test::testPath("screenshots", u"/strokes-replace-question.png"));
            }
            // Pressed last, since the click closes the box that was read and grabbed above.
            box->button(answer)->click();
        });
        window->form().btnSaveStrokes->click();
        QTest::qWait(50);
        EXPECT_FALSE(PluginUI::fileOperationBusy());
        EXPECT_EQ(asked, QStringLiteral("marks.lenstrokes already exists.\nDo you want to replace it?"));
        EXPECT_TRUE(noIsDefault);
        if (answer == QMessageBox::No) {
            EXPECT_EQ(contents(taken), old);
        } else {
            EXPECT_TRUE(Nuvra::StrokeFiles::readFile(taken, QSize(Width, Height)).ok());
        }
        // Whatever the answer, nothing is written under the name as typed.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("marks"))));
    }
}

// A write that fails is reported with its cause (the disk filling during the write is the whole-file
// writer's own test); nothing is left behind.
TEST_F(StrokeFileCommands, AFailedWriteIsReported)
{
    paint(pattern());
    // The proc file system takes no new files even from root, so the write fails whatever rights
    // the test runs with. The suffix is there already, so the path in the message is the one
    // given.
    const QString path = QStringLiteral("/proc/self/marks.lenstrokes");
    const QString message = exportTo(path);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Write error of file:\n %1\n").arg(path))) << message.toStdString();
    // The cause is the system's own text and may vary, so the test asks only that something
    // follows the fixed part.
    EXPECT_GT(message.size(), QStringLiteral("Write error of file:\n %1\n").arg(path).size()) << "the cause is named";
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace test_strokefiles
