/*
 * Checks the thumbnail view's grid geometry, its mouse and key handling, and the way it asks for
 * thumbnails. The fixture connects a real file system model to a temporary folder, and showIn
 * attaches a view and waits until the folder is listed. Layout is compared with plain arithmetic
 * on the cell size, and area lookup with a search over the rows. Listing, resizing and thumbnails
 * need the event loop, so the tests keep it turning before they look at results.
 */
#include "filedialogs/filedialogthumbview.h"
#include "filedialogs/fileiconprovider.h"
#include "filedialogs/headerwidget.h"
#include "filedialogs/nuvrafilesystemmodel.h"

#include "dialogtestutil.h"
#include "support/isolatedhome.h"
#include "support/testpaths.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

namespace test_filedialogthumbview {

using namespace Nuvra::Document::FileFormat;
using Nuvra::Test::processUntil;

namespace {

// A red-to-blue gradient, so that a thumbnail shows in a screenshot.
bool writePhoto(const QString& path, int width, int height, int hue)
{
    // Colour type 2 in PNG is plain RGB, hence three samples for a pixel and the factor 3 in the
    // buffer size and the offsets.
    Nuvra::Test::PngImage image;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.colorType = 2;
    image.samples.resize(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Hue climbs by up to 59 from left to right and brightness from 120 to 239 downwards.
            // The remainder keeps the hue in Qt's range: a start of 320 plus 59 is 379, which
            // wraps to 19.
            const QColor c = QColor::fromHsv((hue + x * 60 / width) % 360, 160, 120 + y * 120 / height);
            uint16_t* p = &image.samples[(size_t(y) * width + x) * 3];
            p[0] = uint16_t(c.red());
            p[1] = uint16_t(c.green());
            p[2] = uint16_t(c.blue());
        }
    }
    return DialogTest::writeBytes(path, Nuvra::Test::EncodePng(image));
}

// The host keeps plain pointers to the fixture's model and header, so it is declared after both
// and is destroyed before them.
class ThumbView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::ensureIsolatedGuiApplication();
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // without its folder.
        ASSERT_TRUE(dir.isValid());
        path = dir.path();
        host.model = &model;
        header = std::make_unique<HeaderWidget>();
        host.headerWidget = header.get();
    }
    // Returns the root index once the model has listed exactly the given number of rows. The check
    // is not fatal because fatal ones need a function that returns void.
    QModelIndex showIn(FileDialogThumbView& view, int rows)
    {
        view.init(&host);
        view.setModel(&model);
        // Listing is asynchronous: the index can be used at once, but its rows arrive while
        // processUntil turns the event loop.
        const QModelIndex root = model.setRootPath(path);
        view.setRootIndex(root);
        EXPECT_TRUE(processUntil([&] { return model.rowCount(root) == rows; }));
        return root;
    }

    // First: the model's folder watcher needs the application.
    QApplication* app = Nuvra::Test::ensureIsolatedGuiApplication();
    // Declared before the model, so the folder is deleted after the model that watches it has
    // gone.
    QTemporaryDir dir;
    QString path;
    NuvraFileSystemModel model;
    std::unique_ptr<HeaderWidget> header;
    DialogTest::TestDialogHost host;
};

