// Bokeh kernels: exact small kernels, normalisation of every soft shape, the hard masks, the
// geometry of angle, curvature and depth, and reuse of a kernel's storage.

#include "filtercores/lensblur/bokehkernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace test_bokehkernel {

using namespace Nuvra::Document::Filters;
using Nuvra::MatrixDynamic;

namespace {

using Kernel = MatrixDynamic<float>;
using Mask = MatrixDynamic<unsigned char>;

constexpr float Pi = 3.14159265f;

// GoogleTest accepts only letters, digits and underscores in a parameter name, so "kernel: ring"
// becomes "kernel__ring". Two table names must not differ in punctuation alone, because test names
// within a suite have to be unique.
std::string caseName(const char* name)
{
    std::string n = name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
}

// Summed in double: the largest kernel has 385 x 385 = 148225 elements, and a float total could
// drift by more than the tolerance of the check.
double sum(const Kernel& k)
{
    double s = 0;
    for (float v : k.storage())
        s += v;
    return s;
}

// 1 where the element is above zero.
Mask support(const Kernel& k)
{
    Mask m(k.rows(), k.columns());
    for (int y = 0; y < k.rows(); ++y)
        for (int x = 0; x < k.columns(); ++x)
            m(y, x) = k(y, x) > 0.0f ? 1 : 0;
    return m;
}

int differences(const Mask& a, const Mask& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.storage().size(); ++i)
        n += a.storage()[i] != b.storage()[i];
    return n;
}

struct SoftCase
{
    const char* name;
    std::function<void(Kernel&)> build;
    // Expected rows and columns, twice the half side plus one. Radius 7.3 gives 2 x 7 + 1 = 15. A
    // star is widened by its softness: radius 10 with 0.3 gives half side 13 and side 27.
    int side;
};

// In the GetKernel rows a positive third argument enlarges the kernel and a negative one does not:
// 10 with 0.5 gives half side 15, 10 with -0.5 stays at 10, and 96 with 1.0 gives 192, side 385.
// The star grows twice, 10 x 1.2 x 1.2 = 14.4, half side 14.
const SoftCase kSoft[] = {
    { "soft disc", [](Kernel& k) { GetMaskCircle2(12.0f, k, 0.4f); }, 25 },
    { "hard soft disc", [](Kernel& k) { GetMaskCircle2(7.3f, k, 0.0f); }, 15 },
    { "ring", [](Kernel& k) { GetMaskRing(10.0f, k, 0.6f); }, 21 },
    { "thin ring", [](Kernel& k) { GetMaskRing(10.0f, k, 0.95f); }, 21 },
    { "soft pentagon", [](Kernel& k) { GetMaskRegularPolygon(15.0f, 0.3f, 5, k, 0.2f, 0.5f); }, 31 },
    { "round hexagon", [](Kernel& k) { GetMaskRegularPolygon(9.0f, 0.0f, 6, k, 1.0f, 0.1f); }, 19 },
    { "polygon ring", [](Kernel& k) { GetMaskRegularPolygonRing(14.0f, 1.0f, 7, k, 0.3f, 0.7f); }, 29 },
    { "star", [](Kernel& k) { GetMaskRegularPolygonStar(10.0f, 0.0f, 5, k, 0.6f, 0.3f); }, 27 },
    { "star without softness", [](Kernel& k) { GetMaskRegularPolygonStar(10.0f, 0.2f, 8, k, 1.0f, 0.0f); }, 21 },
    { "star ring", [](Kernel& k) { GetMaskRegularPolygonStarRing(16.0f, 0.5f, 11, k, 0.4f, 0.5f); }, 33 },
    { "kernel: creamy disc", [](Kernel& k) { GetKernel(0, 10.0f, 0.5f, 0.0f, 0.0f, k); }, 31 },
    { "kernel: ring", [](Kernel& k) { GetKernel(2, 10.0f, -0.5f, 0.0f, 0.0f, k); }, 21 },
    { "kernel: polygon", [](Kernel& k) { GetKernel(6, 10.0f, 0.2f, 0.5f, 0.5f, k); }, 25 },
    { "kernel: polygon ring", [](Kernel& k) { GetKernel(6, 10.0f, -0.2f, 0.5f, 0.5f, k); }, 21 },
    { "kernel: star", [](Kernel& k) { GetKernel(5, 10.0f, 0.2f, 0.5f, -0.5f, k); }, 29 },
    { "kernel: star ring", [](Kernel& k) { GetKernel(5, 10.0f, -0.2f, 0.5f, -0.5f, k); }, 21 },
    { "kernel: radius 96 creamy", [](Kernel& k) { GetKernel(0, 96.0f, 1.0f, 0.0f, 0.0f, k); }, 385 },
};

