// The batch worker on folder trees that the tests write: the mirrored tree, the result formats
// (checked with pngcheck and ImageMagick), the names of results beside their sources, each result
// against the mode's engine run directly, the time texts, and what a run does with failing files,
// clashing names, a target inside the tree, its own earlier results (in any save mode), files it
// would replace, links planted before and during the run, names as long as the file system takes,
// a sub-folder it cannot make, a target folder moved during the run, results the user may not
// write, a cancel, and runs into folders on every road of a save (support/saveroads.h).

#include "batchfixtures.h"

#include "app/batch/lentikobatchthread.h"
#include "app/nuvraapplication.h"
#include "filtercores/focus/bluririsparams.h"
#include "filtercores/focus/focusblurcores.h"
#include "filtercores/focus/tiltshiftparams.h"
#include "filtercores/motion/blurmotioncore.h"
#include "filtercores/motion/blurradialcore.h"
#include "filtercores/sharpen/lentikocore.h"
#include "filters/lensblur/lensblur.h"
#include "filters/motion/blurmodes/blurmotion.h"
#include "filters/motion/blurmodes/blurradial.h"
#include "filters/sharpen/lentiko.h"
#include "formats/filesaveoptionsbase.h"
#include "platform/applicationsettings.h"
#include "platform/filenames.h"
#include "support/longnames.h"
#include "support/saveroads.h"
#include "support/specialfiles.h"
#include "support/testpaths.h"

#include <QtCore/QSettings>

#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test_batchthread {

using namespace Nuvra;
using namespace Nuvra::Document::Filters;
using DataStorage::PixelPlane;
using DataStorage::tRegion;
using Nuvra::Test::answerReplaceQuestions;
using Nuvra::Test::fileBytes;
using Nuvra::Test::filesUnder;
using Nuvra::Test::loadPlane;
using Nuvra::Test::planeValues;
using Nuvra::Test::programOutput;
using Nuvra::Test::runToEnd;
using Nuvra::Test::writePicture;

// The report of a run that the answer No left without a file to process.
constexpr char NothingWritten[]
    = "Nothing was written: the results already there were kept, and no other file was to be processed.";

// The head of the end report of a run that saved every file it took and left some out.
constexpr char EverySaved[] = "Every file of the run was processed and saved.";

// A file of a picture's name that holds no picture.
void writeNoPicture(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The files a run left out, without their reasons, sorted.
QStringList leftOutPaths(const BatchThread& thread)
{
    QStringList out;
    for (const QString& line : thread.leftOutFiles)
        out.append(line.section(QStringLiteral(": "), 0, 0));
    std::sort(out.begin(), out.end());
    return out;
}

class BatchThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::ensureIsolatedGuiApplication();
        ASSERT_TRUE(m_dir.isValid());
        source = m_dir.filePath(QStringLiteral("source"));
        target = m_dir.filePath(QStringLiteral("target"));
        QDir().mkpath(source);
        QDir().mkpath(target);
    }

    // A new source folder of these pictures, each of its own.
    void writeSources(const QStringList& names)
    {
        QDir(source).removeRecursively();
        int seed = 1;
        for (const QString& name : names)
            writePicture(source + QLatin1Char('/') + name, seed++);
    }

    // Three PNGs in two folders.
    void writeTree()
    {
        writePicture(source + QStringLiteral("/a.png"), 1);
        writePicture(source + QStringLiteral("/b.png"), 2);
        writePicture(source + QStringLiteral("/sub/c.png"), 3);
    }

    void configure(LentikoBatchThread& thread, int mode, int saveMode, bool recursive = true)
    {
        thread.sourceFolder = source;
        thread.targetFolder = target;
        thread.recursive = recursive;
        thread.saveMode = saveMode;
        thread.mode = mode;
        thread.preset = motionPreset(30, 7);
        thread.readSaveSettings();
    }

    static BasePreset motionPreset(int angle, int distance)
    {
        BasePreset preset(QStringLiteral("Test"), 0);
        preset.set(BlurMotion::PresetAngle, angle);
        preset.set(BlurMotion::PresetDistance, distance);
        return preset;
    }

    QTemporaryDir m_dir;
    QString source;
    QString target;
};

