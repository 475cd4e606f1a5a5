// The dense matrix: sizes and storage, the double arithmetic, and the failures it raises.

#include "datastorage/math/matrixdynamic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace test_matrixdynamic {

using Nuvra::AsDiagonal;
using Nuvra::Invert;
using Nuvra::Invert3by3;
using Nuvra::InvertNbyN;
using Nuvra::MatrixDynamic;
using Nuvra::MatrixError;
using Nuvra::Detail::PointT;
using Nuvra::Detail::SizeT;

namespace {

using M = MatrixDynamic<double>;

// rows x columns from row-major values.
M make(int rows, int columns, std::initializer_list<double> values)
{
    M m(rows, columns);
    int i = 0;
    for (double v : values)
        m.data()[i++] = v;
    return m;
}

M identity(int n)
{
    M m;
    m.MakeUnit(SizeT<int>(n, n));
    return m;
}

void expectNear(const M& a, const M& b, double tolerance, const std::string& what)
{
    ASSERT_EQ(a.rows(), b.rows()) << what;
    ASSERT_EQ(a.columns(), b.columns()) << what;
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < a.columns(); ++j)
            EXPECT_NEAR(a(i, j), b(i, j), tolerance) << what << " at (" << i << ", " << j << ")";
}

struct Failure
{
    const char* name;
    std::function<void()> call;
    const char* message;
};

const M A33 = make(3, 3, { 2, 0, 1, 1, 3, 0, 0, 1, 4 });
const M A34 = make(3, 4, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 });

const Failure kFailures[] = {
    { "sum of 3x3 and 3x4", [] { (void)(A33 + A34); }, "Matrix operator+ error" },
    { "product with mismatched inner size", [] { (void)(A34 * A33); }, "Matrix operator* error" },
    { "3x3 times a 4-entry vector",
        [] {
            (void)(A33 * std::vector<double> { 1, 2, 3, 4 });
        },
        "Matrix operator* error" },
    { "point times a 3-column matrix", [] { (void)(A33 * PointT<double>(1, 2)); }, "Matrix operator* error" },
    { "point times a 1 x 2 matrix",
        [] {
            (void)(make(1, 2, { 1, 2 }) * PointT<double>(1, 2));
        },
        "Matrix operator* error" },
    { "inverse of 1x1", [] { (void)Invert(make(1, 1, { 5 })); }, "Matrix Invert error" },
    { "inverse of empty", [] { (void)Invert(M()); }, "Matrix Invert error" },
    { "inverse of 3x3 with determinant 1e-17",
        [] {
            (void)Invert(make(3, 3, { 1e-17, 0, 0, 0, 1, 0, 0, 0, 1 }));
        },
        "Matrix Invert3by3 error" },
    { "inverse of 4x4 whose third row is a sum of the first two, with large elements",
        [] {
            (void)Invert(make(4, 4,
                { 0.1e12, 0.7e12, 0.3e12, 0.9e12, 0.2e12, 0.3e12, 0.11e12, 0.5e12, 0.3e12, 1.0e12, 0.41e12, 1.4e12,
                    0.13e12, 0.17e12, 0.19e12, 0.23e12 }));
        },
        "Matrix InvertNbyN error" },
    { "inverse of 4x4 holding a NaN",
        [] {
            (void)Invert(make(4, 4, { std::nan(""), 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }));
        },
        "Matrix InvertNbyN error" },
    { "inverse of 4x4 zeros", [] { (void)Invert(M(4, 4)); }, "Matrix InvertNbyN error" },
    { "in-place product with mismatched inner size",
        [] {
            M a = A33;
            a *= A34.Transpose();
        },
        "Matrix operator* error" },
    { "inverse of singular 2x2",
        [] {
            (void)Invert(make(2, 2, { 1, 2, 2, 4 }));
        },
        "Matrix InvertNbyN error" },
    { "pseudo-inverse of rank-deficient 3x2",
        [] {
            (void)Invert(make(3, 2, { 1, 2, 2, 4, 3, 6 }));
        },
        "Matrix InvertNbyN error" },
};

class MatrixFailure : public ::testing::TestWithParam<Failure>
{
};

