// Saving onto a disk that fills during the write, for every format the registry saves: the save
// must answer false with the device's own error text, the file that was at the target must stay
// byte for byte, and nothing may be left beside it. The full disk is a file-size limit
// (RLIMIT_FSIZE, SIGXFSZ ignored) set in a child process that runs the save: it needs no mount
// privileges, and the limit cannot touch this process. Both ways of saving to a file are tried: by
// its path, and into a folder held open. A device that refuses after N bytes then fails each stage
// of every writer's output, so that a writer checking only some writes is caught. The full disk is
// tried on every road of support/saveroads.h: the local disk, the stand-ins of the file systems that
// refuse unnamed temporaries, the rename flags and hard links, and a real FUSE mount.

#include "document/metadata.h"
#include "formats/fileformatmanager.h"
#include "formats/filesaveoptionsbase.h"
#include "formats/tiff/filesaveoptionstiff.h"
#include "platform/openfolder.h"
#include "support/planefixtures.h"
#include "support/saveroads.h"
#include "support/shortdevice.h"

#include <QtCore/QBuffer>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include <sys/resource.h>

namespace test_savefailure {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

// One way of saving: the target's extension picks the format, configure sets its options.
struct SaveCase
{
    const char* name;
    const char* extension;
    void (*configure)(FileSaveOptionsBase&);
};

template <unsigned short Code> void tiffCompression(FileSaveOptionsBase& options)
{
    auto* tiff = dynamic_cast<FileSaveOptionsTiff*>(&options);
    if (!tiff)
        FAIL() << "not a TIFF record";
    else
        tiff->compression = Code;
}

// Every format the registry saves; a format added later joins with its rows here.
const SaveCase Cases[] = {
    { "jpeg", "jpg", nullptr },
    { "png", "png", nullptr },
    { "bmp", "bmp", nullptr },
    { "tiff-none", "tif", &tiffCompression<FileSaveOptionsTiff::CompressionNone> },
    { "tiff-packbits", "tif", &tiffCompression<FileSaveOptionsTiff::CompressionPackBits> },
    { "tiff-lzw", "tif", &tiffCompression<FileSaveOptionsTiff::CompressionLZW> },
    { "tiff-deflate", "tif", &tiffCompression<FileSaveOptionsTiff::CompressionDeflate> },
    { "tiff-jpeg", "tif", &tiffCompression<FileSaveOptionsTiff::CompressionJpeg> },
    { "psd", "psd", nullptr },
    { "psb", "psb", nullptr },
};

const SaveCase* caseNamed(const QByteArray& name)
{
    for (const SaveCase& c : Cases)
        if (name == c.name)
            return &c;
    return nullptr;
}

// Busy pixels, so that every format's file is larger than a file device's write buffer.
PixelPlane busyPlane()
{
    return Nuvra::Test::makePlane(
        ChannelSet::standardChannels(CsRGB, false), TypeU8, 160, 120, [](Channel c, int x, int y) {
            const unsigned h = (unsigned(x) * 73856093u) ^ (unsigned(y) * 19349663u) ^ (unsigned(c) * 83492791u);
            return double((h * 2654435761u) >> 24) / 255.0;
        });
}

struct Saver
{
    Saver() { registry.SetSilentMode(true); }

    // A record for the case's format, aimed at path, or at device when one is given.
    SaveOptionsPtr options(const SaveCase& c, const QString& path, QIODevice* device = nullptr)
    {
        SaveOptionsPtr record = registry.GetNativeSaveOptions(path, plane, metadata);
        if (record) {
            if (c.configure)
                c.configure(*record);
            record->targetDevice = device;
        }
        return record;
    }

    // The bytes a complete save of the case writes.
    QByteArray whole(const SaveCase& c)
    {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        const SaveOptionsPtr record = options(c, QStringLiteral("x.") + c.extension, &buffer);
        if (!record || !registry.Save(record, nullptr))
            return QByteArray();
        return buffer.data();
    }

