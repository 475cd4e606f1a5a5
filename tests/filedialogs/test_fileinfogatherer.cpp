/*
 * Checks the background worker that lists folders, reads image summaries and works out file
 * rights. The fixture appends each reported list to a vector and then calls an optional hook,
 * through which a test can make a new request in the middle of a listing. Requests return at once,
 * so the tests process events until the expected reports have come and then compare the whole
 * sequence. Rights are the exception: they are computed directly in the call.
 */
#include "filedialogs/nuvrafileinfogatherer.h"

#include "dialogtestutil.h"
#include "support/isolatedhome.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace test_fileinfogatherer {

using namespace Nuvra::Document::FileFormat;
using Nuvra::Test::processUntil;

namespace {

// One report of the gatherer. The count covers the entries found so far, not just those new in the
// batch.
struct Listing
{
    QString folder;
    qsizetype count;
    bool operator==(const Listing& other) const { return folder == other.folder && count == other.count; }
};

// Lets a failed comparison print "folder:count" instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Listing& listing)
{
    return out << listing.folder.toStdString() << ":" << listing.count;
}

class Lister : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::ensureIsolatedGuiApplication();
        ASSERT_TRUE(dir.isValid());
        QObject::connect(&gatherer, &NuvraFileInfoGatherer::newListOfFiles,
            [this](const QString& folder, const QFileInfoList& entries) {
                // Stored before the hook runs, so a hook sees a size of 1 during the very first
                // report.
                listings.push_back({ folder, entries.size() });
                if (onList)
                    onList(folder, entries);
            });
    }
    // The gatherer's end still delivers its worker's last results: not to members already gone.
    void TearDown() override
    {
        QObject::disconnect(&gatherer, &NuvraFileInfoGatherer::newListOfFiles, nullptr, nullptr);
    }
    QString folder(const QString& name, int files)
    {
        const QString path = dir.path() + "/" + name;
        QDir().mkpath(path);
        DialogTest::makeFiles(path, files);
        return path;
    }

    QTemporaryDir dir;
    // Declared before the vector and the hook and therefore destroyed after them, which is why
    // TearDown() has to cut the connection while both still exist.
    NuvraFileInfoGatherer gatherer;
    std::vector<Listing> listings;
    std::function<void(const QString&, const QFileInfoList&)> onList;
};

TEST_F(Lister, ListsInGrowingBatches)
{
    // The totals grow by 17, 33, 65 and 129, giving 17, 50, 115 and 244; the last report carries
    // whatever is left. With 60 files the third step would reach 115, so the list ends at 60. An
    // empty folder still reports once, and a folder of exactly 17 does not repeat its total.
    const struct
    {
        const char* name;
        int files;
        std::vector<qsizetype> batches;
    } cases[] = {
        { "empty", 0, { 0 } },
        { "exactly the first batch", 17, { 17 } },
        { "one past it", 18, { 17, 18 } },
        { "sixty", 60, { 17, 50, 60 } },
        { "three hundred", 300, { 17, 50, 115, 244, 300 } },
    };
    for (const auto& c : cases) {
        listings.clear();
        const QString path = folder(QString::fromLatin1(c.name), c.files);
        gatherer.list(path);
        ASSERT_TRUE(processUntil([&] { return !listings.empty() && listings.back().count == c.files; })) << c.name;
        // Nothing further arrives.
        processUntil([] { return false; }, 30);
        std::vector<qsizetype> counts;
        for (const Listing& listing : listings) {
            EXPECT_EQ(listing.folder, path) << c.name;
            counts.push_back(listing.count);
        }
        EXPECT_EQ(counts, c.batches) << c.name;
    }
}

TEST_F(Lister, AnotherFolderCancelsTheListingInHandWhichComesBackAfterIt)
{
    const QString a = folder("A", 60);
    const QString b = folder("B", 5);
    onList = [&](const QString& listed, const QFileInfoList& entries) {
        // The size test limits this to the first report. Without it, the first batch of A's second
        // listing would ask for B again.
        if (listed == a && entries.size() == 17 && listings.size() == 1)
            gatherer.list(b);
    };
    gatherer.list(a);
    ASSERT_TRUE(processUntil([&] { return listings.size() == 6; }));
    // A stops after its first batch (the partial list repeats it), B comes, then A in full.
    const std::vector<Listing> expected { { a, 17 }, { a, 17 }, { b, 5 }, { a, 17 }, { a, 50 }, { a, 60 } };
    EXPECT_EQ(listings, expected);
    EXPECT_TRUE(gatherer.watchedFolders().contains(a));
    EXPECT_TRUE(gatherer.watchedFolders().contains(b));
}

