#include "formats/fileformatmanager.h"

#include "base/progressdata.h"
#include "document/metadatasection.h"
#include "formats/filedialogs.h"
#include "formats/filesaveoptionsbase.h"
#include "platform/applicationsettings.h"
#include "support/guiapplication.h"
#include "support/specialfiles.h"
#include "support/testformats.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace test_fileformatmanager {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;
using Nuvra::Test::TestFormat;

// A registry with the two test formats, A first.
struct Registry
{
    Registry()
    {
        // Read before the test formats are added, so it holds just what the registry brought along
        // by itself; taken later it would contain tfa, tfalt and tfb too, and withBuiltin would
        // list them twice.
        builtin = extensions();
        auto a = std::make_unique<TestFormat>(Nuvra::Test::testFormatA());
        auto b = std::make_unique<TestFormat>(Nuvra::Test::testFormatB());
        // The addresses are taken before the moves below, which empty both unique_ptrs. The
        // registry owns the formats from then on, so these pointers are good as long as it lives.
        formatA = a.get();
        formatB = b.get();
        registry.SetSilentMode(true);
        registry.AddFormat(std::move(a));
        registry.AddFormat(std::move(b));
    }

    // The formats the build registers by itself come first; the test formats follow them.
    std::vector<std::string> withBuiltin(std::vector<std::string> added) const
    {
        std::vector<std::string> all = builtin;
        all.insert(all.end(), added.begin(), added.end());
        return all;
    }

    std::vector<std::string> builtin;

    // Reads the table in its present order, one string per row, so a lookup that moved a row shows
    // in the next result.
    std::vector<std::string> extensions() const
    {
        std::vector<std::string> out;
        for (const auto& entry : registry.ExtensionTable())
            out.push_back(entry.extension.toStdString());
        return out;
    }

    // Declared after builtin yet usable in the constructor body, because members are initialised
    // before that body runs.
    FileFormatManager registry { FileFormatManager::WithoutBuiltInFormats };
    TestFormat* formatA;
    TestFormat* formatB;
};

// Returns void because ASSERT_TRUE needs a void function. A failed open marks the test as failed
// but leaves only this helper, and the caller goes on. The QFile destructor flushes and closes, so
// other readers see the bytes once the call has returned.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that can't be opened gives an empty array, which equals no real digest. A target that
// vanished during a save therefore differs from the digest taken before it.
QByteArray sha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// A 2 x 2 RGBA image.
const std::vector<unsigned char> Pixels = { 200, 100, 0, 128, 1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 255 };

// Format A's two extensions share one string of the save list but take two rows of the extension
// table, hence two strings against three rows. The misses are tried before the first match, since
// a match changes the order that later comparisons start from.
TEST(FileFormatManager, ExtensionTableAndLookupOrder)
{
    Registry r;
    EXPECT_EQ(r.extensions(), r.withBuiltin({ "tfa", "tfalt", "tfb" }));
    EXPECT_EQ(
        r.registry.SupportedExtensions(FileFormatManager::ActionSave), (QStringList { "*.tfa *.tfalt", "*.tfb" }));
    EXPECT_TRUE(r.registry.IsSupportedExtension("TFB", FileFormatManager::ActionLoad));
    EXPECT_FALSE(r.registry.IsSupportedExtension("", FileFormatManager::ActionLoad));
    EXPECT_FALSE(r.registry.IsSupportedExtension("xyz", FileFormatManager::ActionLoad));

    // Without a match: null when strict, else the first candidate, and nothing moves.
    EXPECT_EQ(r.registry.GetCodec("xyz", FileFormatManager::ActionSave, 10, true), nullptr);
    // With formats of the build in front, the first candidate would be one of those, so the
    // fallback to format A is checked just when there are none.
    if (r.builtin.empty()) {
        EXPECT_EQ(r.registry.GetCodec("xyz", FileFormatManager::ActionSave, 10, false), r.formatA);
    }
    EXPECT_EQ(r.extensions(), r.withBuiltin({ "tfa", "tfalt", "tfb" }));

    // A match (any case) moves to the front of both tables by one swap.
    std::vector<std::string> swapped = r.extensions();
    // Without built-in rows, tfa, tfalt, tfb becomes tfb, tfalt, tfa: the matching row trades
    // places with the first. A rotation would give tfb, tfa, tfalt and fail the comparison below.
    std::swap(swapped.front(), swapped[r.builtin.size() + 2]);
    EXPECT_EQ(r.registry.GetCodec("TfB", FileFormatManager::ActionLoad, 0, true), r.formatB);
    EXPECT_EQ(r.extensions(), swapped);
    EXPECT_EQ(r.registry.Formats().front(), r.formatB);
}

