#pragma once

// The small dense matrix of the whole system: a row-major grid whose size is chosen at run time.
// Double matrices carry colour maths (products, inverses); float and unsigned char matrices hold
// blur kernels and masks. Element (row i, column j) lives at index i x columns + j.
//
// Every failing operation throws MatrixError and builds its result in a local first, so no
// partially built result escapes. Every operation allocates its result: none belongs on a
// per-pixel path (copy the coefficients into plain members there).

#include "base/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Nuvra {

// Size mismatch or singular matrix.
class MatrixError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Below this magnitude a 3 x 3 determinant counts as zero.
inline constexpr double MatrixSingularLimit = 1e-16;
// A pivot of the elimination counts as zero below this fraction of the matrix's largest element:
// an absolute limit would refuse regular matrices of small elements and pass singular matrices of
// large ones, whose rounding leaves pivots far above 1e-16.
inline constexpr double MatrixPivotRelativeLimit = 1e-14;

// Size (width = columns, height = rows) and the first element; the owner keeps the pointer current.
template <class T> class MatrixBase
{
public:
    Detail::SizeT<int> size() const noexcept { return m_size; }
    int columns() const noexcept { return m_size.width; }
    int rows() const noexcept { return m_size.height; }
    T* data() noexcept { return m_data; }
    const T* data() const noexcept { return m_data; }

    T& operator()(int row, int column) noexcept
    {
        return m_data[std::size_t(row) * std::size_t(m_size.width) + column];
    }
    const T& operator()(int row, int column) const noexcept
    {
        return m_data[std::size_t(row) * std::size_t(m_size.width) + column];
    }

protected:
    MatrixBase() = default;
    ~MatrixBase() = default;

    Detail::SizeT<int> m_size;
    T* m_data = nullptr;
};

// Owns its elements in a vector; copies are deep.
template <class T> class MatrixDynamic : public MatrixBase<T>
{
public:
    MatrixDynamic() = default;
    // rows x columns of value-initialised elements.
    MatrixDynamic(int rows, int columns) { Resize(Detail::SizeT<int>(columns, rows)); }
    MatrixDynamic(const MatrixDynamic& o)
        : m_storage(o.m_storage)
    {
        this->m_size = o.m_size;
        sync();
    }
    MatrixDynamic(MatrixDynamic&& o) noexcept
        : m_storage(std::move(o.m_storage))
    {
        this->m_size = std::exchange(o.m_size, Detail::SizeT<int>());
        o.sync();
        sync();
    }
    MatrixDynamic& operator=(const MatrixDynamic& o)
    {
        if (this != &o) {
            m_storage = o.m_storage;
            this->m_size = o.m_size;
            sync();
        }
        return *this;
    }
    MatrixDynamic& operator=(MatrixDynamic&& o) noexcept
    {
        if (this != &o) {
            m_storage = std::move(o.m_storage);
            this->m_size = std::exchange(o.m_size, Detail::SizeT<int>());
            o.sync();
            sync();
        }
        return *this;
    }
    virtual ~MatrixDynamic() = default;

    // Takes the new size (negative counts as 0); the storage grows with value-initialised elements
    // or shrinks from the end, existing elements keep their storage positions. Growing reuses the
    // vector's capacity, so kernels rebuilt at a smaller or equal size allocate nothing.
    void Resize(const Detail::SizeT<int>& size)
    {
        const Detail::SizeT<int> s(std::max(0, size.width), std::max(0, size.height));
        m_storage.resize(std::size_t(s.width) * std::size_t(s.height));
        this->m_size = s;
        sync();
    }

    // The identity of a square size; a non-square size leaves the matrix untouched.
    void MakeUnit(const Detail::SizeT<int>& size)
    {
        if (size.width != size.height)
            return;
        Resize(size);
        std::fill(m_storage.begin(), m_storage.end(), T());
        for (int i = 0; i < size.width; ++i)
            (*this)(i, i) = T(1);
    }

    MatrixDynamic Transpose() const
    {
        MatrixDynamic t(this->columns(), this->rows());
        for (int i = 0; i < this->rows(); ++i)
            for (int j = 0; j < this->columns(); ++j)
                t(j, i) = (*this)(i, j);
        return t;
    }

    // A becomes A x B. Sizes that do not fit throw, and A stays as it was: a silent no-op would
    // let a colour matrix of the wrong shape through as if it had been applied.
    MatrixDynamic& operator*=(const MatrixDynamic& b);

    const std::vector<T>& storage() const noexcept { return m_storage; }

private:
    void sync() noexcept { this->m_data = m_storage.empty() ? nullptr : m_storage.data(); }

    std::vector<T> m_storage;
};

template <class T> MatrixDynamic<T> operator+(const MatrixDynamic<T>& a, const MatrixDynamic<T>& b)
{
    if (a.size() != b.size())
        throw MatrixError("Matrix operator+ error");
    MatrixDynamic<T> r(a);
    const std::size_t n = r.storage().size();
    for (std::size_t i = 0; i < n; ++i)
        r.data()[i] += b.data()[i];
    return r;
}

template <class T> MatrixDynamic<T> operator*(T s, const MatrixDynamic<T>& a)
{
    MatrixDynamic<T> r(a);
    const std::size_t n = r.storage().size();
    for (std::size_t i = 0; i < n; ++i)
        r.data()[i] *= s;
    return r;
}

template <class T> MatrixDynamic<T> operator*(const MatrixDynamic<T>& a, const MatrixDynamic<T>& b)
{
    if (a.columns() != b.rows())
        throw MatrixError("Matrix operator* error");
    MatrixDynamic<T> r(a.rows(), b.columns());
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < b.columns(); ++j) {
            T sum = T();
            for (int k = 0; k < a.columns(); ++k)
                sum += a(i, k) * b(k, j);
            r(i, j) = sum;
        }
    return r;
}

