/*
 * Computes lens-blur kernels by testing each matrix element against a geometric outline and giving
 * it a weight. GetKernel chooses the shape from the vertex count and the signs of curvature and
 * creamy, then passes on magnitudes. A shape function first sizes and clears the matrix, which
 * fixes the centre c, then builds its outline around c, fills the elements and, for float kernels,
 * normalises last. CurvedPolygon and Star are local to one call and must be built before they are
 * queried; a failed build leaves a single centre element.
 */
#include "filtercores/lensblur/bokehkernel.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Nuvra::Document::Filters {

namespace {

constexpr float TwoPi = 6.2831855f;
// Sums below this are left unnormalised (a kernel of zeros stays zeros).
constexpr float NormaliseMinSum = 0.000001f;
// Two points closer than this in both coordinates define no line.
constexpr float LinePointEpsilon = 0.00001f;
// Keeps the arc radius finite at curvature 0.
constexpr float CurvatureBias = 0.0001f;
// Keeps the soft edges' denominators positive at softness 0.
constexpr float EdgeBias = 0.0001f;

// Half side of the kernel for a size radius: rounded half away from zero, 0 for negative or NaN.
int halfSide(float rs)
{
    if (!(rs > 0.0f))
        return 0;
    // The limit is applied before the cast, so an infinite radius becomes 1000 instead of an
    // undefined conversion. A radius of 2.4 gives 2, and 2.5 gives 3.
    return int(std::min(rs + 0.5f, float(BokehMaxHalfSide)));
}

// Steps 1 and 2 of every shape: side 2c + 1, every element 0. Answers c.
template <class T> int frame(MatrixDynamic<T>& m, float rs)
{
    const int c = halfSide(rs);
    const int side = 2 * c + 1;
    m.Resize(Nuvra::Detail::SizeT<int>(side, side));
    // The matrix may still hold an earlier kernel, and the fill loops skip elements outside their
    // reach, so these must be zero beforehand.
    std::fill(m.data(), m.data() + std::size_t(side) * std::size_t(side), T(0));
    return c;
}

void normalise(MatrixDynamic<float>& m)
{
    const std::size_t n = std::size_t(m.columns()) * std::size_t(m.rows());
    float sum = 0.0f;
    for (std::size_t i = 0; i < n; ++i)
        sum += m.data()[i];
    // Written as a negated comparison so that a NaN sum also leaves the matrix as it is.
    if (!(std::fabs(sum) >= NormaliseMinSum))
        return;
    const float f = 1.0f / sum;
    for (std::size_t i = 0; i < n; ++i)
        m.data()[i] *= f;
}

// Expects the c that frame returned, since the side is worked out again from it. A lone 1 already
// sums to 1, so callers can skip normalise.
template <class T> void singleCentre(MatrixDynamic<T>& m, int c)
{
    const int side = 2 * c + 1;
    std::fill(m.data(), m.data() + std::size_t(side) * std::size_t(side), T(0));
    m(c, c) = T(1);
}

struct Pt
{
    float x = 0.0f;
    float y = 0.0f;
};

float dist(Pt a, Pt b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// A straight line through two points; side() is the signed perpendicular distance.
struct Line
{
    // (a, b) is a unit normal and k the offset, which makes side() a distance in elements without
    // a further division.
    float a = 0.0f;
    float b = 0.0f;
    float k = 0.0f;

    float side(Pt p) const { return a * p.x + b * p.y + k; }
    float distance(Pt p) const { return std::fabs(side(p)); }
    // On ref's side or on the line.
    bool sameSideOrOn(Pt p, Pt ref) const
    {
        const float s = side(p);
        if (s == 0.0f)
            return true;
        const float r = side(ref);
        // When ref itself lies on the line there is no side to share, so only points on the line
        // pass; without the last test, points with a negative s would match r = 0.
        return (s > 0.0f) == (r > 0.0f) && r != 0.0f;
    }
    // Strictly on ref's side.
    bool strictlySame(Pt p, Pt ref) const
    {
        const float s = side(p);
        const float r = side(ref);
        return (s > 0.0f && r > 0.0f) || (s < 0.0f && r < 0.0f);
    }
    // Strictly on the other side than ref.
    bool strictlyOpposite(Pt p, Pt ref) const
    {
        // Not the complement of strictlySame: a point on the line fails both tests, so negating
        // one of them also takes in the line.
        const float s = side(p);
        const float r = side(ref);
        return (s > 0.0f && r < 0.0f) || (s < 0.0f && r > 0.0f);
    }
};

// False when the points coincide (then the shape collapses to its centre element).
bool makeLine(Pt p1, Pt p2, Line& line)
{
    // Rejecting coinciding points also keeps norm away from zero below.
    if (std::fabs(p1.x - p2.x) < LinePointEpsilon && std::fabs(p1.y - p2.y) < LinePointEpsilon)
        return false;
    // The points (0, 0) and (4, 0) give a = 0 and b = -4, normalised to -1; the point (1, 3) then
    // has side -3 and distance 3. Swapping the points flips the sign, which is why the tests
    // compare against a reference point.
    const float a = p2.y - p1.y;
    const float b = p1.x - p2.x;
    const float norm = std::sqrt(a * a + b * b);
    line.a = a / norm;
    line.b = b / norm;
    line.k = -(line.a * p1.x + line.b * p1.y);
    return true;
}

void checkVertices(int vertices)
{
    // Meant for direct calls with a bad count, which end in qFatal; GetKernel sends such counts to
    // the disc and ring instead.
    if (vertices < BokehMinVertices)
        qFatal("Bokeh kernel: a polygon needs at least %d vertices, got %d", BokehMinVertices, vertices);
}

// The corners lie on a circle around (c, c) with the unrounded radius, starting at angle. For c =
// 10, radius 10, angle 0 and n = 4 they are (20, 10), (10, 20), (0, 10) and (10, 0).
std::vector<Pt> outerVertices(int c, float radius, float angle, int n)
{
    const float beta = TwoPi / float(n);
    std::vector<Pt> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float theta = angle + float(i) * beta;
        v[std::size_t(i)] = { float(c) + radius * std::cos(theta), float(c) + radius * std::sin(theta) };
    }
    return v;
}

// The straight polygon with arcs of radius rc bulging out of its sides.
struct CurvedPolygon
{
    // sides[i] joins corners i and i + 1, and arcCentres[i] is the centre of the arc over that
    // same side, so one index serves both. The arcs share the radius rc; apothem is the distance
    // from the centre to the middle of an arc.
    Pt centre;
    float rc = 0.0f;
    float apothem = 0.0f;
    std::vector<Line> sides;
    std::vector<Pt> arcCentres;

