/*
 * Checks the file system model against real files in a temporary folder: sorting, filters, merged
 * listings, path lookup, column texts, renaming, deletion and drag data. Most tests create their
 * entries first, then call show(), which sets the root path and runs the event loop until the
 * expected number of rows is there, because listings and sorts reach the rows later than the call
 * that starts them. Rows are then found by path or by number, and what the model says is compared
 * with the disk. The size texts and the name matching rule are plain value tables that need no
 * folder.
 */
#include "filedialogs/nuvrafilesystemmodel.h"

#include "dialogtestutil.h"
#include "support/isolatedhome.h"

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QFont>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace test_filesystemmodel {

using namespace Nuvra::Document::FileFormat;
using Model = NuvraFileSystemModel;
using Nuvra::Test::processUntil;

namespace {

// GoogleTest builds a new fixture for every test, so no test sees another's files. The model is
// not a member: as a local of the test body it is destroyed before `dir` removes the folder it
// watches.
class FileSystemModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fonts, icons and the event loop need the application object, so it must exist before a
        // test body creates its model.
        Nuvra::Test::ensureIsolatedGuiApplication();
        // A fatal failure in SetUp() keeps the test body from running, so no test goes on with an
        // unusable folder path.
        ASSERT_TRUE(dir.isValid());
        path = dir.path();
    }

    // Shows the folder and waits until `rows` rows are sorted in.
    QModelIndex show(Model& model, int rows)
    {
        // The index of the folder is returned at once, while its rows are still to come. Callers
        // may keep it as the parent for all later row lookups.
        const QModelIndex root = model.setRootPath(path);
        // The count has to be met exactly, so an unexpected extra entry fails here as well as a
        // missing one. The check is not fatal, because a function that returns a value cannot use
        // ASSERT, so the test continues with whatever rows there are.
        EXPECT_TRUE(processUntil([&] { return model.rowCount(root) == rows; })) << model.rowCount(root);
        return root;
    }
    // Reads the display texts from top to bottom, so the list shows the order the model presents
    // now, including any reversal.
    QStringList names(const Model& model, const QModelIndex& root, int column = Model::NameColumn)
    {
        QStringList result;
        for (int row = 0; row < model.rowCount(root); ++row)
            result << model.index(row, column, root).data().toString();
        return result;
    }
    // `name` may contain folders, which the callers create beforehand. An existing file gets the
    // new content. A failed write ends only this helper; the calling test is marked as failed but
    // runs on.
    void file(const QString& name, int bytes)
    {
        ASSERT_TRUE(DialogTest::writeBytes(path + "/" + name, QByteArray(bytes, 'x')));
    }

    QTemporaryDir dir;
    QString path;
};