template <class T> std::vector<T> operator*(const MatrixDynamic<T>& a, const std::vector<T>& v)
{
    if (std::size_t(a.columns()) != v.size())
        throw MatrixError("Matrix operator* error");
    std::vector<T> r(std::size_t(a.rows()), T());
    for (int i = 0; i < a.rows(); ++i) {
        T sum = T();
        for (int j = 0; j < a.columns(); ++j)
            sum += a(i, j) * v[std::size_t(j)];
        r[std::size_t(i)] = sum;
    }
    return r;
}

template <class T> Detail::PointT<T> operator*(const MatrixDynamic<T>& a, const Detail::PointT<T>& p)
{
    if (a.columns() != 2 || a.rows() < 2)
        throw MatrixError("Matrix operator* error");
    return { a(0, 0) * p.x + a(0, 1) * p.y, a(1, 0) * p.x + a(1, 1) * p.y };
}

template <class T> MatrixDynamic<T>& MatrixDynamic<T>::operator*=(const MatrixDynamic<T>& b)
{
    if (this->columns() != b.rows())
        throw MatrixError("Matrix operator* error");
    MatrixDynamic<T> r = *this * b;
    std::swap(m_storage, r.m_storage);
    this->m_size = r.m_size;
    sync();
    return *this;
}

// n x n, zero except the diagonal, which holds v.
template <class T> MatrixDynamic<T> AsDiagonal(const std::vector<T>& v)
{
    const int n = int(v.size());
    MatrixDynamic<T> r(n, n);
    for (int i = 0; i < n; ++i)
        r(i, i) = v[std::size_t(i)];
    return r;
}

// Closed form: the adjugate over the determinant expanded along the first row.
template <class T> MatrixDynamic<T> Invert3by3(const MatrixDynamic<T>& a)
{
    if (a.rows() != 3 || a.columns() != 3)
        throw MatrixError("Matrix Invert3by3 error");
    const T c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
    const T c01 = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
    const T c02 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
    const T det = a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02;
    if (!(std::abs(det) >= MatrixSingularLimit))
        throw MatrixError("Matrix Invert3by3 error");
    MatrixDynamic<T> r(3, 3);
    r(0, 0) = c00 / det;
    r(1, 0) = c01 / det;
    r(2, 0) = c02 / det;
    r(0, 1) = (a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2)) / det;
    r(1, 1) = (a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0)) / det;
    r(2, 1) = (a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)) / det;
    r(0, 2) = (a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1)) / det;
    r(1, 2) = (a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2)) / det;
    r(2, 2) = (a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)) / det;
    return r;
}

// Gauss-Jordan on [A | I] with partial pivoting: each column takes the row of the largest
// remaining element, so a regular matrix with a zero leading element inverts. A pivot below
// MatrixPivotRelativeLimit times the largest element of A (or a matrix of zeros or non-finite
// elements) is singular.
template <class T> MatrixDynamic<T> InvertNbyN(const MatrixDynamic<T>& a)
{
    if (a.rows() != a.columns() || a.rows() < 1)
        throw MatrixError("Matrix InvertNbyN error");
    const int n = a.rows();
    T largest = T();
    for (const T& e : a.storage()) {
        if (!std::isfinite(e))
            throw MatrixError("Matrix InvertNbyN error");
        largest = std::max<T>(largest, std::abs(e));
    }
    const T limit = largest * T(MatrixPivotRelativeLimit);
    MatrixDynamic<T> w(n, 2 * n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            w(i, j) = a(i, j);
        w(i, n + i) = T(1);
    }
    for (int i = 0; i < n; ++i) {
        int best = i;
        for (int r = i + 1; r < n; ++r)
            if (std::abs(w(r, i)) > std::abs(w(best, i)))
                best = r;
        const T pivot = w(best, i);
        if (!(largest > T()) || !(std::abs(pivot) > limit))
            throw MatrixError("Matrix InvertNbyN error");
        if (best != i)
            for (int j = 0; j < 2 * n; ++j)
                std::swap(w(i, j), w(best, j));
        for (int j = 0; j < 2 * n; ++j)
            w(i, j) /= pivot;
        for (int r = 0; r < n; ++r) {
            if (r == i)
                continue;
            const T f = w(r, i);
            for (int j = 0; j < 2 * n; ++j)
                w(r, j) -= w(i, j) * f;
        }
    }
    MatrixDynamic<T> r(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            r(i, j) = w(i, n + j);
    return r;
}

// Square: the inverse; otherwise the left pseudo-inverse (AᵀA)⁻¹Aᵀ.
template <class T> MatrixDynamic<T> Invert(const MatrixDynamic<T>& a)
{
    if (a.rows() < 2 || a.columns() < 2)
        throw MatrixError("Matrix Invert error");
    if (a.rows() == a.columns())
        return a.rows() == 3 ? Invert3by3(a) : InvertNbyN(a);
    const MatrixDynamic<T> t = a.Transpose();
    return Invert(t * a) * t;
}

// A non-square A whose transposed shape matches the hint: (hint x A)⁻¹ x hint; otherwise Invert(A).
template <class T> MatrixDynamic<T> Invert(const MatrixDynamic<T>& a, const MatrixDynamic<T>& hint)
{
    if (a.rows() != a.columns() && a.rows() == hint.columns() && a.columns() == hint.rows())
        return Invert(hint * a) * hint;
    return Invert(a);
}

} // namespace Nuvra
