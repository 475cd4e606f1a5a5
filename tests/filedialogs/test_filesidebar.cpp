/*
 * Checks the list of places beside the file view: adding, moving, refusing, removing, choosing and
 * dropping folders. The fixture makes ten folders named A to J, so that a string such as "ABC" can
 * stand for a list of places and the resulting order can be compared as text. Some tests work on
 * the place model alone; the others go through the side bar, which owns its model and must be
 * given the file system model by init() first.
 */
#include "filedialogs/filesidebar.h"
#include "filedialogs/fileurlmodel.h"
#include "filedialogs/nuvrafilesystemmodel.h"

#include "support/isolatedhome.h"
#include "support/testpaths.h"

#include <QtCore/QMimeData>
#include <QtGui/QDragEnterEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace test_filesidebar {

using namespace Nuvra::Document::FileFormat;
using Places = FileUrlModel;

namespace {

class SideBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::ensureIsolatedGuiApplication();
        ASSERT_TRUE(dir.isValid());
        for (char c = 'A'; c <= 'J'; ++c)
            QDir(dir.path()).mkdir(QString(QLatin1Char(c)));
        // Creates an empty file, which serves as the local path that is not a folder.
        QFile file(dir.path() + "/file.txt");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(dir.path() + "/" + name); }
    // Makes one address for each letter, so "ABC" gives the folders A, B and C in that order.
    QList<QUrl> urls(const char* names) const
    {
        QList<QUrl> list;
        for (const char* c = names; *c; ++c)
            list << url(QString(QLatin1Char(*c)));
        return list;
    }
    // The reverse of urls(): joins the last path segment of each place, so ".../A" and ".../D"
    // become "AD".
    QString order(const Places& places) const
    {
        QString letters;
        for (const QUrl& place : places.urls())
            letters += place.toLocalFile().section('/', -1);
        return letters;
    }

    // First: the model's folder watcher needs the application.
    QApplication* app = Nuvra::Test::ensureIsolatedGuiApplication();
    QTemporaryDir dir;
    // The place models and side bars are locals of the tests and point to this model, so they are
    // gone before it is destroyed.
    NuvraFileSystemModel model;
};

TEST_F(SideBar, AddsMovesAndRefusesPlaces)
{
    Places places;
    places.setFileSystemModel(&model);
    places.addUrls(urls("ABC"), 0);
    EXPECT_EQ(order(places), QStringLiteral("ABC"));

    places.setUrls(urls("ABCDEFGHIJ"));
    // A drop of the place in row 5 (F) onto the gap before row 2, then onto the gap after row 7.
    places.addUrls({ url("F") }, 2, true);
    EXPECT_EQ(order(places), QStringLiteral("ABFCDEGHIJ"));
    // The target row counts the list as it was before the move. C stands in row 3 of ABFCDEGHIJ,
    // and row 8 is I; taking C out shifts that gap to row 7, so C lands between H and I.
    places.addUrls({ url("C") }, 8, true);
    EXPECT_EQ(order(places), QStringLiteral("ABFDEGHCIJ"));

    const struct
    {
        const char* name;
        QUrl url;
    } refused[] = {
        { "web address", QUrl(QStringLiteral("http://example.org/folder")) },
        { "invalid", QUrl(QStringLiteral("file://[bad")) },
        { "a file", url("file.txt") },
    };
    // Each address is offered alone, so a count other than 10 points to the one that was wrongly
    // accepted.
    for (const auto& c : refused) {
        places.addUrls({ c.url });
        EXPECT_EQ(places.rowCount(), 10) << c.name;
    }
}