// The hook repeats the request after the first batch of 17. The running listing still goes on to
// 50 and 60, and the repeated one then starts from 17 again, which makes six reports.
TEST_F(Lister, TheSameFolderAgainIsNotCancelledButListedOnceMore)
{
    const QString a = folder("A", 60);
    onList = [&](const QString&, const QFileInfoList& entries) {
        if (entries.size() == 17 && listings.size() == 1)
            gatherer.list(a);
    };
    gatherer.list(a);
    ASSERT_TRUE(processUntil([&] { return listings.size() == 6; }));
    const std::vector<Listing> expected { { a, 17 }, { a, 50 }, { a, 60 }, { a, 17 }, { a, 50 }, { a, 60 } };
    EXPECT_EQ(listings, expected);
}

TEST_F(Lister, AnEmptyPathListsTheDrivesWithoutWatching)
{
    gatherer.list(QString());
    ASSERT_TRUE(processUntil([&] { return !listings.empty(); }));
    EXPECT_EQ(listings.front().folder, QString());
    // For the empty path the entries are the drives, so the count depends on the machine and is
    // taken from Qt.
    EXPECT_EQ(listings.front().count, QDir::drives().size());
    EXPECT_TRUE(gatherer.watchedFolders().isEmpty());
}

TEST_F(Lister, SummariesArriveInTheRecordsBeforeTheirNotice)
{
    const QString rgb = dir.path() + "/rgb.png";
    const QString deep = dir.path() + "/deep.png";
    const QString text = dir.path() + "/notes.png";
    // The last two arguments are bits per sample and the PNG colour type: 8 bits in three channels
    // make 24 bits per pixel, and 16 bits in a single grey channel make 16.
    ASSERT_TRUE(DialogTest::writePng(rgb, 40, 30, 8, 2));
    ASSERT_TRUE(DialogTest::writePng(deep, 7, 5, 16, 0));
    ASSERT_TRUE(DialogTest::writeBytes(text, "not an image at all"));
    QDir().mkdir(dir.path() + "/sub");

    std::map<QString, ImageInfoStruct> seen;
    std::vector<PFileExtInfo> records;
    // Copies the summary out of the record at the moment of the notice. Had the notice come before
    // the record was filled, the copy would hold the wrong values and the checks below would fail.
    QObject::connect(&gatherer, &NuvraFileInfoGatherer::UpdateFile, [&](const QString& path) {
        for (const PFileExtInfo& record : records) {
            if (record->fileInfo().absoluteFilePath() == path)
                seen[path] = *record->imageInfo();
        }
    });
    const PFileExtInfo folderRecord = gatherer.getInfo(QFileInfo(dir.path() + "/sub"));
    // The file that can be read is asked for last, because its notice is the one waited for; the
    // text file without a valid image sends none.
    for (const QString& path : { text, deep, rgb })
        records.push_back(gatherer.getInfo(QFileInfo(path)));
    // Summaries are read in request order: once the last has come, the others have been read.
    ASSERT_TRUE(processUntil([&] { return seen.count(rgb) == 1; }));

    EXPECT_EQ(seen.count(text), 0u);
    EXPECT_EQ(seen.count(dir.path() + "/sub"), 0u);
    ASSERT_EQ(seen.count(deep), 1u);
    EXPECT_EQ(seen[rgb].width, 40);
    EXPECT_EQ(seen[rgb].height, 30);
    EXPECT_EQ(seen[rgb].bitsPerSample * seen[rgb].samplesPerPixel, 24);
    EXPECT_EQ(seen[deep].bitsPerSample * seen[deep].samplesPerPixel, 16);
    // The first record belongs to the text file, whose summary keeps its width of 0.
    EXPECT_EQ(records[0]->imageInfo()->width, 0);
}

TEST_F(Lister, RightsOfTheRunningProcess)
{
    const QString path = dir.path() + "/rights.txt";
    ASSERT_TRUE(DialogTest::writeBytes(path, "x"));
    using P = QFile::Permission;
    // The user bits are the union of what the process gets as owner, as group member and as anyone
    // else. The file belongs to the process itself, yet group read and execute alone still give it
    // user read and execute.
    const struct
    {
        const char* name;
        QFile::Permissions given;
        QFile::Permissions user;
    } cases[] = {
        { "owner bits", P::ReadOwner | P::WriteOwner, P::ReadUser | P::WriteUser },
        { "group bits of our group", QFile::Permissions(P::ReadGroup) | P::ExeGroup, P::ReadUser | P::ExeUser },
        { "others' bits", QFile::Permissions(P::WriteOther), QFile::Permissions(P::WriteUser) },
        { "none", QFile::Permissions(), QFile::Permissions() },
    };
    const QFile::Permissions userBits = P::ReadUser | P::WriteUser | P::ExeUser;
    for (const auto& c : cases) {
        ASSERT_TRUE(QFile::setPermissions(path, c.given)) << c.name;
        const QFile::Permissions rights = gatherer.translatePermissions(QFileInfo(path));
        // The result is checked in two halves: the user bits are the computed part, and the
        // remaining bits must come back exactly as they were set.
        EXPECT_EQ(rights & userBits, c.user) << c.name;
        EXPECT_EQ(rights & ~userBits, c.given & ~userBits) << c.name;
    }
}

} // namespace

} // namespace test_fileinfogatherer