    // False for a degenerate side.
    bool build(int c, float radius, float angle, int n, float arcRadius)
    {
        centre = { float(c), float(c) };
        rc = arcRadius;
        const std::vector<Pt> v = outerVertices(c, radius, angle, n);
        sides.resize(std::size_t(n));
        for (int i = 0; i < n; ++i)
            if (!makeLine(v[std::size_t(i)], v[std::size_t((i + 1) % n)], sides[std::size_t(i)]))
                return false;
        const float beta = TwoPi / float(n);
        // Distance of an arc centre from the polygon's centre, chosen so that the arc passes
        // through both ends of its side. Radius 10, n = 4 and rc = 20 give 18.71 - 7.07 = 11.64
        // and an apothem of 8.36; rc = 10 gives 0, a full circle. The 0 must stay the first
        // argument of max: if the root is NaN the comparison fails and 0 is returned.
        const float h = std::max(0.0f,
            std::sqrt(rc * rc - (radius * std::sin(beta / 2.0f)) * (radius * std::sin(beta / 2.0f)))
                - radius * std::cos(beta / 2.0f));
        arcCentres.resize(std::size_t(n));
        float meanDistance = 0.0f;
        for (int i = 0; i < n; ++i) {
            // Half of n x beta is half a turn, so phi points away from the middle of side i: the
            // arc centre sits across the polygon's centre from its side.
            const float phi = float(i) * beta + float(n + 1) * beta * 0.5f + angle;
            const Pt a { centre.x + h * std::cos(phi), centre.y + h * std::sin(phi) };
            arcCentres[std::size_t(i)] = a;
            meanDistance += dist(a, centre);
        }
        meanDistance /= float(n);
        apothem = std::fabs(rc - meanDistance);
        return true;
    }