    // With the layered formats, which the application keeps off, so that their saves are proved too.
    FileFormatManager registry { FileFormatManager::WithLayeredFormats };
    PixelPlane plane = busyPlane();
    shared_ptr<MetaData> metadata { new MetaData };
};

// Files of one case differ by a byte or two from save to save (the embedded profile carries the
// time, and PNG compresses it); this many bytes before the end are the last write of every writer.
constexpr qsizetype LastBytes = 8;

constexpr char ResultPrefix[] = "save-result: ";
// The ways of saving: by the target's path, and into its folder held open.
constexpr char PathWay[] = "path";
constexpr char FolderWay[] = "folder";
constexpr char SavedWord[] = "saved";

// Runs in the child process only, under the file-size limit its parent set.
TEST(SaveFailure, DISABLED_SaveInChild)
{
    const SaveCase* c = caseNamed(qgetenv("NUVRA_SAVE_CASE"));
    ASSERT_TRUE(c);
    Saver saver;
    const QString target = QString::fromLocal8Bit(qgetenv("NUVRA_SAVE_TARGET"));
    const SaveOptionsPtr record = saver.options(*c, target);
    ASSERT_TRUE(record);
    bool saved = false;
    if (qgetenv("NUVRA_SAVE_WAY") == FolderWay) {
        const Nuvra::Platform::OpenFolder folder = Nuvra::Platform::OpenFolder::open(QFileInfo(target).path());
        ASSERT_TRUE(folder.isOpen());
        saved = saver.registry.SaveInFolder(record, nullptr, folder);
    } else {
        saved = saver.registry.Save(record, nullptr);
    }
    std::printf("%s%s\n", ResultPrefix, saved ? SavedWord : qUtf8Printable(saver.registry.lastError));
    std::fflush(stdout);
}

// Saves the case to target in a child process whose files cannot grow past limit bytes; the
// child's word on it, or why there is none.
QString saveWithFileSizeLimit(
    const Nuvra::Test::RoadFolder& road, const SaveCase& c, const char* way, const QString& target, rlim_t limit)
{
    QProcess child;
    QProcessEnvironment environment = road.environment(QProcessEnvironment::systemEnvironment());
    // The child runs its one case whatever share of the cases its parent has.
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    environment.insert(QStringLiteral("NUVRA_SAVE_CASE"), QString::fromLatin1(c.name));
    environment.insert(QStringLiteral("NUVRA_SAVE_WAY"), QString::fromLatin1(way));
    environment.insert(QStringLiteral("NUVRA_SAVE_TARGET"), target);
    child.setProcessEnvironment(environment);
    // Between fork and exec: only calls that are safe there.
    child.setChildProcessModifier([limit] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit size { limit, limit };
        ::setrlimit(RLIMIT_FSIZE, &size);
    });
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
        { QStringLiteral("--gtest_filter=SaveFailure.DISABLED_SaveInChild"),
            QStringLiteral("--gtest_also_run_disabled_tests") });
    if (!child.waitForFinished(120000))
        return QStringLiteral("the child did not finish");
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const qsizetype at = out.indexOf(QLatin1String(ResultPrefix));
    if (at < 0)
        return QStringLiteral("no result from the child: ") + out + QString::fromUtf8(child.readAllStandardError());
    const qsizetype start = at + qsizetype(sizeof(ResultPrefix) - 1);
    return out.mid(start, out.indexOf(QLatin1Char('\n'), start) - start);
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

class SaveFailureOn : public ::testing::TestWithParam<Nuvra::Test::SaveRoad>
{
};

INSTANTIATE_TEST_SUITE_P(Roads, SaveFailureOn, ::testing::ValuesIn(Nuvra::Test::SaveRoads), Nuvra::Test::saveRoadName);