// Empty on purpose: it only carries the table row, so that each shape runs and fails as a test of
// its own.
class SoftKernel : public ::testing::TestWithParam<SoftCase>
{
};

TEST_P(SoftKernel, IsSquareFiniteNonNegativeAndSumsToOne)
{
    Kernel k;
    GetParam().build(k);
    const char* name = GetParam().name;
    EXPECT_EQ(k.columns(), GetParam().side) << name;
    EXPECT_EQ(k.rows(), GetParam().side) << name;
    // The other checks index data() directly, which needs it to start at the first stored element.
    EXPECT_EQ(k.data(), &k.storage()[0]) << name;
    // Finite is tested first and both checks stop the test, so one bad element does not produce a
    // failure for each of thousands.
    for (float v : k.storage()) {
        ASSERT_TRUE(std::isfinite(v)) << name;
        ASSERT_GE(v, 0.0f) << name;
    }
    EXPECT_NEAR(sum(k), 1.0, 1e-5) << name;
    // The side is odd, so integer division hits the one middle element. The rings in the table are
    // all narrower than 1 and so keep some weight there.
    const int c = k.rows() / 2;
    EXPECT_GT(k(c, c), 0.0f) << name << ": the centre weighs";
}

INSTANTIATE_TEST_SUITE_P(Table, SoftKernel, ::testing::ValuesIn(kSoft),
    [](const ::testing::TestParamInfo<SoftCase>& info) { return caseName(info.param.name); });

struct TinyCase
{
    const char* name;
    std::function<void(Kernel&)> build;
    // A single element normalises to 1. The disc ring of width 1 is the exception: its only
    // element is 0, and there is no sum to divide by. The polygon and star rings of width 1 are
    // still expected to give 1 at this size.
    float value;
};

// A size radius below 0.5 gives a single element.
const TinyCase kTiny[] = {
    { "soft disc", [](Kernel& k) { GetMaskCircle2(0.3f, k, 0.5f); }, 1.0f },
    { "ring", [](Kernel& k) { GetMaskRing(0.3f, k, 0.5f); }, 1.0f },
    { "ring of width 1 stays 0", [](Kernel& k) { GetMaskRing(0.3f, k, 1.0f); }, 0.0f },
    { "polygon", [](Kernel& k) { GetMaskRegularPolygon(0.4f, 0.0f, 5, k, 0.0f, 0.0f); }, 1.0f },
    { "polygon ring", [](Kernel& k) { GetMaskRegularPolygonRing(0.4f, 0.0f, 5, k, 0.0f, 1.0f); }, 1.0f },
    { "star", [](Kernel& k) { GetMaskRegularPolygonStar(0.3f, 0.0f, 5, k, 0.5f, 0.5f); }, 1.0f },
    { "star ring", [](Kernel& k) { GetMaskRegularPolygonStarRing(0.3f, 0.0f, 5, k, 0.5f, 1.0f); }, 1.0f },
    { "zero radius", [](Kernel& k) { GetMaskCircle2(0.0f, k, 0.0f); }, 1.0f },
    { "negative radius", [](Kernel& k) { GetMaskRegularPolygon(-5.0f, 0.0f, 3, k, 0.0f, 0.0f); }, 1.0f },
    { "NaN radius", [](Kernel& k) { GetMaskCircle2(std::nanf(""), k, 0.5f); }, 1.0f },
};