    // Distance of p from the centre of the arc whose side p belongs to; -1 when p lies outside
    // two or more straight sides (outside the shape).
    float arcDistance(Pt p) const
    {
        int outside = 0;
        int k = -1;
        for (std::size_t i = 0; i < sides.size(); ++i)
            if (sides[i].strictlyOpposite(p, centre)) {
                ++outside;
                k = int(i);
            }
        // Beyond exactly one side, k already names that side, and the point may still lie in its
        // bulge.
        if (outside >= 2)
            return -1.0f;
        if (outside == 0) {
            // Inside all the straight sides the nearest one supplies the arc. k is still -1 here,
            // which makes the first side the starting candidate.
            float best = 0.0f;
            for (std::size_t i = 0; i < sides.size(); ++i) {
                const float d = sides[i].distance(p);
                if (k < 0 || d < best) {
                    best = d;
                    k = int(i);
                }
            }
        }
        return dist(p, arcCentres[std::size_t(k)]);
    }
};

// The star's outline: outer vertices V, inner vertices M, edges E, chords C, radial lines Q and
// tip lines P, indexed as their definitions say.
struct Star
{
    // Both edges ending at vertex i sit at 2i and 2i + 1, so the nearest vertex is enough to find
    // every line a query needs.
    Pt centre;
    std::vector<Pt> v;
    std::vector<Pt> m;
    std::vector<Line> edges; // E(2i) through M(i-1), Vi; E(2i+1) through Vi, Mi
    std::vector<Line> chords; // Ci through M(i-1), Mi
    std::vector<Line> radials; // Qi through the centre and Vi
    std::vector<Line> tips; // P(j) through the vertex of E(j), perpendicular to it

    bool build(int c, float radius, float angle, int n, float depth)
    {
        centre = { float(c), float(c) };
        v = outerVertices(c, radius, angle, n);
        // Fraction of the way from the centre to a side's midpoint at which the notch lies: depth
        // 0 gives 1, 0.5 gives 0.55 and 1 gives 0.1. It stays above 0 up to depth 1, so the
        // notches do not meet in the centre.
        const float f = 0.1f * depth + 1.0f - depth;
        m.resize(std::size_t(n));
        for (int i = 0; i < n; ++i) {
            const Pt a = v[std::size_t(i)];
            const Pt b = v[std::size_t((i + 1) % n)];
            m[std::size_t(i)]
                = { centre.x + f * ((a.x + b.x) / 2.0f - centre.x), centre.y + f * ((a.y + b.y) / 2.0f - centre.y) };
        }
        edges.resize(std::size_t(2 * n));
        tips.resize(std::size_t(2 * n));
        chords.resize(std::size_t(n));
        radials.resize(std::size_t(n));
        for (int i = 0; i < n; ++i) {
            const Pt vi = v[std::size_t(i)];
            // Adding n before the remainder keeps the index from going negative at i = 0.
            const Pt mPrev = m[std::size_t((i + n - 1) % n)];
            const Pt mi = m[std::size_t(i)];
            if (!makeLine(mPrev, vi, edges[std::size_t(2 * i)]) || !makeLine(vi, mi, edges[std::size_t(2 * i + 1)])
                || !makeLine(mPrev, mi, chords[std::size_t(i)]) || !makeLine(centre, vi, radials[std::size_t(i)]))
                return false;
            // The tip line runs along the edge's normal through the vertex.
            for (int j = 2 * i; j <= 2 * i + 1; ++j) {
                const Line& e = edges[std::size_t(j)];
                // The second point is one unit away because (a, b) has length 1. The edge must
                // therefore be made before its tip line.
                if (!makeLine(vi, { vi.x + e.a, vi.y + e.b }, tips[std::size_t(j)]))
                    return false;
            }
        }
        return true;
    }

