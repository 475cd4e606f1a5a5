/*
 * Checks the smaller widgets of the file dialog: the look-in box, the list and details views, and
 * the name field. The fixture gives them a real model on a temporary folder with nested subfolders
 * and a host that counts the keys offered to it. The box is checked row by row after its popup
 * rows are filled, the key handling by sending events directly, and the details view by following
 * a request from painting to the finished summary.
 */
#include "filedialogs/filedialogwidgets.h"
#include "filedialogs/fileurlmodel.h"
#include "filedialogs/nuvrafilesystemmodel.h"

#include "dialogtestutil.h"
#include "support/isolatedhome.h"
#include "support/testpaths.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace test_filedialogwidgets {

using namespace Nuvra::Document::FileFormat;
using Nuvra::Test::processUntil;

namespace {

class DialogWidgets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::ensureIsolatedGuiApplication();
        ASSERT_TRUE(dir.isValid());
        path = dir.path();
        // The nested folders give the look-in box a chain to list, and the top one counts as a row
        // wherever this folder is shown.
        QDir(path).mkpath(QStringLiteral("one/two/three"));
        host.model = &model;
    }
    // Reads the stored place and not the visible text, which may be worded differently.
    QString placeAt(const QComboBox& box, int row) const
    {
        return box.model()->index(row, 0).data(FileUrlModel::PlaceUrlRole).toUrl().toLocalFile();
    }

    // First: the model's folder watcher needs the application.
    QApplication* app = Nuvra::Test::ensureIsolatedGuiApplication();
    // Comes before the model, so the folder is removed after the model has let go of it.
    QTemporaryDir dir;
    QString path;
    NuvraFileSystemModel model;
    DialogTest::TestDialogHost host;
};

TEST_F(DialogWidgets, LookInBoxListsTheChainThenRecentPlaces)
{
    const QString three = path + "/one/two/three";
    model.setRootPath(three);
    FileDialogComboBox box;
    box.init(&host);

    // The repeated folder is oldest and newest at once, and its first place counts: the history
    // one, two, one lists as two, then one.
    const struct
    {
        const char* name;
        QStringList history;
        QStringList recent; // expected below the heading, newest first
    } cases[] = {
        { "no history", {}, {} },
        { "repeated folder keeps its first place", { path + "/one", path + "/one/two", path + "/one" },
            { path + "/one/two", path + "/one" } },
    };
    for (const auto& c : cases) {
        // The same box serves both cases, so a new history must also drop the popup rows of the
        // previous pass, leaving the current folder as the single row.
        box.setHistory(c.history);
        EXPECT_EQ(box.count(), 1) << c.name;
        EXPECT_EQ(placeAt(box, 0), three) << c.name;

        box.fillPopupRows();
        // The number of path parts is also the row of the top entry: /tmp/x/one/two/three has
        // five, so rows 0 to 4 are folders and row 5 is the top.
        const int depth = int(three.split('/', Qt::SkipEmptyParts).size());
        // The folder, each ancestor up to the top, then the top entry.
        ASSERT_GE(box.count(), depth + 1) << c.name;
        EXPECT_EQ(placeAt(box, 0), three) << c.name;
        EXPECT_EQ(placeAt(box, 1), path + "/one/two") << c.name;
        EXPECT_EQ(box.model()->index(depth, 0).data(FileUrlModel::PlaceUrlRole).toUrl(), TopOfFileSystemUrl())
            << c.name;
        // Without recent places the heading must be missing too, so the list ends at the top
        // entry.
        if (c.recent.isEmpty()) {
            EXPECT_EQ(box.count(), depth + 1) << c.name;
            continue;
        }
        const int heading = depth + 1;
        EXPECT_EQ(box.itemText(heading), QStringLiteral("Recent Places")) << c.name;
        // The heading is a label among the entries and must not be selectable as a folder.
        EXPECT_FALSE(box.model()->flags(box.model()->index(heading, 0)) & Qt::ItemIsEnabled) << c.name;
        QStringList recent;
        for (int row = heading + 1; row < box.count(); ++row)
            recent << placeAt(box, row);
        EXPECT_EQ(recent, c.recent) << c.name;
    }

    // The closed box shows the whole display path, shortened in the middle when too wide.
    box.setHistory({});
    // Narrow enough to force the long temporary path to be shortened.
    box.resize(160, box.sizeHint().height());
    box.show();
    EXPECT_TRUE(box.grab().save(Nuvra::Test::testPath("screenshots", u"/filedialog-lookin.png")));
}