TEST_F(ThumbView, LaysOutSquareCellsRowAfterRow)
{
    DialogTest::makeFiles(path, 10);
    FileDialogThumbView view;
    const QModelIndex root = showIn(view, 10);
    EXPECT_EQ(view.cellSize(), QSize(116, 116));

    // A columns value of 0 leaves the count unchecked, as it depends on the width of the style's
    // frame and scroll bar; the geometry is still checked against the count worked out below.
    const struct
    {
        const char* name;
        QSize viewport;
        int columns;
    } cases[] = {
        { "narrower than one cell", QSize(60, 2000), 1 },
        { "everything fits: the scroll bar's room counts", QSize(600, 2000), 0 },
        { "taller than the viewport: laid out beside the scroll bar", QSize(600, 150), 0 },
    };
    for (const auto& c : cases) {
        view.resize(c.viewport);
        view.show();
        // The condition is never met, so this just runs the event loop until the time is up and
        // lets the resize and layout settle.
        processUntil([] { return false; }, 30);
        const int width = view.layoutSize().width();
        // At least one column is kept however narrow the view is: 60 / 116 is 0 and becomes 1.
        const int columns = std::max(1, width / 116);
        if (c.columns) {
            EXPECT_EQ(columns, c.columns) << c.name;
        }
        // Rounds the number of lines up: ten files in five columns need (10 + 4) / 5 = 2 lines, or
        // 232 pixels, and in one column 1160.
        EXPECT_EQ(view.layoutSize().height(), (10 + columns - 1) / columns * 116) << c.name;
        const QModelIndex last = model.index(9, 0, root);
        EXPECT_EQ(view.rectForIndex(last).topLeft(), QPoint((9 % columns) * 116, (9 / columns) * 116)) << c.name;
    }
    view.resize(600, 2000);
    processUntil([] { return false; }, 30);
    // The layout width must not depend on whether the scroll bar is showing, so its width is added
    // back when it takes room from the viewport.
    EXPECT_EQ(view.layoutSize().width(),
        view.viewport()->width() + (view.verticalScrollBar()->isVisible() ? view.verticalScrollBar()->width() : 0));

    // A press below the last cell selects nothing; on a cell selects it alone.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, 1900));
    EXPECT_TRUE(view.selectionModel()->selectedIndexes().isEmpty());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(2, 0, root)).center());
    ASSERT_EQ(view.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(view.selectionModel()->selectedRows().at(0).row(), 2);

    // Cursor keys go to the dialog first and never move the current entry.
    const QModelIndex current = view.currentIndex();
    // Row 2 is current after the click and has a neighbour to its right, so a view that handled
    // the key itself would move.
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(view.currentIndex(), current);
    EXPECT_GE(host.keys, 1);
}

TEST_F(ThumbView, CellsUnderAnAreaAreTheOnesItMeets)
{
    DialogTest::makeFiles(path, 10);
    FileDialogThumbView view;
    const QModelIndex root = showIn(view, 10);
    view.resize(400, 2000);
    view.show();
    processUntil([] { return false; }, 30);
    const QSize cell = view.cellSize();
    // Derived from the layout width, so the expected areas follow the real number of columns.
    const int columns = std::max(1, view.layoutSize().width() / cell.width());
    // The areas below need a second column, both for the cell beside the first and for the shared
    // corner.
    ASSERT_GE(columns, 2);
    // Spans whole columns and lines, including the unfilled end of the last line. QRect's right()
    // and bottom() are the last pixels inside, so adding 1 gives the first ones outside.
    const QRect grid(0, 0, columns * cell.width(), view.layoutSize().height());
    // With three columns of 116 pixels, the 2 by 2 area at (115, 115) touches rows 0, 1, 3 and 4.
    // The area from above and the left ends at x 9 and y 125, so it meets rows 0 and 3.
    const struct
    {
        const char* name;
        QRect area;
    } cases[] = {
        { "the whole grid", grid },
        { "inside one cell", QRect(cell.width() + 3, 4, 5, 5) },
        { "one pixel on a corner shared by four cells", QRect(cell.width() - 1, cell.height() - 1, 2, 2) },
        { "reaching in from above and the left", QRect(-50, -50, 60, cell.height() + 60) },
        { "right of the last column", QRect(grid.right() + 1, 0, 30, grid.height()) },
        { "the empty end of the last line", QRect(grid.right() - 2, grid.bottom() - 2, 2, 2) },
        { "below the last line", QRect(0, grid.bottom() + 1, grid.width(), 100) },
        { "above the grid", QRect(0, -100, grid.width(), 100) },
        { "empty", QRect(10, 10, 0, 0) },
    };
    for (const auto& c : cases) {
        // Every row's cell, tried one by one.
        std::vector<int> expected;
        for (int row = 0; row < model.rowCount(root); ++row) {
            // An intersection without pixels is not valid, so cells that merely border on the area
            // do not count.
            if (c.area.intersected(view.rectForIndex(model.index(row, 0, root))).isValid())
                expected.push_back(row);
        }
        std::vector<int> found;
        for (const QModelIndex& at : view.intersectingSet(c.area))
            found.push_back(at.row());
        // Compares sequences, so the lookup must also return rows in ascending order and without
        // repeats.
        EXPECT_EQ(found, expected) << c.name;
    }
}