TEST_P(MatrixFailure, ThrowsItsMessage)
{
    try {
        GetParam().call();
        ADD_FAILURE() << GetParam().name << ": nothing thrown";
    } catch (const MatrixError& e) {
        EXPECT_STREQ(e.what(), GetParam().message) << GetParam().name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MatrixFailure, ::testing::ValuesIn(kFailures), [](const ::testing::TestParamInfo<Failure>& info) {
        std::string n = info.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

} // namespace

TEST(MatrixDynamic, DefaultIsEmptyWithoutStorage)
{
    M m;
    EXPECT_EQ(m.rows(), 0);
    EXPECT_EQ(m.columns(), 0);
    EXPECT_EQ(m.data(), nullptr);
    const M sum = m + M();
    EXPECT_EQ(sum.rows(), 0);
    EXPECT_EQ(sum.data(), nullptr);
}

TEST(MatrixDynamic, CopiesAreDeepAndMovesEmptyTheSource)
{
    M a = make(2, 3, { 1, 2, 3, 4, 5, 6 });
    M b = a;
    b(1, 2) = 60;
    EXPECT_EQ(a(1, 2), 6);
    EXPECT_NE(a.data(), b.data());

    M& self = a;
    a = self;
    EXPECT_EQ(a(0, 1), 2);
    EXPECT_EQ(a.data(), &a.storage()[0]);

    M c = std::move(a);
    EXPECT_EQ(c(1, 0), 4);
    EXPECT_EQ(a.rows(), 0);
    EXPECT_EQ(a.data(), nullptr);
    M d;
    d = std::move(c);
    EXPECT_EQ(d(1, 1), 5);
    EXPECT_EQ(d.data(), &d.storage()[0]);
}

TEST(MatrixDynamic, ResizeKeepsStoragePositionsAndPointer)
{
    M m = make(2, 2, { 1, 2, 3, 4 });
    m.Resize(SizeT<int>(3, 2)); // 3 columns, 2 rows: the four old elements keep their indices
    ASSERT_EQ(m.columns(), 3);
    ASSERT_EQ(m.rows(), 2);
    EXPECT_EQ(m.data(), &m.storage()[0]);
    const double expected[] = { 1, 2, 3, 4, 0, 0 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m.data()[i], expected[i]) << i;
    m.Resize(SizeT<int>(1, 1));
    EXPECT_EQ(m.storage().size(), 1u);
    EXPECT_EQ(m(0, 0), 1);
    m.Resize(SizeT<int>(-3, 2));
    EXPECT_EQ(m.columns(), 0);
    EXPECT_EQ(m.data(), nullptr);
}

TEST(MatrixDynamic, MakeUnitOnlyForSquareSizes)
{
    M m = A34;
    m.MakeUnit(SizeT<int>(4, 3));
    expectNear(m, A34, 0, "non-square size keeps the matrix");
    m.MakeUnit(SizeT<int>(3, 3));
    expectNear(m, make(3, 3, { 1, 0, 0, 0, 1, 0, 0, 0, 1 }), 0, "identity");
    m(0, 1) = 7;
    m.MakeUnit(SizeT<int>(3, 3));
    expectNear(m, identity(3), 0, "refilled at the same size");
}

TEST(MatrixDynamic, ArithmeticValues)
{
    const M b = make(4, 3, { 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1 });
    expectNear(A34 * b, make(3, 3, { 5, 6, 7, 13, 14, 15, 21, 22, 23 }), 0, "3x4 times 4x3");
    expectNear(A33 + A33, 2.0 * A33, 0, "sum and scalar product");
    expectNear(A34.Transpose(), make(4, 3, { 1, 5, 9, 2, 6, 10, 3, 7, 11, 4, 8, 12 }), 0, "transpose");
    expectNear(AsDiagonal(std::vector<double> { 2, 3 }), make(2, 2, { 2, 0, 0, 3 }), 0, "diagonal");

    const std::vector<double> v = A33 * std::vector<double> { 1, 2, 3 };
    EXPECT_EQ(v, (std::vector<double> { 5, 7, 14 }));
    const PointT<double> p = make(2, 2, { 1, 2, 3, 4 }) * PointT<double>(1, -1);
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.y, -1);
}

TEST(MatrixDynamic, ProductInPlaceKeepsMismatchedMatrix)
{
    M a = A33;
    EXPECT_THROW(a *= A34.Transpose(), MatrixError); // 3 columns times 4 rows: does not fit
    expectNear(a, A33, 0, "unchanged");
    a *= A34;
    expectNear(a, A33 * A34, 0, "becomes the product");
    EXPECT_EQ(a.data(), &a.storage()[0]);
}

TEST(MatrixDynamic, InversesGiveTheIdentity)
{
    expectNear(Invert(A33) * A33, identity(3), 1e-12, "3x3 closed form");
    expectNear(Invert3by3(A33), InvertNbyN(A33), 1e-12, "both square forms agree");
    const M a44 = make(4, 4, { 4, 1, 0, 2, 1, 5, 1, 0, 0, 1, 6, 1, 2, 0, 1, 7 });
    expectNear(Invert(a44) * a44, identity(4), 1e-12, "4x4 Gauss-Jordan");
    expectNear(Invert(make(2, 2, { 2, 1, 1, 3 })), make(2, 2, { 0.6, -0.2, -0.2, 0.4 }), 1e-15, "2x2 values");
    // Row exchanges: a permutation with a zero leading element is its own transpose's inverse.
    const M swap4 = make(4, 4, { 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 });
    expectNear(InvertNbyN(swap4), swap4.Transpose(), 0, "zero leading element");
    const M lead0 = make(4, 4, { 0, 2, 1, 0, 3, 0, 0, 1, 1, 1, 4, 0, 0, 1, 0, 5 });
    expectNear(Invert(lead0) * lead0, identity(4), 1e-12, "regular with zero first pivot");
    // The limit follows the matrix's scale: tiny but regular elements invert.
    expectNear(Invert(1e-20 * a44) * a44, 1e20 * identity(4), 1e8, "scaled by 1e-20");

    const M a43 = make(4, 3, { 1, 0, 2, 0, 1, 1, 1, 1, 0, 2, 0, 1 });
    const M x = Invert(a43);
    EXPECT_EQ(x.rows(), 3);
    EXPECT_EQ(x.columns(), 4);
    expectNear(x * a43, identity(3), 1e-12, "left pseudo-inverse");
}

TEST(MatrixDynamic, InvertWithHint)
{
    const M hint = make(3, 4, { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1 });
    expectNear(Invert(A33, hint), Invert(A33), 0, "square ignores the hint");
    const M a43 = make(4, 3, { 1, 0, 2, 0, 1, 1, 1, 1, 0, 2, 0, 1 });
    expectNear(Invert(a43, hint), Invert(hint * a43) * hint, 0, "hint used for 4x3");
    expectNear(Invert(a43, A33), Invert(a43), 0, "hint of the wrong shape ignored");
}

} // namespace test_matrixdynamic