TEST_P(SaveFailureOn, AFullDiskKeepsTheOldFileAndReportsTheDevicesError)
{
    const Nuvra::Test::RoadFolder road(GetParam());
    NUVRA_TAKE_ROAD(road);
    const QString deviceText = qt_error_string(EFBIG);
    Saver saver;
    for (const SaveCase& c : Cases) {
        const QByteArray whole = saver.whole(c);
        ASSERT_GT(whole.size(), 16 * 1024) << c.name << ": larger than a file device's write buffer";
        struct Fill
        {
            const char* what;
            qsizetype limit;
            bool oldFile;
        };
        const Fill fills[] = {
            { "half way", whole.size() / 2, true },
            { "all but the last bytes", whole.size() - LastBytes, true },
            { "all but the last bytes, no old file", whole.size() - LastBytes, false },
        };
        for (const Fill& fill : fills)
            for (const char* way : { PathWay, FolderWay }) {
                const std::string name = std::string(c.name) + ", " + fill.what + ", " + way;
                QTemporaryDir dir(road.path() + QStringLiteral("/case-XXXXXX"));
                const QString target = dir.filePath(QStringLiteral("photo.") + c.extension);
                const QByteArray old = "the user's photo, not to be lost";
                if (fill.oldFile) {
                    QFile file(target);
                    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                    file.write(old);
                }
                const QStringList before = entries(dir.path());

                EXPECT_EQ(saveWithFileSizeLimit(road, c, way, target, rlim_t(fill.limit)).toStdString(),
                    deviceText.toStdString())
                    << name;
                if (fill.oldFile)
                    EXPECT_EQ(contents(target), old) << name;
                else
                    EXPECT_FALSE(QFileInfo::exists(target)) << name;
                EXPECT_EQ(entries(dir.path()).join(" ").toStdString(), before.join(" ").toStdString())
                    << name << ": nothing is left beside the target";
            }
        // The same child with room enough saves: the limit, not the set-up, made the failures.
        for (const char* way : { PathWay, FolderWay }) {
            QTemporaryDir dir(road.path() + QStringLiteral("/case-XXXXXX"));
            const QString target = dir.filePath(QStringLiteral("photo.") + c.extension);
            EXPECT_EQ(
                saveWithFileSizeLimit(road, c, way, target, rlim_t(whole.size() + LastBytes)).toStdString(), SavedWord)
                << c.name << ", " << way;
            EXPECT_NEAR(double(QFileInfo(target).size()), double(whole.size()), double(LastBytes))
                << c.name << ", " << way;
            EXPECT_EQ(entries(dir.path()), QStringList { QStringLiteral("photo.") + c.extension })
                << c.name << ", " << way;
        }
    }
    // The children met the stand-in: the saves took its road.
    if (road.refuses()) {
        EXPECT_GT(road.refused(), 0);
    }
}

TEST(SaveFailure, EveryStageOfEveryWriterReportsARefusedWrite)
{
    Saver saver;
    for (const SaveCase& c : Cases) {
        const QByteArray whole = saver.whole(c);
        ASSERT_FALSE(whole.isEmpty()) << c.name;
        struct Stage
        {
            const char* what;
            qsizetype limit;
        };
        const Stage stages[] = {
            { "header", 4 },
            { "image data", whole.size() / 2 },
            { "last bytes", whole.size() - LastBytes },
        };
        for (const Stage& stage : stages) {
            Nuvra::Test::ShortDevice device(stage.limit);
            device.open(QIODevice::ReadWrite);
            const SaveOptionsPtr record = saver.options(c, QStringLiteral("x.") + c.extension, &device);
            ASSERT_TRUE(record) << c.name;
            EXPECT_FALSE(saver.registry.Save(record, nullptr)) << c.name << ", " << stage.what;
            EXPECT_FALSE(saver.registry.lastError.isEmpty()) << c.name << ", " << stage.what;
        }
    }
}

} // namespace test_savefailure