class TinyKernel : public ::testing::TestWithParam<TinyCase>
{
};

TEST_P(TinyKernel, IsOneElement)
{
    Kernel k;
    GetMaskCircle2(4.0f, k, 0.0f); // storage left from a larger kernel must not show through
    GetParam().build(k);
    ASSERT_EQ(k.rows(), 1) << GetParam().name;
    ASSERT_EQ(k.columns(), 1) << GetParam().name;
    EXPECT_FLOAT_EQ(k(0, 0), GetParam().value) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Table, TinyKernel, ::testing::ValuesIn(kTiny),
    [](const ::testing::TestParamInfo<TinyCase>& info) { return caseName(info.param.name); });

// Elements are listed row by row. The size is asserted first so that the loop cannot read past the
// storage; the assertion leaves this helper only, and the calling test goes on.
void expectElements(const Kernel& k, std::initializer_list<float> expected, float tolerance, const char* what)
{
    ASSERT_EQ(k.storage().size(), expected.size()) << what;
    int i = 0;
    for (float e : expected) {
        EXPECT_NEAR(k.data()[i], e, tolerance) << what << " element " << i;
        ++i;
    }
}

} // namespace

TEST(BokehKernel, SmallExactKernels)
{
    Kernel k;
    // Five full elements and four corners of 2/3 add up to 7.6667, which is the divisor below. The
    // last two numbers are odd values on purpose: form 0 is a disc, and they must not change it.
    GetKernel(0, 1.0f, 0.0f, 1.234f, 0.7f, k); // ring of width 0: disc with its fringe
    const float e = 1.0f / 7.6666667f;
    const float f = (2.0f / 3.0f) / 7.6666667f;
    expectElements(k, { f, e, f, e, e, e, f, e, f }, 1e-6f, "disc with fringe");
    // Ties the computed expectations to plain decimals: 1 / 7.6667 and 0.6667 / 7.6667.
    EXPECT_NEAR(e, 0.13043f, 1e-5f);
    EXPECT_NEAR(f, 0.08696f, 1e-5f);

    // Without softness the corners, at distance 1.41 from the centre, fall outside radius 1. The
    // five remaining elements share the weight, 0.2 each.
    GetMaskCircle2(1.0f, k, 0.0f);
    expectElements(k, { 0, 0.2f, 0, 0.2f, 0.2f, 0.2f, 0, 0.2f, 0 }, 1e-7f, "hard soft disc");
}