TEST_F(DialogWidgets, ViewsOfferKeysToTheDialogAndSwallowThem)
{
    FileDialogListView list;
    FileDialogTreeView tree;
    FileDialogLineEdit name;
    list.init(&host);
    tree.init(&host);
    name.init(&host);
    // Here offered is how often the host saw the key, and accepted is whether the widget kept it
    // from its parent.
    const struct
    {
        const char* name;
        QWidget* widget;
        int key;
        int offered;
        bool accepted;
    } cases[] = {
        { "list view, Escape", &list, Qt::Key_Escape, 1, true },
        { "details view, letter", &tree, Qt::Key_A, 1, true },
        { "name field, letter", &name, Qt::Key_A, 0, true },
        { "name field, Escape passes on", &name, Qt::Key_Escape, 0, false },
    };
    for (const auto& c : cases) {
        host.keys = 0;
        // The line edit inserts the text of the event and not its key code, so the letter needs
        // the text "a" as well.
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, c.key == Qt::Key_A ? "a" : "");
        // Key events start out accepted; clearing that first means an accepted event afterwards
        // was accepted by the widget.
        press.ignore();
        // Delivered directly and at once, so the widgets need neither focus nor to be shown.
        QCoreApplication::sendEvent(c.widget, &press);
        EXPECT_EQ(host.keys, c.offered) << c.name;
        EXPECT_EQ(press.isAccepted(), c.accepted) << c.name;
    }
    EXPECT_EQ(name.text(), QStringLiteral("a"));
}

TEST_F(DialogWidgets, DetailsViewAsksForEveryRowItDraws)
{
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(DialogTest::writePng(QStringLiteral("%1/i%2.png").arg(path).arg(i), 30 + i, 20));
    FileDialogTreeView tree;
    tree.init(&host);
    tree.setModel(&model);
    const QModelIndex root = model.setRootPath(path);
    tree.setRootIndex(root);
    // Six rows: the five images and the folder "one" made in SetUp.
    ASSERT_TRUE(processUntil([&] { return model.rowCount(root) == 6; }));
    // Drawing a row asks the model for its summary, and the finished summary makes the view update
    // that row, which is how the image column fills in.
    QObject::connect(&tree, &FileDialogTreeView::SendIndex, &model, &NuvraFileSystemModel::OnGetIndex);
    QObject::connect(
        &model, &NuvraFileSystemModel::UpdateIndex, &tree, qOverload<const QModelIndex&>(&QAbstractItemView::update));
    QSignalSpy asked(&tree, &FileDialogTreeView::SendIndex);
    tree.resize(700, 300);
    tree.show();
    // At least six, as later repaints ask again for rows already drawn.
    ASSERT_TRUE(processUntil([&] { return asked.count() >= 6; }));
    // The last image is 30 + 4 = 34 pixels wide, so the text proves that the summary belongs to
    // this file.
    ASSERT_TRUE(processUntil([&] {
        return model.index(path + "/i4.png", NuvraFileSystemModel::ImageColumn).data().toString() == "34 x 20 x 24";
    }));
    processUntil([] { return false; }, 50);
    EXPECT_TRUE(tree.grab().save(Nuvra::Test::testPath("screenshots", u"/filedialog-details.png")));

    // A row whose first item is tiny still hints thirty rows of ten pixels.
    FileDialogListView list;
    // The list has no model here, so the hint must not depend on having rows.
    list.init(&host);
    EXPECT_EQ(list.sizeHint().height(), 300);
}

} // namespace

} // namespace test_filedialogwidgets