TEST(FileFormatManager, RadianceFilesOnlyWhereTheHdrSwitchIsOn)
{
    Nuvra::Test::ensureGuiApplication();
    QTemporaryDir dir;
    const QString path = dir.filePath("gradient.hdr");
    PixelPlane plane(ChannelSet::standardChannels(CsRGB, false), TypeFloat, SizeT<int>(12, 3));
    // 12 columns, 3 rows and 3 channels make 108 samples, rising from 0 to 107/108 and so staying
    // below 1. The row stride given to setData is in bytes: 12 * 3 * 4 = 144.
    std::vector<float> samples(std::size_t(12) * 3 * 3);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(i) / float(samples.size());
    setData(plane, plane.rect(), samples.data(), unsigned(12 * 3 * sizeof(float)), plane.pixelFormat(FilterColor));
    shared_ptr<MetaData> metadata(new MetaData);

    // Asks in both ways a format can show itself, the test of one extension and the list of
    // patterns, so one that appears in either counts as offered.
    const auto offersHdr = [](const FileFormatManager& registry, FileFormatManager::eAction action) {
        return registry.IsSupportedExtension("hdr", action)
            || registry.SupportedExtensions(action).join(' ').contains("*.hdr");
    };
    // The build's own registry, and one of every other group, know no Radiance file.
    const FileFormatManager built;
    FileFormatManager off { FileFormatManager::WithoutBuiltInFormats };
    off.SetSilentMode(true);
    // The last argument is the Radiance switch. The other four are on here and off in the manager
    // further down, which shows that none of them brings the format in or is needed for it.
    off.Init(true, true, true, true, false);
    for (const FileFormatManager* registry : { &built, static_cast<const FileFormatManager*>(&off) }) {
        EXPECT_FALSE(offersHdr(*registry, FileFormatManager::ActionLoad));
        EXPECT_FALSE(offersHdr(*registry, FileFormatManager::ActionSave));
    }
    EXPECT_FALSE(off.GetNativeSaveOptions(path, plane, metadata));

    FileFormatManager on { FileFormatManager::WithoutBuiltInFormats };
    on.SetSilentMode(true);
    on.Init(false, false, false, false, true);
    EXPECT_TRUE(offersHdr(on, FileFormatManager::ActionLoad));
    EXPECT_TRUE(offersHdr(on, FileFormatManager::ActionSave));
    SaveOptionsPtr options = on.GetNativeSaveOptions(path, plane, metadata);
    ASSERT_TRUE(options);
    // Save receives neither path nor plane; both were handed over when the options were requested.
    ASSERT_TRUE(on.Save(options, nullptr)) << on.lastError.toStdString();
    PixelPlane back;
    ASSERT_TRUE(on.LoadPlane(path, back, metadata, nullptr, nullptr)) << on.lastError.toStdString();
    EXPECT_EQ(back.size(), plane.size());
    EXPECT_EQ(back.colorChannelType(), TypeFloat);
    // Without the switch the saved file is not recognised either.
    PixelPlane refused;
    EXPECT_FALSE(off.LoadPlane(path, refused, metadata, nullptr, nullptr));
    EXPECT_EQ(off.lastError, Translate(BadFileFormatText));
}