TEST_F(BatchThreadTest, RecursivePngRunMirrorsTheTreeWithResolution)
{
    writeTree();
    QDir().mkpath(source + QStringLiteral("/empty/deeper"));
    LentikoBatchThread thread;
    configure(thread, LentikoBatchThread::ModeMotionBlur, BatchThread::SavePng);
    ASSERT_TRUE(runToEnd(thread));
    EXPECT_EQ(thread.errorText, QString());
    EXPECT_EQ(filesUnder(target), QStringList({ "a.png", "b.png", "sub/c.png" }));
    // Folders without pictures are mirrored too.
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/empty/deeper")).isDir());
    for (const QString& name : filesUnder(target)) {
        const QString out = programOutput(QStringLiteral("pngcheck"), { QStringLiteral("-v"), target + '/' + name });
        EXPECT_TRUE(out.contains(QStringLiteral("chunk pHYs"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("No errors"))) << out.toStdString();
    }
}

TEST_F(BatchThreadTest, JpegModesWriteTheirQuality)
{
    writePicture(source + QStringLiteral("/a.png"), 1);
    const struct
    {
        int saveMode;
        const char* quality;
    } cases[] = { { BatchThread::SaveJpegBest, "100" }, { BatchThread::SaveJpegHigh, "80" },
        { BatchThread::SaveJpegMedium, "60" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saveMode);
        QFile::remove(target + QStringLiteral("/a.jpg"));
        LentikoBatchThread thread;
        configure(thread, LentikoBatchThread::ModeMotionBlur, c.saveMode, false);
        ASSERT_TRUE(runToEnd(thread));
        EXPECT_EQ(thread.errorText, QString());
        EXPECT_EQ(programOutput(QStringLiteral("identify"),
                      { QStringLiteral("-format"), QStringLiteral("%Q"), target + QStringLiteral("/a.jpg") }),
            QString::fromLatin1(c.quality));
    }
}

// The choices stored for a format reach the worker through the records read before the start.
TEST_F(BatchThreadTest, StoredFormatChoicesApplyWhereTheModeKeepsThem)
{
    writePicture(source + QStringLiteral("/a.jpg"), 1);
    writePicture(source + QStringLiteral("/b.png"), 2);
    Nuvra::Platform::SettingsStore& settings = Platform::ApplicationSettings::store();
    settings.setValue(QStringLiteral("FileOptions/Jpeg/Quality"), 55);
    settings.setValue(QStringLiteral("FileOptions/PNG/Interlaced"), true);
    const struct
    {
        int saveMode;
        const char* file;
        const char* format;
        const char* expected;
    } cases[] = {
        { BatchThread::SaveAsSource, "a.jpg", "%Q", "55" },
        { BatchThread::SaveJpegHigh, "a.jpg", "%Q", "80" },
        { BatchThread::SaveAsSource, "b.png", "%[interlace]", "PNG" },
        { BatchThread::SavePng, "b.png", "%[interlace]", "PNG" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saveMode);
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        LentikoBatchThread thread;
        configure(thread, LentikoBatchThread::ModeMotionBlur, c.saveMode, false);
        ASSERT_TRUE(runToEnd(thread));
        EXPECT_EQ(thread.errorText, QString());
        EXPECT_EQ(programOutput(QStringLiteral("identify"),
                      { QStringLiteral("-format"), QLatin1String(c.format), target + '/' + QLatin1String(c.file) }),
            QLatin1String(c.expected));
    }
    settings.remove(QStringLiteral("FileOptions"));
}

TEST_F(BatchThreadTest, SourceFormatModeKeepsWritableExtensionsAndSavesTheOthersAsTiff)
{
    writePicture(source + QStringLiteral("/a.png"), 1);
    writePicture(source + QStringLiteral("/B.JPG"), 2);
    // A camera raw file: loadable, not writable.
    const QString raw = source + QStringLiteral("/raw.dng");
    const QString maker = Nuvra::Test::testPath("data", u"/../formats/raw/dng/make_dng.py");
    programOutput(QStringLiteral("/usr/bin/python3"), { maker, raw });
    ASSERT_TRUE(QFileInfo::exists(raw)) << "make_dng.py wrote no file";
    LentikoBatchThread thread;
    configure(thread, LentikoBatchThread::ModeMotionBlur, BatchThread::SaveAsSource, false);
    ASSERT_TRUE(runToEnd(thread));
    EXPECT_EQ(thread.errorText, QString());
    EXPECT_EQ(filesUnder(target), QStringList({ "B.JPG", "a.png", "raw.tif" }));
    EXPECT_EQ(programOutput(QStringLiteral("identify"),
                  { QStringLiteral("-format"), QStringLiteral("%m"), target + QStringLiteral("/B.JPG") }),
        QStringLiteral("JPEG"));
}

TEST_F(BatchThreadTest, SameSourceAndTargetPutsSuffixedResultsBesideTheSources)
{
    writeTree();
    for (const QString& written : { source, source + QLatin1Char('/') }) {
        SCOPED_TRACE(written.toStdString());
        LentikoBatchThread thread;
        configure(thread, LentikoBatchThread::ModeMotionBlur, BatchThread::SavePng);
        thread.targetFolder = written;
        ASSERT_TRUE(runToEnd(thread));
        EXPECT_EQ(thread.errorText, QString());
        EXPECT_EQ(filesUnder(source),
            QStringList({ "a.png", "a_Lentiko.png", "b.png", "b_Lentiko.png", "sub/c.png", "sub/c_Lentiko.png" }));
        EXPECT_EQ(filesUnder(target), QStringList());
        for (const char* name : { "/a_Lentiko.png", "/b_Lentiko.png", "/sub/c_Lentiko.png" })
            QFile::remove(source + QLatin1String(name));
    }
}

// A run into its own folder, run again: the first run's results (numbered ones too) are not
// taken as input, and replacing them is asked as in a separate target; No keeps them.
TEST_F(BatchThreadTest, ARunIntoItsOwnFolderRunAgainLeavesItsResultsOut)
{
    const struct
    {
        const char* name;
        int saveMode;
        QStringList sources; // below the source folder
        QStringList results; // what the first run writes beside them
    } cases[] = {
        { "jpeg beside jpeg", BatchThread::SaveJpegHigh, { "coffee.jpg", "tea.jpg" },
            { "coffee_Lentiko.jpg", "tea_Lentiko.jpg" } },
        { "the source's format", BatchThread::SaveAsSource, { "a.png", "B.JPG", "sub/c.bmp" },
            { "B_Lentiko.JPG", "a_Lentiko.png", "sub/c_Lentiko.bmp" } },
        { "two sources of one name", BatchThread::SavePng, { "x.bmp", "x.png" },
            { "x_Lentiko (2).png", "x_Lentiko.png" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeSources(c.sources);
        QStringList all = c.sources + c.results;
        std::sort(all.begin(), all.end());
        const QString folder = QFileInfo(source).canonicalFilePath();
        QStringList resultPaths;
        for (const QString& name : c.results)
            resultPaths.append(folder + QLatin1Char('/') + name);

        QMap<QString, QByteArray> first;
        for (const auto& [run, answer] : { std::pair { "first", true }, { "again, kept", false }, { "again", true } }) {
            SCOPED_TRACE(run);
            LentikoBatchThread thread;
            configure(thread, LentikoBatchThread::ModeMotionBlur, c.saveMode);
            thread.targetFolder = source;
            if (!first.isEmpty()) // another effect, so that a replaced result shows
                thread.preset = motionPreset(90, 12);
            QList<QStringList> asked;
            QObject receiver;
            answerReplaceQuestions(thread, receiver, answer, asked);
            ASSERT_TRUE(runToEnd(thread));
            // Every result is there already: kept, nothing is left to do. The results of the first
            // run are named as left out: in the ordinary end report where every source was saved,
            // with no error text.
            const QString leftOut = thread.report();
            if (first.isEmpty()) {
                EXPECT_EQ(thread.errorText, QString());
                EXPECT_EQ(thread.endReport(), QString());
            } else {
                EXPECT_EQ(leftOutPaths(thread), resultPaths);
                EXPECT_TRUE(leftOut.startsWith(QStringLiteral("These files were left out:\n")))
                    << leftOut.toStdString();
                EXPECT_EQ(thread.errorText.toStdString(),
                    answer ? std::string()
                           : (QLatin1String(NothingWritten) + QLatin1Char('\n') + leftOut).toStdString());
                EXPECT_EQ(thread.endReport().toStdString(),
                    answer ? (QLatin1String(EverySaved) + QLatin1Char('\n') + leftOut).toStdString() : std::string());
            }
            EXPECT_EQ(filesUnder(source), all) << "no result of a result, no numbered second result";
            if (first.isEmpty()) {
                EXPECT_EQ(asked.size(), 0);
                for (const QString& path : resultPaths)
                    first.insert(path, fileBytes(path));
                continue;
            }
            QStringList sortedAsked = asked.value(0);
            std::sort(sortedAsked.begin(), sortedAsked.end());
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(sortedAsked, resultPaths);
            if (answer) {
                QStringList saved = thread.savedFiles;
                std::sort(saved.begin(), saved.end());
                EXPECT_EQ(saved, resultPaths);
            } else {
                EXPECT_EQ(thread.savedFiles, QStringList());
            }
            for (const QString& path : resultPaths)
                EXPECT_EQ(fileBytes(path) == first.value(path), !answer) << path.toStdString();
        }
    }
}

// Results are known by the run's naming whatever their format: a run into its own folder after one
// in another save mode takes none of the earlier results as a source, numbered ones included.
TEST_F(BatchThreadTest, ARerunInAnotherSaveModeTakesNoEarlierResultAsASource)
{
    const struct
    {
        const char* name;
        int first, again; // the save modes of the two runs
        QStringList sources; // below the source folder
        QStringList results; // what the first run writes beside them
        QStringList written; // and the second
    } cases[] = {
        { "jpeg, then png", BatchThread::SaveJpegHigh, BatchThread::SavePng, { "a.png" }, { "a_Lentiko.jpg" },
            { "a_Lentiko.png" } },
        { "the source's format, then tiff", BatchThread::SaveAsSource, BatchThread::SaveTiff, { "a.png", "sub/B.JPG" },
            { "a_Lentiko.png", "sub/B_Lentiko.JPG" }, { "a_Lentiko.tif", "sub/B_Lentiko.tif" } },
        { "tiff, then the source's format", BatchThread::SaveTiff, BatchThread::SaveAsSource, { "a.png", "b.bmp" },
            { "a_Lentiko.tif", "b_Lentiko.tif" }, { "a_Lentiko.png", "b_Lentiko.bmp" } },
        { "numbered clashes, then jpeg", BatchThread::SavePng, BatchThread::SaveJpegBest, { "x.bmp", "x.png" },
            { "x_Lentiko.png", "x_Lentiko (2).png" }, { "x_Lentiko.jpg", "x_Lentiko (2).jpg" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeSources(c.sources);
        const QString folder = QFileInfo(source).canonicalFilePath();
        const auto paths = [&](const QStringList& names) {
            QStringList out;
            for (const QString& name : names)
                out.append(folder + QLatin1Char('/') + name);
            std::sort(out.begin(), out.end());
            return out;
        };
        for (const auto& [mode, written] : { std::pair { c.first, c.results }, { c.again, c.written } }) {
            SCOPED_TRACE(mode);
            LentikoBatchThread thread;
            configure(thread, LentikoBatchThread::ModeMotionBlur, mode);
            thread.targetFolder = source;
            QList<QStringList> asked;
            QObject receiver;
            answerReplaceQuestions(thread, receiver, true, asked);
            ASSERT_TRUE(runToEnd(thread));
            // The second run names the first one's results as left out, and why.
            const bool again = mode == c.again;
            EXPECT_EQ(leftOutPaths(thread), again ? paths(c.results) : QStringList());
            for (const QString& line : thread.leftOutFiles)
                EXPECT_TRUE(line.contains(QStringLiteral(": It is the result of an earlier run, made from ")))
                    << line.toStdString();
            EXPECT_EQ(thread.errorText, QString());
            EXPECT_EQ(thread.endReport(),
                again ? QLatin1String(EverySaved) + QLatin1Char('\n') + thread.report() : QString());
            EXPECT_EQ(asked.size(), 0) << "no earlier result is replaced";
            QStringList saved = thread.savedFiles;
            std::sort(saved.begin(), saved.end());
            EXPECT_EQ(saved, paths(written)) << "the sources alone, not the first run's results";
        }
        QStringList all = c.sources + c.results + c.written;
        std::sort(all.begin(), all.end());
        EXPECT_EQ(filesUnder(source), all);
    }
}

// The user's own photos named like results (as a result of a source beside them would be named in
// some save mode) are processed in a run into their folder: only what the program saved, as the
// file's metadata tells, is an earlier result, and each one left out is named with its reason. A
// BMP keeps no such mark: only the name the source's own format would give it makes it a result.
// An earlier result whose extension has another case (as a case-blind card keeps the name it had)
// is known as well.
TEST_F(BatchThreadTest, PhotosOfTheUserNamedLikeResultsAreProcessed)
{
    const struct
    {
        const char* name;
        int earlier; // the save mode of a run made before, -1 for none
        QStringList recased; // results of that run, then named with an upper-case extension
        int saveMode;
        QStringList sources; // the user's photos
        QStringList saved;
        QStringList leftOut;
    } cases[] = {
        { "a jpeg beside a png, png mode", -1, {}, BatchThread::SavePng, { "x.png", "x_Lentiko.jpg" },
            { "x_Lentiko.png", "x_Lentiko_Lentiko.png" }, {} },
        { "a png beside a png, jpeg mode", -1, {}, BatchThread::SaveJpegHigh, { "x.png", "x_Lentiko.png" },
            { "x_Lentiko.jpg", "x_Lentiko_Lentiko.jpg" }, {} },
        { "a numbered tiff beside a png", -1, {}, BatchThread::SavePng, { "IMG_1.png", "IMG_1_Lentiko (3).tif" },
            { "IMG_1_Lentiko (3)_Lentiko.png", "IMG_1_Lentiko.png" }, {} },
        { "a numbered tiff beside a png, tiff mode", -1, {}, BatchThread::SaveTiff,
            { "IMG_1.png", "IMG_1_Lentiko (3).tif" }, { "IMG_1_Lentiko (3)_Lentiko.tif", "IMG_1_Lentiko.tif" }, {} },
        { "a bmp beside a png, the source's format", -1, {}, BatchThread::SaveAsSource,
            { "IMG_1.png", "IMG_1_Lentiko.bmp" }, { "IMG_1_Lentiko.png", "IMG_1_Lentiko_Lentiko.bmp" }, {} },
        { "a bmp beside a bmp: named as its result", -1, {}, BatchThread::SavePng, { "IMG_1.bmp", "IMG_1_Lentiko.bmp" },
            { "IMG_1_Lentiko.png" }, { "IMG_1_Lentiko.bmp" } },
        { "beside the results of an earlier run", BatchThread::SavePng, {}, BatchThread::SaveJpegBest,
            { "x.png", "x_Lentiko.jpg" }, { "x_Lentiko (2).jpg", "x_Lentiko_Lentiko.jpg" },
            { "x_Lentiko.png", "x_Lentiko_Lentiko.png" } },
        { "an earlier result named .PNG", BatchThread::SavePng, { "a_Lentiko.png" }, BatchThread::SavePng, { "a.png" },
            { "a_Lentiko.png" }, { "a_Lentiko.PNG" } },
        { "an earlier result named .JPEG", BatchThread::SaveAsSource, { "a_Lentiko.jpeg" }, BatchThread::SaveAsSource,
            { "a.jpeg" }, { "a_Lentiko.jpeg" }, { "a_Lentiko.JPEG" } },
        { "a photo of the user's named .PNG", -1, {}, BatchThread::SavePng, { "a.png", "a_Lentiko.PNG" },
            { "a_Lentiko.png", "a_Lentiko_Lentiko.png" }, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(source).removeRecursively();
        int seed = 1;
        for (const QString& name : c.sources) {
            const QString path = source + QLatin1Char('/') + name;
            if (name.endsWith(QLatin1String(".tif"))) {
                // No TIFF writer of Qt's here: ImageMagick's, which names itself or nothing.
                writePicture(path + QStringLiteral(".png"), seed++);
                programOutput(QStringLiteral("convert"), { path + QStringLiteral(".png"), path });
                QFile::remove(path + QStringLiteral(".png"));
                ASSERT_TRUE(QFileInfo::exists(path)) << "convert wrote no TIFF";
            } else {
                writePicture(path, seed++);
            }
        }
        const QString folder = QFileInfo(source).canonicalFilePath();
        const auto paths = [&](const QStringList& names) {
            QStringList out;
            for (const QString& name : names)
                out.append(folder + QLatin1Char('/') + name);
            std::sort(out.begin(), out.end());
            return out;
        };
        if (c.earlier >= 0) {
            LentikoBatchThread thread;
            configure(thread, LentikoBatchThread::ModeMotionBlur, c.earlier);
            thread.targetFolder = source;
            ASSERT_TRUE(runToEnd(thread));
            ASSERT_EQ(thread.errorText, QString());
            for (const QString& name : c.recased) {
                const QString path = source + QLatin1Char('/') + name;
                const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
                ASSERT_TRUE(QFile::rename(path, path.left(dot) + path.mid(dot).toUpper())) << name.toStdString();
            }
        }
        LentikoBatchThread thread;
        configure(thread, LentikoBatchThread::ModeMotionBlur, c.saveMode);
        thread.targetFolder = source;
        ASSERT_TRUE(runToEnd(thread));
        QStringList saved = thread.savedFiles;
        std::sort(saved.begin(), saved.end());
        EXPECT_EQ(saved, paths(c.saved)) << "every photo of the user's is processed";
        EXPECT_EQ(leftOutPaths(thread), paths(c.leftOut));
        EXPECT_EQ(thread.failedFiles, QStringList());
        EXPECT_EQ(thread.errorText, QString());
        EXPECT_EQ(thread.endReport(),
            c.leftOut.isEmpty() ? QString() : QLatin1String(EverySaved) + QLatin1Char('\n') + thread.report());
        if (!c.leftOut.isEmpty()) {
            EXPECT_TRUE(thread.report().startsWith(QStringLiteral("These files were left out:\n")))
                << thread.report().toStdString();
        }
        for (const QString& name : c.sources)
            EXPECT_TRUE(QFileInfo(source + QLatin1Char('/') + name).isFile()) << "a photo was replaced";
    }
}

// A source whose name is not valid UTF-8 cannot be handed to the formats: it is listed as failed,
// with the text the start gives such a name, and the other files are processed. A sub-folder of
// such a name that a recursive run would enter is listed so too, named as a folder.
TEST_F(BatchThreadTest, ASourceWhoseNameIsNotUtf8IsListedAsFailed)
{
    const struct
    {
        const char* name;
        QByteArray file; // below the source folder, as bytes
        bool recursive;
        bool ownFolder;
        bool failed;
        bool folderFails; // the file's folder is what fails, not the file
    } cases[] = {
        { "a Latin-1 name", "caf\xe9 latin1.png", false, false, true, false },
        { "a Latin-1 name in a sub-folder", "sub/caf\xe9 latin1.png", true, false, true, false },
        { "a Latin-1 name, into its own folder", "caf\xe9 latin1.png", false, true, true, false },
        { "a stray byte in a JPEG's name, upper-case extension", "\xff\xfe.JPG", false, false, true, false },
        { "a hidden one", ".caf\xe9.png", false, false, false, false },
        { "one of no image type", "caf\xe9.txt", false, false, false, false },
        { "a Latin-1 sub-folder", "caf\xe9 folder/inside.png", true, false, true, true },
        { "a Latin-1 sub-folder, into its own folder", "caf\xe9 folder/inside.png", true, true, true, true },
        { "a Latin-1 sub-folder of a run that does not enter any", "caf\xe9 folder/inside.png", false, false, false,
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Qt cannot name the files of an earlier case to remove them.
        std::filesystem::remove_all(QFile::encodeName(source).constData());
        writeSources({ QStringLiteral("plain.png") });
        // As the run names its folders: the source as given, those below it by their real paths.
        const QByteArray root
            = QFile::encodeName(c.recursive ? QFileInfo(source).canonicalFilePath() : QDir(source).absolutePath());
        const QByteArray bytes = root + '/' + c.file;
        const QString written = source + QStringLiteral("/written.png");
        writePicture(written, 7);
        ::mkdir(QByteArray(bytes.left(bytes.lastIndexOf('/'))).constData(), 0777);
        ASSERT_EQ(::rename(QFile::encodeName(written).constData(), bytes.constData()), 0) << std::strerror(errno);
        QDir(target).removeRecursively();
        QDir().mkpath(target);

        LentikoBatchThread thread;
        configure(thread, LentikoBatchThread::ModeMotionBlur, BatchThread::SavePng, c.recursive);
        if (c.ownFolder)
            thread.targetFolder = source;
        ASSERT_TRUE(runToEnd(thread));
        const QString folder
            = c.ownFolder ? QFileInfo(source).canonicalFilePath() : QFileInfo(target).canonicalFilePath();
        EXPECT_EQ(thread.savedFiles,
            QStringList {
                folder + (c.ownFolder ? QStringLiteral("/plain_Lentiko.png") : QStringLiteral("/plain.png")) });
        const QString path
            = Nuvra::Platform::DecodeFileName(c.folderFails ? bytes.left(bytes.lastIndexOf('/')) : bytes);
        const QString reason
            = c.folderFails ? BatchThread::uncarriedFolderText(path) : NuvraApplication::uncarriedNameText(path);
        const QStringList failed = c.failed
            ? QStringList { Nuvra::Platform::ShownFileName(path) + QStringLiteral(": ") + reason }
            : QStringList();
        EXPECT_EQ(thread.failedFiles, failed) << thread.failedFiles.join('\n').toStdString();
        EXPECT_EQ(thread.errorText, thread.report());
        if (c.failed) {
            EXPECT_TRUE(thread.errorText.contains(QStringLiteral("its name is not valid UTF-8")))
                << thread.errorText.toStdString();
            // A folder is named as one.
            EXPECT_EQ(thread.errorText.contains(QStringLiteral("Rename the folder")), c.folderFails)
                << thread.errorText.toStdString();
            EXPECT_EQ(thread.errorText.contains(QStringLiteral("The file")), !c.folderFails)
                << thread.errorText.toStdString();
        }
    }
}

// Each mode's result against its engine run directly on the loaded source with the preset's values.
struct EngineCase
{
    const char* name;
    int mode;
    int saveMode;
    BasePreset preset;
    QString paramText;
    std::function<bool(const PixelPlane& source, PixelPlane& target)> engine;
};

TiltShiftParams tiltText()
{
    TiltShiftParams p;
    p.band.CenterY = 0.3;
    p.band.Angle = 0.4f;
    return p;
}

// Values that the text form writes exactly.
BlurIrisParams irisText()
{
    BlurIrisParams p;
    p.iris.CenterX = 0.375;
    p.iris.RadiusX = 0.25;
    p.iris.RadiusY = 0.125;
    return p;
}

BasePreset lensPreset()
{
    BasePreset preset(QStringLiteral("Lens"), 0);
    preset.set(LensBlur::PresetRadius, 6);
    preset.set(LensBlur::PresetCreamy, 20);
    return preset;
}

LensBlurParams lensValues()
{
    LensBlurParams lens;
    lens.Radius = 6;
    lens.Creamy = 20;
    return lens;
}

std::vector<EngineCase> engineCases()
{
    BasePreset sharpen(QStringLiteral("Sharp"), 0);
    sharpen.set(Lentiko::KeyRadius, 3);
    sharpen.set(Lentiko::KeyDetFine, 35);
    BasePreset radial(QStringLiteral("Radial"), 0);
    radial.set(BlurRadial::PresetAmountDark, 12);
    radial.set(BlurRadial::PresetAmountLight, 9);
    radial.set(BlurRadial::PresetZoomMode, false);
    BasePreset motion(QStringLiteral("Motion"), 0);
    motion.set(BlurMotion::PresetAngle, 120);
    motion.set(BlurMotion::PresetDistance, 11);
    // Out of range: the run clamps to the panel's limits.
    BasePreset wild(QStringLiteral("Wild"), 0);
    wild.set(BlurMotion::PresetAngle, 170);
    wild.set(BlurMotion::PresetDistance, 100000);
    const QString tilt = tiltText().asString();
    const QString iris = irisText().asString();
    // A text far out of range: the band's widths are limited before the engine sees them.
    TiltShiftParams wide = tiltText();
    wide.band.SharpWidth1 = 50.0f;
    wide.lens.Radius = 100000;
    return {
        { "lentiko", 1, BatchThread::SavePng, sharpen, {},
            [](const PixelPlane& s, PixelPlane& t) {
                s_lentikoOpt o;
                o.alg.Radius = 3;
                o.alg.DetFine = 35;
                return LentikoCore(s.rect(), s, t, o, nullptr);
            } },
        { "tilt shift", 2, BatchThread::SavePng, lensPreset(), tilt,
            [](const PixelPlane& s, PixelPlane& t) {
                return TiltShiftCore(tRegion<int>(s.rect()), s, lensValues(), tiltText().band, t, 0,
                    { 0, 0, double(s.width()), double(s.height()) }, nullptr);
            } },
        { "iris blur", 3, BatchThread::SaveTiff, lensPreset(), iris,
            [](const PixelPlane& s, PixelPlane& t) {
                return BlurIrisCore(tRegion<int>(s.rect()), s, lensValues(), irisText().iris, t, 0,
                    { 0, 0, double(s.width()), double(s.height()) }, nullptr);
            } },
        { "motion blur", 4, BatchThread::SaveTiff, motion, {},
            [](const PixelPlane& s, PixelPlane& t) {
                BlurMotionParams::sParams p;
                p.Angle = 120;
                p.Distance = 11;
                return BlurMotionCore(s, t, tRegion<int>(s.rect()), 0, p, nullptr);
            } },
        { "motion blur clamped", 4, BatchThread::SavePng, wild, {},
            [](const PixelPlane& s, PixelPlane& t) {
                BlurMotionParams::sParams p;
                p.Angle = 170;
                p.Distance = BlurMotionParams::DistanceMax;
                return BlurMotionCore(s, t, tRegion<int>(s.rect()), 0, p, nullptr);
            } },
        { "tilt shift clamped text", 2, BatchThread::SavePng, BasePreset(), wide.asString(),
            [](const PixelPlane& s, PixelPlane& t) {
                TiltShiftParams p = tiltText();
                p.band.SharpWidth1 = 50.0f;
                return TiltShiftCore(tRegion<int>(s.rect()), s, LensBlurParams(), tiltShiftParamsClamped(p.band), t, 0,
                    { 0, 0, double(s.width()), double(s.height()) }, nullptr);
            } },
        { "radial blur", 5, BatchThread::SavePng, radial, {},
            [](const PixelPlane& s, PixelPlane& t) {
                BlurRadialParams::sParams p;
                p.AmountDark = 12;
                p.AmountLight = 9;
                p.ZoomMode = false;
                return BlurRadialCore(
                    s, t, tRegion<int>(s.rect()), 0, p, nullptr, s.size(), DataStorage::PointT<int>());
            } },
    };
}

TEST_F(BatchThreadTest, EachResultEqualsTheModesEngineRunDirectly)
{
    writePicture(source + QStringLiteral("/a.png"), 4, 64, 48);
    const PixelPlane loaded = loadPlane(source + QStringLiteral("/a.png"));
    for (const EngineCase& c : engineCases()) {
        SCOPED_TRACE(c.name);
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        LentikoBatchThread thread;
        configure(thread, c.mode, c.saveMode, false);
        thread.preset = c.preset;
        thread.paramText = c.paramText;
        ASSERT_TRUE(runToEnd(thread));
        EXPECT_EQ(thread.errorText, QString());
        const QString result
            = target + (c.saveMode == BatchThread::SaveTiff ? QStringLiteral("/a.tif") : QStringLiteral("/a.png"));
        const PixelPlane saved = loadPlane(result);
        PixelPlane expected(loaded);
        ASSERT_TRUE(c.engine(loaded, expected));
        ASSERT_EQ(saved.size(), expected.size());
        EXPECT_TRUE(planeValues(saved) == planeValues(expected));
        EXPECT_FALSE(planeValues(saved) == planeValues(loaded)) << "the effect changed nothing";
    }
}

TEST(BatchTimeText, RemainingTimeInItsUnits)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    const struct
    {
        qint64 elapsedMs, total, done;
        const char* text;
    } cases[] = {
        { 10000, 100, 50, "Time remain: 10 sec" },
        { 1000, 100, 99, "Time remain: 0 sec" },
        // 59.5 s rounds up to a minute.
        { 59500, 2, 1, "Time remain: 1 min 0 sec" },
        { 125000, 2, 1, "Time remain: 2 min 5 sec" },
        { 3599000, 2, 1, "Time remain: 59 min 59 sec" },
        // 3 h 20 min 40 s: the minutes are rounded (200.67 -> 201).
        { 12040000, 2, 1, "Time remain: 3 hour(s) 21 min" },
        { 86399000, 2, 1, "Time remain: 24 hour(s) 0 min" },
        // 2 days 5 h 40 min: the hours are rounded (53.67 -> 54).
        { 193200000, 2, 1, "Time remain: 2 day(s) 6 hour(s)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(BatchThread::timeRemainingText(c.elapsedMs, c.total, c.done), QLatin1String(c.text)) << c.elapsedMs;
}

TEST_F(BatchThreadTest, RefusedFoldersAndEmptyTrees)
{
    writePicture(source + QStringLiteral("/a.png"), 1);
    QDir().mkpath(source + QStringLiteral("/inner"));
    QDir().mkpath(m_dir.filePath(QStringLiteral("nothing")));
    const struct
    {
        QString source, target;
        bool recursive;
        const char* error;
    } cases[] = {
        { QString(), target, false, "Invalid source folder name" },
        { source + QStringLiteral("/missing"), target, false, "Invalid source folder name" },
        { source, QString(), false, "Invalid target folder name" },
        { source, target + QStringLiteral("/missing"), false, "Invalid target folder name" },
        { m_dir.filePath(QStringLiteral("nothing")), target, false, "There are no files of supported types" },
        // Its own results would join the tree.
        { source, source + QStringLiteral("/inner"), true, "The target folder lies inside the source folder tree" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        LentikoBatchThread thread;
        configure(thread, LentikoBatchThread::ModeMotionBlur, BatchThread::SavePng, c.recursive);
        thread.sourceFolder = c.source;
        thread.targetFolder = c.target;
        ASSERT_TRUE(runToEnd(thread));
        EXPECT_EQ(thread.errorText, QLatin1String(c.error));
        EXPECT_EQ(filesUnder(target), QStringList());
        EXPECT_EQ(filesUnder(source + QStringLiteral("/inner")), QStringList());
    }
    // Without the tree, a folder inside the source is an ordinary target.
    LentikoBatchThread flat;
    configure(flat, LentikoBatchThread::ModeMotionBlur, BatchThread::SavePng, false);
    flat.targetFolder = source + QStringLiteral("/inner");
    ASSERT_TRUE(runToEnd(flat));
    EXPECT_EQ(flat.errorText, QString());
    EXPECT_EQ(filesUnder(source + QStringLiteral("/inner")), QStringList({ "a.png" }));
}

TEST_F(BatchThreadTest, FailingFilesAreListedAndTheRunGoesOn)
{
    writePicture(source + QStringLiteral("/a.png"), 1);
    const QFileInfo bad(source + QStringLiteral("/b.png"));
    writeNoPicture(bad.filePath(), "\x89PNG\r\n\x1a\nnot really");
    writePicture(source + QStringLiteral("/c.png"), 3);
    const QFileInfo worse(source + QStringLiteral("/sub/d.png"));
    writeNoPicture(worse.filePath(), "nothing");
    writePicture(source + QStringLiteral("/sub/e.png"), 5);

    LentikoBatchThread thread;
    configure(thread, LentikoBatchThread::ModeMotionBlur, BatchThread::SavePng);
    ASSERT_TRUE(runToEnd(thread));
    // The files after a failure in the same folder are processed too.
    EXPECT_EQ(filesUnder(target), QStringList({ "a.png", "c.png", "sub/e.png" }));
    ASSERT_EQ(thread.failedFiles.size(), 2);
    EXPECT_TRUE(thread.failedFiles[0].startsWith(bad.absoluteFilePath() + QStringLiteral(": ")));
    EXPECT_TRUE(thread.failedFiles[1].startsWith(worse.absoluteFilePath() + QStringLiteral(": ")));
    for (const QString& line : thread.failedFiles) {
        EXPECT_GT(line.size(), line.indexOf(QStringLiteral(": ")) + 2) << "no reason given";
        EXPECT_TRUE(thread.errorText.contains(line));
    }
}

TEST_F(BatchThreadTest, ClashingResultNamesAreNumberedInsteadOfReplaced)
{
    // Two sources of one JPEG name.
    writePicture(source + QStringLiteral("/x.png"), 1);
    writePicture(source + QStringLiteral("/x.bmp"), 2);
    LentikoBatchThread jpeg;
    configure(jpeg, LentikoBatchThread::ModeMotionBlur, BatchThread::SaveJpegBest, false);
    ASSERT_TRUE(runToEnd(jpeg));
    EXPECT_EQ(jpeg.errorText, QString());
    EXPECT_EQ(filesUnder(target), QStringList({ "x (2).jpg", "x.jpg" }));
    const QString out = QFileInfo(target).canonicalFilePath();
    EXPECT_EQ(jpeg.savedFiles, QStringList({ out + "/x.jpg", out + "/x (2).jpg" }));

    // In place, the two results beside their sources are numbered the same way.
    LentikoBatchThread inPlace;
    configure(inPlace, LentikoBatchThread::ModeMotionBlur, BatchThread::SaveJpegBest, false);
    inPlace.targetFolder = source;
    ASSERT_TRUE(runToEnd(inPlace));
    EXPECT_EQ(inPlace.errorText, QString());
    EXPECT_EQ(filesUnder(source), QStringList({ "x.bmp", "x.png", "x_Lentiko (2).jpg", "x_Lentiko.jpg" }));
}

// Results that would replace files already there are announced once, before anything is written.
// Yes replaces them; No keeps them and processes the other sources, and a run that No leaves
// nothing to do says that it wrote nothing.
TEST_F(BatchThreadTest, ReplacingEarlierFilesIsAnnouncedOnceBeforeTheRun)
{
    writeTree();
    const QStringList all { "a.png", "b.png", "sub/c.png" };
    const struct
    {
        const char* name;
        QStringList there; // results there before the run
        bool replace;
        QStringList written; // the results the run writes, in order
        const char* error;
    } cases[] = {
        { "some there, replaced", { "a.png", "sub/c.png" }, true, all, "" },
        { "some there, kept: the others are written", { "a.png", "sub/c.png" }, false, { "b.png" }, "" },
        { "all there, replaced", all, true, all, "" },
        { "all there, kept: nothing is written, and the report says so", all, false, {}, NothingWritten },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(target).removeRecursively();
        QMap<QString, QByteArray> old;
        for (const QString& name : c.there) {
            writePicture(target + QLatin1Char('/') + name, 9);
            old.insert(name, fileBytes(target + QLatin1Char('/') + name));
        }
        LentikoBatchThread thread;
        configure(thread, LentikoBatchThread::ModeMotionBlur, BatchThread::SavePng);
        QList<QStringList> asked;
        QObject receiver;
        answerReplaceQuestions(thread, receiver, c.replace, asked,
            [&] { EXPECT_EQ(filesUnder(target), c.there) << "nothing is written while the question is open"; });
        QStringList counts;
        QObject::connect(&thread, &BatchThread::setLabelText, &receiver, [&](int line, const QString& text) {
            if (line == 1 && text.startsWith(QStringLiteral("Processing")))
                counts.append(text);
        });
        ASSERT_TRUE(runToEnd(thread));
        QCoreApplication::processEvents();
        EXPECT_EQ(thread.errorText, QLatin1String(c.error));
        const QString out = QFileInfo(target).canonicalFilePath();
        QStringList there;
        for (const QString& name : c.there)
            there.append(out + QLatin1Char('/') + name);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0], there);
        QStringList written;
        for (const QString& name : c.written)
            written.append(out + QLatin1Char('/') + name);
        EXPECT_EQ(thread.savedFiles, written);
        EXPECT_EQ(filesUnder(target), all);
        for (const QString& name : c.there)
            EXPECT_EQ(fileBytes(target + QLatin1Char('/') + name) == old.value(name), !c.written.contains(name))
                << name.toStdString();
        // The count runs over the files that are processed.
        if (!c.written.isEmpty()) {
            EXPECT_EQ(counts.value(counts.size() - 1), QStringLiteral("Processing %1 of %1").arg(c.written.size()));
        }
    }
}

// Links and other nodes planted in the target tree of one recursive run. None is written through
// or replaced: a result whose name is taken gets a numbered name beside it, and the files of a
// folder reached through a link fail with the link named; the replace question names only the
// regular file, and nothing outside the target changes.
TEST_F(BatchThreadTest, LinksInTheTargetAreNeverWrittenThrough)
{
    const QString outside = m_dir.filePath(QStringLiteral("outside"));
    writePicture(outside + QStringLiteral("/old.png"), 7);
    QDir().mkpath(outside + QStringLiteral("/sub"));
    writePicture(target + QStringLiteral("/keep.png"), 8);
    QDir().mkpath(target + QStringLiteral("/keep"));
    QDir().mkpath(target + QStringLiteral("/deep"));
    enum Plant { RegularFile, Link, Folder };
    const struct
    {
        const char* name;
        const char* source; // below the source folder
        const char* entry; // planted below the target folder
        Plant plant;
        const char* to; // where a link points, relative to the entry's folder
        const char* result; // the result's name below the target; null when the file fails
    } cases[] = {
        { "a regular file is replaced", "a.png", "a.png", RegularFile, nullptr, "a.png" },
        { "a link to nothing outside", "b.png", "b.png", Link, "../outside/new.png", "b (2).png" },
        { "a link to a file outside", "c.png", "c.png", Link, "../outside/old.png", "c (2).png" },
        { "a link to a file inside", "d.png", "d.png", Link, "keep.png", "d (2).png" },
        { "a link to a folder", "e.png", "e.png", Link, "../outside", "e (2).png" },
        { "a folder", "f.png", "f.png", Folder, nullptr, "f (2).png" },
        { "a folder link out of the tree", "sub/g.png", "sub", Link, "../outside/sub", nullptr },
        { "a folder link to nothing", "gone/h.png", "gone", Link, "../outside/nowhere", nullptr },
        { "a folder link inside the tree, lower down", "deep/inner/i.png", "deep/inner", Link, "../keep", nullptr },
    };
    int seed = 1;
    for (const auto& c : cases) {
        writePicture(source + QLatin1Char('/') + QLatin1String(c.source), seed++);
        const QString entry = target + QLatin1Char('/') + QLatin1String(c.entry);
        if (c.plant == RegularFile)
            writePicture(entry, 9);
        else if (c.plant == Folder)
            ASSERT_TRUE(QDir().mkpath(entry));
        else
            ASSERT_TRUE(QFile::link(QLatin1String(c.to), entry)) << c.name;
    }
    const auto snapshot = [](const QString& root) {
        QStringList out;
        for (const QString& name : filesUnder(root))
            out.append(name + QLatin1Char(' ') + fileBytes(root + QLatin1Char('/') + name).toHex());
        return out;
    };
    const QStringList outsideBefore = snapshot(outside);
    std::vector<Nuvra::Test::NodeKind> planted;
    std::vector<QString> pointedTo;
    for (const auto& c : cases) {
        const QString entry = target + QLatin1Char('/') + QLatin1String(c.entry);
        planted.push_back(Nuvra::Test::nodeOf(entry));
        pointedTo.push_back(QFileInfo(entry).symLinkTarget());
    }
    const QByteArray keep = fileBytes(target + QStringLiteral("/keep.png"));

    LentikoBatchThread thread;
    configure(thread, LentikoBatchThread::ModeMotionBlur, BatchThread::SavePng);
    QList<QStringList> asked;
    QObject receiver;
    answerReplaceQuestions(thread, receiver, true, asked);
    ASSERT_TRUE(runToEnd(thread));

    const QString out = QFileInfo(target).canonicalFilePath();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QStringList({ out + "/a.png" }));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        const QString entry = target + QLatin1Char('/') + QLatin1String(c.entry);
        if (c.plant != RegularFile) {
            EXPECT_EQ(Nuvra::Test::nodeOf(entry), planted[i]) << "the planted entry is left as it was";
            EXPECT_EQ(QFileInfo(entry).symLinkTarget(), pointedTo[i]);
        }
        const QString sourcePath = QFileInfo(source + QLatin1Char('/') + QLatin1String(c.source)).absoluteFilePath();
        const bool failed = std::any_of(thread.failedFiles.begin(), thread.failedFiles.end(),
            [&](const QString& line) { return line.startsWith(sourcePath + QStringLiteral(": ")); });
        if (c.result) {
            EXPECT_FALSE(failed);
            const QString result = out + QLatin1Char('/') + QLatin1String(c.result);
            EXPECT_TRUE(thread.savedFiles.contains(result)) << thread.savedFiles.join(' ').toStdString();
            EXPECT_TRUE(QFileInfo(result).isFile() && !QFileInfo(result).isSymLink());
        } else {
            EXPECT_TRUE(failed) << thread.failedFiles.join('\n').toStdString();
            EXPECT_TRUE(thread.errorText.contains(out + QLatin1Char('/') + QLatin1String(c.entry)))
                << "the link is named: " << thread.errorText.toStdString();
        }
    }
    EXPECT_EQ(snapshot(outside), outsideBefore) << "nothing outside the target changes";
    EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/nowhere")));
    EXPECT_EQ(fileBytes(target + QStringLiteral("/keep.png")), keep);
    EXPECT_EQ(filesUnder(target + QStringLiteral("/keep")), QStringList());
}

// Links planted in the target tree after the plan, at the two moments a run leaves to others:
// while the replace question is open, and as soon as the first result exists (no question; the
// window is short, so the run is tried many times). Nothing outside the target changes, and a file
// whose name or folder has become a link when it is written fails with the link named: it is never
// reported saved. A link that comes only after the file was put in place is no write through it.
TEST_F(BatchThreadTest, LinksPlantedAfterThePlanAreNeverWrittenThrough)
{
    const QString outside = m_dir.filePath(QStringLiteral("outside"));
    for (const char* name : { "/victim-b.png", "/victim-c.png" })
        writePicture(outside + QLatin1String(name), 7);
    ASSERT_TRUE(QDir().mkpath(outside + QStringLiteral("/o10")));
    writePicture(source + QStringLiteral("/a.png"), 1);
    const struct
    {
        const char* name;
        const char* source; // below the source folder
        const char* entry; // below the target folder
        const char* to; // where the planted link points, relative to the entry's folder
    } plants[] = {
        { "a file made a link to a file outside", "b.png", "b.png", "../outside/victim-b.png" },
        { "another file made a link to a file outside", "c.png", "c.png", "../outside/victim-c.png" },
        { "a new name made a link to nothing", "d.png", "d.png", "../outside/new.png" },
        { "a folder made a link out of the tree", "sub/e.png", "sub", "../outside/o10" },
    };
    int seed = 2;
    for (const auto& p : plants)
        writePicture(source + QLatin1Char('/') + QLatin1String(p.source), seed++);
    const auto snapshot = [](const QString& root) {
        QStringList out;
        for (const QString& name : filesUnder(root))
            out.append(name + QLatin1Char(' ') + fileBytes(root + QLatin1Char('/') + name).toHex());
        return out;
    };
    const QStringList outsideBefore = snapshot(outside);
    // Each entry becomes the link at once, whether or not the run has written something there. The
    // run may make a folder between the look and the rename (a preempted planter on a busy machine
    // meets that often), so a folder in the way is moved aside as often as it comes.
    constexpr int PlantAttempts = 64;
    const auto plant = [&] {
        for (const auto& p : plants) {
            const QByteArray entry = QFile::encodeName(target + QLatin1Char('/') + QLatin1String(p.entry));
            const QByteArray staged = entry + ".link";
            ::unlink(staged.constData());
            bool planted = ::symlink(p.to, staged.constData()) == 0;
            for (int a = 0; planted && ::rename(staged.constData(), entry.constData()) != 0; ++a) {
                const bool folderInTheWay = errno == EISDIR || errno == ENOTEMPTY || errno == EEXIST;
                planted = folderInTheWay && a < PlantAttempts
                    && ::rename(entry.constData(), (entry + ".moved" + QByteArray::number(a)).constData()) == 0;
            }
            if (!planted)
                ADD_FAILURE() << "cannot plant " << p.entry << ": " << std::strerror(errno);
        }
    };

    enum When { WhileAsked, AfterTheFirstResult };
    const struct
    {
        const char* name;
        When when;
        int tries;
    } moments[] = {
        { "while the replace question is open", WhileAsked, 1 },
        { "as soon as the first result exists", AfterTheFirstResult, 200 },
    };
    for (const auto& m : moments) {
        SCOPED_TRACE(m.name);
        int refused = 0;
        for (int t = 0; t < m.tries; ++t) {
            QDir(target).removeRecursively();
            QDir().mkpath(target);
            if (m.when == WhileAsked) {
                // Results there before the run, so that the question is asked.
                writePicture(target + QStringLiteral("/b.png"), 9);
                writePicture(target + QStringLiteral("/c.png"), 9);
                writePicture(target + QStringLiteral("/sub/e.png"), 9);
            }
            LentikoBatchThread thread;
            configure(thread, LentikoBatchThread::ModeMotionBlur, BatchThread::SavePng);
            QList<QStringList> asked;
            QObject receiver;
            std::atomic<bool> ended { false };
            std::thread planter;
            if (m.when == WhileAsked) {
                answerReplaceQuestions(thread, receiver, true, asked, plant);
            } else {
                planter = std::thread([&] {
                    const QString first = target + QStringLiteral("/a.png");
                    while (!ended && !QFileInfo::exists(first))
                        std::this_thread::yield();
                    if (!ended)
                        plant();
                });
            }
            const bool finished = runToEnd(thread);
            ended = true;
            if (planter.joinable())
                planter.join();
            ASSERT_TRUE(finished);

            const QString out = QFileInfo(target).canonicalFilePath();
            EXPECT_EQ(asked.size(), m.when == WhileAsked ? 1 : 0);
            EXPECT_TRUE(thread.savedFiles.contains(out + QStringLiteral("/a.png")));
            for (const auto& p : plants) {
                SCOPED_TRACE(p.name);
                const QString sourcePath
                    = QFileInfo(source + QLatin1Char('/') + QLatin1String(p.source)).absoluteFilePath();
                const QString result = out + QLatin1Char('/') + QLatin1String(p.source);
                const QString link = out + QLatin1Char('/') + QLatin1String(p.entry);
                const auto line = std::find_if(thread.failedFiles.begin(), thread.failedFiles.end(),
                    [&](const QString& l) { return l.startsWith(sourcePath + QStringLiteral(": ")); });
                const bool failed = line != thread.failedFiles.end();
                EXPECT_NE(failed, thread.savedFiles.contains(result)) << "saved or failed, never both";
                if (failed) {
                    ++refused;
                    EXPECT_EQ(line->mid(sourcePath.size() + 2).toStdString(),
                        QStringLiteral("%1 is a symbolic link; nothing is written through it.")
                            .arg(link)
                            .toStdString());
                    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link is left as it was";
                } else {
                    // Put in place before the link came, which then replaced it.
                    EXPECT_EQ(m.when, AfterTheFirstResult) << "saved through a link planted before the write";
                }
            }
            EXPECT_EQ(snapshot(outside), outsideBefore) << "nothing outside the target changes";
            EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/new.png")));
            EXPECT_EQ(filesUnder(outside + QStringLiteral("/o10")), QStringList());
            if (::testing::Test::HasFailure())
                break;
        }
        RecordProperty(m.when == WhileAsked ? "refused_while_asked" : "refused_after_first_result", refused);
        EXPECT_GT(refused, 0) << "no link was in place before its file was written";
    }
}

// Cancels at a chosen point of the run.
class CancellingThread : public LentikoBatchThread
{
public:
    std::function<void(CancellingThread&)> atImage;
    int images = 0;

protected:
    bool makeImage(PixelPlane& image, DataStorage::ProgressData& p, QString& text) override
    {
        ++images;
        if (atImage)
            atImage(*this);
        return LentikoBatchThread::makeImage(image, p, text);
    }
};

TEST_F(BatchThreadTest, CancelInTheEngineEndsTheWholeRunQuietly)
{
    writeTree();
    CancellingThread thread;
    configure(thread, LentikoBatchThread::ModeMotionBlur, BatchThread::SavePng);
    thread.atImage = [](CancellingThread& t) {
        if (t.images == 2)
            t.setCancel();
    };
    ASSERT_TRUE(runToEnd(thread));
    EXPECT_EQ(thread.errorText, QString());
    EXPECT_EQ(thread.images, 2);
    // The first result stays; the cancelled image and the later folder are not written.
    EXPECT_EQ(filesUnder(target), QStringList({ "a.png" }));
}

// A cancel that arrives while the first (large) file is read or written: the bar's position
// tells which step runs.
TEST_F(BatchThreadTest, CancelDuringALoadOrASaveEndsTheRunWithoutAPartOfAFile)
{
    writePicture(source + QStringLiteral("/a.png"), 1, 3000, 2500);
    writePicture(source + QStringLiteral("/sub/b.png"), 2);
    const struct
    {
        const char* step;
        double from, to; // of the bar
        int images; // how many reached the engine
    } cases[] = {
        { "load", 0.002, BatchThread::LoadShare * 0.9, 0 },
        { "save", BatchThread::LoadShare + BatchThread::ProcessShare + 0.02, 0.99, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        CancellingThread thread;
        configure(thread, LentikoBatchThread::ModeMotionBlur, BatchThread::SaveTiff);
        constexpr int Range = 100000;
        thread.progress.setBar(0, Range);
        std::atomic<int> cancelledAt { -1 };
        std::thread watcher([&] {
            while (!thread.isFinished()) {
                const int done = thread.progress.progressBarDone();
                if (done > int(Range * c.from) && done < int(Range * c.to)) {
                    cancelledAt = done;
                    thread.setCancel();
                    return;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });
        const bool ended = runToEnd(thread);
        watcher.join();
        ASSERT_TRUE(ended);
        ASSERT_GT(cancelledAt.load(), 0) << "the step reported no progress";
        EXPECT_EQ(thread.errorText, QString());
        EXPECT_EQ(thread.failedFiles, QStringList());
        EXPECT_EQ(thread.images, c.images);
        EXPECT_EQ(filesUnder(target), QStringList());
    }
}

// Any name the file system takes can be a result: long names (about 82 CJK characters are 250
// bytes) are saved by a batch, new and replaced, and by a single save; a name one byte too long is
// refused by both with the system's reason. Nothing is left beside the results.
TEST_F(BatchThreadTest, NamesAsLongAsTheFileSystemTakesAreSavedByABatchAndASingleSave)
{
    const std::vector<Nuvra::Test::LongFileName> cases = Nuvra::Test::longFileNames();
    const QString single = m_dir.filePath(QStringLiteral("single"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(QFile::encodeName(c.file).size(), c.bytes);
        QDir(source).removeRecursively();
        QDir(target).removeRecursively();
        QDir(single).removeRecursively();
        QDir().mkpath(target);
        QDir().mkpath(single);
        writePicture(source + QLatin1Char('/') + c.file, 1);
        const QString out = QFileInfo(target).canonicalFilePath();
        for (const char* round : { "new", "replaced" }) {
            SCOPED_TRACE(round);
            LentikoBatchThread thread;
            configure(thread, LentikoBatchThread::ModeMotionBlur, BatchThread::SavePng, false);
            QList<QStringList> asked;
            QObject receiver;
            answerReplaceQuestions(thread, receiver, true, asked);
            ASSERT_TRUE(runToEnd(thread));
            EXPECT_EQ(thread.errorText.toStdString(), "");
            EXPECT_EQ(thread.savedFiles, QStringList { out + QLatin1Char('/') + c.file });
            EXPECT_EQ(filesUnder(target), QStringList { c.file });

            const PixelPlane plane = loadPlane(source + QLatin1Char('/') + c.file);
            Document::FileFormat::FileFormatManager registry;
            registry.SetSilentMode(true);
            const Document::shared_ptr<Document::MetaData> metadata(new Document::MetaData());
            const auto options = registry.GetNativeSaveOptions(single + QLatin1Char('/') + c.file, plane, metadata);
            ASSERT_TRUE(options);
            EXPECT_TRUE(registry.Save(options, nullptr)) << registry.lastError.toStdString();
            EXPECT_EQ(filesUnder(single), QStringList { c.file });
        }
    }

    // One byte more: a single save of 256 bytes, and a result beside its 250-byte source, which
    // the run's suffix takes to 258.
    const QString tooLong = QString(252, QLatin1Char('p')) + QStringLiteral(".png");
    Document::FileFormat::FileFormatManager registry;
    registry.SetSilentMode(true);
    const Document::shared_ptr<Document::MetaData> metadata(new Document::MetaData());
    const auto options = registry.GetNativeSaveOptions(
        single + QLatin1Char('/') + tooLong, loadPlane(source + QLatin1Char('/') + cases.back().file), metadata);
    ASSERT_TRUE(options);
    EXPECT_FALSE(registry.Save(options, nullptr));
    EXPECT_EQ(registry.lastError, qt_error_string(ENAMETOOLONG));
    QDir(source).removeRecursively();
    const QString besideSource = QString(246, QLatin1Char('p')) + QStringLiteral(".png");
    writePicture(source + QLatin1Char('/') + besideSource, 1);
    LentikoBatchThread thread;
    configure(thread, LentikoBatchThread::ModeMotionBlur, BatchThread::SavePng, false);
    thread.targetFolder = source;
    ASSERT_TRUE(runToEnd(thread));
    EXPECT_EQ(thread.errorText,
        QStringLiteral("These files could not be processed:\n%1/%2: %3")
            .arg(QFileInfo(source).absoluteFilePath(), besideSource, qt_error_string(ENAMETOOLONG)));
    EXPECT_EQ(filesUnder(source), QStringList { besideSource });
}

// A sub-folder of the target that cannot be made ends the run: the report names it with the
// system's reason, and keeps the files that failed before.
TEST_F(BatchThreadTest, ASubFolderThatCannotBeMadeIsReportedWithItsCauseAndTheFailuresBefore)
{
    writePicture(source + QStringLiteral("/a.png"), 1);
    const QFileInfo bad(source + QStringLiteral("/b.png"));
    writeNoPicture(bad.filePath(), "\x89PNG\r\n\x1a\nnot really");
    writePicture(source + QStringLiteral("/t19/sub/c.png"), 3);
    const struct
    {
        const char* name;
        const char* file; // a file where the run needs a folder, below the target
        const char* folder; // the folder that cannot be made, below the target
        int cause;
    } cases[] = {
        { "a file in the sub-folder's place", "t19/sub", "t19/sub", ENOTDIR },
        { "a file in its parent's place", "t19", "t19", ENOTDIR },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(target).removeRecursively();
        const QString planted = target + QLatin1Char('/') + QLatin1String(c.file);
        QDir().mkpath(QFileInfo(planted).absolutePath());
        QFile file(planted);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        LentikoBatchThread thread;
        configure(thread, LentikoBatchThread::ModeMotionBlur, BatchThread::SavePng);
        ASSERT_TRUE(runToEnd(thread));
        const QString out = QFileInfo(target).canonicalFilePath();
        ASSERT_EQ(thread.failedFiles.size(), 1);
        EXPECT_TRUE(thread.failedFiles[0].startsWith(bad.absoluteFilePath() + QStringLiteral(": ")));
        EXPECT_EQ(thread.errorText,
            QStringLiteral("Cannot create folder '%1/%2': %3\nThese files could not be processed:\n%4")
                .arg(out, QLatin1String(c.folder), qt_error_string(c.cause), thread.failedFiles[0]));
        EXPECT_EQ(thread.savedFiles, QStringList { out + QStringLiteral("/a.png") });
    }
}

// A target folder renamed, replaced or removed during the run: the results are in the folder the
// run opened, wherever it went; the run stops at the next file and says where they are, or that
// they went with the folder. A name that still leads there (a link to it) changes nothing.
TEST_F(BatchThreadTest, ATargetFolderMovedDuringTheRunIsReportedWhereTheResultsAre)
{
    writePicture(source + QStringLiteral("/a.png"), 1);
    writePicture(source + QStringLiteral("/b.png"), 2);
    writePicture(source + QStringLiteral("/c.png"), 3);
    enum Change { Renamed, Replaced, ReplacedByALinkToIt, Removed };
    const QString moved = m_dir.filePath(QStringLiteral("moved"));
    const struct
    {
        const char* name;
        Change change;
        QStringList saved; // where the results are, below the temporary folder
        const char* note; // the first line of the report; %1 the target, %2 where it went
        QStringList failed; // the sources that failed
    } cases[] = {
        { "renamed", Renamed, { "moved/a.png", "moved/b.png" },
            "The target folder %1 was moved or replaced during the run, which stopped there. The results are in "
            "%2.",
            {} },
        { "replaced by another folder", Replaced, { "moved/a.png", "moved/b.png" },
            "The target folder %1 was moved or replaced during the run, which stopped there. The results are in "
            "%2.",
            {} },
        { "replaced by a link to it", ReplacedByALinkToIt, { "target/a.png", "target/b.png", "target/c.png" }, "", {} },
        { "removed", Removed, {}, "The target folder %1 was removed during the run, which stopped there.",
            { "b.png" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(target);
        QDir(target).removeRecursively();
        QDir(moved).removeRecursively();
        QDir().mkpath(target);
        const QString out = QFileInfo(target).canonicalFilePath();
        const QString base = QFileInfo(m_dir.path()).canonicalFilePath();
        CancellingThread thread;
        configure(thread, LentikoBatchThread::ModeMotionBlur, BatchThread::SavePng, false);
        // While the second file is processed, after the first result was saved.
        thread.atImage = [&](CancellingThread& t) {
            if (t.images != 2)
                return;
            switch (c.change) {
            case Renamed:
                EXPECT_TRUE(QDir().rename(target, moved));
                break;
            case Replaced:
                EXPECT_TRUE(QDir().rename(target, moved) && QDir().mkpath(target));
                break;
            case ReplacedByALinkToIt:
                EXPECT_TRUE(QDir().rename(target, moved) && QFile::link(moved, target));
                break;
            case Removed:
                EXPECT_TRUE(QDir(target).removeRecursively());
                break;
            }
        };
        ASSERT_TRUE(runToEnd(thread));
        QStringList saved;
        for (const QString& name : c.saved)
            saved.append(base + QLatin1Char('/') + name);
        EXPECT_EQ(thread.savedFiles, saved);
        for (const QString& path : saved)
            EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
        QStringList lines;
        if (*c.note) {
            const QString note = QString::fromLatin1(c.note).arg(out);
            lines.append(note.contains(QStringLiteral("%2")) ? note.arg(base + QStringLiteral("/moved")) : note);
        }
        ASSERT_EQ(thread.failedFiles.size(), c.failed.size()) << thread.errorText.toStdString();
        if (!c.failed.isEmpty()) {
            lines.append(QStringLiteral("These files could not be processed:"));
            for (qsizetype i = 0; i < c.failed.size(); ++i) {
                EXPECT_TRUE(thread.failedFiles[i].startsWith(
                    QFileInfo(source + QLatin1Char('/') + c.failed[i]).absoluteFilePath() + QStringLiteral(": ")));
                lines.append(thread.failedFiles[i]);
            }
        }
        EXPECT_EQ(thread.errorText, lines.join(QLatin1Char('\n')));
        if (c.change == Replaced) {
            EXPECT_EQ(filesUnder(target), QStringList()) << "nothing goes into the folder put in its place";
        }
    }
}

// The words of the child below, one line each, in base 64.
constexpr char ChildBatch[] = "batch-report: ";
constexpr char ChildSingle[] = "single-save: ";
constexpr char SavedWord[] = "saved";

// Runs in a child process only, as the user its parent chose: a batch of the source folder into
// the target folder that answers Yes to the replace question, then a single save of the source's
// picture under its name in the target folder.
TEST(BatchAsAUser, DISABLED_RunInChild)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    const QString source = qEnvironmentVariable("NUVRA_BATCH_SOURCE");
    const QString target = qEnvironmentVariable("NUVRA_BATCH_TARGET");
    LentikoBatchThread thread;
    thread.sourceFolder = source;
    thread.targetFolder = target;
    thread.saveMode = BatchThread::SavePng;
    thread.mode = LentikoBatchThread::ModeMotionBlur;
    thread.readSaveSettings();
    QList<QStringList> asked;
    QObject receiver;
    answerReplaceQuestions(thread, receiver, true, asked);
    ASSERT_TRUE(runToEnd(thread));
    std::printf("%s%s\n", ChildBatch, thread.errorText.toUtf8().toBase64().constData());

    const QString name = QDir(source).entryList(QDir::Files).value(0);
    Document::FileFormat::FileFormatManager registry;
    registry.SetSilentMode(true);
    const Document::shared_ptr<Document::MetaData> metadata(new Document::MetaData());
    const auto options
        = registry.GetNativeSaveOptions(target + QLatin1Char('/') + name, loadPlane(source + '/' + name), metadata);
    ASSERT_TRUE(options);
    const QString said = registry.Save(options, nullptr) ? QString::fromLatin1(SavedWord) : registry.lastError;
    std::printf("%s%s\n", ChildSingle, said.toUtf8().toBase64().constData());
    std::fflush(stdout);
}

// What the child said after `word`, or why it said nothing.
QString childWord(const QString& out, const char* word)
{
    const qsizetype at = out.indexOf(QLatin1String(word));
    if (at < 0)
        return QStringLiteral("no word from the child: ") + out;
    const qsizetype start = at + qsizetype(std::strlen(word));
    return QString::fromUtf8(
        QByteArray::fromBase64(out.mid(start, out.indexOf(QLatin1Char('\n'), start) - start).toLatin1()));
}

// A result that the user may not write (a read-only file, another user's file in a folder the
// user's group may write) is left as it was, as a single save leaves it, and the report says why;
// one the user may write is replaced by both. The runs are made as the user nobody when the tests
// run as root, whose rights no mode bit withholds; as another user, the rows that need a second
// user's file cannot be set up and are left out.
TEST_F(BatchThreadTest, ResultsTheUserMayNotWriteAreLeftAsASingleSaveLeavesThem)
{
    const bool root = ::geteuid() == 0;
    constexpr uid_t Nobody = 65534;
    const uid_t user = root ? Nobody : ::geteuid();
    const gid_t group = root ? Nobody : ::getegid();
    enum Owner { User, Other };
    const struct
    {
        const char* name;
        Owner folderOwner;
        unsigned folderMode;
        Owner fileOwner;
        unsigned fileMode;
        bool replaced;
    } cases[] = {
        { "a read-only file of the user's", User, 0755, User, 0444, false },
        { "another user's file in a group-writable folder", Other, 0775, Other, 0644, false },
        { "another user's group-writable file in a group-writable folder", Other, 0775, Other, 0664, true },
        { "the user's own file", User, 0755, User, 0644, true },
    };
    // The user of the child must reach the folders.
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::ExeOther));
    writePicture(source + QStringLiteral("/x.png"), 1);
    const QString sourcePath = QFileInfo(source + QStringLiteral("/x.png")).absoluteFilePath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!root && (c.folderOwner == Other || c.fileOwner == Other)) {
            std::cout << "[ SKIPPED  ] " << c.name << ": a second user's file needs root to be made\n";
            continue;
        }
        const QString folder = m_dir.filePath(QStringLiteral("rights"));
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString result = folder + QStringLiteral("/x.png");
        writePicture(result, 9);
        const QByteArray old = fileBytes(result);
        // The other user is root; the group of a group-writable node is the user's.
        const auto own = [&](const QString& path, Owner owner, unsigned mode) {
            const uid_t uid = owner == User ? user : 0;
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid, group), 0) << path.toStdString();
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        };
        own(folder, c.folderOwner, c.folderMode);
        own(result, c.fileOwner, c.fileMode);

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("NUVRA_BATCH_SOURCE"), source);
        environment.insert(QStringLiteral("NUVRA_BATCH_TARGET"), folder);
        child.setProcessEnvironment(environment);
        // Between fork and exec: only calls that are safe there.
        child.setChildProcessModifier([root, user, group] {
            if (root && (::setgroups(1, &group) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0))
                ::_exit(126);
        });
        child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
            { QStringLiteral("--gtest_filter=BatchAsAUser.DISABLED_RunInChild"),
                QStringLiteral("--gtest_also_run_disabled_tests") });
        ASSERT_TRUE(child.waitForFinished(120000)) << "the child did not finish";
        const QString out = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();

        const QString refusal = QStringLiteral("Existing file %1 is not writable").arg(result);
        EXPECT_EQ(childWord(out, ChildBatch).toStdString(),
            c.replaced
                ? std::string()
                : QStringLiteral("These files could not be processed:\n%1: %2").arg(sourcePath, refusal).toStdString());
        EXPECT_EQ(
            childWord(out, ChildSingle).toStdString(), c.replaced ? std::string(SavedWord) : refusal.toStdString());
        EXPECT_EQ(fileBytes(result) != old, c.replaced);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { QStringLiteral("x.png") })
            << "nothing is left beside the result";
    }
}

// A batch of twenty into a folder of each road of a save (the local disk, the stand-ins of the file
// systems that refuse unnamed temporaries, the rename flags and hard links, a real FUSE mount): into
// another folder there, then into its own; every result saved, whole, and nothing beside them.
class BatchOn : public ::testing::TestWithParam<Nuvra::Test::SaveRoad>
{
protected:
    void SetUp() override { Nuvra::Test::ensureIsolatedGuiApplication(); }
};

INSTANTIATE_TEST_SUITE_P(Roads, BatchOn, ::testing::ValuesIn(Nuvra::Test::SaveRoads), Nuvra::Test::saveRoadName);

TEST_P(BatchOn, TwentySourcesAreEachSavedWhole)
{
    constexpr int Sources = 20;
    const Nuvra::Test::RoadFolder road(GetParam());
    NUVRA_TAKE_ROAD(road);
    const QString source = road.path() + QStringLiteral("/photos");
    const QString target = road.path() + QStringLiteral("/results");
    ASSERT_TRUE(QDir().mkpath(target));
    QStringList sources;
    for (int i = 0; i < Sources; ++i) {
        sources.append(QStringLiteral("photo%1.png").arg(i, 2, 10, QLatin1Char('0')));
        writePicture(source + QLatin1Char('/') + sources.last(), i + 1);
    }
    for (const bool own : { false, true }) {
        SCOPED_TRACE(own ? "into its own folder" : "into another folder");
        LentikoBatchThread thread;
        thread.sourceFolder = source;
        thread.targetFolder = own ? source : target;
        thread.recursive = false;
        thread.saveMode = BatchThread::SaveTiff;
        thread.mode = LentikoBatchThread::ModeMotionBlur;
        BasePreset preset(QStringLiteral("Test"), 0);
        preset.set(BlurMotion::PresetAngle, 30);
        preset.set(BlurMotion::PresetDistance, 7);
        thread.preset = preset;
        thread.readSaveSettings();
        ASSERT_TRUE(runToEnd(thread));
        EXPECT_EQ(thread.errorText.toStdString(), "");
        EXPECT_EQ(thread.savedFiles.size(), Sources);
        QStringList results;
        for (const QString& name : std::as_const(sources))
            results.append(QString(name).replace(
                QStringLiteral(".png"), own ? QStringLiteral("_Lentiko.tif") : QStringLiteral(".tif")));
        QStringList expected = own ? sources + results : results;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(filesUnder(own ? source : target).join(' ').toStdString(), expected.join(' ').toStdString())
            << "nothing is left beside the results";
        for (const QString& name : std::as_const(results)) {
            const QString path = (own ? source : target) + QLatin1Char('/') + name;
            const PixelPlane plane = loadPlane(path);
            EXPECT_EQ(plane.width(), 48) << name.toStdString();
            EXPECT_EQ(plane.height(), 40) << name.toStdString();
        }
    }
    if (road.refuses()) {
        EXPECT_GT(road.refused(), 0) << "the stand-in took no part";
    }
}

} // namespace test_batchthread