// The table lists ascending orders, and the descending order has to be the exact mirror image.
// "Folders first" therefore becomes folders last when the order is flipped.
TEST_F(FileSystemModel, SortsByEachColumnAndFlipsTheOrderByMapping)
{
    ASSERT_TRUE(DialogTest::writePng(path + "/b.png", 50, 50, 8, 2)); // 24 bits, 2500 pixels
    ASSERT_TRUE(DialogTest::writePng(path + "/C.png", 2, 2, 16, 2)); // 48 bits: after every 24-bit image
    ASSERT_TRUE(DialogTest::writePng(path + "/a.png", 100, 10, 8, 2)); // 24 bits, 1000 pixels
    ASSERT_TRUE(DialogTest::writePng(path + "/d.png", 10, 100, 8, 2)); // same pixels, narrower
    QDir(path).mkdir(QStringLiteral("folder"));

    Model model;
    // Counting begins before the folder is shown, so that no early signal is missed. Four are
    // awaited, one for each PNG and none for the folder, because sorting by image properties means
    // something only once they have arrived.
    int summaries = 0;
    QObject::connect(&model, &Model::UpdateIndex, [&] { ++summaries; });
    const QModelIndex root = show(model, 5);
    ASSERT_TRUE(processUntil([&] { return summaries == 4; }));

    QStringList bySize;
    {
        // The byte size of a PNG depends on how well it compresses, so the expected order is read
        // from the disk instead of being written down.
        std::vector<std::pair<qint64, QString>> sizes;
        for (const char* name : { "a.png", "b.png", "C.png", "d.png" })
            sizes.emplace_back(QFileInfo(path + "/" + name).size(), QString::fromLatin1(name));
        // A stable sort leaves files of equal size in the order of the list above, which is also
        // their order by name.
        std::stable_sort(sizes.begin(), sizes.end(), [](auto& l, auto& r) { return l.first < r.first; });
        bySize << QStringLiteral("folder");
        for (auto& [size, name] : sizes)
            bySize << name;
    }
    // Worked through for the image column: a.png and d.png both have 24 bits and 1000 pixels, so
    // width decides and 10 comes before 100. b.png follows with 2500 pixels. C.png has just 4
    // pixels but 48 bits, and depth counts first, so it is last.
    const struct
    {
        const char* name;
        int column;
        QStringList expected;
    } cases[] = {
        { "name, case ignored, folders not first", Model::NameColumn,
            { "a.png", "b.png", "C.png", "d.png", "folder" } },
        { "size, folders first", Model::SizeColumn, bySize },
        { "image properties: depth, pixels, width", Model::ImageColumn,
            { "folder", "d.png", "a.png", "b.png", "C.png" } },
    };
    for (const auto& c : cases) {
        model.sort(c.column, Qt::AscendingOrder);
        EXPECT_EQ(names(model, root), c.expected) << c.name;
        model.sort(c.column, Qt::DescendingOrder);
        QStringList reversed = c.expected;
        std::reverse(reversed.begin(), reversed.end());
        EXPECT_EQ(names(model, root), reversed) << c.name;
        EXPECT_TRUE(model.headerData(c.column, Qt::Horizontal, Qt::FontRole).value<QFont>().bold()) << c.name;
        // The next column, wrapping from 4 back to 0, must have no font of its own, so that bold
        // marks the sorted column and not its neighbour too.
        EXPECT_FALSE(model.headerData((c.column + 1) % 5, Qt::Horizontal, Qt::FontRole).isValid()) << c.name;
    }
    // The last number is bits per pixel and not per channel: 8 bits in three channels make 24.
    EXPECT_EQ(model.index(path + "/a.png", Model::ImageColumn).data().toString(), QStringLiteral("100 x 10 x 24"));
}

TEST_F(FileSystemModel, DescendingRowsKeepAppendedNamesAtTheEnd)
{
    file("a.txt", 1);
    file("b.txt", 1);
    file("c.txt", 1);
    Model model;
    const QModelIndex root = show(model, 3);
    model.sort(Model::NameColumn, Qt::DescendingOrder);
    EXPECT_EQ(names(model, root), (QStringList { "c.txt", "b.txt", "a.txt" }));

    // A new folder is appended unsorted after the sorted rows.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    const QModelIndex created = model.mkdir(root, QStringLiteral("bb"));
    // The model starts read-only, but creating folders does not depend on it.
    ASSERT_TRUE(created.isValid());
    // The spy was created after the first three rows came in, so it counts only the row that
    // mkdir() adds.
    EXPECT_EQ(inserted.count(), 1);
    // Rows 0 to 2 are the sorted ones and are shown reversed. The appended row stays outside that
    // reversal and gets number 3; if it were mirrored too, "bb" would appear at the top.
    EXPECT_EQ(created.row(), 3);
    EXPECT_EQ(names(model, root), (QStringList { "c.txt", "b.txt", "a.txt", "bb" }));
    // A name that is already taken gives an invalid index.
    EXPECT_FALSE(model.mkdir(root, QStringLiteral("bb")).isValid());

    // The next forced sort puts it in its place.
    model.setNameFilterDisables(false);
    // The sort runs later from the event loop, so the order is polled. "bb" is greater than
    // "b.txt" because a letter follows the dot, and so in descending order it stands between
    // "c.txt" and "b.txt".
    EXPECT_TRUE(processUntil([&] {
        return names(model, root) == QStringList { "c.txt", "bb", "b.txt", "a.txt" };
    })) << names(model, root).join(' ').toStdString();
}