TEST_F(ThumbView, EmptyFolderHasNothingToScroll)
{
    FileDialogThumbView view;
    showIn(view, 0);
    view.resize(300, 300);
    view.show();
    processUntil([] { return false; }, 30);
    // No files means no lines, so the height must be 0 and not one blank line of cells.
    EXPECT_EQ(view.layoutSize().height(), 0);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
}

TEST_F(ThumbView, PaintsAskForTheVisibleFilesAndShowThumbnails)
{
    // The photos differ in size and hue, from 320 by 200 to 160 by 280, so wide and tall
    // thumbnails can be told apart in the screenshot.
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(writePhoto(QStringLiteral("%1/photo%2.png").arg(path).arg(i), 320 - i * 20, 200 + i * 10, i * 40));
    FileIconProvider provider(&host);
    model.setIconProvider(&provider);
    FileDialogThumbView view;
    // The three connections close a loop: painting sends the visible paths to the provider, a
    // finished thumbnail goes to the model, and the model has the view update that cell. They are
    // made before the view is shown so that the first paint is served.
    QObject::connect(&view, &FileDialogThumbView::SendFileList, &provider, &FileIconProvider::OnGetPaths);
    QObject::connect(&provider, &FileIconProvider::UpdateThumbnail, &model, &NuvraFileSystemModel::OnUpdateThumbnail);
    QObject::connect(&model, &NuvraFileSystemModel::UpdateThumbIndex, &view,
        qOverload<const QModelIndex&>(&QAbstractItemView::update));
    const QModelIndex root = showIn(view, 9);
    provider.OnChangePath(path);
    QSignalSpy asked(&view, &FileDialogThumbView::SendFileList);

    header->SetValue(128);
    // The new size reaches the view through the header that the host points to, and may need a
    // turn of the event loop; 128 gives cells 20 pixels larger, 148.
    ASSERT_TRUE(processUntil([&] { return view.cellSize() == QSize(148, 148); }));
    view.resize(470, 340);
    view.show();
    ASSERT_TRUE(processUntil([&] { return asked.count() > 0; }));
    // A finished thumbnail repaints just its cell and asks for that file alone, so the request of
    // a whole paint is taken from a repaint of the whole viewport at the view's final size.
    asked.clear();
    // Paints synchronously, without a turn of the event loop, so no thumbnail update can slip in
    // and exactly one request is recorded.
    view.viewport()->repaint();
    ASSERT_EQ(asked.count(), 1);
    const QStringList paths = asked.first().at(0).toStringList();
    QStringList shown; // last row first
    // Walks the rows backwards because the request lists them in that order, with the first file
    // last.
    for (int row = model.rowCount(root) - 1; row >= 0; --row)
        if (view.visualRect(model.index(row, 0, root)).intersects(view.viewport()->rect()))
            shown << model.filePath(model.index(row, 0, root));
    ASSERT_GE(shown.size(), 4) << "two rows of cells show";
    EXPECT_EQ(paths, shown);
    EXPECT_EQ(paths.last(), model.filePath(model.index(0, 0, root)));

    // An idle provider is not enough; the first photo must also have no pending record left.
    ASSERT_TRUE(processUntil([&] { return provider.IsIdle() && !provider.pendingRecord(path + "/photo0.png"); }));
    // Lets the last cell updates be painted before the picture is taken.
    processUntil([] { return false; }, 100);
    EXPECT_TRUE(view.grab().save(Nuvra::Test::testPath("screenshots", u"/filedialog-thumbnails.png")));
}

} // namespace

} // namespace test_filedialogthumbview
