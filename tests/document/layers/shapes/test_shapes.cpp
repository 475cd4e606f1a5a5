/*
 * Paths and lists of paths are built here, edited and combined, and the results are held against
 * fixed numbers or against numpy and shapely run as Python scripts. A path carries a version,
 * which a list compares with the one it cached in a LayerBufferMgr to decide what to rebuild; many
 * tests therefore depend on the order of edit, refresh and query. Tests that compare lists or
 * copies use one manager for both, so that mixed-up cache entries would show.
 */
#include "document/layers/shapes/shapes.h"

#include "document/layers/shapes/shapesfixture.h"
#include "support/pythonoracle.h"

#include <QtGui/QPolygonF>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace test_shapes {

using namespace Nuvra;
using namespace Nuvra::Document;
using E = Shape_Elements;

using Nuvra::Test::polygonPath;

// The corners are given without repeating the first, because polygonPath adds the closing line
// itself: a square has five elements, one move and four lines.
ShapePtr square(double x, double y, double side, E::eCreateMode mode = E::Unite)
{
    return polygonPath({ { x, y }, { x + side, y }, { x + side, y + side }, { x, y + side } }, mode);
}

// A circle of four cubic arcs.
ShapePtr circle(double cx, double cy, double r, E::eCreateMode mode = E::Unite)
{
    // The handle length per unit of radius with which one cubic follows a quarter circle closely.
    // For r = 40 the handles are about 22.09 long.
    constexpr double k = 0.5522847498307936;
    ShapePtr s(new E);
    E* e = s.exclusiveData();
    e->SetCreateMode(mode);
    // The path starts at the rightmost point and the last arc ends on the same expressions, so its
    // end equals the move exactly and the circle counts as closed.
    e->moveTo(cx + r, cy);
    e->cubicTo({ cx + r, cy + k * r }, { cx + k * r, cy + r }, { cx, cy + r });
    e->cubicTo({ cx - k * r, cy + r }, { cx - r, cy + k * r }, { cx - r, cy });
    e->cubicTo({ cx - r, cy - k * r }, { cx - k * r, cy - r }, { cx, cy - r });
    e->cubicTo({ cx + k * r, cy - r }, { cx + r, cy - k * r }, { cx + r, cy });
    return s;
}

// Applies the shoelace formula to each fill polygon: the cross products add up to twice the signed
// area. A 10 x 10 square gives 200, halved to 100. Qt flattens curves into short chords first, so
// the area of a curved path is approximate.
double pathArea(const QPainterPath& path)
{
    double area = 0;
    for (const QPolygonF& poly : path.toFillPolygons()) {
        double a = 0;
        for (qsizetype i = 0; i < poly.size(); ++i) {
            const QPointF& p = poly[i];
            // The index wraps to the first point. Where the polygon already repeats its first
            // point at the end, that extra pair is a point with itself and adds zero.
            const QPointF& q = poly[(i + 1) % poly.size()];
            a += p.x() * q.y() - q.x() * p.y();
        }
        // The sign depends only on the direction in which the outline runs, so it is dropped for
        // each polygon before summing; otherwise outlines running opposite ways would cancel.
        area += std::abs(a) / 2;
    }
    return area;
}