TEST(FileFormatManager, FilesAreRecognisedByContent)
{
    QTemporaryDir dir;
    Registry r;
    struct Case
    {
        const char* name;
        QString file;
        QByteArray bytes;
        bool loads;
        QString error; // expected last error, when the load fails
    };
    const QString bad = Translate(BadFileFormatText);
    // The damaged file is A's content with width 0 under B's extension. Its error is the format's
    // own message and not the general one, so a format that recognises the content and then fails
    // has the last word. The truncated file keeps 20 bytes, enough for A to recognise it but too
    // few for its 16 bytes of rows, and ends in a read error.
    const Case cases[] = {
        { "A under B's extension", "x.TFB", r.formatA->file(2, 2, 4, Pixels), true, QString() },
        { "A without a dot", "noextension", r.formatA->file(2, 2, 4, Pixels), true, QString() },
        { "B with a dot in a folder name", "dir.tfa/plain", r.formatB->file(2, 2, 4, Pixels), true, QString() },
        { "unknown content", "x.tfa", QByteArray("PNG?....."), false, bad },
        { "empty file", "empty.tfa", QByteArray(), false, bad },
        { "damaged file of a known kind ends the search", "bad.tfb", r.formatA->file(0, 2, 4, {}), false,
            QStringLiteral("Damaged test file") },
        { "truncated rows", "short.tfa", r.formatA->file(2, 2, 4, Pixels).left(20), false, Translate(ReadErrorText) },
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.file);
        // The third case lies in a subfolder, which must exist before writeFile can create the
        // file. Its name has no dot, so the one in dir.tfa must not be taken for the start of an
        // extension.
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeFile(path, c.bytes);
        PixelPlane plane;
        shared_ptr<MetaData> metadata(new MetaData);
        EXPECT_EQ(r.registry.LoadPlane(path, plane, metadata, nullptr, nullptr), c.loads) << c.name;
        if (c.loads) {
            EXPECT_TRUE(r.registry.lastError.isEmpty()) << c.name;
            EXPECT_EQ(plane.size(), (SizeT<int>(2, 2))) << c.name;
            EXPECT_EQ(metadata->GetSection("/TMP/FileHints")->GetValue("OriginalFilename").toString(), path) << c.name;
        } else {
            EXPECT_EQ(r.registry.lastError, c.error) << c.name;
            // A failed load leaves the plane at 0 x 0, also in the truncated case, where the
            // failure comes after the format was recognised.
            EXPECT_EQ(plane.size(), (SizeT<int>(0, 0))) << c.name;
        }
    }
}

TEST(FileFormatManager, LoadWithoutFormatsOrFile)
{
    QTemporaryDir dir;
    FileFormatManager empty;
    const QString path = dir.filePath("x.tfa");
    writeFile(path, "TFA1");
    PixelPlane plane;
    shared_ptr<MetaData> metadata(new MetaData);
    EXPECT_FALSE(empty.LoadPlane(path, plane, metadata, nullptr, nullptr));
    EXPECT_EQ(empty.lastError, Translate(BadFileFormatText));
    // A missing file must be told apart from one of unknown kind: an error is set, but not the
    // bad-format text.
    EXPECT_FALSE(empty.LoadPlane(dir.filePath("missing.tfa"), plane, metadata, nullptr, nullptr));
    EXPECT_FALSE(empty.lastError.isEmpty());
    EXPECT_NE(empty.lastError, Translate(BadFileFormatText));
}

TEST(FileFormatManager, InformationAndThumbnailsTryEveryFormat)
{
    QTemporaryDir dir;
    Registry r;
    const QString path = dir.filePath("b-under-a.tfa");
    writeFile(path, r.formatB->file(2, 1, 3, { 1, 2, 3, 4, 5, 6 }));
    ImageInfoStruct info;
    // Set by hand so that a change would show. GetImageInfo has to find B behind A's extension,
    // and a format that refuses on the way must not leave its error here.
    r.registry.lastError = QStringLiteral("earlier");
    ASSERT_TRUE(r.registry.GetImageInfo(path, info));
    EXPECT_EQ(info.width, 2);
    EXPECT_EQ(info.height, 1);
    EXPECT_EQ(info.samplesPerPixel, 3);
    EXPECT_EQ(r.registry.lastError, QStringLiteral("earlier")) << "information requests keep the last error";

    // Neither test format has thumbnails: every one refuses.
    QImage image;
    // Unlike GetImageInfo, LoadThumbnail does report through lastError. The text is searched
    // rather than compared whole, so the message may hold more than this.
    EXPECT_FALSE(r.registry.LoadThumbnail(path, image, 64, nullptr));
    EXPECT_TRUE(r.registry.lastError.contains(Translate(BadFileFormatText)));
    EXPECT_TRUE(r.registry.GetThumbnailSizes(path).isEmpty());
    // No dialogs without a factory.
    EXPECT_TRUE(r.registry.GetOpenFileNames(nullptr, dir.path(), true).isEmpty());
}