TEST_F(FileSystemModel, FiltersDecideWhichEntriesAreRows)
{
    file(".hidden", 1);
    file("shown.png", 1);
    file("other.txt", 1);
    Model model;
    const QModelIndex root = show(model, 2);
    EXPECT_FALSE(names(model, root).contains(".hidden"));

    // Widening the filter brings the dot file in as a third row without setting the root path
    // again.
    model.setFilter(model.filter() | QDir::Hidden);
    ASSERT_TRUE(processUntil([&] { return model.rowCount(root) == 3; }));

    // Rejected by the name filters: still a row, but disabled.
    model.setNameFilters({ QStringLiteral("*.PNG") });
    // The condition is never met, so this only runs the event loop for 20 ms. A row removed by
    // mistake would get the time to disappear before the count is checked.
    processUntil([] { return false; }, 20);
    ASSERT_EQ(model.rowCount(root), 3);
    const QModelIndex other = model.index(path + "/other.txt");
    EXPECT_FALSE(model.flags(other) & Qt::ItemIsEnabled);
    EXPECT_FALSE(model.flags(other) & Qt::ItemIsDragEnabled);
    // The pattern is "*.PNG" and the file ends in ".png": without QDir::CaseSensitive they match.
    EXPECT_TRUE(model.flags(model.index(path + "/shown.png")) & Qt::ItemIsEnabled);

    model.setNameFilterDisables(false);
    // Rejected entries now lose their rows. ".hidden" and "other.txt" go and one of three rows
    // remains.
    ASSERT_TRUE(processUntil([&] { return model.rowCount(root) == 1; }));
    EXPECT_EQ(names(model, root), QStringList { "shown.png" });
    // Case matters when the filters say so.
    model.setFilter(model.filter() | QDir::CaseSensitive);
    // With case respected "*.PNG" no longer accepts "shown.png", so the last row goes too.
    ASSERT_TRUE(processUntil([&] { return model.rowCount(root) == 0; }));
}

TEST_F(FileSystemModel, ListingsMergeRemovalsAndChangedFiles)
{
    file("keep.txt", 10);
    file("gone.txt", 10);
    file("grows.txt", 10);
    Model model;
    const QModelIndex root = show(model, 3);
    const QModelIndex grows = model.index(path + "/grows.txt", Model::SizeColumn);
    EXPECT_EQ(grows.data().toString(), QStringLiteral("10 bytes"));

    ASSERT_TRUE(QFile::remove(path + "/gone.txt"));
    file("grows.txt", 2048);
    // The folder is watched: the change is listed and merged on its own.
    ASSERT_TRUE(processUntil([&] { return model.rowCount(root) == 2; }));
    // The size may arrive in a later merge than the removal, so it has its own wait. The index is
    // looked up afresh each time: "gone.txt" stood before "grows.txt", so its removal shifts the
    // row, and the plain index taken earlier does not follow. 2048 bytes are 2 KB.
    EXPECT_TRUE(processUntil([&] {
        return model.index(path + "/grows.txt", Model::SizeColumn).data().toString() == QStringLiteral("2 KB");
    }));
}

TEST_F(FileSystemModel, NodesOfPathsAndTheRootChain)
{
    QDir(path).mkpath(QStringLiteral("x/y"));
    Model model;
    // This is the root path of a model that has not been given a folder yet.
    EXPECT_EQ(model.rootPath(), QStringLiteral("."));
    const QModelIndex y = model.setRootPath(path + "/x/y");
    ASSERT_TRUE(y.isValid());
    EXPECT_EQ(model.filePath(y), path + "/x/y");
    EXPECT_EQ(model.filePath(y.parent()), path + "/x");

    // The current path again, or a missing folder: nothing changes.
    QSignalSpy changed(&model, &Model::rootPathChanged);
    EXPECT_EQ(model.setRootPath(path + "/x/y"), y);
    EXPECT_EQ(model.setRootPath(path + "/missing"), y);
    EXPECT_EQ(changed.count(), 0);

    // A missing path resolves to the tree's root; the existing parts stay.
    EXPECT_EQ(model.node(path + "/x/nothing/here"), model.node(QModelIndex()));
    EXPECT_TRUE(model.node(path + "/x")->IsDir());

    // Listing the parent never removes the child leading to the shown folder.
    QDir(path + "/x").rename(QStringLiteral("y"), QStringLiteral("z"));
    // On the disk "y" is now called "z", so this new listing of "x" lacks "y". An ordinary entry
    // would be dropped by the merge, but "y" is the shown folder and its node has to survive.
    model.fetchMore(y.parent());
    // Nothing is expected to change, so there is no condition to wait for. The event loop just
    // gets 100 ms in which the listing can be merged.
    processUntil([] { return false; }, 100);
    EXPECT_TRUE(model.node(path + "/x")->Contains(QStringLiteral("y")));
    EXPECT_EQ(model.filePath(model.index(path + "/x/y")), path + "/x/y");
}