TEST(Shapes, PathBuilding)
{
    E moves;
    moves.moveTo(1, 2);
    moves.moveTo(3, 4);
    ASSERT_EQ(moves.Elements().size(), 1u) << "consecutive moves collapse";
    EXPECT_EQ(moves.Elements()[0].x, 3);
    EXPECT_EQ(moves.SubpathStart(), 0);

    E degenerate;
    degenerate.moveTo(5, 5);
    // The version is taken before the curve is added, so the check below can tell that an ignored
    // curve doesn't count as an edit either.
    const unsigned v = degenerate.Version();
    // The points differ by 5e-7 and still count as one, so the comparison has a tolerance rather
    // than asking for equal doubles.
    degenerate.cubicTo({ 5, 5 + 5e-7 }, { 5, 5 }, { 5 + 5e-7, 5 });
    EXPECT_EQ(degenerate.Elements().size(), 1u) << "a curve whose four points coincide adds nothing";
    EXPECT_EQ(degenerate.Version(), v);

    E bare;
    bare.cubicTo({ 1, 2 }, { 30, 40 }, { 50, 60 });
    ASSERT_EQ(bare.Elements().size(), 3u) << "a curve on an empty path appends without a move";
    const RectT<double> b = bare.BoundsBox();
    EXPECT_EQ(b, (RectT<double>(1, 2, 1, 2))) << "its bounds are c1 alone: the data records after record 0 are ignored";

    struct Case
    {
        const char* name;
        double endX;
        bool closed;
    };
    // The two ends lie on either side of the closing tolerance: an end exactly on the move closes
    // the path, one 2e-6 away leaves it open.
    const Case cases[] = { { "ends on its move", 0, true }, { "ends 2e-6 away", 2e-6, false } };
    for (const Case& c : cases) {
        E e;
        e.moveTo(0, 0);
        e.cubicTo({ 10, 0 }, { 10, 10 }, { 0, 10 });
        e.cubicTo({ -5, 5 }, { -5, 0 }, { c.endX, 0 });
        EXPECT_EQ(e.isClosed(), c.closed) << c.name;
    }
    // A path without elements counts as open.
    EXPECT_FALSE(E().isClosed());
}

TEST(Shapes, VersionsAndCopies)
{
    E e;
    e.moveTo(0, 0);
    const unsigned v = e.Version();
    EXPECT_GT(v, 0u);
    e.cubicTo({ 1, 1 }, { 2, 2 }, { 3, 0 });
    EXPECT_EQ(e.Version(), v) << "one version between two rebuilds";
    LayerBufferMgr mgr;
    // The refresh uses up the current version. Without it the next moveTo would keep v, as the
    // cubicTo above did.
    e.RefreshCache(mgr);
    e.moveTo(9, 9);
    EXPECT_NE(e.Version(), v) << "an edit after a rebuild renews it";

    // The copy has the same points but must not pass for the original in a cache, so both its
    // version and its cache id have to differ.
    const E copy(e);
    EXPECT_NE(copy.Version(), e.Version()) << "a copy takes a fresh version";
    EXPECT_NE(copy.CacheId(), e.CacheId());
}

