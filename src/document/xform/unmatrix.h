#pragma once

#include "datastorage/transform/affinetransform.h"

#include <cmath>

namespace Nuvra {

// The parts of a 3 x 3 affine matrix: translation, rotation, scale and shear, for layers that keep
// a description and re-render it after a document transform. Do writes only what the matrix
// decides; callers start from the identity record, which a rejected matrix leaves as it is.
template <class T> struct tUnmatrix3x3
{
    T translateX = 0, translateY = 0;
    T angle = 0; // radians
    T scaleX = 1, scaleY = 1; // negative for a mirror
    T shearXY = 0; // the second row against the first, over scaleY
    T shearYX = 0; // the first row against the second, over scaleX
    T perspectiveX = 0, perspectiveY = 0, perspectiveW = 1;

    // False, writing nothing, for a matrix without a homogeneous factor or with a singular 2 x 2 part.
    bool Do(const tAffineTransform<T>& matrix)
    {
        constexpr T eps = T(1e-6f);
        if (matrix.m33 == T(0))
            return false;
        tAffineTransform<T> m = matrix;
        if (m.m33 != T(1)) {
            const T w = m.m33;
            m.m11 /= w, m.m12 /= w, m.m13 /= w;
            m.m21 /= w, m.m22 /= w, m.m23 /= w;
            m.dx /= w, m.dy /= w, m.m33 = T(1);
        }
        if (m.m11 * m.m22 - m.m12 * m.m21 == T(0))
            return false;
        if (m.m13 != T(0) || m.m23 != T(0)) {
            perspectiveX = 0;
            perspectiveY = 0;
            perspectiveW = 1;
        }
        translateX = m.dx;
        translateY = m.dy;

        const auto normalised = [eps](T x, T y, T length, T& ox, T& oy) {
            ox = length > eps ? x / length : T(0);
            oy = length > eps ? y / length : T(0);
        };
        T u0x, u0y, u1x, u1y;
        if (std::abs(m.m21) > eps && std::abs(m.m22) > eps) {
            scaleX = std::hypot(m.m11, m.m12);
            normalised(m.m11, m.m12, scaleX, u0x, u0y);
            const T s = u0x * m.m21 + u0y * m.m22;
            const T rx = m.m21 - s * u0x, ry = m.m22 - s * u0y;
            scaleY = std::hypot(rx, ry);
            normalised(rx, ry, scaleY, u1x, u1y);
            shearXY = s / scaleY;
        } else {
            scaleY = std::hypot(m.m21, m.m22);
            normalised(m.m21, m.m22, scaleY, u1x, u1y);
            const T s = u1x * m.m11 + u1y * m.m12;
            const T rx = m.m11 - s * u1x, ry = m.m12 - s * u1y;
            scaleX = std::hypot(rx, ry);
            normalised(rx, ry, scaleX, u0x, u0y);
            shearYX = s / scaleX;
        }
        if (u0x * u1y - u0y * u1x < T(0)) {
            if (u0x > T(0)) {
                u1x = -u1x, u1y = -u1y;
                scaleY = -scaleY;
            } else {
                scaleX = -scaleX;
                u0x = -u0x, u0y = -u0y;
            }
            shearXY = -shearXY;
        }
        angle = -std::atan2(u1x, u1y);
        return true;
    }
};

} // namespace Nuvra