    // Picks the spike an element belongs to; on equal distances the lower index wins.
    int nearestVertex(Pt p) const
    {
        int k = 0;
        float best = dist(p, v[0]);
        for (std::size_t i = 1; i < v.size(); ++i) {
            const float d = dist(p, v[i]);
            if (d < best) {
                best = d;
                k = int(i);
            }
        }
        return k;
    }

    bool inside(Pt p, int k) const
    {
        // k must be the nearest vertex. The chord test accepts the body of the star on the
        // centre's side; past the chord, the element has to lie between the two edges of the
        // spike.
        return chords[std::size_t(k)].sameSideOrOn(p, centre)
            || (edges[std::size_t(2 * k)].sameSideOrOn(p, centre)
                && edges[std::size_t(2 * k + 1)].sameSideOrOn(p, centre));
    }
};

Pt elementPoint(int x, int y)
{
    return { float(x), float(y) };
}

// Steps 1 and 2 with the shape built on the frame: false when the kernel is already final (one
// element, or only the centre when the shape is too small to build).
template <class T, class Build> bool frameShape(MatrixDynamic<T>& m, float rs, int& c, Build build)
{
    // c is set before build runs because the outline is centred on it. A radius of 0.4 gives c = 0
    // and one element of weight 1, with no outline built.
    c = frame(m, rs);
    if (c == 0) {
        m(0, 0) = T(1);
        return false;
    }
    if (!build(c)) {
        singleCentre(m, c);
        return false;
    }
    return true;
}

// Every element within `reach` of the centre takes value(x, y); the others stay 0.
template <class T, class Value> void fillWithin(MatrixDynamic<T>& m, int c, float reach, Value value)
{
    for (int y = 0; y <= 2 * c; ++y)
        for (int x = 0; x <= 2 * c; ++x) {
            const int dx = x - c;
            const int dy = y - c;
            // c is rounded while reach is not: with reach 2.6, c is 3 and the outermost rows and
            // columns stay 0.
            if (std::sqrt(float(dx * dx + dy * dy)) > reach)
                continue;
            m(y, x) = value(x, y);
        }
}

} // namespace

void GetMaskCircle2(float radius, MatrixDynamic<float>& kernel, float softness)
{
    const int c = frame(kernel, radius);
    // b is the radius of the flat core. Radius 10 and softness 0.5 give b = 5 and a denominator of
    // 6.25, so the weight is exp(-1) = 0.37 at distance 7.5 and exp(-4) = 0.02 at 10.
    const float b = (1.0f - softness) * radius;
    const float denominator = 0.25f * (radius - b) * (radius - b);
    // The limit lies one element past c, so the tail is cut in the corners and not at the radius
    // itself.
    const int limit = (c + 1) * (c + 1);
    for (int y = 0; y <= 2 * c; ++y)
        for (int x = 0; x <= 2 * c; ++x) {
            const int dx = x - c;
            const int dy = y - c;
            const int qi = dx * dx + dy * dy;
            if (qi > limit)
                continue;
            const float q = float(qi);
            float w = 1.0f;
            if (q > b * b) {
                // A zero-width edge (softness 0) falls straight to 0, never to 0 / 0.
                const float e = std::sqrt(q) - b;
                w = denominator > 0.0f ? std::exp(-(e * e) / denominator) : 0.0f;
            }
            kernel(y, x) = w;
        }
    normalise(kernel);
}