// The curve extrema against numpy's roots of the derivative.
TEST(Shapes, BezierBoundsAgainstNumpy)
{
    // The set mixes an arch, loops and bends with two special cases: all four points in one place,
    // where the derivative is zero throughout, and a straight line, where it is constant.
    const QBezier curves[] = {
        { 0, 0, 0, 10, 10, 10, 10, 0 },
        { 0, 0, 30, -20, -10, 40, 20, 5 },
        { 5, 5, 5, 5, 5, 5, 5, 5 },
        { -3, 2, 8, 8, -6, -9, 4, 1 },
        { 0, 0, 1, 2, 2, 4, 3, 6 }, // straight: no interior extremum
        { 100, 50, 160, -40, 20, 140, 90, 60 },
    };
    const QRectF arc = qt_painterpath_bezier_extrema(curves[0]);
    EXPECT_NEAR(arc.top(), 0, 1e-12);
    // The y values are 0, 10, 10, 0, so the curve peaks at t = 0.5 with 3 * 0.25 * 0.5 * 10 * 2 =
    // 7.5, while its control points reach 10.
    EXPECT_NEAR(arc.bottom(), 7.5, 1e-12) << "the top of the arc, not the control points";

    QByteArray input;
    // One line per curve, x and y alternating. The default number format keeps six significant
    // digits, which is exact for the small whole numbers used here; finer coordinates would need
    // an explicit precision.
    for (const QBezier& b : curves)
        input += QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\n")
                     .arg(b.x1)
                     .arg(b.y1)
                     .arg(b.x2)
                     .arg(b.y2)
                     .arg(b.x3)
                     .arg(b.y3)
                     .arg(b.x4)
                     .arg(b.y4)
                     .toUtf8();
    // For x and then y, the script solves the derivative for its real roots within 0 to 1 and
    // evaluates the cubic there and at both ends. The ends are always in the list, so a curve
    // without interior extrema still yields a minimum and a maximum.
    const QString script = QStringLiteral(R"(
import sys
import numpy as np
for line in sys.stdin:
    v = [float(x) for x in line.split()]
    out = []
    for p in (v[0::2], v[1::2]):
        p0, p1, p2, p3 = p
        # derivative coefficients of the cubic in t
        a = 3 * (-p0 + 3 * p1 - 3 * p2 + p3); b = 6 * (p0 - 2 * p1 + p2); c = 3 * (p1 - p0)
        ts = [0.0, 1.0] + [r.real for r in np.roots([a, b, c]) if abs(r.imag) < 1e-12 and 0 <= r.real <= 1]
        vals = [(1 - t) ** 3 * p0 + 3 * (1 - t) ** 2 * t * p1 + 3 * (1 - t) * t * t * p2 + t ** 3 * p3 for t in ts]
        out += [min(vals), max(vals)]
    print(' '.join(repr(x) for x in out))
)");
    QByteArray output;
    ASSERT_TRUE(Nuvra::Test::runPythonOracle("numpy Bezier roots", script, input, output));
    const QList<QByteArray> lines = output.trimmed().split('\n');
    // The count has to match first, because the loop below uses the line number as an index into
    // curves.
    ASSERT_EQ(lines.size(), qsizetype(std::size(curves)));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The four fields are minimum x, maximum x, minimum y and maximum y, which is left, right,
        // top and bottom of the rectangle.
        const QList<QByteArray> v = lines[i].split(' ');
        ASSERT_EQ(v.size(), 4);
        const QRectF r = qt_painterpath_bezier_extrema(curves[i]);
        EXPECT_NEAR(r.left(), v[0].toDouble(), 1e-9) << "curve " << i;
        EXPECT_NEAR(r.right(), v[1].toDouble(), 1e-9) << "curve " << i;
        EXPECT_NEAR(r.top(), v[2].toDouble(), 1e-9) << "curve " << i;
        EXPECT_NEAR(r.bottom(), v[3].toDouble(), 1e-9) << "curve " << i;
    }
}

TEST(Shapes, ListBounds)
{
    LayerBufferMgr mgr;
    struct Case
    {
        const char* name;
        std::vector<ShapePtr> paths;
        RectT<int> box;
    };
    ShapePtr lone(new E);
    lone.exclusiveData()->moveTo(3, 4);
    ShapePtr half(new E);
    half.exclusiveData()->moveTo(2.5, 4.5);
    // Boxes are given as left, top, right, bottom. The subtracting square at (2, 3) with side 4
    // thus ends at 6 and 7, and the half-pixel move at (2.5, 4.5) widens to the whole pixel from
    // (2, 4) to (3, 5).
    const Case cases[] = {
        { "empty list", {}, { 0, 0, 0, 0 } },
        { "a single move at whole pixels adds nothing", { lone }, { 0, 0, 0, 0 } },
        { "a single move between pixels rounds out", { half }, { 2, 4, 3, 5 } },
        { "two squares united", { square(0, 0, 10), square(20, 5, 10) }, { 0, 0, 30, 15 } },
        { "intersection: the overlap's box", { square(0, 0, 10), square(5, 5, 10, E::Intersect) }, { 5, 5, 10, 10 } },
        { "a first path that subtracts still shows", { square(2, 3, 4, E::Subtract) }, { 2, 3, 6, 7 } },
    };
    for (const Case& c : cases) {
        Shapes list("ShapesLayer");
        list.shapes = c.paths;
        EXPECT_EQ(list.BoundsBox(mgr), c.box) << c.name;
    }
    Shapes empty("ShapesLayer");
    EXPECT_TRUE(empty.GetQPath(mgr).isEmpty());
}