TEST(FileFormatManager, SavingToAnOpenDevice)
{
    Nuvra::Test::ensureGuiApplication();
    Registry r;
    const PixelPlane plane(ChannelSet::standardChannels(CsRGB, false), TypeU8, SizeT<int>(1, 1));
    QByteArray bytes;
    // QBuffer writes straight into bytes, so the output can be compared below while the device is
    // still open.
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    EXPECT_FALSE(r.registry.GetSaveOptions(&device, "gif", plane, shared_ptr<MetaData>()));
    EXPECT_EQ(r.registry.lastError, Translate(BadFileFormatText));

    SaveOptionsPtr options = r.registry.GetSaveOptions(&device, "TFB", plane, shared_ptr<MetaData>());
    ASSERT_TRUE(options);
    EXPECT_EQ(options->targetDevice, &device);
    ASSERT_TRUE(r.registry.Save(options, nullptr));
    EXPECT_TRUE(r.registry.lastSavedPath.isEmpty());
    // The 1 x 1 RGB plane was never filled, and is expected to be saved as three zero bytes.
    EXPECT_EQ(bytes, r.formatB->file(1, 1, 3, { 0, 0, 0 }));
    EXPECT_TRUE(device.isOpen()) << "the caller's device is neither renamed nor closed";
    EXPECT_TRUE(options->optionsPanel) << "the GUI thread gets the record with its panel";

    // A worker (publishing) gets the record without a panel: no widget is made off the GUI thread.
    SaveOptionsPtr headless;
    // Joined at once, so registry and device are not used by two threads at a time; what counts is
    // which thread makes the call.
    std::thread([&] { headless = r.registry.GetSaveOptions(&device, "tfb", plane, shared_ptr<MetaData>()); }).join();
    ASSERT_TRUE(headless);
    EXPECT_FALSE(headless->optionsPanel);
}

TEST(FileFormatManager, DatesComeFromTheFileFirst)
{
    QTemporaryDir dir;
    Registry r;
    struct Case
    {
        const char* name;
        QByteArray trailer;
        bool withMetadata;
        QDateTime creation; // expected; invalid: the file system's birth time when it has one
    };
    // EXIF puts colons between year, month and day as well, so 2001:02:03 04:05:06 has to be read
    // as 3 February 2001, 04:05:06.
    const Case cases[] = {
        { "EXIF DateTimeOriginal wins", "DateTimeOriginal=2001:02:03 04:05:06\n", true,
            QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)) },
        { "no EXIF date", "Other=1\n", true, QDateTime() },
        { "no metadata object", QByteArray(), false, QDateTime() },
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath("dated.tfa");
        writeFile(path, r.formatA->file(2, 2, 4, Pixels, c.trailer));
        PixelPlane plane;
        shared_ptr<MetaData> metadata(c.withMetadata ? new MetaData : nullptr);
        ASSERT_TRUE(r.registry.LoadPlane(path, plane, metadata, nullptr, nullptr)) << c.name;
        // With a null metadata pointer the load still succeeds, and the manager must not put an
        // object of its own into the caller's pointer. There are no sections to look at
        // afterwards.
        if (!c.withMetadata) {
            EXPECT_EQ(metadata.get(), nullptr) << c.name;
            continue;
        }
        const shared_ptr<MetaDataSection>& standard = metadata->GetSection("/STD");
        ASSERT_TRUE(standard.get()) << c.name;
        EXPECT_TRUE(standard->GetValue("DateTime").toDateTime().isValid()) << c.name;
        // Asked after the file was written, as the cases reuse one path. Where the file system
        // keeps no birth time this is invalid, and then CreationDate must be missing rather than
        // hold an empty date.
        const QDateTime birth = QFileInfo(path).birthTime();
        const QDateTime expected = c.creation.isValid() ? c.creation : birth;
        EXPECT_EQ(standard->IsExistValue("CreationDate"), expected.isValid()) << c.name;
        if (expected.isValid()) {
            EXPECT_EQ(standard->GetValue("CreationDate").toDateTime(), expected) << c.name;
        }
    }
}