void GetMaskRing(float radius, MatrixDynamic<float>& kernel, float ringWidth)
{
    const int c = frame(kernel, radius);
    const float w = ringWidth;
    // Inner radius of the full-weight rim. A ringWidth of 0 puts it at the centre, which makes a
    // flat disc; 1 leaves full weight at the radius only and 0 in the middle.
    const float ri = radius * w;
    const float r2 = radius * radius;
    const float ri2 = ri * ri;
    const float riInner2 = (ri - 1.0f) * (ri - 1.0f);
    const float outer2 = float((c + 1) * (c + 1));
    for (int y = 0; y <= 2 * c; ++y)
        for (int x = 0; x <= 2 * c; ++x) {
            const int dx = x - c;
            const int dy = y - c;
            const float q = float(dx * dx + dy * dy);
            float value = 0.0f;
            if (q <= r2) {
                if (q >= ri2) {
                    value = 1.0f;
                } else if (q >= riInner2) {
                    // Blends over one element inward from the rim, linear in squared distance:
                    // radius 10 and w = 0.6 give ri = 6, and q = 32 gives t = 4 / 11 and the value
                    // 0.78. For ri up to 0.5, riInner2 is not below ri2, so this branch cannot be
                    // entered and the divisor is never 0.
                    const float t = (ri2 - q) / (ri2 - riInner2);
                    value = (1.0f - t) + (1.0f - w) * t;
                } else {
                    value = 1.0f - w;
                }
            } else if (q <= outer2) {
                // With radius 10 the fringe runs from q = 100 to 121, so the element at offset
                // (10, 3), q = 109, gets 12 / 21 = 0.57.
                value = (outer2 - q) / (outer2 - r2);
            }
            kernel(y, x) = value;
        }
    normalise(kernel);
}

void GetMaskRegularPolygon(
    float radius, float angle, int vertices, MatrixDynamic<float>& kernel, float curvature, float softness)
{
    checkVertices(vertices);
    int c = 0;
    CurvedPolygon poly;
    // Curvature 0 gives an arc radius of 10000 times the radius, practically straight sides; 0.5
    // gives about twice the radius. At 1 the bias would bring it just under the radius, which max
    // prevents.
    const float arcRadius = std::max(radius, radius / (curvature + CurvatureBias));
    if (!frameShape(kernel, radius, c, [&](int half) { return poly.build(half, radius, angle, vertices, arcRadius); }))
        return;
    // The apothem is valid only after frameShape has built the outline. An apothem of 8 and
    // softness 0.5 give edge = 4 and d of about 4, so the weight rises from exp(-4) = 0.02 on the
    // arc through 0.37 at depth 2 to 1 at depth 4.
    const float edge = poly.apothem * softness;
    const float d = 0.25f * edge * edge + EdgeBias;
    fillWithin(kernel, c, radius, [&](int x, int y) {
        const float rho = poly.arcDistance(elementPoint(x, y));
        if (rho < 0.0f || rho > poly.rc)
            return 0.0f;
        const float e = poly.rc - rho;
        return e <= edge ? std::exp(-((e - edge) * (e - edge)) / d) : 1.0f;
    });
    normalise(kernel);
}

void GetMaskRegularPolygonRing(
    float radius, float angle, int vertices, MatrixDynamic<float>& kernel, float curvature, float ringWidth)
{
    checkVertices(vertices);
    int c = 0;
    CurvedPolygon poly;
    const float arcRadius = std::max(radius, radius / (curvature + CurvatureBias));
    if (!frameShape(kernel, radius, c, [&](int half) { return poly.build(half, radius, angle, vertices, arcRadius); }))
        return;
    const float w = ringWidth;
    // Depth of the full-weight rim, measured inward from the arc; a wider ringWidth means a
    // thinner rim.
    const float rim = poly.apothem * (1.0f - w);
    const float rim2 = rim * rim;
    const float rimOuter2 = (rim + 1.0f) * (rim + 1.0f);
    const float rc = poly.rc;
    // The reach is one more than the radius to make room for the fringe outside the arcs.
    fillWithin(kernel, c, radius + 1.0f, [&](int x, int y) {
        const float rho = poly.arcDistance(elementPoint(x, y));
        if (rho < 0.0f)
            return 0.0f;
        if (rho <= rc) {
            const float e = rc - rho;
            if (e <= rim)
                return 1.0f;
            if (e * e <= rimOuter2) {
                // The divisor equals 2 x rim + 1, so it is at least 1 for a rim of 0 or more. With
                // rim 3, w = 0.6 and e = 3.5, t = 3.25 / 7 and the value is 0.72.
                const float t = (e * e - rim2) / (rimOuter2 - rim2);
                return (1.0f - t) + (1.0f - w) * t;
            }
            return 1.0f - w;
        }
        if (rho <= rc + 1.0f)
            return ((rc + 1.0f) * (rc + 1.0f) - rho * rho) / (2.0f * rc);
        return 0.0f;
    });
    normalise(kernel);
}