// Union, subtraction and intersection of curved and straight paths: the combined path's area
// against shapely's on the same curves.
TEST(Shapes, CombinationAreasAgainstShapely)
{
    // The mode is set on the second path, the square, and says how it joins what came before it;
    // op is the name of the shapely method doing the same.
    struct Case
    {
        const char* name;
        E::eCreateMode mode;
        const char* op;
    };
    const Case cases[] = {
        { "union", E::Unite, "union" },
        { "subtraction", E::Subtract, "difference" },
        { "intersection", E::Intersect, "intersection" },
    };
    LayerBufferMgr mgr;
    for (const Case& c : cases) {
        Shapes list("ShapesLayer");
        list.shapes = { circle(50, 50, 40), square(40, 20, 60, c.mode) };
        const double ours = pathArea(list.GetQPath(mgr));
        // The circle, its handle factor and the square are written out again in the script, so a
        // change to either side must be made in both. Each arc is sampled at 256 points without
        // its end, which the next arc supplies as its start.
        const QString script = QStringLiteral(R"(
from shapely.geometry import Polygon
import math
k = 0.5522847498307936
def cubic(p0, p1, p2, p3, n=256):
    return [tuple((1-t)**3*a + 3*(1-t)**2*t*b + 3*(1-t)*t*t*c + t**3*d for a, b, c, d in zip(p0, p1, p2, p3))
            for t in (i / n for i in range(n))]
cx, cy, r = 50, 50, 40
pts = []
q = [(cx + r, cy), (cx + r, cy + k*r), (cx + k*r, cy + r), (cx, cy + r), (cx - k*r, cy + r), (cx - r, cy + k*r),
     (cx - r, cy), (cx - r, cy - k*r), (cx - k*r, cy - r), (cx, cy - r), (cx + k*r, cy - r), (cx + r, cy - k*r),
     (cx + r, cy)]
for i in range(0, 12, 3):
    pts += cubic(q[i], q[i+1], q[i+2], q[i+3])
a = Polygon(pts)
b = Polygon([(40, 20), (100, 20), (100, 80), (40, 80)])
print(getattr(a, '%1')(b).area)
)")
                                   .arg(QLatin1String(c.op));
        QByteArray output;
        ASSERT_TRUE(Nuvra::Test::runPythonOracle("shapely areas", script, QByteArray(), output)) << c.name;
        const double theirs = output.trimmed().toDouble();
        // A result that doesn't parse becomes 0, so this catches it and also keeps the division
        // below defined.
        ASSERT_GT(theirs, 0) << c.name;
        // Both sides replace the curves with chords, each in its own way, so the areas are only
        // required to agree within half a percent.
        EXPECT_LT(std::abs(ours - theirs) / theirs, 0.005) << c.name << ": " << ours << " against " << theirs;
    }
}

TEST(Shapes, CacheRebuildsOnlyWhatChanged)
{
    LayerBufferMgr mgr;
    Shapes list("ShapesLayer");
    list.shapes = { square(0, 0, 10), square(20, 0, 10) };
    const QPainterPath first = list.GetQPath(mgr);
    // The pointer is fetched once and read again after each refresh, while the versions are copied
    // out as the state to compare with.
    const Private::sShapesCache* cache = Private::_GetShapesCache_(mgr, &list);
    const std::vector<unsigned> versions = cache->versions;
    list.RefreshCache(mgr);
    EXPECT_EQ(cache->versions, versions) << "no edit, no rebuild";

    // A trailing move is enough of an edit: it renews the version of this path and leaves the
    // other one alone.
    list.shapes[1].exclusiveData()->moveTo(50, 50);
    list.RefreshCache(mgr);
    EXPECT_NE(cache->versions[1], versions[1]) << "the edited path is rebuilt";
    EXPECT_EQ(cache->versions[0], versions[0]);
}