// A path is looked up while its folder's listing is merged but not yet sorted into rows: each
// folder on the way is a row under its parent, so that the row found is the path's own.
TEST_F(FileSystemModel, APathThroughEntriesNotYetSortedIsItsOwnRow)
{
    ASSERT_TRUE(QDir(path).mkpath(QStringLiteral("a/b")));
    Model model;
    // show() would run the event loop and let the sort happen. Setting the root path alone keeps
    // the model in the state this test is about.
    const QModelIndex root = model.setRootPath(path);
    // The slot is called by name with a listing made here. The direct connection merges it before
    // the call returns, with no event loop running in between.
    ASSERT_TRUE(QMetaObject::invokeMethod(&model, "_q_directoryChanged", Qt::DirectConnection, Q_ARG(QString, path),
        Q_ARG(QFileInfoList, QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))));
    ASSERT_TRUE(model.node(path)->Contains(QStringLiteral("a")));
    ASSERT_EQ(model.rowCount(root), 0) << "merged, not yet sorted";
    // The lookup itself has to turn "a" into a row under the root, although no sort has done so.
    const QModelIndex b = model.index(path + "/a/b");
    ASSERT_TRUE(b.isValid());
    EXPECT_EQ(model.filePath(b.parent()), path + "/a");
    EXPECT_EQ(b.parent().parent(), root);
    // The way back: the row number of "b" under its parent must lead to the same path. A number
    // that belonged to another entry would show here.
    EXPECT_EQ(model.filePath(model.index(b.row(), 0, b.parent())), path + "/a/b");
}

