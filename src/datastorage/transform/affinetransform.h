#pragma once

#include "base/geometry.h"

#include <cmath>
#include <cstdint>

namespace Nuvra {

// A 3 x 3 matrix acting on row vectors: (x, y) maps to
// (m11 x + m21 y + dx, m12 x + m22 y + dy). A product applies its left factor first.
// The resamplers read only the six affine coefficients; the perspective terms m13, m23, m33 are
// kept so that products and inverses stay exact 3 x 3 algebra. The two trailing words are copied
// with the matrix and zero in every transform built here.
template <class T> struct tAffineTransform
{
    T m11 = 1, m12 = 0, m13 = 0;
    T m21 = 0, m22 = 1, m23 = 0;
    T dx = 0, dy = 0, m33 = 1;
    std::uint64_t reserved[2] = { 0, 0 };

    static tAffineTransform translation(T x, T y)
    {
        tAffineTransform t;
        t.dx = x;
        t.dy = y;
        return t;
    }
    static tAffineTransform scaling(T sx, T sy)
    {
        tAffineTransform t;
        t.m11 = sx;
        t.m22 = sy;
        return t;
    }

    Detail::PointT<T> map(T x, T y) const { return { m11 * x + m21 * y + dx, m12 * x + m22 * y + dy }; }
    Detail::PointT<T> map(const Detail::PointT<T>& p) const { return map(p.x, p.y); }

    // This transform, then o.
    tAffineTransform operator*(const tAffineTransform& o) const
    {
        tAffineTransform r;
        r.m11 = m11 * o.m11 + m12 * o.m21 + m13 * o.dx;
        r.m12 = m11 * o.m12 + m12 * o.m22 + m13 * o.dy;
        r.m13 = m11 * o.m13 + m12 * o.m23 + m13 * o.m33;
        r.m21 = m21 * o.m11 + m22 * o.m21 + m23 * o.dx;
        r.m22 = m21 * o.m12 + m22 * o.m22 + m23 * o.dy;
        r.m23 = m21 * o.m13 + m22 * o.m23 + m23 * o.m33;
        r.dx = dx * o.m11 + dy * o.m21 + m33 * o.dx;
        r.dy = dx * o.m12 + dy * o.m22 + m33 * o.dy;
        r.m33 = dx * o.m13 + dy * o.m23 + m33 * o.m33;
        return r;
    }

    T determinant() const
    {
        return m11 * (m22 * m33 - m23 * dy) - m21 * (m12 * m33 - m13 * dy) + dx * (m12 * m23 - m13 * m22);
    }

    // The adjugate over the determinant. A singular matrix gives non-finite coefficients; the
    // resamplers take no sample at a non-finite position.
    tAffineTransform inverted() const
    {
        const T det = determinant();
        tAffineTransform r = *this;
        r.m11 = (m22 * m33 - m23 * dy) / det;
        r.m12 = -(m12 * m33 - m13 * dy) / det;
        r.m13 = (m12 * m23 - m13 * m22) / det;
        r.m21 = -(m21 * m33 - m23 * dx) / det;
        r.m22 = (m11 * m33 - m13 * dx) / det;
        r.m23 = -(m11 * m23 - m13 * m21) / det;
        r.dx = (m21 * dy - m22 * dx) / det;
        r.dy = -(m11 * dy - m12 * dx) / det;
        r.m33 = (m11 * m22 - m12 * m21) / det;
        return r;
    }

    bool isFinite() const
    {
        return std::isfinite(m11) && std::isfinite(m12) && std::isfinite(m13) && std::isfinite(m21)
            && std::isfinite(m22) && std::isfinite(m23) && std::isfinite(dx) && std::isfinite(dy) && std::isfinite(m33);
    }

    // Whether the inverse exists with finite coefficients.
    bool invertible() const
    {
        const T det = determinant();
        return det != T(0) && std::isfinite(det) && isFinite() && inverted().isFinite();
    }

    bool operator==(const tAffineTransform& o) const
    {
        return m11 == o.m11 && m12 == o.m12 && m13 == o.m13 && m21 == o.m21 && m22 == o.m22 && m23 == o.m23
            && dx == o.dx && dy == o.dy && m33 == o.m33;
    }
};

} // namespace Nuvra
