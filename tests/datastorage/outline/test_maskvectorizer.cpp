#include "datastorage/outline/maskvectorizer.h"
#include "datastorage/tiles/datachannel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

namespace test_maskvectorizer {

using namespace Nuvra::DataStorage;

namespace {

using IRect = RectT<int>;
using Seg = Vectorizer::sSegment;
using Pt = Vectorizer::sPolyPoint;

// A mask held both as plain bytes (the truth) and as a channel.
struct Mask
{
    int w;
    int h;
    std::vector<unsigned char> px;

    Mask(int width, int height, unsigned char fill = 0)
        : w(width)
        , h(height)
        , px(std::size_t(width) * std::size_t(height), fill)
    {
    }
    unsigned char& at(int x, int y) { return px[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
    bool inside(int x, int y, unsigned char threshold) const
    {
        return x >= 0 && y >= 0 && x < w && y < h && px[std::size_t(y) * std::size_t(w) + std::size_t(x)] > threshold;
    }
    DataChannel channel() const
    {
        DataChannel ch(SizeT<int>(w, h), TypeU8);
        setData(ch, ch.rect(), px.data(), unsigned(w));
        return ch;
    }
};

// One element-long boundary edge: at (x, y), vertical or horizontal, with its inside side.
using Edge = std::tuple<int, int, bool, unsigned>;

// The boundary between inside and outside elements, edge by edge, within the closed clip rect.
std::vector<Edge> trueEdges(const Mask& m, unsigned char threshold, const IRect& clip)
{
    std::vector<Edge> edges;
    for (int y = clip.top; y <= clip.bottom; ++y)
        for (int x = clip.left; x <= clip.right; ++x) {
            if (y < clip.bottom) { // vertical edge at x between elements x - 1 and x of row y
                const bool l = m.inside(x - 1, y, threshold), r = m.inside(x, y, threshold);
                if (l != r)
                    edges.emplace_back(x, y, true, r ? 0u : 1u);
            }
            if (x < clip.right) { // horizontal edge at y between rows y - 1 and y of column x
                const bool a = m.inside(x, y - 1, threshold), b = m.inside(x, y, threshold);
                if (a != b)
                    edges.emplace_back(x, y, false, b ? 2u : 3u);
            }
        }
    std::sort(edges.begin(), edges.end());
    return edges;
}

void addEdges(std::vector<Edge>& edges, int x0, int y0, int x1, int y1, unsigned side)
{
    if (x0 == x1)
        for (int y = std::min(y0, y1); y < std::max(y0, y1); ++y)
            edges.emplace_back(x0, y, true, side);
    else
        for (int x = std::min(x0, x1); x < std::max(x0, x1); ++x)
            edges.emplace_back(x, y0, false, side);
}

std::vector<Edge> segmentEdges(const std::vector<Seg>& segs)
{
    std::vector<Edge> edges;
    for (const Seg& s : segs) {
        EXPECT_TRUE((s.x0 == s.x1) != (s.y0 == s.y1)) << "not axis-parallel or a point";
        EXPECT_EQ(s.x0 == s.x1, (s.side & 3u) < 2u) << "side does not fit the direction";
        addEdges(edges, s.x0, s.y0, s.x1, s.y1, s.side & 3u);
    }
    std::sort(edges.begin(), edges.end());
    return edges;
}

struct Polyline
{
    std::vector<Pt> points; // as listed (shifted inwards)
    std::vector<Pt> border; // shift undone: on element borders
};

// Splits a polyline list by its header links and undoes the inward shift.
std::vector<Polyline> splitPolylines(const std::vector<Pt>& list)
{
    std::vector<Polyline> out;
    std::size_t h = 0;
    while (h < list.size()) {
        EXPECT_EQ(list[h].x, -777);
        EXPECT_EQ(list[h].flags, 0x80000000u);
        const std::size_t next = std::size_t(list[h].y);
        if (next <= h + 1 || next > list.size()) {
            ADD_FAILURE() << "bad header link at " << h;
            break;
        }
        Polyline p;
        p.points.assign(list.begin() + std::ptrdiff_t(h + 1), list.begin() + std::ptrdiff_t(next));
        p.border = p.points;
        for (std::size_t k = 0; k + 1 < p.points.size(); ++k) {
            const unsigned f = p.points[k].flags;
            if (f == 1u) {
                ++p.border[k].x;
                ++p.border[k + 1].x;
            } else if (f == 3u) {
                ++p.border[k].y;
                ++p.border[k + 1].y;
            }
        }
        out.push_back(p);
        h = next;
    }
    return out;
}

// Edges walked by the polylines along element borders, each leg carrying the side of its start.
std::vector<Edge> polylineEdges(const std::vector<Polyline>& lines)
{
    std::vector<Edge> edges;
    for (const Polyline& p : lines)
        for (std::size_t k = 0; k + 1 < p.border.size(); ++k) {
            const Pt& a = p.border[k];
            const Pt& b = p.border[k + 1];
            EXPECT_TRUE((a.x == b.x) != (a.y == b.y)) << "leg not axis-parallel";
            addEdges(edges, a.x, a.y, b.x, b.y, a.flags);
        }
    std::sort(edges.begin(), edges.end());
    return edges;
}

std::vector<Pt> plainPoints(std::initializer_list<std::pair<int, int>> xy, unsigned flags = 0)
{
    std::vector<Pt> v;
    for (auto [x, y] : xy)
        v.push_back({ x, y, flags });
    return v;
}

std::vector<Pt> polylineList(const std::vector<std::vector<Pt>>& lines)
{
    std::vector<Pt> list;
    for (const auto& l : lines) {
        const std::size_t h = list.size();
        list.push_back({ -777, -777, 0x80000000u });
        list.insert(list.end(), l.begin(), l.end());
        list[h].y = int(list.size());
    }
    return list;
}

std::vector<std::pair<int, int>> xyOf(const std::vector<Pt>& pts)
{
    std::vector<std::pair<int, int>> v;
    for (const Pt& p : pts)
        v.emplace_back(p.x, p.y);
    return v;
}

std::vector<std::tuple<int, int, int, int, unsigned>> asTuples(const std::vector<Seg>& segs)
{
    std::vector<std::tuple<int, int, int, int, unsigned>> v;
    for (const Seg& s : segs)
        v.emplace_back(s.x0, s.y0, s.x1, s.y1, s.side & 3u);
    return v;
}

using SegT = std::tuple<int, int, int, int, unsigned>;
using XY = std::pair<int, int>;

} // namespace

TEST(MaskVectorizer, SingleElementOutlineAndPolyline)
{
    Mask m(20, 20);
    m.at(5, 7) = 200;
    std::vector<Seg> segs;
    Vectorizer::Make(m.channel(), IRect(0, 0, 20, 20), 127, segs);
    EXPECT_EQ(asTuples(segs),
        (std::vector<SegT> { { 5, 7, 6, 7, 2 }, { 5, 7, 5, 8, 0 }, { 6, 7, 6, 8, 1 }, { 5, 8, 6, 8, 3 } }));

    std::vector<Pt> pts;
    ASSERT_EQ(Vectorizer::PolylineSegments(segs, pts), 1);
    ASSERT_EQ(pts.size(), 6u);
    EXPECT_EQ(pts[0].x, -777);
    EXPECT_EQ(pts[0].y, 6);
    EXPECT_EQ(pts[0].flags, 0x80000000u);
    const unsigned flags[] = { 2, 1, 3, 0, 0 };
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(pts[std::size_t(k + 1)].flags, flags[k]);
        EXPECT_EQ(xyOf({ pts[std::size_t(k + 1)] }), (std::vector<XY> { { 5, 7 } }));
    }
    EXPECT_EQ(
        xyOf(splitPolylines(pts)[0].border), (std::vector<XY> { { 5, 7 }, { 6, 7 }, { 6, 8 }, { 5, 8 }, { 5, 7 } }));
}

TEST(MaskVectorizer, ThresholdIsExclusiveAndClipEdgesSurvive)
{
    std::vector<Seg> segs;
    Vectorizer::Make(Mask(20, 20, 127).channel(), IRect(0, 0, 20, 20), 127, segs);
    EXPECT_TRUE(segs.empty());

    Vectorizer::Make(Mask(20, 20, 128).channel(), IRect(0, 0, 20, 20), 127, segs);
    EXPECT_EQ(asTuples(segs),
        (std::vector<SegT> { { 0, 0, 20, 0, 2 }, { 0, 0, 0, 20, 0 }, { 20, 0, 20, 20, 1 }, { 0, 20, 20, 20, 3 } }));

    // Uniform tiles over two bands: the vertical edges span both.
    const unsigned char full = 255;
    DataChannel ch(SizeT<int>(100, 80), TypeU8);
    ch.fillRect(ch.rect(), &full);
    ASSERT_TRUE(ch.isTileMonotone(0));
    Vectorizer::Make(ch, ch.rect(), 127, segs);
    EXPECT_EQ(asTuples(segs),
        (std::vector<SegT> { { 0, 0, 100, 0, 2 }, { 0, 0, 0, 80, 0 }, { 100, 0, 100, 80, 1 }, { 0, 80, 100, 80, 3 } }));
}

TEST(MaskVectorizer, BlockWholeAndClipped)
{
    Mask m(20, 20);
    for (int y = 4; y <= 9; ++y)
        for (int x = 3; x <= 12; ++x)
            m.at(x, y) = 255;
    const DataChannel ch = m.channel();
    std::vector<Seg> segs;
    std::vector<Pt> pts;
    Vectorizer::Make(ch, IRect(0, 0, 20, 20), 127, segs);
    ASSERT_EQ(Vectorizer::PolylineSegments(segs, pts), 1);
    const std::vector<XY> closed { { 3, 4 }, { 12, 4 }, { 12, 9 }, { 3, 9 }, { 3, 4 } };
    EXPECT_EQ(xyOf(splitPolylines(pts)[0].points), closed);
    std::vector<Pt> simple;
    EXPECT_EQ(Vectorizer::Simplify(simple, pts, 0), 1);
    EXPECT_EQ(xyOf(splitPolylines(simple)[0].points), closed);

    Vectorizer::Make(ch, IRect(0, 0, 8, 20), 127, segs);
    EXPECT_EQ(asTuples(segs), (std::vector<SegT> { { 3, 4, 8, 4, 2 }, { 3, 4, 3, 10, 0 }, { 3, 10, 8, 10, 3 } }));
    ASSERT_EQ(Vectorizer::PolylineSegments(segs, pts), 2);
    const auto lines = splitPolylines(pts);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(xyOf(lines[0].points), (std::vector<XY> { { 3, 4 }, { 8, 4 } }));
    EXPECT_EQ(xyOf(lines[1].points), (std::vector<XY> { { 3, 4 }, { 3, 9 }, { 8, 9 } }));
}

TEST(MaskVectorizer, EmptyOrOutsideRectGivesNothing)
{
    Mask m(20, 20, 255);
    const DataChannel ch = m.channel();
    std::vector<Seg> segs { { 1, 2, 3, 2, 2 } };
    std::vector<Pt> pts { { 1, 1, 1 } };
    for (const IRect& r : { IRect(5, 5, 5, 10), IRect(10, 10, 4, 12), IRect(20, 0, 40, 20), IRect(-9, -9, -1, 30) }) {
        Vectorizer::Make(ch, r, 127, segs);
        EXPECT_TRUE(segs.empty());
    }
    EXPECT_EQ(Vectorizer::PolylineSegments(segs, pts), 0);
    EXPECT_TRUE(pts.empty());

    // Only 8-bit masks are traced; other element types give no outline.
    DataChannel wide(SizeT<int>(20, 20), TypeU16);
    const unsigned short v = 65535;
    wide.fillRect(IRect(2, 2, 9, 9), &v);
    Vectorizer::Make(wide, wide.rect(), 127, segs);
    EXPECT_TRUE(segs.empty());
}

// The outlines of simple masks are exactly their contours: every boundary edge once, with its
// inside side, and the polylines walk the same edges as closed loops.
struct ShapeCase
{
    const char* name;
    int w, h;
    int expectedPolylines;
    bool (*inside)(int x, int y);
};

class MaskVectorizerShapes : public ::testing::TestWithParam<ShapeCase>
{
};

TEST_P(MaskVectorizerShapes, OutlineIsTheTrueContour)
{
    const ShapeCase& c = GetParam();
    Mask m(c.w, c.h);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            m.at(x, y) = c.inside(x, y) ? 255 : 0;
    const IRect all(0, 0, c.w, c.h);
    std::vector<Seg> segs;
    Vectorizer::Make(m.channel(), all, 127, segs);
    const auto truth = trueEdges(m, 127, all);
    ASSERT_FALSE(truth.empty());
    EXPECT_EQ(segmentEdges(segs), truth);

    std::vector<Pt> pts;
    ASSERT_EQ(Vectorizer::PolylineSegments(segs, pts), c.expectedPolylines);
    const auto lines = splitPolylines(pts);
    ASSERT_EQ(int(lines.size()), c.expectedPolylines);
    EXPECT_EQ(polylineEdges(lines), truth);
    for (const Polyline& p : lines) {
        // Closed along the element borders; after the inward shift a hole's outline may end one
        // element diagonally off its start, as its first and last legs shift in different axes.
        EXPECT_EQ(xyOf({ p.border.front() }), xyOf({ p.border.back() })) << "not closed";
        for (const Pt& q : p.points)
            EXPECT_TRUE(m.inside(q.x, q.y, 127)) << "shifted point off the shape at " << q.x << "," << q.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, MaskVectorizerShapes,
    ::testing::Values(
        // Crosses tile columns and bands.
        ShapeCase {
            "Disc", 150, 140, 1, [](int x, int y) { return (x - 70) * (x - 70) + (y - 66) * (y - 66) <= 50 * 50; } },
        ShapeCase { "Ring", 150, 140, 2,
            [](int x, int y) {
                const int d = (x - 75) * (x - 75) + (y - 64) * (y - 64);
                return d <= 60 * 60 && d > 30 * 30;
            } },
        ShapeCase { "CornerPair", 4, 4, 2, [](int x, int y) { return (x == 0 && y == 0) || (x == 1 && y == 1); } },
        // Touching the channel's edges.
        ShapeCase { "EdgeBars", 130, 70, 2, [](int x, int y) { return x < 3 || (y >= 66 && x > 100); } }),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST(MaskVectorizer, CornerPairSegmentsAndJoin)
{
    Mask m(4, 4);
    m.at(0, 0) = 255;
    m.at(1, 1) = 255;
    std::vector<Seg> segs;
    Vectorizer::Make(m.channel(), IRect(0, 0, 4, 4), 127, segs);
    ASSERT_EQ(segs.size(), 8u);
    std::vector<Pt> pts;
    ASSERT_EQ(Vectorizer::PolylineSegments(segs, pts), 2);
    const auto lines = splitPolylines(pts);
    EXPECT_EQ(xyOf(lines[0].border), (std::vector<XY> { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 }, { 0, 0 } }));
    EXPECT_EQ(xyOf(lines[1].border), (std::vector<XY> { { 1, 1 }, { 2, 1 }, { 2, 2 }, { 1, 2 }, { 1, 1 } }));
    // Taken marks left by the first call need no reset.
    for (const Seg& s : segs)
        EXPECT_NE(s.side & Vectorizer::TakenMark, 0u);
    std::vector<Pt> again;
    EXPECT_EQ(Vectorizer::PolylineSegments(segs, again), 2);
    EXPECT_EQ(xyOf(again), xyOf(pts));
}

// Random blobs with uniform and mixed tiles, cut by random rectangles: the segments are the
// contour's edges inside the closed rectangle, and the polylines walk exactly those edges.
TEST(MaskVectorizer, RandomMasksMatchContourWithinClip)
{
    std::mt19937 rng(5);
    const int w = 200, h = 150;
    for (int trial = 0; trial < 25; ++trial) {
        Mask m(w, h);
        for (int b = 0; b < 3; ++b) { // whole inside tiles
            const int tx = int(rng() % 4), ty = int(rng() % 3);
            for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x)
                    m.at(x, y) = 200;
        }
        for (int b = 0; b < 12; ++b) { // blobs of either state
            const int cx = int(rng() % w), cy = int(rng() % h), r = 1 + int(rng() % 25);
            const unsigned char v = (rng() % 3) ? 128 : 127;
            for (int y = std::max(0, cy - r); y < std::min(h, cy + r + 1); ++y)
                for (int x = std::max(0, cx - r); x < std::min(w, cx + r + 1); ++x)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                        m.at(x, y) = v;
        }
        for (int d = 0; d < 40; ++d)
            m.at(int(rng() % w), int(rng() % h)) = (rng() % 2) ? 255 : 0;
        const DataChannel ch = m.channel();
        for (int k = 0; k < 4; ++k) {
            IRect r(0, 0, w, h);
            if (k > 0) {
                const int l = int(rng() % (w + 20)) - 10, t = int(rng() % (h + 20)) - 10;
                r = IRect(l, t, l + 1 + int(rng() % w), t + 1 + int(rng() % h));
            }
            const IRect clip(std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, w), std::min(r.bottom, h));
            std::vector<Seg> segs;
            Vectorizer::Make(ch, r, 127, segs);
            const auto truth = clip.isEmpty() ? std::vector<Edge> {} : trueEdges(m, 127, clip);
            ASSERT_EQ(segmentEdges(segs), truth) << "trial " << trial << " rect " << k;
            std::vector<Pt> pts;
            const int n = Vectorizer::PolylineSegments(segs, pts);
            const auto lines = splitPolylines(pts);
            ASSERT_EQ(int(lines.size()), n);
            ASSERT_EQ(polylineEdges(lines), truth) << "trial " << trial << " rect " << k;
            if (k == 0) {
                for (const Polyline& p : lines)
                    EXPECT_EQ(xyOf({ p.border.front() }), xyOf({ p.border.back() }));
            }
            std::vector<Pt> simple;
            EXPECT_EQ(Vectorizer::Simplify(simple, pts, 0), n);
            for (const Polyline& p : splitPolylines(simple)) // ends are kept
                EXPECT_GE(p.points.size(), 2u);
        }
    }
}

TEST(MaskVectorizer, SimplifyKeepsPointsFarFromTheChord)
{
    std::vector<Pt> out;
    EXPECT_EQ(Vectorizer::Simplify(
                  out, polylineList({ plainPoints({ { 0, 0 }, { 5, 0 }, { 10, 1 }, { 15, 0 }, { 20, 0 } }) }), 1),
        1);
    EXPECT_EQ(xyOf(out), (std::vector<XY> { { -777, 3 }, { 0, 0 }, { 20, 0 } }));

    out.clear();
    Vectorizer::Simplify(
        out, polylineList({ plainPoints({ { 0, 0 }, { 5, 0 }, { 10, 2 }, { 15, 0 }, { 20, 0 } }) }), 1);
    EXPECT_EQ(xyOf(out), (std::vector<XY> { { -777, 4 }, { 0, 0 }, { 10, 2 }, { 20, 0 } }));
}

TEST(MaskVectorizer, SimplifyCountsAndDropsOnePointPolylines)
{
    const auto in = polylineList({ plainPoints({ { 4, 4 } }), plainPoints({ { 0, 0 }, { 3, 0 }, { 6, 0 } }) });
    std::vector<Pt> out;
    EXPECT_EQ(Vectorizer::Simplify(out, in, 0), 2);
    EXPECT_EQ(xyOf(out), (std::vector<XY> { { -777, 3 }, { 0, 0 }, { 6, 0 } }));

    out.clear();
    EXPECT_EQ(Vectorizer::Simplify(out, {}, 0), 0);
    EXPECT_TRUE(out.empty());
}

} // namespace test_maskvectorizer