TEST(FileFormatManager, SavingReplacesTheTargetOnlyAfterACompleteWrite)
{
    QTemporaryDir dir;
    Registry r;
    const QString source = dir.filePath("in.tfa");
    writeFile(source, r.formatA->file(2, 2, 4, Pixels));
    PixelPlane plane;
    shared_ptr<MetaData> metadata(new MetaData);
    ASSERT_TRUE(r.registry.LoadPlane(source, plane, metadata, nullptr, nullptr));

    const QString target = dir.filePath("out.tfb");
    writeFile(target, "the user's own file, not to be lost");
    const QByteArray before = sha256(target);
    // A planted ".tmp" beside the target is never opened.
    writeFile(target + ".tmp", "planted");
    const QByteArray planted = sha256(target + ".tmp");

    // Breaks the write off after one of the two rows, so output has begun when the error comes.
    // Writing straight into the target would have destroyed its old content by then.
    r.formatB->failAfterRows = 1;
    SaveOptionsPtr options = r.registry.GetNativeSaveOptions(target, plane, metadata);
    ASSERT_TRUE(options);
    EXPECT_FALSE(r.registry.Save(options, nullptr));
    EXPECT_EQ(r.registry.lastError, Translate(WriteErrorText));
    EXPECT_EQ(sha256(target), before);
    EXPECT_EQ(sha256(target + ".tmp"), planted);
    // The three are in.tfa, out.tfb and the planted out.tfb.tmp. Hidden files are listed too, so a
    // leftover whose name starts with a dot would raise the count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3) << "no temporary file is left";

    r.formatB->failAfterRows = -1;
    options = r.registry.GetNativeSaveOptions(target, plane, metadata);
    ASSERT_TRUE(r.registry.Save(options, nullptr));
    EXPECT_TRUE(r.registry.lastError.isEmpty());
    EXPECT_EQ(r.registry.lastSavedPath, target);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);

    // B keeps no alpha: the file holds the image composited over white.
    PixelPlane back;
    ASSERT_TRUE(r.registry.LoadPlane(target, back, metadata, nullptr, nullptr));
    EXPECT_FALSE(back.hasChannel(ChAlpha));
    unsigned char pixel[3] = {};
    getData(back, RectT<int>(0, 0, 1, 1), pixel, 3, PixelFormat(ChannelSet::standardChannels(CsRGB, false), TypeU8));
    // The first pixel is 200, 100, 0 with alpha 128, so 128/255 of it is mixed with 127/255 of
    // white: 200 * 128 / 255 + 127 = 227.4, 100 * 128 / 255 + 127 = 177.2 and 0 + 127 = 127, kept
    // as whole numbers.
    EXPECT_EQ(pixel[0], 227);
    EXPECT_EQ(pixel[1], 177);
    EXPECT_EQ(pixel[2], 127);
}

TEST(FileFormatManager, SaveErrorsAreAnnouncedOnTheOwnThreadOutsideSilentMode)
{
    Nuvra::Test::ensureGuiApplication();
    FileFormatManager registry;
    QSignalSpy spy(&registry, &FileFormatManager::ShowWarning);
    registry.lastError = QStringLiteral("disk full");
    // The signal needs two conditions, and the calls break them in turn: first the own thread but
    // silent, then not silent but another thread. The third call meets both, because the worker
    // has left silent mode off.
    registry.SetSilentMode(true);
    registry.ShowSaveError();
    std::thread([&] { registry.SetSilentMode(false), registry.ShowSaveError(); }).join();
    EXPECT_EQ(spy.count(), 0);
    registry.ShowSaveError();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(1).toString(), QStringLiteral("disk full"));
}

// The save-options record of a dialog stand-in, with one stored choice.
class ChoiceRecord : public FileSaveOptionsBase
{
public:
    using FileSaveOptionsBase::FileSaveOptionsBase;
    static constexpr const char* Key = "FileOptions/Test/Choice";
    QString choice = QStringLiteral("chosen in the dialog");

protected:
    // The key changes only when this runs, so the stored value tells a test whether the record was
    // committed.
    void StoreSettings(Nuvra::ISettings& settings) const override { settings.setValue(Key, choice); }
};

// Plays a dialog without a window: exec returns at once with the prepared answer. The options
// exist after a refusal too, so it is up to the manager not to store them then.
class StandInSaveDialog : public SaveFileDialog
{
public:
    StandInSaveDialog(bool accept, const FileFormatBase* format)
        : m_accept(accept)
        , m_options(new ChoiceRecord(format, {}, {}))
    {
    }
    bool exec() override { return m_accept; }
    SaveOptionsPtr saveOptions() const override { return m_options; }

private:
    bool m_accept;
    SaveOptionsPtr m_options;
};