void GetMaskRegularPolygonStar(
    float radius, float angle, int vertices, MatrixDynamic<float>& kernel, float depth, float softness)
{
    checkVertices(vertices);
    // The matrix is sized by reach but the star is built with the plain radius, so the halo has
    // space beyond the tips.
    const float reach = radius * (1.0f + softness);
    int c = 0;
    Star star;
    if (!frameShape(kernel, reach, c, [&](int half) { return star.build(half, radius, angle, vertices, depth); }))
        return;
    // Radius 10 and softness 0.5 give edge 5, d = 12.5 and a halo 2.5 wide. On the outline, the
    // inside and outside formulas both give exp(-2) = 0.14, so the weight does not jump there; at
    // the end of the halo it is about 0.01.
    const float edge = radius * softness;
    const float d = 0.5f * edge * edge + EdgeBias;
    const float halo = radius * softness * softness;
    fillWithin(kernel, c, reach, [&](int x, int y) {
        const Pt p = elementPoint(x, y);
        const int k = star.nearestVertex(p);
        const float dv = dist(p, star.v[std::size_t(k)]);
        const float d1 = star.edges[std::size_t(2 * k)].distance(p);
        const float d2 = star.edges[std::size_t(2 * k + 1)].distance(p);
        if (star.inside(p, k)) {
            const float dm = std::min(d1, d2);
            return dm <= edge ? std::exp(-((dm - edge) * (dm - edge)) / d) : 1.0f;
        }
        // With softness 0 the halo is 0 wide but still includes distance 0, where the formulas
        // below would give exp(0) = 1 outside the star.
        if (!(softness > 0.0f))
            return 0.0f;
        const std::size_t n = star.v.size();
        const Pt mPrev = star.m[(std::size_t(k) + n - 1) % n];
        // The radial line through the vertex splits the spike in two halves; the half the element
        // lies in decides which edge, tip line and notch apply.
        const bool first = star.radials[std::size_t(k)].sameSideOrOn(p, mPrev);
        const Line& tip = star.tips[std::size_t(first ? 2 * k : 2 * k + 1)];
        const Pt inner = first ? mPrev : star.m[std::size_t(k)];
        const float de = first ? d1 : d2;
        // Past the tip line the distance to the vertex replaces the distance to the edge, since
        // the edge's line runs on beyond the vertex. An element exactly on the tip line counts as
        // beyond.
        const bool beyondTip = !tip.strictlySame(p, inner);
        if (beyondTip)
            return dv <= halo ? std::exp(-((dv + edge) * (dv + edge)) / d) : 0.0f;
        return de <= halo ? std::exp(-((de + edge) * (de + edge)) / d) : 0.0f;
    });
    normalise(kernel);
}

void GetMaskRegularPolygonStarRing(
    float radius, float angle, int vertices, MatrixDynamic<float>& kernel, float depth, float ringWidth)
{
    checkVertices(vertices);
    int c = 0;
    Star star;
    if (!frameShape(kernel, radius, c, [&](int half) { return star.build(half, radius, angle, vertices, depth); }))
        return;
    const float w = ringWidth;
    // A star has no single apothem, so the mean distance of its edge lines from the centre sets
    // the scale of the rim.
    float meanEdge = 0.0f;
    for (const Line& e : star.edges)
        meanEdge += e.distance(star.centre);
    meanEdge /= float(star.edges.size());
    const float rim = (1.0f - w) * meanEdge;
    const float rim2 = rim * rim;
    const float rimOuter2 = (rim + 1.0f) * (rim + 1.0f);
    fillWithin(kernel, c, radius, [&](int x, int y) {
        const Pt p = elementPoint(x, y);
        const int k = star.nearestVertex(p);
        const float dm
            = std::min(star.edges[std::size_t(2 * k)].distance(p), star.edges[std::size_t(2 * k + 1)].distance(p));
        if (star.inside(p, k)) {
            if (dm <= rim)
                return 1.0f;
            if (dm * dm <= rimOuter2) {
                const float t = (dm * dm - rim2) / (rimOuter2 - rim2);
                return (1.0f - t) + (1.0f - w) * t;
            }
            return 1.0f - w;
        }
        // Outside the outline the weight falls linearly over one element: a distance of 0.25 gives
        // 0.75.
        return dm <= 1.0f ? 1.0f - dm : 0.0f;
    });
    normalise(kernel);
}

