/*
 * Tests the curve editor, the spline and point functions behind it, and the gradient bar. A curve
 * has control points with coordinates in 0..1 and a table with one integer value per column;
 * spline mode fills the table from the points, while pen mode writes to it directly. The fixture
 * makes the inner area 256 by 256, so a column or a value is one pixel and positions follow by
 * simple arithmetic. Edits are made by calls or mouse events, then points, table and
 * ChangedByMouse counts are compared.
 */
#include "gui/curves/curveswidget.h"

#include "support/isolatedhome.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <numeric>

namespace test_curveswidget {

using namespace Nuvra::GUI;
using Points = std::vector<PointT<float>>;

class CurvesEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The frame width has to be known before resizeInner and at() are used, since both add it.
        // The curve is added once the size is set, so its table starts with 256 columns.
        f = editor.frameWidth();
        resizeInner(256, 256);
        editor.show();
        index = editor.AddCurve(Qt::black, true);
    }
    void resizeInner(int w, int h) { editor.resize(w + 2 * f, h + 2 * f); }
    // The widget position of a curve column and value.
    QPoint at(int column, int value) const { return { column + f, editor.height() - 1 - f - value }; }
    // The held buttons are a parameter because QTest's own move doesn't take them: the default
    // makes a drag step, Qt::NoButton a hover.
    void move(int column, int value, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        const QPointF p = at(column, value);
        QMouseEvent event(QEvent::MouseMove, p, editor.mapToGlobal(p), Qt::NoButton, buttons, {});
        QCoreApplication::sendEvent(&editor, &event);
    }
    const std::vector<int>& values() const { return editor.Curve(index).values; }

    bool appReady = (Nuvra::Test::ensureIsolatedGuiApplication(), true);
    CurvesWidget editor;
    int f = 0;
    int index = -1;
};

void expectPoints(const Points& actual, const Points& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-6) << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-6) << i;
    }
}

TEST_F(CurvesEditor, ANewCurveIsTheDiagonal)
{
    std::vector<int> diagonal(256);
    std::iota(diagonal.begin(), diagonal.end(), 0);
    EXPECT_EQ(values(), diagonal);
    expectPoints(editor.GetSplinePoints(index), { { 0, 0 }, { 1, 1 } });
}