class StandInDialogs : public FileDialogFactory
{
public:
    bool accept = false;
    const FileFormatBase* proposedFormat = nullptr;
    QString folder;

    std::unique_ptr<LoadFileDialog> CreateLoadDialog(QWidget*, const FileFormatManager*, const QString&, bool) override
    {
        return nullptr;
    }
    std::unique_ptr<SaveFileDialog> CreateSaveDialog(QWidget*, const FileFormatManager*, const FileFormatBase* format,
        const QString& in, const QString&, snapshots_t*, const PixelPlane&) override
    {
        proposedFormat = format;
        folder = in;
        return std::make_unique<StandInSaveDialog>(accept, format);
    }
};

TEST(FileFormatManager, CancellingTheSaveDialogKeepsTheStoredChoices)
{
    Nuvra::Test::ensureGuiApplication();
    // Turns QStandardPaths to separate test locations. It comes before the store is fetched, as a
    // path looked up earlier would still be the user's own.
    QStandardPaths::setTestModeEnabled(true);
    Nuvra::Platform::SettingsStore& settings = Nuvra::Platform::ApplicationSettings::store();
    settings.setValue(ChoiceRecord::Key, QStringLiteral("stored before"));

    Registry r;
    // Shared, so the test keeps its hold on the factory after the registry received it and can
    // read what was proposed.
    auto dialogs = std::make_shared<StandInDialogs>();
    r.registry.SetDialogFactory(dialogs);
    snapshots_t snapshots;
    const PixelPlane plane(ChannelSet::standardChannels(CsRGB, false), TypeU8, SizeT<int>(4, 4));

    // The name is split: tfb selects format B and /somewhere becomes the folder, which need not
    // exist because nothing is written.
    EXPECT_FALSE(r.registry.GetSaveOptions(nullptr, "/somewhere/picture.tfb", snapshots, plane));
    EXPECT_EQ(dialogs->proposedFormat, r.formatB);
    EXPECT_EQ(dialogs->folder, QStringLiteral("/somewhere"));
    EXPECT_EQ(settings.value(ChoiceRecord::Key).toString(), QStringLiteral("stored before"));

    dialogs->accept = true;
    // This name has no extension to take a format from. A dialog is made all the same, and
    // accepting it stores its choice.
    EXPECT_TRUE(r.registry.GetSaveOptions(nullptr, "picture", snapshots, plane));
    EXPECT_EQ(settings.value(ChoiceRecord::Key).toString(), QStringLiteral("chosen in the dialog"));
    settings.remove(ChoiceRecord::Key);
}

// What is at a name may be anything: only a regular file is read, and nothing waits on a pipe.
TEST(FileFormatManager, OnlyRegularFilesAreReadAndNoneWaits)
{
    QTemporaryDir dir;
    Registry r;
    const QString fifo = dir.filePath("pipe.tfa");
    ASSERT_TRUE(Nuvra::Test::makeFifo(fifo));
    ASSERT_TRUE(QFile::link(fifo, dir.filePath("link-to-pipe.tfa")));
    // The links are symbolic, so the check must look at what a link leads to. /dev/zero never
    // ends: a reader that runs to the end of the data would not come back.
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("link-to-device.tfa")));
    QDir(dir.path()).mkdir("folder.tfa");
    const struct
    {
        const char* name;
        QString path;
        QString error;
    } cases[] = {
        { "named pipe", fifo, Translate("This is a named pipe, not an image file.") },
        { "link to a named pipe", dir.filePath("link-to-pipe.tfa"),
            Translate("This is a named pipe, not an image file.") },
        { "link to a device", dir.filePath("link-to-device.tfa"), Translate("This is a device, not an image file.") },
        { "folder", dir.filePath("folder.tfa"), Translate("This is a folder, not an image file.") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening a pipe for reading normally blocks until someone opens it for writing, and this
        // test starts no writer, so the calls run under a guard that notices waiting.
        ASSERT_TRUE(Nuvra::Test::returnsWithoutBlocking(
            [&] {
                PixelPlane plane;
                shared_ptr<MetaData> metadata(new MetaData);
                EXPECT_FALSE(r.registry.LoadPlane(c.path, plane, metadata, nullptr, nullptr));
                EXPECT_EQ(r.registry.lastError, c.error);
                ImageInfoStruct info;
                EXPECT_FALSE(r.registry.GetImageInfo(c.path, info));
                EXPECT_TRUE(r.registry.GetThumbnailSizes(c.path).isEmpty());
                QImage image;
                EXPECT_FALSE(r.registry.LoadThumbnail(c.path, image, 64, nullptr));
                // The message still names the kind of node, so no format's refusal may replace it
                // with the general text.
                EXPECT_EQ(r.registry.lastError, c.error);
            },
            { fifo }));
    }
}