TEST_F(FileSystemModel, ColumnTextsAndRoles)
{
    file("data.bin", 1536);
    QDir(path).mkdir(QStringLiteral("sub"));
    Model model;
    const QModelIndex root = show(model, 2);
    const QModelIndex data = model.index(path + "/data.bin");
    const QModelIndex sub = model.index(path + "/sub");
    // 1536 / 1024 is 1.5, and kilobytes are shown as whole numbers, cut and not rounded up.
    EXPECT_EQ(data.siblingAtColumn(Model::SizeColumn).data().toString(), QStringLiteral("1 KB"));
    EXPECT_EQ(sub.siblingAtColumn(Model::SizeColumn).data().toString(), QStringLiteral("--"));
    // A folder has no image text at all, whereas a file that is not an image shows zeros.
    EXPECT_FALSE(sub.siblingAtColumn(Model::ImageColumn).data().isValid());
    EXPECT_EQ(data.siblingAtColumn(Model::ImageColumn).data().toString(), QStringLiteral("0 x 0 x 0"));
    EXPECT_EQ(data.siblingAtColumn(Model::SizeColumn).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight));
    EXPECT_EQ(data.data(Model::FilePathRole).toString(), path + "/data.bin");
    EXPECT_EQ(data.data(Model::RelativePathRole).toString(), QStringLiteral("data.bin"));
    EXPECT_FALSE(data.data(Qt::DecorationRole).value<QIcon>().isNull());
    // The invalid index stands for the top of the tree, and its text is the root folder.
    EXPECT_EQ(model.data(QModelIndex()).toString(), QStringLiteral("/"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Kind"));
    EXPECT_EQ(model.columnCount(root), 5);

    // Read-only: no write bit, nothing editable; dragging stays.
    EXPECT_FALSE(model.permissions(data) & QFile::WriteUser);
    EXPECT_FALSE(model.flags(data) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(data) & Qt::ItemIsDragEnabled);
    model.setReadOnly(false);
    EXPECT_TRUE(model.flags(data) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(sub) & Qt::ItemIsDropEnabled);
    // Only the name column can be edited, even when the model is writable.
    EXPECT_FALSE(model.flags(data.siblingAtColumn(1)) & Qt::ItemIsEditable);
}

TEST(FileSystemModelTexts, SizeTexts)
{
    // The values sit on both sides of the unit changes. 1048575 bytes are one short of a megabyte
    // and give 1023 KB, because the fraction is cut. 3LL << 29 is one and a half times 2^30, hence
    // "1.50 GB". Decimals grow with the unit: none for KB, one for MB, two for GB and three for
    // TB.
    const struct
    {
        qint64 bytes;
        const char* expected;
    } cases[] = {
        { 0, "0 bytes" },
        { 1023, "1023 bytes" },
        { 1024, "1 KB" },
        { 1048575, "1023 KB" },
        { 1048576, "1.0 MB" },
        { 3LL << 29, "1.50 GB" },
        { 1LL << 40, "1.000 TB" },
    };
    // The expected texts have a decimal point, which another locale might write as a comma. The
    // default locale belongs to the whole process, so the system's is set again below for later
    // tests.
    QLocale::setDefault(QLocale::c());
    for (const auto& c : cases)
        EXPECT_EQ(Model::SizeText(c.bytes), QString::fromLatin1(c.expected)) << c.bytes;
    QLocale::setDefault(QLocale::system());
}

TEST_F(FileSystemModel, Renames)
{
    file("a.txt", 1);
    file("b.txt", 1);
    file("c.txt", 1);
    Model model;
    const QModelIndex root = show(model, 3);
    QSignalSpy renamed(&model, &Model::fileRenamed);
    const QModelIndex a = model.index(path + "/a.txt");

    EXPECT_FALSE(model.setData(a, QStringLiteral("z.txt"))) << "read-only";
    model.setReadOnly(false);
    // Giving a row the name it already has counts as success but renames nothing, which is why no
    // signal is expected for it below.
    EXPECT_TRUE(model.setData(a, QStringLiteral("a.txt")));
    // An empty name, a name with a slash and an edit outside the name column are all refused
    // before the disk is touched.
    EXPECT_FALSE(model.setData(a, QString()));
    EXPECT_FALSE(model.setData(a, QStringLiteral("x/y.txt")));
    EXPECT_FALSE(model.setData(a.siblingAtColumn(1), QStringLiteral("z.txt")));
    EXPECT_EQ(renamed.count(), 0);

    ASSERT_TRUE(model.setData(a, QStringLiteral("z.txt")));
    ASSERT_EQ(renamed.count(), 1);
    // Arguments 1 and 2 of the signal are the old and the new name.
    EXPECT_EQ(renamed.at(0).at(1).toString(), QStringLiteral("a.txt"));
    EXPECT_EQ(renamed.at(0).at(2).toString(), QStringLiteral("z.txt"));
    EXPECT_TRUE(QFileInfo::exists(path + "/z.txt"));
    // The row keeps its place until the next forced sort.
    EXPECT_EQ(names(model, root).first(), QStringLiteral("z.txt"));
    EXPECT_EQ(model.filePath(model.index(0, 0, root)), path + "/z.txt");
}

TEST_F(FileSystemModel, DeletingMovesToTheTrashAndReportsFailures)
{
    QDir(path).mkpath(QStringLiteral("tree/inner"));
    file("tree/inner/deep.txt", 1);
    file("tree/.dot", 1);
    file("single.txt", 1);
    Model model;
    // Two rows: the entries inside "tree" belong to that folder and are not counted.
    const QModelIndex root = show(model, 2);

    // The desktop's data folder exists in every real account; the trash is made inside it.
    ASSERT_TRUE(QDir().mkpath(qEnvironmentVariable("XDG_DATA_HOME")));
    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files";
    EXPECT_TRUE(model.moveToTrash(model.index(path + "/tree")));
    EXPECT_FALSE(QFileInfo::exists(path + "/tree"));
    EXPECT_TRUE(QFileInfo::exists(trash + "/tree/inner/deep.txt"));
    EXPECT_TRUE(model.remove(model.index(path + "/single.txt")));
    EXPECT_FALSE(QFileInfo::exists(path + "/single.txt"));
    EXPECT_FALSE(QFileInfo::exists(trash + "/single.txt")) << "removal is for good";
    EXPECT_FALSE(model.remove(QModelIndex()));
    EXPECT_FALSE(model.moveToTrash(QModelIndex()));

    // Already gone: the deletion cannot remove it, and it is reported.
    file("late.txt", 1);
    ASSERT_TRUE(processUntil([&] { return model.index(path + "/late.txt").isValid(); }));
    const QModelIndex late = model.index(path + "/late.txt");
    // No event loop runs between this removal and remove() below, so the model still has the row
    // of a file that no longer exists.
    ASSERT_TRUE(QFile::remove(path + "/late.txt"));
    QStringList failures;
    EXPECT_FALSE(model.remove(late, &failures));
    EXPECT_EQ(failures, QStringList { path + "/late.txt" });
    (void)root;
}

TEST_F(FileSystemModel, TrashIsExpectedWhereOneCanBeMadeOnTheSameDevice)
{
    file("a.txt", 1);
    const struct
    {
        const char* name;
        bool usableDataHome;
        QString entry;
        bool expected;
    } cases[] = {
        { "home trash can be made", true, path + "/a.txt", true },
        { "data folder below a plain file", false, path + "/a.txt", false },
        { "missing entry", true, path + "/missing.txt", false },
    };
    Model model;
    show(model, 1);
    for (const auto& c : cases) {
        QTemporaryDir scratch;
        // Declared after `scratch`, so it ends before the folder it refers to is deleted. Each
        // case has a folder of its own, and a file found in the trash can only come from that
        // case.
        const DialogTest::DataHome home(scratch.path(), c.usableDataHome);
        // Noted before the move, since afterwards a missing entry and an accepted one look alike
        // on the disk.
        const bool existed = QFileInfo::exists(c.entry);
        EXPECT_EQ(TrashTakes(c.entry), c.expected) << c.name;
        // The forecast of TrashTakes() and the real move must give the same answer, so a caller
        // can rely on the first when choosing its question.
        EXPECT_EQ(model.moveToTrash(model.index(c.entry)), c.expected) << c.name << ": the move agrees";
        EXPECT_EQ(QFileInfo::exists(c.entry), existed && !c.expected) << c.name << ": a refused entry stays";
        EXPECT_EQ(QFileInfo::exists(home.trashFiles() + "/a.txt"), c.expected) << c.name;
        EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + "/files/a.txt")) << c.name << ": nothing put astray";
        // Puts back the file that an accepted move took away, so that the next case starts from
        // the same folder.
        file("a.txt", 1);
    }
}