TEST_F(SideBar, TopOfTheFileSystemShowsTheRootAndCannotBeRemoved)
{
    FileSideBar bar;
    bar.init(&model, { url("A"), QUrl::fromLocalFile(QStringLiteral("/")), TopOfFileSystemUrl(), url("B") });
    Places& places = *bar.places();
    ASSERT_EQ(places.rowCount(), 4);
    // The plain "/" address and the special top entry both take their label from the root of the
    // file system model.
    EXPECT_EQ(places.index(1, 0).data().toString(), model.data(QModelIndex()).toString());
    EXPECT_EQ(places.index(2, 0).data().toString(), model.data(QModelIndex()).toString());
    EXPECT_EQ(places.index(0, 0).data().toString(), QStringLiteral("A"));
    EXPECT_EQ(places.index(0, 0).data(Qt::ToolTipRole).toString(), dir.path() + "/A");
    EXPECT_TRUE(places.flags(places.index(0, 0)) & Qt::ItemIsEnabled);
    EXPECT_FALSE(places.flags(places.index(0, 0)) & Qt::ItemIsEditable);

    // Every place has an image at least 32 pixels wide.
    const QIcon icon = places.index(0, 0).data(Qt::DecorationRole).value<QIcon>();
    EXPECT_GE(icon.actualSize(QSize(32, 32)).width(), 32);

    // Delete removes every selected place but the top entry.
    bar.selectionModel()->select(QItemSelection(places.index(0, 0), places.index(3, 0)), QItemSelectionModel::Select);
    // The side bar acts when the key is released, so that is the event sent. sendEvent() delivers
    // it directly, and the rows can be checked right afterwards.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(&bar, &release);
    // All four rows were selected. The "/" place goes although it carries the same label as the
    // top entry, so the address decides, not the name.
    ASSERT_EQ(places.rowCount(), 1);
    EXPECT_EQ(places.index(0, 0).data(Places::PlaceUrlRole).toUrl(), TopOfFileSystemUrl());
}

TEST_F(SideBar, ChoosingAndMarkingPlaces)
{
    FileSideBar bar;
    bar.init(&model, urls("ABC"));
    QSignalSpy chosen(&bar, &FileSideBar::goToUrl);
    EXPECT_EQ(chosen.count(), 0) << "initialising does not navigate";

    // Making a place current is what sends goToUrl.
    bar.setCurrentIndex(bar.places()->index(2, 0));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toUrl(), url("C"));

    bar.selectUrl(url("B"));
    EXPECT_EQ(bar.selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(bar.selectionModel()->selectedIndexes().at(0).row(), 1);
    // J is a real folder but not one of the places, so the earlier mark must be cleared instead of
    // staying on B.
    bar.selectUrl(url("J"));
    EXPECT_TRUE(bar.selectionModel()->selectedIndexes().isEmpty());
    // Still the one signal from before: selectUrl() marks a place without navigating, so the
    // dialog can follow the current folder without being sent there again.
    EXPECT_EQ(chosen.count(), 1);

    bar.resize(180, 200);
    bar.show();
    bar.selectUrl(url("A"));
    EXPECT_TRUE(bar.grab().save(Nuvra::Test::testPath("screenshots", u"/filedialog-sidebar.png")));
}

TEST_F(SideBar, DragsCarryingAnythingButFoldersAreRefused)
{
    FileSideBar bar;
    bar.init(&model, urls("A"));
    // One file among the addresses is enough to refuse the whole drag; the folders beside it are
    // not taken on their own.
    const struct
    {
        const char* name;
        QList<QUrl> urls;
        bool accepted;
    } cases[] = {
        { "two folders", { url("B"), url("C") }, true },
        { "two folders and a file", { url("B"), url("C"), url("file.txt") }, false },
    };
    for (const auto& c : cases) {
        QMimeData data;
        data.setUrls(c.urls);
        QDragEnterEvent event(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        EXPECT_EQ(bar.places()->canDrop(&event), c.accepted) << c.name;
    }
    // A folder's path as plain text is refused too, because the data carries no list of addresses.
    QMimeData text;
    text.setText(QStringLiteral("/tmp"));
    QDragEnterEvent event(QPoint(1, 1), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(bar.places()->canDrop(&event));

    QMimeData drop;
    drop.setUrls({ url("D") });
    // Row -1 with an invalid parent is how Qt reports a drop on no particular item; the place is
    // then added at the end.
    EXPECT_TRUE(bar.places()->dropMimeData(&drop, Qt::CopyAction, -1, 0, QModelIndex()));
    EXPECT_EQ(order(*bar.places()), QStringLiteral("AD"));
}

} // namespace

} // namespace test_filesidebar