// A name that becomes a pipe between the moment it is looked at and the moment it is opened
// (another program swapping the two as fast as it can) never holds the reader either.
TEST(FileFormatManager, ANameSwappedForAPipeNeverHoldsTheReader)
{
    QTemporaryDir dir;
    Registry r;
    const QString name = dir.filePath("photo.tfa");
    const QString file = dir.filePath("file.tfa");
    const QString pipe = dir.filePath("pipe.tfa");
    writeFile(file, r.formatA->file(2, 2, 4, Pixels));
    // The copy is a node of its own, so the name starts out as a regular file that shares nothing
    // with the link source.
    ASSERT_TRUE(QFile::copy(file, name));
    std::atomic<bool> stop { false };
    std::thread swapper([&] {
        // Alternately a hard link of the file and of the pipe is renamed over the name.
        const QByteArray target = QFile::encodeName(name);
        const QByteArray spare = QFile::encodeName(dir.filePath("spare"));
        const QByteArray sources[] = { QFile::encodeName(file), QFile::encodeName(pipe) };
        // Even rounds take the file and odd ones the pipe; the unsigned counter may wrap without
        // upsetting that.
        for (unsigned n = 0; !stop; ++n) {
            // Makes the pipe on the first odd round, and again should it have disappeared, as link
            // needs an existing source.
            if (n % 2 && !QFileInfo::exists(pipe))
                Nuvra::Test::makeFifo(pipe);
            ::unlink(spare.constData());
            // link fails on an existing name, hence the unlink before it. rename then replaces the
            // target in one step, so the name exists throughout and a reader meets either the file
            // or the pipe.
            if (::link(sources[n % 2].constData(), spare.constData()) == 0)
                ::rename(spare.constData(), target.constData());
        }
    });
    int loaded = 0;
    int refused = 0;
    const bool returned = Nuvra::Test::returnsWithoutBlocking(
        [&] {
            for (int i = 0; i < 3000; ++i) {
                ImageInfoStruct info;
                if (r.registry.GetImageInfo(name, info))
                    ++loaded;
                else if (r.registry.lastError == Translate("This is a named pipe, not an image file."))
                    ++refused;
            }
        },
        { name, pipe }, std::chrono::milliseconds(20000));
    // Stopped and joined before the results are judged: the swapper uses locals of this test by
    // reference, and destroying a joinable std::thread ends the program.
    stop = true;
    swapper.join();
    EXPECT_TRUE(returned) << "a read waited for a writer of the pipe";
    // Other outcomes are not counted, so a positive sum shows that some reads ended in an expected
    // way. How loads and refusals divide depends on thread timing and is not tested.
    EXPECT_GT(loaded + refused, 0);
}

