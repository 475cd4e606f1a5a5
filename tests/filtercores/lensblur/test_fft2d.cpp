/*
 * Checks the two-dimensional complex transform against a slow direct sum, against hand-made
 * results and against itself. Array holds the samples behind a table of row pointers and Work
 * holds the two work arrays, in which the transform keeps its table between calls. Since the
 * transform works in place, each test computes its expectation or takes a copy before the call.
 * Variants that must agree, such as reordered input or plain loops, are compared value for value,
 * while comparisons with the direct sum use a relative tolerance.
 */
#include "filtercores/lensblur/fft2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

namespace test_fft2d {

using namespace Nuvra::Document::Filters;

namespace {

using Cx = std::complex<long double>;

// A complex array in the row layout the transform expects, with work arrays sized exactly to
// their documented minimum so that an overrun shows under the address sanitizer.
struct Array
{
    // A row holds real and imaginary parts in turn, so rowDoubles is twice the number of complex
    // elements in it.
    int n1, rowDoubles;
    std::vector<double> data;
    std::vector<double*> rows;

    Array(int n1_, int rowDoubles_)
        : n1(n1_)
        , rowDoubles(rowDoubles_)
        , data(size_t(n1_) * rowDoubles_)
        , rows(n1_)
    {
        pointRows();
    }
    // The row pointers have to be set anew. A default copy would leave them pointing into the
    // source, and transforming the copy would then overwrite the original.
    Array(const Array& o)
        : n1(o.n1)
        , rowDoubles(o.rowDoubles)
        , data(o.data)
        , rows(o.n1)
    {
        pointRows();
    }
    void pointRows()
    {
        for (int r = 0; r < n1; ++r)
            rows[r] = data.data() + size_t(r) * rowDoubles;
    }
    int n2() const { return rowDoubles / 2; }
    Cx at(int j1, int j2) const { return { rows[j1][2 * j2], rows[j1][2 * j2 + 1] }; }
};

struct Work
{
    std::vector<int> ip;
    std::vector<double> w;
    // For a largest axis of 128 this gives 2 + 11 = 13 integers and 64 doubles. An axis of 1 still
    // gets one double, so that the pointer handed over refers to an element.
    explicit Work(int largest)
        : ip(2 + int(std::sqrt(double(float(largest)))))
        , w(std::max(largest / 2, 1))
    {
        // A fresh work area starts here at 1. After a transform this element tells which table was
        // built: 64 for a largest axis of 128.
        ip[0] = 1;
    }
};

// The definition, summed in long double; the double sum factors into one sum per axis.
std::vector<Cx> directDft(const Array& x, int direction)
{
    // Two passes cost n1 x n2 x (n1 + n2) terms instead of (n1 x n2) squared: for 64 x 64 about
    // half a million instead of 17 million.
    const int n1 = x.n1, n2 = x.n2();
    // A direction of 0 or more takes the positive exponent, a negative one the negative exponent.
    const long double s = direction >= 0 ? 1 : -1;
    const long double tau = 2 * std::numbers::pi_v<long double>;
    const auto root = [&](int jk, int n) {
        // The exponent is reduced modulo n first: whole turns change nothing, and a small angle
        // keeps cosine and sine accurate.
        const long double angle = s * tau * (long double)(jk % n) / n;
        return Cx(std::cos(angle), std::sin(angle));
    };
    std::vector<Cx> alongRows(size_t(n1) * n2), out(size_t(n1) * n2);
    for (int j1 = 0; j1 < n1; ++j1)
        for (int k2 = 0; k2 < n2; ++k2) {
            Cx sum = 0;
            for (int j2 = 0; j2 < n2; ++j2)
                sum += x.at(j1, j2) * root(j2 * k2, n2);
            alongRows[size_t(j1) * n2 + k2] = sum;
        }
    for (int k1 = 0; k1 < n1; ++k1)
        for (int k2 = 0; k2 < n2; ++k2) {
            Cx sum = 0;
            for (int j1 = 0; j1 < n1; ++j1)
                sum += alongRows[size_t(j1) * n2 + k2] * root(j1 * k1, n1);
            out[size_t(k1) * n2 + k2] = sum;
        }
    return out;
}

void fillRandom(Array& a, unsigned seed)
{
    // A fixed seed repeats the same samples on each run, so a failure can be reproduced.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    for (double& v : a.data)
        v = d(gen);
}

// Largest element error relative to the largest magnitude of the expected transform.
double relativeError(const Array& got, const std::vector<Cx>& want)
{
    // Measured against the largest magnitude, because single elements may come close to zero by
    // cancellation and would make an element-by-element ratio meaningless. With an all-zero
    // expectation the absolute error is returned.
    long double worst = 0, scale = 0;
    for (int k1 = 0; k1 < got.n1; ++k1)
        for (int k2 = 0; k2 < got.n2(); ++k2) {
            const Cx w = want[size_t(k1) * got.n2() + k2];
            worst = std::max(worst, std::abs(got.at(k1, k2) - w));
            scale = std::max(scale, std::abs(w));
        }
    return double(scale > 0 ? worst / scale : worst);
}

struct SizeCase
{
    const char* name;
    int n1, rowDoubles;
};

// Rows x doubles per row: radix-2 only, one radix-4 stage plus radix-2, two and three radix-4
// stages, and shapes where only one axis is long.
const SizeCase Sizes[] = {
    { "1 x 1", 1, 2 },
    { "2 x 2 radix-2", 2, 4 },
    { "8 x 8 radix-4 then radix-2", 8, 16 },
    { "16 x 16 two radix-4 stages", 16, 32 },
    { "64 x 64 three radix-4 stages", 64, 128 },
    { "one row of 32", 1, 64 },
    { "32 rows of one", 32, 2 },
    { "4 rows of 128", 4, 256 },
    { "128 rows of 4", 128, 8 },
};

constexpr double Tolerance = 1e-12;

// Takes rows and elements per row alike, hence the halved rowDoubles; with the table above the
// result is 128.
int largestAxis()
{
    int largest = 1;
    for (const SizeCase& c : Sizes)
        largest = std::max({ largest, c.n1, c.rowDoubles / 2 });
    return largest;
}

} // namespace

TEST(Fft2d, MatchesTheDefinitionInBothDirections)
{
    const int largest = largestAxis();
    // One table built for the largest size serves every smaller one.
    Work shared(largest);
    // Its samples are all zero and its result is ignored. The call is there to build the table in
    // shared.
    Array big(largest, 2 * largest);
    cdft2d(big.n1, big.rowDoubles, 1, big.rows.data(), shared.ip.data(), shared.w.data());
    const int builtFor = shared.ip[0];
    // Asserted because the loop below relies on a table large enough for each case; a rebuild in a
    // later call would change this value.
    ASSERT_EQ(builtFor, largest / 2);

    for (const SizeCase& c : Sizes) {
        for (int direction : { 1, -1 }) {
            SCOPED_TRACE(testing::Message() << c.name << ", direction " << direction);
            Array x(c.n1, c.rowDoubles);
            fillRandom(x, unsigned(c.n1 * 1000 + c.rowDoubles + direction));
            // Computed first, because the transforms overwrite their input.
            const std::vector<Cx> want = directDft(x, direction);

            Array reused = x;
            cdft2d(reused.n1, reused.rowDoubles, direction, reused.rows.data(), shared.ip.data(), shared.w.data());
            EXPECT_LE(relativeError(reused, want), Tolerance) << "shared table";
            EXPECT_EQ(shared.ip[0], builtFor) << "a smaller transform must not rebuild the table";

            // The same samples again with a table sized for this case alone, so that neither
            // result depends on the larger table.
            Work own(std::max(c.n1, c.rowDoubles / 2));
            cdft2d(x.n1, x.rowDoubles, direction, x.rows.data(), own.ip.data(), own.w.data());
            EXPECT_LE(relativeError(x, want), Tolerance) << "own table";
        }
    }
}

TEST(Fft2d, KnownTransforms)
{
    const Cx i(0, 1);
    const struct
    {
        const char* name;
        int n1, rowDoubles, direction;
        // Elements row by row. The unit cases fix the sign convention: a 1 at position 1 of four
        // gives exp(-2 pi i k / 4) for direction -1, that is 1, -i, -1, i, and the conjugates for
        // direction 1.
        std::vector<Cx> input, want;
    } cases[] = {
        { "a single value stays", 1, 2, 1, { Cx(3, -2) }, { Cx(3, -2) } },
        { "a single value stays backwards", 1, 2, -1, { Cx(3, -2) }, { Cx(3, -2) } },
        { "unit at 1, negative exponent", 1, 8, -1, { 0, 1, 0, 0 }, { 1, -i, -1, i } },
        { "unit at 1, positive exponent", 1, 8, 1, { 0, 1, 0, 0 }, { 1, i, -1, -i } },
        { "unit across rows, negative exponent", 4, 2, -1, { 0, 1, 0, 0 }, { 1, -i, -1, i } },
        { "unit at the origin gives all ones", 2, 8, -1, { 1, 0, 0, 0, 0, 0, 0, 0 }, { 1, 1, 1, 1, 1, 1, 1, 1 } },
    };
    for (const auto& c : cases) {
        Array a(c.n1, c.rowDoubles);
        for (size_t k = 0; k < c.input.size(); ++k) {
            // The rows of an Array follow each other without gaps, so one running index covers
            // cases of several rows too.
            a.data[2 * k] = double(c.input[k].real());
            a.data[2 * k + 1] = double(c.input[k].imag());
        }
        Work work(std::max(c.n1, c.rowDoubles / 2));
        cdft2d(a.n1, a.rowDoubles, c.direction, a.rows.data(), work.ip.data(), work.w.data());
        for (size_t k = 0; k < c.want.size(); ++k) {
            const Cx got(a.data[2 * k], a.data[2 * k + 1]);
            // Much tighter than the tolerance for random data: these inputs need only factors of
            // 1, -1, i and -i.
            EXPECT_LT(std::abs(got - c.want[k]), 1e-15) << c.name << ", value " << k;
        }
    }
}

TEST(Fft2d, RoundTripScalesByTheElementCount)
{
    for (const SizeCase& c : Sizes) {
        Array a(c.n1, c.rowDoubles);
        fillRandom(a, 7u + unsigned(c.n1));
        const std::vector<double> original = a.data;
        Work work(std::max(c.n1, c.rowDoubles / 2));
        cdft2d(a.n1, a.rowDoubles, 1, a.rows.data(), work.ip.data(), work.w.data());
        cdft2d(a.n1, a.rowDoubles, -1, a.rows.data(), work.ip.data(), work.w.data());
        // Neither direction scales, so a round trip multiplies each sample by the number of
        // complex elements, 64 for 8 x 8. Callers who want the original back have to divide.
        const double count = double(c.n1) * (c.rowDoubles / 2);
        double worst = 0;
        for (size_t k = 0; k < a.data.size(); ++k)
            worst = std::max(worst, std::fabs(a.data[k] / count - original[k]));
        EXPECT_LE(worst, Tolerance) << c.name;
    }
}

// Rows may lie anywhere: the transform works through the pointers, not a stride.
TEST(Fft2d, RowsInAnyOrderInMemory)
{
    Array a(8, 16);
    fillRandom(a, 11);
    const std::vector<Cx> want = directDft(a, -1);
    std::vector<double> scattered(a.data.size());
    std::vector<double*> rows(8);
    for (int r = 0; r < 8; ++r) {
        // Row 0 goes to the end of the buffer and row 7 to its start, so a transform stepping from
        // rows[0] with a fixed stride would leave the buffer.
        rows[r] = scattered.data() + size_t(7 - r) * 16;
        std::copy(a.rows[r], a.rows[r] + 16, rows[r]);
    }
    Work work(8);
    cdft2d(8, 16, -1, rows.data(), work.ip.data(), work.w.data());
    // Copied back through the row pointers, because relativeError reads an Array in logical row
    // order.
    for (int r = 0; r < 8; ++r)
        std::copy(rows[r], rows[r] + 16, a.rows[r]);
    EXPECT_LE(relativeError(a, want), Tolerance);
}

// A set stop flag abandons the transform; a clear one changes nothing.
TEST(Fft2d, StopFlagAbandonsTheTransform)
{
    Array a(16, 32);
    fillRandom(a, 5);
    const std::vector<Cx> want = directDft(a, 1);
    Work work(16);
    std::atomic<bool> stop { false };
    // Asserted: a false answer here would mean the clear flag had stopped the work, and the
    // samples would be no use for the comparison.
    ASSERT_TRUE(cdft2d(16, 32, 1, a.rows.data(), work.ip.data(), work.w.data(), &stop));
    EXPECT_LE(relativeError(a, want), Tolerance);
    stop = true;
    // The array now holds the first transform's output, which does not matter: only the answer is
    // tested, and the contents after a stop are not relied on.
    EXPECT_FALSE(cdft2d(16, 32, 1, a.rows.data(), work.ip.data(), work.w.data(), &stop));
}

// Data put into bit-reversed order by the caller give cdft2d's result bit for bit, over the
// whole array or over a band of elements (the rest is not asked for). Bands cover a strip edge,
// a band inside one strip, one element and the last one.
TEST(Fft2d, ReorderedInputMatchesBitForBit)
{
    const struct
    {
        const char* name;
        // The band runs from first up to but not including end, counted in complex elements, not
        // doubles.
        int n1, rowDoubles, first, end;
    } cases[] = {
        { "all elements, 64 x 64", 64, 128, 0, 64 },
        { "band across a strip edge", 16, 256, 20, 70 },
        { "band inside one strip", 32, 128, 3, 9 },
        { "one element", 8, 64, 5, 6 },
        { "last element", 8, 64, 31, 32 },
        { "one row", 1, 64, 0, 32 },
        { "rows of one value", 32, 2, 0, 1 },
    };
    for (const auto& c : cases) {
        for (int direction : { 1, -1 }) {
            SCOPED_TRACE(testing::Message() << c.name << ", direction " << direction);
            Array plain(c.n1, c.rowDoubles);
            fillRandom(plain, unsigned(c.n1 + c.rowDoubles + c.first));
            const int n2 = c.rowDoubles / 2;
            std::vector<int> rowOrder(static_cast<size_t>(c.n1)), elementOrder(static_cast<size_t>(n2));
            bitReversalOrder(c.n1, rowOrder.data());
            bitReversalOrder(n2, elementOrder.data());
            Array reordered(c.n1, c.rowDoubles);
            for (int r = 0; r < c.n1; ++r)
                for (int e = 0; e < n2; ++e) {
                    // Row and element are permuted independently, and real and imaginary part move
                    // as a pair. Reversing bits twice gives the index back, so writing to the
                    // reversed place equals reading from it.
                    reordered.rows[rowOrder[r]][2 * elementOrder[e]] = plain.rows[r][2 * e];
                    reordered.rows[rowOrder[r]][2 * elementOrder[e] + 1] = plain.rows[r][2 * e + 1];
                }
            // Separate work areas, so that neither transform can profit from the table the other
            // one built.
            Work a(std::max(c.n1, n2)), b(std::max(c.n1, n2));
            cdft2d(c.n1, c.rowDoubles, direction, plain.rows.data(), a.ip.data(), a.w.data());
            ASSERT_TRUE(cdft2dReordered(c.n1, c.rowDoubles, direction, reordered.rows.data(), b.ip.data(), b.w.data(),
                nullptr, c.first, c.end));
            // Only the band is compared, over all rows; elements outside it may hold anything
            // after the call.
            for (int r = 0; r < c.n1; ++r)
                for (int e = c.first; e < c.end; ++e)
                    for (int part : { 0, 1 })
                        ASSERT_EQ(reordered.rows[r][2 * e + part], plain.rows[r][2 * e + part])
                            << "row " << r << ", element " << e;
        }
    }
    // The order of 8 items, spelled out.
    int order[8];
    // With three bits, 1 = 001 becomes 100 = 4 and 3 = 011 becomes 110 = 6, while 0, 2, 5 and 7
    // read the same both ways.
    bitReversalOrder(8, order);
    EXPECT_EQ(std::vector<int>(order, order + 8), std::vector<int>({ 0, 4, 2, 6, 1, 5, 3, 7 }));
}

// The two-at-a-time butterflies (where the processor has AVX2) and the plain ones give the same
// transform bit for bit: every stage shape of the sizes above, arrays long enough for the strip
// loop across rows, a band whose strips hold an odd number of values, and rows of signed zeros
// among the random values.
TEST(Fft2d, WideLoopsMatchPlainLoops)
{
    const struct
    {
        const char* name;
        int n1, rowDoubles, first, end;
        // Chooses cdft2dReordered, the call that takes a band. The samples are random and both
        // runs get the same ones, so they need no reordering for this comparison.
        bool reordered;
    } cases[] = {
        { "64 x 64", 64, 128, 0, 64, false },
        { "8 x 8", 8, 16, 0, 8, false },
        { "2 x 2", 2, 4, 0, 2, false },
        { "256 rows of 128", 256, 256, 0, 128, false },
        { "16 rows of 1024", 16, 2048, 0, 1024, false },
        { "512 rows of 2", 512, 4, 0, 2, false },
        { "one row of 2048", 1, 4096, 0, 2048, false },
        { "band of 9 values", 32, 128, 0, 9, true },
        { "band of 45 values from 3", 64, 256, 3, 48, true },
    };
    for (const auto& c : cases) {
        for (int direction : { 1, -1 }) {
            SCOPED_TRACE(testing::Message() << c.name << ", direction " << direction);
            Array wide(c.n1, c.rowDoubles);
            fillRandom(wide, unsigned(c.n1 * 7 + c.rowDoubles + direction));
            // Each fifth row becomes zeros with a minus sign on each third double, so the minus
            // falls on real and imaginary parts in turn: doubles 0, 3 and 6 are real, imaginary
            // and real.
            for (int r = 0; r < c.n1; r += 5)
                for (int e = 0; e < c.rowDoubles; ++e)
                    wide.rows[r][e] = e % 3 == 0 ? -0.0 : 0.0;
            // Copied after the zeros are in and before the first run, so both runs start from
            // identical bits.
            Array plain(wide);
            const int largest = std::max(c.n1, c.rowDoubles / 2);
            Work a(largest), b(largest);
            const auto run = [&](Array& x, Work& work) {
                if (c.reordered)
                    return cdft2dReordered(c.n1, c.rowDoubles, direction, x.rows.data(), work.ip.data(), work.w.data(),
                        nullptr, c.first, c.end);
                return cdft2d(c.n1, c.rowDoubles, direction, x.rows.data(), work.ip.data(), work.w.data(), nullptr);
            };
            ASSERT_TRUE(run(wide, a));
            // The switch outlives this test, so it is turned back on before the result is
            // asserted: a failing ASSERT returns at once and would leave the wide loops off for
            // later tests.
            allowWideFftLoops(false);
            const bool done = run(plain, b);
            allowWideFftLoops(true);
            ASSERT_TRUE(done);
            for (int r = 0; r < c.n1; ++r)
                for (int e = c.first; e < c.end; ++e)
                    for (int part : { 0, 1 }) {
                        const double got = wide.rows[r][2 * e + part], want = plain.rows[r][2 * e + part];
                        // The sign is compared separately because -0.0 == 0.0 holds, so the
                        // equality check alone would miss a zero of the wrong sign.
                        ASSERT_EQ(std::signbit(got), std::signbit(want)) << "row " << r << ", element " << e;
                        ASSERT_EQ(got, want) << "row " << r << ", element " << e;
                    }
        }
    }
}

} // namespace test_fft2d