TEST(BokehKernel, DiscMasks)
{
    Mask m;
    // An element is set when its squared distance is at most the squared radius: the direct
    // neighbours have 1, the corners 2.
    GetMaskCircle(1.0f, m);
    const std::vector<unsigned char> plus { 0, 1, 0, 1, 1, 1, 0, 1, 0 };
    EXPECT_EQ(m.storage(), plus);

    // Radius 1.5 gives half side 2, hence an empty border: a corner of the inner block has 1 + 1 =
    // 2 and is set, the nearest border element has 4 and is not.
    GetMaskCircle(1.5f, m); // c = 2; q <= 2.25 fills the middle 3 x 3 block only
    ASSERT_EQ(m.rows(), 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(m(y, x), (x >= 1 && x <= 3 && y >= 1 && y <= 3) ? 1 : 0) << x << "," << y;

    // Uncapped, the side would be about two thousand million elements.
    GetMaskCircle(1e9f, m); // a wild radius is capped
    EXPECT_EQ(m.rows(), 2 * BokehMaxHalfSide + 1);
}

TEST(BokehKernel, MasksHoldOnlyZeroAndOneWithTheCentreSet)
{
    struct Case
    {
        const char* name;
        std::function<void(Mask&)> build;
    };
    const Case cases[] = {
        { "disc", [](Mask& m) { GetMaskCircle(13.7f, m); } },
        { "triangle", [](Mask& m) { GetMaskRegularPolygon(20.0f, 0.4f, 3, m, 0.0f); } },
        { "curved heptagon", [](Mask& m) { GetMaskRegularPolygon(20.0f, 1.0f, 7, m, 0.6f); } },
        { "round polygon", [](Mask& m) { GetMaskRegularPolygon(20.0f, 1.0f, 11, m, 1.0f); } },
    };
    for (const Case& c : cases) {
        Mask m;
        c.build(m);
        int ones = 0;
        for (unsigned char v : m.storage()) {
            EXPECT_LE(v, 1) << c.name;
            ones += v;
        }
        // More than one element set rules out a mask that collapsed to its centre.
        EXPECT_GT(ones, 1) << c.name;
        EXPECT_EQ(m(m.rows() / 2, m.columns() / 2), 1) << c.name;
        EXPECT_EQ(m.rows() % 2, 1) << c.name;
    }
}

// Angle 0 puts vertex 0 right of the centre on its row; pi/2 puts it below on the centre column.
TEST(BokehKernel, AngleTurnsTheFirstVertex)
{
    // Form 0 is the soft kernel, form 1 the hard mask; both must place the vertices alike.
    for (int form = 0; form < 2; ++form) {
        const auto build = [form](float angle) {
            Kernel k;
            if (form == 0)
                GetMaskRegularPolygon(10.0f, angle, 3, k, 0.0f, 0.0f);
            else {
                // The mask is copied into a kernel so that support() can serve both forms.
                Mask m;
                GetMaskRegularPolygon(10.0f, angle, 3, m, 0.0f);
                k.Resize(m.size());
                for (std::size_t i = 0; i < m.storage().size(); ++i)
                    k.data()[i] = m.storage()[i];
            }
            return support(k);
        };
        const int c = 10;
        const Mask right = build(0.0f);
        int first = -1;
        int last = -1;
        for (int x = 0; x < right.columns(); ++x)
            if (right(c, x)) {
                // After the scan, first and last are the outermost set columns of the centre row.
                last = x;
                if (first < 0)
                    first = x;
            }
        // The apothem is 5 on the left, the vertex 10 away on the right.
        EXPECT_GE(last - c, 9) << form;
        // The circumradius is 10, so the flat side lies at 10 x cos 60° = 5. One element of slack
        // on each measure covers elements that fall exactly on the outline.
        EXPECT_LE(c - first, 5) << form;
        EXPECT_GE(c - first, 4) << form;

        // Rows count downwards, so a positive angle turns the shape clockwise as displayed, and
        // the same scan now runs along the centre column.
        const Mask down = build(Pi / 2.0f);
        first = last = -1;
        for (int y = 0; y < down.rows(); ++y)
            if (down(y, c)) {
                last = y;
                if (first < 0)
                    first = y;
            }
        EXPECT_GE(last - c, 9) << form;
        EXPECT_LE(c - first, 5) << form;
    }
}

TEST(BokehKernel, CurvatureRoundsThePolygon)
{
    Mask disc;
    GetMaskCircle(12.0f, disc);
    Kernel round;
    GetMaskRegularPolygon(12.0f, 0.3f, 5, round, 1.0f, 0.0f);
    // Up to the four elements that lie exactly on the vertex circle.
    EXPECT_LE(differences(support(round), disc), 4) << "curvature 1 is the disc of the vertex circle";

    Kernel straight;
    GetMaskRegularPolygon(12.0f, 0.3f, 5, straight, 0.0f, 0.0f);
    Mask hard;
    GetMaskRegularPolygon(12.0f, 0.3f, 5, hard, 0.0f);
    EXPECT_EQ(differences(support(straight), hard), 0) << "curvature 0: the soft and hard forms agree";
    // A pentagon covers about 76 % of its vertex circle, so the straight form must have clearly
    // fewer elements than the disc.
    EXPECT_LT(std::count(hard.storage().begin(), hard.storage().end(), 1),
        std::count(disc.storage().begin(), disc.storage().end(), 1));

    // Softness keeps the outline and softens inside it.
    Kernel soft;
    GetMaskRegularPolygon(12.0f, 0.3f, 5, soft, 0.0f, 0.5f);
    EXPECT_EQ(differences(support(soft), hard), 0);
    // The apothem is 12 x cos 36° = 9.7, so an element 9 from the centre is inside the pentagon at
    // any angle, close to its edge.
    EXPECT_LT(soft(12, 12 + 9), soft(12, 12)) << "the edge weighs less than the core";
}

TEST(BokehKernel, StarDepth)
{
    Mask polygon;
    GetMaskRegularPolygon(12.0f, 0.0f, 5, polygon, 0.0f);
    Kernel flat;
    GetMaskRegularPolygonStar(12.0f, 0.0f, 5, flat, 0.0f, 0.0f);
    EXPECT_LE(differences(support(flat), polygon), 2) << "depth 0 is the straight polygon";

    Kernel deep;
    GetMaskRegularPolygonStar(12.0f, 0.0f, 5, deep, 1.0f, 0.0f);
    const Mask s = support(deep);
    // Side 0's midpoint direction is 36 degrees; the notch reaches to a tenth of the apothem.
    const float a = 36.0f * Pi / 180.0f;
    // 6 x cos 36° = 4.85 and 6 x sin 36° = 3.53 round to 5 and 4. The tested element is 6.4 from
    // the centre: inside the polygon's apothem of 9.7, but well beyond the notch, which ends near
    // 1.
    const int nx = 12 + int(std::lround(6.0f * std::cos(a)));
    const int ny = 12 + int(std::lround(6.0f * std::sin(a)));
    EXPECT_TRUE(polygon(ny, nx)) << "inside the polygon";
    EXPECT_FALSE(s(ny, nx)) << "in the deep star's notch";
    // Vertex 0 is 12 to the right of the centre, so this element lies two short of the tip.
    EXPECT_TRUE(s(12, 12 + 10)) << "the point towards vertex 0 stays";

    // The halo needs room: the star's side comes from radius x (1 + softness).
    Kernel soft;
    // 12 x 1.5 = 18, so the side is 2 x 18 + 1 = 37.
    GetMaskRegularPolygonStar(12.0f, 0.0f, 5, soft, 0.5f, 0.5f);
    EXPECT_EQ(soft.rows(), 37);
    Kernel ring;
    GetMaskRegularPolygonStarRing(12.0f, 0.0f, 5, ring, 0.5f, 1.0f);
    EXPECT_EQ(ring(12, 12), 0.0f) << "a ring of width 1 has an empty centre";
}

TEST(BokehKernel, ReusedStorageGivesTheFreshKernel)
{
    Kernel reused;
    // The first kernel must be the larger one, or the storage would have to grow and its address
    // could change.
    GetMaskRegularPolygonStar(30.0f, 0.1f, 9, reused, 0.3f, 0.8f);
    // Kept only to compare addresses; the elements behind it are overwritten by the next call.
    const float* big = reused.data();
    GetMaskRegularPolygonRing(6.0f, 0.7f, 4, reused, 0.4f, 0.5f);
    EXPECT_EQ(reused.data(), big) << "a smaller kernel reuses the storage";
    Kernel fresh;
    GetMaskRegularPolygonRing(6.0f, 0.7f, 4, fresh, 0.4f, 0.5f);
    // Whole storages are compared, so both a leftover element and a leftover size would show.
    EXPECT_EQ(reused.storage(), fresh.storage());
}

} // namespace test_bokehkernel