TEST_F(FileSystemModel, PermanentDeletionNeverFollowsALinkOutOfTheTree)
{
    QDir(path).mkpath(QStringLiteral("outside"));
    file("outside/precious.txt", 1);
    QDir(path).mkpath(QStringLiteral("tree/sub"));
    file("tree/sub/.hidden", 1);
    file("tree/a.txt", 1);
    ASSERT_TRUE(QFile::link(path + "/outside", path + "/tree/link"));
    ASSERT_TRUE(QFile::link(path + "/outside/precious.txt", path + "/tree/sub/filelink"));

    QStringList failures;
    // The hidden file has to be found as well, otherwise "sub" would not be empty and could not be
    // removed. Both links go as entries of the tree, while what they point to stays.
    EXPECT_TRUE(RemoveFileTree(path + "/tree", &failures));
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path + "/tree"));
    EXPECT_TRUE(QFileInfo::exists(path + "/outside/precious.txt"));

    // A link named as the start is removed itself.
    ASSERT_TRUE(QFile::link(path + "/outside", path + "/startlink"));
    EXPECT_TRUE(RemoveFileTree(path + "/startlink", &failures));
    EXPECT_TRUE(QFileInfo::exists(path + "/outside/precious.txt"));

    // A missing start is a failure and is reported by its own path.
    EXPECT_FALSE(RemoveFileTree(path + "/missing", &failures));
    EXPECT_EQ(failures, QStringList { path + "/missing" });
}