// Saving replaces a regular file only: a pipe, a device or a link to one stays what it was.
TEST(FileFormatManager, SavingNeverReplacesANodeThatIsNoRegularFile)
{
    QTemporaryDir dir;
    Registry r;
    const QString source = dir.filePath("in.tfa");
    writeFile(source, r.formatA->file(2, 2, 4, Pixels));
    PixelPlane plane;
    shared_ptr<MetaData> metadata(new MetaData);
    ASSERT_TRUE(r.registry.LoadPlane(source, plane, metadata, nullptr, nullptr));

    // The device names are empty where no device node can be made, and those cases are skipped
    // below; a missing pipe ends the test.
    const Nuvra::Test::SpecialTargets targets = Nuvra::Test::makeSpecialTargets(dir.path(), ".tfb");
    ASSERT_FALSE(targets.pipe.isEmpty());
    QDir(dir.path()).mkdir("folder.tfb");
    const struct
    {
        const char* name;
        QString target;
        const char* said;
    } cases[] = {
        { "named pipe", targets.pipe, "named pipe" },
        { "link to a named pipe", targets.pipeLink, "named pipe" },
        { "folder", dir.filePath("folder.tfb"), "folder" },
        { "device", targets.device, "device" },
        { "link to a device", targets.deviceLink, "device" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.target.isEmpty()) {
            std::cout << "[ SKIPPED  ] " << c.name << ": no device can be made here (mknod needs root)\n";
            continue;
        }
        const Nuvra::Test::NodeKind before = Nuvra::Test::nodeOf(c.target);
        SaveOptionsPtr options = r.registry.GetNativeSaveOptions(c.target, plane, metadata);
        ASSERT_TRUE(options);
        // Starts as true, so that false can only come from Save.
        bool saved = true;
        ASSERT_TRUE(
            Nuvra::Test::returnsWithoutBlocking([&] { saved = r.registry.Save(options, nullptr); }, { targets.pipe }));
        EXPECT_FALSE(saved);
        EXPECT_TRUE(r.registry.lastError.contains(QLatin1String(c.said))) << r.registry.lastError.toStdString();
        EXPECT_TRUE(Nuvra::Test::nodeOf(c.target) == before) << "the node stays as it was";
    }
    // QDir::System brings in pipes and devices, which QDir::Files alone leaves out. in.tfa, the
    // pipe and its link make three, a device and its link five. folder.tfb is not counted, as
    // directories are not asked for.
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), targets.device.isEmpty() ? 3 : 5)
        << "no temporary file is left";
    // A link to a regular file is saved through as before.
    writeFile(dir.filePath("real.tfb"), "old");
    // Shows that the refusals above go by what a link leads to and not by its being a link.
    ASSERT_TRUE(QFile::link(dir.filePath("real.tfb"), dir.filePath("link-to-real.tfb")));
    SaveOptionsPtr options = r.registry.GetNativeSaveOptions(dir.filePath("link-to-real.tfb"), plane, metadata);
    ASSERT_TRUE(options);
    EXPECT_TRUE(r.registry.Save(options, nullptr)) << r.registry.lastError.toStdString();
}

// A load on a worker and the extension tests of the GUI thread (a drag over the window) meet in
// the tables; their order changes under one lock.
TEST(FileFormatManager, LookupsFromTwoThreadsMeetUnderOneLock)
{
    Registry r;
    std::atomic<bool> stop { false };
    std::thread loader([&] {
        // Alternating tfa and tfb moves the match away from the front again and again, so rows
        // keep being swapped while the other thread reads them. stop ends the loop early once the
        // reader is through.
        for (int i = 0; i < 20000 && !stop; ++i)
            r.registry.GetCodec(i % 2 ? "tfa" : "tfb", FileFormatManager::ActionLoad, 0, true);
    });
    int found = 0;
    for (int i = 0; i < 20000; ++i) {
        found += r.registry.IsSupportedExtension(i % 3 ? "TFB" : "tfalt", FileFormatManager::ActionLoad) ? 1 : 0;
        found += r.registry.SupportedExtensions(FileFormatManager::ActionSave).size() == 2 ? 1 : 0;
    }
    stop = true;
    loader.join();
    // Two hits in each of 20000 rounds. A reader that met a half-done swap could miss an extension
    // or a pattern, and the sum would fall short.
    EXPECT_EQ(found, 40000);
    EXPECT_EQ(r.registry.Formats().size(), r.builtin.size() + 2);
}

// A cancelled job's reads fail: a reader looping over a file's bytes ends at its next read.
TEST(FileFormatManager, ACancelledJobReadsNoMore)
{
    QTemporaryDir dir;
    Registry r;
    const QString path = dir.filePath("x.tfa");
    writeFile(path, r.formatA->file(2, 2, 4, Pixels));
    ProgressData progress;
    ImageInfoStruct info;
    // Succeeds with the same file, registry and progress object, so the refusal after setCanceled
    // is due to the cancellation.
    EXPECT_TRUE(r.registry.GetImageInfo(path, info, &progress));
    progress.setCanceled();
    EXPECT_FALSE(r.registry.GetImageInfo(path, info, &progress));
    PixelPlane plane;
    shared_ptr<MetaData> metadata(new MetaData);
    EXPECT_FALSE(r.registry.LoadPlane(path, plane, metadata, nullptr, &progress));
}

} // namespace test_fileformatmanager