void GetMaskRegularPolygon(float radius, float angle, int vertices, MatrixDynamic<unsigned char>& mask, float curvature)
{
    checkVertices(vertices);
    int c = 0;
    CurvedPolygon poly;
    // There is no lower limit on the arc radius here: at curvature 1 it lands just under the
    // radius, and build then sets the arc centres onto the polygon's centre.
    const float arcRadius = radius / (curvature + CurvatureBias);
    if (!frameShape(mask, radius, c, [&](int half) { return poly.build(half, radius, angle, vertices, arcRadius); }))
        return;
    fillWithin(mask, c, radius, [&](int x, int y) {
        const Pt p = elementPoint(x, y);
        int outside = 0;
        int k = -1;
        for (std::size_t i = 0; i < poly.sides.size(); ++i)
            if (poly.sides[i].strictlyOpposite(p, poly.centre)) {
                ++outside;
                k = int(i);
            }
        // Elements inside all the straight sides are set without an arc test; the arc matters only
        // beyond exactly one side, where it bounds the bulge.
        const bool in = outside == 0 || (outside == 1 && dist(p, poly.arcCentres[std::size_t(k)]) <= poly.rc);
        return static_cast<unsigned char>(in ? 1 : 0);
    });
}

void GetMaskCircle(float radius, MatrixDynamic<unsigned char>& mask)
{
    const int c = frame(mask, radius);
    // Compares with the unrounded radius: 2.5 gives c = 3 and a limit of 6.25, so offset (2, 1) is
    // set and (3, 0) is not. The centre is set even for radius 0.
    const float r2 = radius * radius;
    for (int y = 0; y <= 2 * c; ++y)
        for (int x = 0; x <= 2 * c; ++x) {
            const int dx = x - c;
            const int dy = y - c;
            if (float(dx * dx + dy * dy) <= r2)
                mask(y, x) = 1;
        }
}

void GetKernel(int vertices, float radius, float creamy, float angle, float curvature, MatrixDynamic<float>& kernel)
{
    if (vertices < BokehMinVertices) {
        // Creamy 0 goes to the ring with width 0, a flat disc with a linear fringe, whereas the
        // polygon and star below send 0 to their soft forms.
        if (creamy > 0.0f)
            GetMaskCircle2((1.0f + creamy) * radius, kernel, creamy);
        else
            GetMaskRing(radius, kernel, -creamy);
        return;
    }
    if (curvature >= 0.0f) {
        if (creamy >= 0.0f)
            GetMaskRegularPolygon((1.0f + creamy) * radius, angle, vertices, kernel, curvature, creamy);
        else
            GetMaskRegularPolygonRing(radius, angle, vertices, kernel, curvature, -creamy);
    } else {
        // Soft forms grow with creamy. Radius 10, creamy 0.25 and curvature -0.4 give a star of
        // radius 12.5 and depth 0.4, whose reach of 15.625 makes c = 16.
        if (creamy >= 0.0f)
            GetMaskRegularPolygonStar((1.0f + creamy) * radius, angle, vertices, kernel, -curvature, creamy);
        else
            GetMaskRegularPolygonStarRing(radius, angle, vertices, kernel, -curvature, -creamy);
    }
}

} // namespace Nuvra::Document::Filters