TEST(CurvesSpline, EndsAndInnerSamples)
{
    struct Case
    {
        const char* name;
        Points points;
        int N, R;
        std::vector<int> expected;
    };
    const Case cases[] = {
        { "no points only size the table", {}, 4, 10, { 77, 77, 0, 0 } },
        { "one point fills the table", { { 0.5f, 0.5f } }, 5, 11, { 5, 5, 5, 5, 5 } },
        { "ends held outside the points", { { 0.25f, 0.2f }, { 0.75f, 0.8f } }, 5, 11, { 2, 2, 5, 8, 8 } },
        // A middle point at the top clamps the inner samples to R - 1.
        { "clamped to the range", { { 0, 0 }, { 0.5f, 1.0f }, { 1, 0 } }, 5, 11, { 0, 8, 10, 8, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with two marked entries so that untouched ones can be told from written ones.
        // Without points the table grows to 4, keeps both 77s and gets zeros; with points all five
        // entries are overwritten.
        std::vector<int> table(2, 77);
        SplineFunc(c.points, table, c.N, c.R);
        EXPECT_EQ(table, c.expected);
    }
}

TEST(CurvesNormalize, AddsTheMissingEnds)
{
    struct Case
    {
        Points in, out;
    };
    // An end is added just where it is missing and a lone point doesn't supply it: a point at x =
    // 0 replaces the left end, one at x = 1 the right. Two points are kept as they are, without
    // new ends at 0 and 1, but sorted by x.
    const Case cases[] = {
        { {}, { { 0, 0 }, { 1, 1 } } },
        { { { 0.5f, 0.3f } }, { { 0, 0 }, { 0.5f, 0.3f }, { 1, 1 } } },
        { { { 0.0f, 0.3f } }, { { 0, 0.3f }, { 1, 1 } } },
        { { { 1.0f, 0.3f } }, { { 0, 0 }, { 1, 0.3f } } },
        { { { 0.8f, 0.1f }, { 0.2f, 0.9f } }, { { 0.2f, 0.9f }, { 0.8f, 0.1f } } },
    };
    for (const Case& c : cases) {
        CurvesWidget::CurveData curve;
        curve.points = c.in;
        // Set to false beforehand, so that the check below proves the call sets it.
        curve.valuesFromPoints = false;
        CurvesWidget::NormalizePoints(curve);
        expectPoints(curve.points, c.out);
        EXPECT_TRUE(curve.valuesFromPoints);
    }
}

// The end points keep 0.01 from the neighbour at 0.5: a request for 0.9 puts the first at 0.49,
// one for 0.2 puts the last at 0.51. Requests beyond 0..1 are held to the limits. The return value
// is the position reached, not the one asked for.
TEST_F(CurvesEditor, ShiftingTheEndPointsStopsShortOfTheirNeighbours)
{
    editor.SetSplinePoints(index, { { 0, 0 }, { 0.5f, 0.5f }, { 0.8f, 1 } });
    QSignalSpy changed(&editor, &CurvesWidget::ChangedByMouse);
    EXPECT_NEAR(editor.ShiftFirstPoint(0.9f), 0.49f, 1e-6);
    EXPECT_NEAR(editor.GetSplinePoints(index).front().x, 0.49f, 1e-6);
    EXPECT_FLOAT_EQ(editor.ShiftLastPoint(1.5f), 1.0f);
    EXPECT_FLOAT_EQ(editor.GetSplinePoints(index).back().x, 1.0f);
    EXPECT_NEAR(editor.ShiftLastPoint(0.2f), 0.51f, 1e-6);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_FLOAT_EQ(editor.ShiftFirstPoint(-3.0f), 0.0f);
    EXPECT_NEAR(editor.ShiftFirstPoint(0.0f), 0.0f, 1e-6);
    EXPECT_EQ(changed.count(), 4); // an unchanged point reports nothing
}

TEST_F(CurvesEditor, SplineValuesInsertMoveAndRemovePoints)
{
    struct Step
    {
        float x, y;
        Points expected;
        bool reported;
    };
    // The steps build on one another, so their order matters. A y above 1 removes the point near
    // x. An x of 0.501 is close enough to 0.5 to move that point, which keeps its x and takes the
    // new y. Setting the same value again reports nothing.
    const Step steps[] = {
        { 0.5f, 1.2f, { { 0, 0 }, { 1, 1 } }, false }, // nothing to remove
        { 0.5f, 0.7f, { { 0, 0 }, { 0.5f, 0.7f }, { 1, 1 } }, true },
        { 0.501f, 0.3f, { { 0, 0 }, { 0.5f, 0.3f }, { 1, 1 } }, true },
        { 0.5f, 0.3f, { { 0, 0 }, { 0.5f, 0.3f }, { 1, 1 } }, false },
        { 0.5f, 1.2f, { { 0, 0 }, { 1, 1 } }, true },
    };
    for (const Step& s : steps) {
        QSignalSpy changed(&editor, &CurvesWidget::ChangedByMouse);
        editor.SetSplineValue(s.x, s.y);
        expectPoints(editor.GetSplinePoints(index), s.expected);
        EXPECT_EQ(changed.count(), s.reported ? 1 : 0) << s.x << " " << s.y;
    }
}

TEST_F(CurvesEditor, SmoothAveragesSevenNeighbours)
{
    resizeInner(7, 100);
    editor.SetMode(index, CurvesWidget::MODE_PEN);
    editor.SetCurvePoints(index, { 0, 0, 0, 0.705f, 0, 0, 0 });
    ASSERT_EQ(values(), (std::vector<int> { 0, 0, 0, 70, 0, 0, 0 }));
    editor.Smooth(index);
    // Near the edges the sum is divided by the columns that exist: 70 / 7 is 10 in the middle,
    // then 70 / 6 rounds to 12, 70 / 5 is 14, and 70 / 4 = 17.5 rounds to 18. The averages must be
    // taken from the old values; reading back values already smoothed would spoil the symmetry.
    EXPECT_EQ(values(), (std::vector<int> { 18, 14, 12, 10, 12, 14, 18 }));
}

TEST_F(CurvesEditor, ADrawnCurveTurnsIntoElevenPoints)
{
    editor.SetMode(index, CurvesWidget::MODE_PEN);
    std::vector<float> drawn(256);
    // A sawtooth with a period of 64 columns, so that neighbouring samples differ and a wrong
    // column would show.
    for (size_t k = 0; k < drawn.size(); ++k)
        drawn[k] = float(k % 64) / 64.0f;
    editor.SetCurvePoints(index, drawn);
    const std::vector<int> before = values();
    QSignalSpy changed(&editor, &CurvesWidget::ChangedByMouse);
    editor.SetMode(index, CurvesWidget::MODE_SPLINE);
    EXPECT_EQ(changed.count(), 1);
    Points expected { { 0, 0 } };
    // The nine inner points sit at tenths of the width, rounded up: 25.6 becomes 26 and 51.2
    // becomes 52. The outer two are fixed at (0, 0) and (1, 1); the drawn curve ends below the
    // top, and its last value isn't used for the end point.
    for (int column : { 26, 52, 77, 103, 128, 154, 180, 205, 231 })
        expected.emplace_back(float(column) / 256.0f, float(before[size_t(column)]) / 256.0f);
    expected.emplace_back(1.0f, 1.0f);
    expectPoints(editor.GetSplinePoints(index), expected);
}

TEST_F(CurvesEditor, APenStrokeWritesTheLineBetweenItsPositions)
{
    editor.SetMode(index, CurvesWidget::MODE_PEN);
    QSignalSpy changed(&editor, &CurvesWidget::ChangedByMouse);
    QTest::mousePress(&editor, Qt::LeftButton, {}, at(10, 100));
    move(20, 120);
    EXPECT_EQ(changed.count(), 0);
    QTest::mouseRelease(&editor, Qt::LeftButton, {}, at(20, 120));
    EXPECT_EQ(changed.count(), 1);
    // The stroke covers ten columns and rises by 20, so each column between gains 2. Both end
    // columns are included.
    for (int k = 0; k <= 10; ++k)
        EXPECT_EQ(values()[size_t(10 + k)], 100 + 2 * k) << k;
    // Moving up within one column writes the previous position's value there.
    QTest::mousePress(&editor, Qt::LeftButton, {}, at(30, 40));
    move(30, 90);
    QTest::mouseRelease(&editor, Qt::LeftButton, {}, at(30, 90));
    EXPECT_EQ(values()[30], 40);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(CurvesEditor, PenWritesStayInsideTheDrawnValues)
{
    // The click in pen mode makes the table hold drawn values, which a change of width alone must
    // not recompute.
    editor.SetMode(index, CurvesWidget::MODE_PEN);
    QTest::mousePress(&editor, Qt::LeftButton, {}, at(5, 5));
    QTest::mouseRelease(&editor, Qt::LeftButton, {}, at(5, 5));
    // Wider only: drawn values keep their count, and the new right edge lies past them.
    resizeInner(400, 256);
    ASSERT_EQ(editor.CurveWidth(), 400);
    ASSERT_EQ(values().size(), 256u);
    // The stroke runs over columns 380 to 399 while the table ends at 255. These writes must be
    // dropped and must not grow the table.
    QTest::mousePress(&editor, Qt::LeftButton, {}, at(399, 10));
    move(380, 20);
    move(399, 30);
    QTest::mouseRelease(&editor, Qt::LeftButton, {}, at(399, 30));
    EXPECT_EQ(values().size(), 256u);
    // A new height resamples them to the new width.
    resizeInner(400, 128);
    EXPECT_EQ(values().size(), 400u);
    QTest::mousePress(&editor, Qt::LeftButton, {}, at(399, 10));
    QTest::mouseRelease(&editor, Qt::LeftButton, {}, at(399, 10));
    // After resampling, the same column exists and takes the value.
    EXPECT_EQ(values()[399], 10);
}

TEST_F(CurvesEditor, RightPressRemovesInnerPointsOnly)
{
    struct Case
    {
        const char* name;
        int column, value;
        size_t left;
        int reports;
    };
    // The inner point at (0.5, 0.25) lies at column 128, value 64. Two pixels away still counts as
    // a hit. The end points can't be removed, and a press that hits nothing reports nothing.
    const Case cases[] = {
        { "inner point", 128, 64, 2, 1 },
        { "near the inner point", 130, 66, 2, 1 },
        { "first point", 0, 0, 3, 0 },
        { "last point", 255, 255, 3, 0 },
        { "far from any point", 64, 200, 3, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores all three points, since an earlier case may have removed one. The spy follows
        // so that it sees just the press.
        editor.SetSplinePoints(index, { { 0, 0 }, { 0.5f, 0.25f }, { 1, 1 } });
        QSignalSpy changed(&editor, &CurvesWidget::ChangedByMouse);
        move(c.column, c.value, Qt::NoButton);
        QTest::mousePress(&editor, Qt::RightButton, {}, at(c.column, c.value));
        QTest::mouseRelease(&editor, Qt::RightButton, {}, at(c.column, c.value));
        EXPECT_EQ(editor.GetSplinePoints(index).size(), c.left);
        EXPECT_EQ(changed.count(), c.reports);
    }
}

TEST_F(CurvesEditor, LeftDragInsertsAndMovesAPoint)
{
    move(100, 100, Qt::NoButton); // on the diagonal: near the curve
    QTest::mousePress(&editor, Qt::LeftButton, {}, at(100, 100));
    ASSERT_EQ(editor.GetSplinePoints(index).size(), 3u);
    // Created after the press, so the insertion itself isn't counted. The number of reports during
    // the drag is left open; at least one is required.
    QSignalSpy changed(&editor, &CurvesWidget::ChangedByMouse);
    move(110, 150);
    QTest::mouseRelease(&editor, Qt::LeftButton, {}, at(110, 150));
    EXPECT_GE(changed.count(), 1);
    expectPoints(editor.GetSplinePoints(index), { { 0, 0 }, { 110.0f / 256, 150.0f / 256 }, { 1, 1 } });
    // Dragged out of the area, an inner point goes.
    move(110, 150, Qt::NoButton);
    QTest::mousePress(&editor, Qt::LeftButton, {}, at(110, 150));
    move(110, 0);
    // Checked before the release: the point disappears during the move.
    EXPECT_EQ(editor.GetSplinePoints(index).size(), 2u);
    QTest::mouseRelease(&editor, Qt::LeftButton, {}, at(110, 0));
}

TEST_F(CurvesEditor, NothingHappensWithoutAnActiveCurve)
{
    CurvesWidget other;
    // The helper at() computes with the editor's height, so this widget needs the same size for
    // the positions to fit.
    other.resize(editor.size());
    other.show();
    other.AddCurve(Qt::red, false);
    QSignalSpy moved(&other, &CurvesWidget::MousePosChanged);
    QSignalSpy changed(&other, &CurvesWidget::ChangedByMouse);
    QTest::mousePress(&other, Qt::LeftButton, {}, at(100, 100));
    QTest::mouseRelease(&other, Qt::LeftButton, {}, at(120, 50));
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    // The table still holds the diagonal, where column 100 has the value 100.
    EXPECT_EQ(other.Curve(0).values[100], 100);
}

TEST(GradientBar, RunsFromWhiteToBlackOrBlackToWhite)
{
    // There is no fixture here, so the application must be created explicitly before the first
    // widget.
    Nuvra::Test::ensureIsolatedGuiApplication();
    struct Case
    {
        QSize size;
        bool reversed;
        QPoint start, end; // where black and white lie
    };
    // The longer side sets the direction. A tall bar has black at the bottom and white at the top,
    // a wide one has black on the left, and reversing swaps the ends.
    const Case cases[] = {
        { { 8, 200 }, false, { 4, 198 }, { 4, 1 } },
        { { 200, 8 }, false, { 1, 4 }, { 198, 4 } },
        { { 200, 8 }, true, { 198, 4 }, { 1, 4 } },
    };
    for (const Case& c : cases) {
        GradientWidget bar;
        bar.SetReversed(c.reversed);
        bar.resize(c.size);
        bar.show();
        const QImage image = bar.grab().toImage();
        // The samples lie a pixel or so inside the bar, where the gradient has already moved a
        // little from pure black or white, so the limits leave 16 levels of slack.
        EXPECT_LT(qGray(image.pixel(c.start)), 16) << c.size.width();
        EXPECT_GT(qGray(image.pixel(c.end)), 239) << c.size.width();
    }
}

} // namespace test_curveswidget