// A copy of a list shares its paths; once a path is edited through the copy, each list renders its
// own outline from one and the same manager.
TEST(Shapes, CopiesKeepTheirOwnCache)
{
    LayerBufferMgr mgr;
    Shapes original("ShapesLayer");
    original.shapes = { square(0, 0, 10) };
    const QRectF before = original.GetQPath(mgr).boundingRect();
    Shapes copy(original);
    // The path is still shared at this point, so the transform has to give the copy a path of its
    // own before moving the points.
    copy.ApplyTransform(tAffineTransform<double>::translation(100, 0));
    // The original is queried again after the copy has changed, and through the same manager. A
    // cache entry shared by the two lists would return the outline moved by 100.
    EXPECT_EQ(original.GetQPath(mgr).boundingRect(), before);
    EXPECT_EQ(copy.GetQPath(mgr).boundingRect(), before.translated(100, 0));
    EXPECT_EQ(original.shapes[0]->Elements()[0].x, 0) << "the original's points are untouched";
}

TEST(Shapes, CacheEntriesLeaveWithTheirOwners)
{
    LayerBufferMgr mgr;
    // Each round builds and drops two paths. If their entries stayed, the store would hold 2000 at
    // the end; the limit of 400 leaves room for entries that are removed late.
    for (int i = 0; i < 1000; ++i) {
        Shapes list("ShapesLayer");
        list.shapes = { square(i, 0, 10), circle(i, 20, 5) };
        list.RefreshCache(mgr);
    }
    EXPECT_LT(Private::_GetShapePathStore_(mgr)->Size(), 400u);
}

TEST(Shapes, CombineXForm)
{
    LayerBufferMgr mgr;
    Shapes source("ShapesLayer");
    source.shapes = { square(0, 0, 100) };
    source.angle = 10;
    sDocXForm turn;
    turn.angle = 30;
    // The contents box is set after the angle, the same order as for the scale below.
    turn.ContentsResize(PointT<int>(0, 0), SizeT<int>(100, 100));
    Shapes result("ShapesLayer");
    result.CombineXForm(turn, source, mgr);
    // A plain turn adds the angles, 10 + 30 = 40, and leaves scale and shear exactly as they were,
    // which is why those are compared without a tolerance.
    EXPECT_FLOAT_EQ(result.angle, 40);
    EXPECT_EQ(result.scaleX, 1);
    EXPECT_EQ(result.shearX, 0);

    sDocXForm scale;
    scale.scaleX = 2;
    scale.scaleY = 3;
    scale.ContentsResize(PointT<int>(0, 0), SizeT<int>(100, 100));
    // The source returns to no rotation so that the expected values are those of the scale alone.
    // The result object is reused on purpose of the check: its angle of 40 from before must be
    // replaced, not added to.
    source.angle = 0;
    result.CombineXForm(scale, source, mgr);
    EXPECT_NEAR(result.angle, 0, 1e-4) << "a scale goes through the decomposition";
    EXPECT_NEAR(result.scaleX, 2, 1e-9);
    EXPECT_NEAR(result.scaleY, 3, 1e-9);
}

// Paths built on four threads at once share only the version counter.
TEST(Shapes, BuiltOnFourThreads)
{
    std::vector<std::thread> threads;
    // Sized before the threads start, so no thread moves the storage while another writes; each
    // thread writes only its own element.
    std::vector<unsigned> last(4);
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop changes t while the threads run.
        threads.emplace_back([t, &last] {
            LayerBufferMgr mgr;
            Shapes list("ShapesLayer");
            for (int i = 0; i < 200; ++i) {
                list.shapes.push_back(circle(t * 10 + i, i, 3));
                list.shapes.back().exclusiveData()->moveTo(i, i);
            }
            list.RefreshCache(mgr);
            last[std::size_t(t)] = list.shapes.back()->Version();
        });
    }
    // The versions may be read only after all threads have been joined.
    for (std::thread& t : threads)
        t.join();
    for (unsigned v : last)
        EXPECT_GT(v, 0u);
}

} // namespace test_shapes
