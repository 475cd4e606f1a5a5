/*
 * Checks how tUnmatrix3x3 splits a 3 x 3 matrix into angle, scales, one shear and translation. Its
 * Do works in one of two orders, each writing a different shear field, and returns false for a
 * matrix it cannot split. The first two tests compare fields with known values, including fields
 * that must stay untouched; the last sends matrix and parts to a numpy script that multiplies the
 * parts back together. The helpers matrix and turnedScaled build the inputs, row by row.
 */
#include "document/xform/unmatrix.h"

#include "support/pythonoracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace test_unmatrix {

using namespace Nuvra;

using M = tAffineTransform<double>;

// Rows (m00, m01), (m10, m11), translation (m20, m21), homogeneous factor m22.
M matrix(double a, double b, double c, double d, double tx = 0, double ty = 0, double w = 1)
{
    M m;
    m.m11 = a, m.m12 = b, m.m21 = c, m.m22 = d, m.dx = tx, m.dy = ty, m.m33 = w;
    return m;
}

// Builds the rows sx (cos, sin) and sy (-sin, cos), so a turn by 30 degrees with scales 2 and 3
// gives (1.732, 1) and (-1.5, 2.598). It takes degrees, while the angle that Do reports is in
// radians.
M turnedScaled(double degrees, double sx, double sy)
{
    const double t = degrees * std::numbers::pi / 180;
    return matrix(sx * std::cos(t), sx * std::sin(t), -sy * std::sin(t), sy * std::cos(t));
}