TEST_F(FileSystemModel, PartialDeletionRemovesTheRestAndNamesWhatStayed)
{
    QDir(path).mkpath(QStringLiteral("tree/keep"));
    QDir(path).mkpath(QStringLiteral("tree/sub"));
    file("tree/a.txt", 1);
    file("tree/sub/b.txt", 1);
    file("tree/z.txt", 1);
    const DialogTest::UnremovableFile locked(path + "/tree/keep/locked.txt");
    if (!locked.ok())
        GTEST_SKIP() << "no entry can be made unremovable here (root without the immutable attribute)";
    Model model;
    show(model, 1);

    QStringList failures;
    EXPECT_FALSE(model.remove(model.index(path + "/tree"), &failures));
    // The order is from the inside out: the locked file first, then each folder that cannot go
    // because something is left in it.
    EXPECT_EQ(failures, QStringList({ path + "/tree/keep/locked.txt", path + "/tree/keep", path + "/tree" }));
    // "a.txt" comes before "keep" by name, "sub" and "z.txt" after it. All must be gone, so one
    // failure does not end the run.
    for (const char* gone : { "tree/a.txt", "tree/sub/b.txt", "tree/sub", "tree/z.txt" })
        EXPECT_FALSE(QFileInfo::exists(path + "/" + gone)) << gone;
}

TEST_F(FileSystemModel, DraggedRowsCarryOneUrlEach)
{
    file("a.txt", 1);
    file("b.txt", 1);
    file("c.txt", 1);
    Model model;
    const QModelIndex root = show(model, 3);
    // A view hands over one index for each selected cell, here 3 rows by 5 columns. The fifteen
    // indexes must give three addresses.
    QModelIndexList all;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 5; ++column)
            all << model.index(row, column, root);
    // mimeData() returns a new object that belongs to the caller.
    std::unique_ptr<QMimeData> data(model.mimeData(all));
    ASSERT_EQ(data->urls().size(), 3);
    EXPECT_EQ(data->urls().at(0), QUrl::fromLocalFile(path + "/a.txt"));
    EXPECT_EQ(model.mimeTypes(), QStringList { "text/uri-list" });
}

TEST(EqualFilesRule, MatchesUnderTheFolderCaseRule)
{
    // On a case-sensitive file system only the extension is compared without case. The dot that
    // begins ".Profile" starts no extension, so case counts there. "a.b.jpg" against "a.bxjpg"
    // shows that a dot matches only a dot and not any character, as it would in a regular
    // expression.
    const struct
    {
        const char* name;
        const char* a;
        const char* b;
        bool caseSensitive;
        bool equal;
    } cases[] = {
        { "extension case differs", "Photo.JPG", "Photo.jpg", true, true },
        { "base case differs", "photo.jpg", "Photo.jpg", true, false },
        { "no extension, case differs", "README", "readme", true, false },
        { "leading dot keeps case", ".Profile", ".profile", true, false },
        { "dots differ", "a.b.jpg", "a.bxjpg", true, false },
        { "case-folding file system", "photo.jpg", "PHOTO.JPG", false, true },
        { "different names", "a.jpg", "b.jpg", false, false },
    };
    for (const auto& c : cases) {
        const QString a = QString::fromLatin1(c.a);
        const QString b = QString::fromLatin1(c.b);
        // Matching and comparing keys are two routes to one rule, so every case runs through both.
        // If they disagreed, names grouped by key would differ from names found by matching.
        EXPECT_EQ(EqualFiles(a, c.caseSensitive).matches(b), c.equal) << c.name;
        EXPECT_EQ(EqualFiles::Key(a, c.caseSensitive) == EqualFiles::Key(b, c.caseSensitive), c.equal) << c.name;
    }
    EXPECT_FALSE(IsCaseSensitiveFileSystem("vfat"));
    EXPECT_TRUE(IsCaseSensitiveFileSystem("ext4"));
}

} // namespace

} // namespace test_filesystemmodel