TEST(Unmatrix, Cases)
{
    struct Case
    {
        const char* name;
        M m;
        bool ok;
        double angle, scaleX, scaleY, shearXY, shearYX, tx, ty;
    };
    const double pi6 = std::numbers::pi / 6;
    // The homogeneous factor divides everything: with 2 in the corner, scale 2 becomes 1 and
    // translation (20, 40) becomes (10, 20). Rows with ok false expect the values of a newly made
    // object, because a rejected matrix leaves the fields alone; rank one is rejected since 1 * 4
    // - 2 * 2 = 0.
    const Case cases[] = {
        { "identity (second order)", M(), true, 0, 1, 1, 0, 0, 0, 0 },
        { "30 degrees, scale (2, 3)", turnedScaled(30, 2, 3), true, pi6, 2, 3, 0, 0, 0, 0 },
        { "doubled with m22 = 2", matrix(2, 0, 0, 2, 20, 40, 2), true, 0, 1, 1, 0, 0, 10, 20 },
        { "horizontal mirror", matrix(-1, 0, 0, 1), true, 0, -1, 1, 0, 0, 0, 0 },
        { "vertical mirror", matrix(1, 0, 0, -1), true, 0, 1, -1, 0, 0, 0, 0 },
        { "singular 2 x 2", matrix(0, 0, 0, 0), false, 0, 1, 1, 0, 0, 0, 0 },
        { "rank one", matrix(1, 2, 2, 4), false, 0, 1, 1, 0, 0, 0, 0 },
        { "no homogeneous factor", matrix(1, 0, 0, 1, 0, 0, 0), false, 0, 1, 1, 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        tUnmatrix3x3<double> u;
        EXPECT_EQ(u.Do(c.m), c.ok) << c.name;
        EXPECT_NEAR(u.angle, c.angle, 1e-12) << c.name;
        EXPECT_NEAR(u.scaleX, c.scaleX, 1e-12) << c.name;
        EXPECT_NEAR(u.scaleY, c.scaleY, 1e-12) << c.name;
        EXPECT_NEAR(u.shearXY, c.shearXY, 1e-12) << c.name;
        EXPECT_NEAR(u.shearYX, c.shearYX, 1e-12) << c.name;
        EXPECT_NEAR(u.translateX, c.tx, 1e-12) << c.name;
        EXPECT_NEAR(u.translateY, c.ty, 1e-12) << c.name;
    }
}

// Which shear each order writes, and that a rejected matrix writes nothing at all.
TEST(Unmatrix, FieldsWrittenByEachOrder)
{
    tUnmatrix3x3<double> first;
    // 7 is a marker no decomposition here would produce, so finding it afterwards proves that the
    // field was not written.
    first.shearYX = 7;
    ASSERT_TRUE(first.Do(turnedScaled(30, 2, 3)));
    EXPECT_EQ(first.shearYX, 7) << "the first order leaves shearYX";

    tUnmatrix3x3<double> second;
    second.shearXY = 7;
    ASSERT_TRUE(second.Do(M()));
    EXPECT_EQ(second.shearXY, 7) << "the second order leaves shearXY";
    EXPECT_EQ(second.shearYX, 0);
    // EXPECT_NEAR and EXPECT_EQ treat -0 and 0 as equal, so only the sign bit can tell them apart.
    EXPECT_TRUE(std::signbit(second.angle)) << "the identity's angle is -0";

    tUnmatrix3x3<double> perspective;
    // Values other than 0, 0, 1 show that a successful Do resets the perspective fields, even for
    // a matrix with a perspective term.
    perspective.perspectiveX = 3, perspective.perspectiveY = 4, perspective.perspectiveW = 5;
    M p = turnedScaled(10, 1, 1);
    p.m13 = 0.5;
    ASSERT_TRUE(perspective.Do(p));
    EXPECT_EQ(perspective.perspectiveX, 0);
    EXPECT_EQ(perspective.perspectiveY, 0);
    EXPECT_EQ(perspective.perspectiveW, 1);
    EXPECT_NEAR(perspective.angle, 10 * std::numbers::pi / 180, 1e-12) << "decomposed as if m02 were 0";

    tUnmatrix3x3<double> rejected;
    rejected.angle = 5, rejected.translateX = 6, rejected.perspectiveX = 7;
    // The translation of 9 would replace the 6 below if Do stored anything before it rejects the
    // matrix.
    EXPECT_FALSE(rejected.Do(matrix(0, 0, 0, 0, 9, 9)));
    EXPECT_EQ(rejected.angle, 5);
    EXPECT_EQ(rejected.translateX, 6);
    EXPECT_EQ(rejected.perspectiveX, 7);
}

// numpy rebuilds each matrix from its parts: rotation R(angle), rows scaleX (u0 + shearYX u1) and
// scaleY (shearXY u0 + u1), translation; the rebuilt matrix must equal the input.
TEST(Unmatrix, RecomposedByNumpyEqualsTheInput)
{
    // Every entry must be invertible, as the loop asserts success. For the rows (1.5, 0.25) and
    // (0, 2), an angle of 0, scales 1.5 and 2 and shearYX = 0.25 / 1.5 rebuild the input.
    std::vector<M> inputs = {
        turnedScaled(30, 2, 3), turnedScaled(-75, 0.5, 4), turnedScaled(135, 1, 1), turnedScaled(200, 3, 0.25),
        matrix(2, 0.5, 0.7, 3, 10, -4), // sheared, first order
        matrix(1.5, 0.25, 0, 2, 3, 4), // m10 = 0: second order with shear
        matrix(-2, 0, 0.5, 3), // mirrored, first order
        matrix(1, 0, 0, -1, 5, 6), // mirrored, second order, no shear
        matrix(4, 2, 2, 6, 8, 10, 2), // homogeneous factor 2
    };
    QByteArray input;
    for (const M& m : inputs) {
        // A fresh object per matrix matters: the shear that the chosen order leaves alone must be
        // 0, not a leftover, since the script uses both.
        tUnmatrix3x3<double> u;
        ASSERT_TRUE(u.Do(m));
        // The parts describe the matrix after division by its homogeneous factor, so the six
        // coefficients are divided as well before the comparison.
        const double w = m.m33;
        // Each arg call fills the lowest marker left, so the calls must keep the order in which
        // the script unpacks v. 17 significant digits carry a double through text without loss.
        input += QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13\n")
                     .arg(m.m11 / w, 0, 'g', 17)
                     .arg(m.m12 / w, 0, 'g', 17)
                     .arg(m.m21 / w, 0, 'g', 17)
                     .arg(m.m22 / w, 0, 'g', 17)
                     .arg(m.dx / w, 0, 'g', 17)
                     .arg(m.dy / w, 0, 'g', 17)
                     .arg(u.angle, 0, 'g', 17)
                     .arg(u.scaleX, 0, 'g', 17)
                     .arg(u.scaleY, 0, 'g', 17)
                     .arg(u.shearXY, 0, 'g', 17)
                     .arg(u.shearYX, 0, 'g', 17)
                     .arg(u.translateX, 0, 'g', 17)
                     .arg(u.translateY, 0, 'g', 17)
                     .toUtf8();
    }
    const QString script = QStringLiteral(R"(
import sys
import numpy as np
for line in sys.stdin:
    v = [float(x) for x in line.split()]
    m = np.array([[v[0], v[1]], [v[2], v[3]]]); t = np.array([v[4], v[5]])
    a, sx, sy, hxy, hyx, tx, ty = v[6:]
    u0 = np.array([np.cos(a), np.sin(a)]); u1 = np.array([-np.sin(a), np.cos(a)])
    r = np.array([sx * (u0 + hyx * u1), sy * (hxy * u0 + u1)])
    print(max(np.abs(r - m).max(), np.abs(np.array([tx, ty]) - t).max()))
)");
    QByteArray output;
    ASSERT_TRUE(Nuvra::Test::runPythonOracle("numpy recomposition", script, input, output));
    // Without trimming, the newline after the last printed value would add an empty entry and
    // break the count below.
    const QList<QByteArray> lines = output.trimmed().split('\n');
    ASSERT_EQ(lines.size(), qsizetype(inputs.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        bool parsed = false;
        EXPECT_LT(lines[i].toDouble(&parsed), 1e-12) << "matrix " << i;
        EXPECT_TRUE(parsed) << "matrix " << i;
    }
}

} // namespace test_unmatrix
