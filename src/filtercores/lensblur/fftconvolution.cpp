#include "filtercores/lensblur/fftconvolution.h"

#include "filtercores/lensblur/fft2d.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Nuvra::Document::Filters {

using DataStorage::RectT;
using DataStorage::SizeT;

namespace {

int powerOfTwoAtLeast(int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

void pointRows(fftChacheData::Spectrum& data, std::vector<double*>& rows, int count, int rowDoubles)
{
    for (int i = 0; i < count; ++i)
        rows[size_t(i)] = data.data() + size_t(i) * size_t(rowDoubles);
}

size_t spectrumDoubles(const fftChacheData& cache)
{
    return size_t(cache.fftWidth) * size_t(cache.fftHeight) * 2;
}

template <class T> T convert(double v)
{
    if constexpr (std::is_same_v<T, float>) {
        const float f = float(v);
        return f >= 0.0f ? std::min(f, 1.0f) : 0.0f;
    } else {
        constexpr double top = double(std::numeric_limits<T>::max());
        if (!(v > 0.0))
            return 0;
        return v >= top ? T(top) : T(v); // the cast truncates toward zero
    }
}

// Rows between looks at the stop flag in the loops that fill a whole spectrum: a quarter
// megabyte of the largest spectra, since first writes to fresh pages can be slow.
constexpr int StopCheckRows = 16;

bool stopAt(int row, const fftChacheData& cache)
{
    return row % StopCheckRows == 0 && cache.stop && cache.stop->load(std::memory_order_relaxed);
}

} // namespace

void fftChacheData::setSizesFor(int areaWidth, int areaHeight)
{
    const int width = powerOfTwoAtLeast(areaWidth + kernelSize.width);
    const int height = powerOfTwoAtLeast(areaHeight + kernelSize.height);
    // Create sized the order arrays for the largest transform; smaller ones use their front.
    if (width != fftWidth && size_t(width) <= rowOrder.size())
        bitReversalOrder(width, rowOrder.data());
    if (height != fftHeight && size_t(height) <= elementOrder.size())
        bitReversalOrder(height, elementOrder.data());
    fftWidth = width;
    fftHeight = height;
}

void fftChacheData::Create(const SizeT<int>& area, const SizeT<int>& kernel)
{
    kernelSize = kernel;
    fftWidth = fftHeight = 0;
    rowOrder.assign(size_t(powerOfTwoAtLeast(area.width + kernel.width)), 0);
    elementOrder.assign(size_t(powerOfTwoAtLeast(area.height + kernel.height)), 0);
    setSizesFor(area.width, area.height);
    const int largest = std::max(fftWidth, fftHeight);
    bitTable.assign(size_t(2 + int(std::sqrt(double(float(largest))))), 0);
    trigTable.assign(size_t(std::max(fftWidth / 2, fftHeight / 2)), 0.0);
    bitTable[0] = 1;
    const size_t doubles = spectrumDoubles(*this);
    for (Spectrum* v : { &matrixData, &kernelData, &productData }) {
        v->clear();
        v->resize(doubles);
    }
    matrixRows.assign(size_t(fftWidth), nullptr);
    kernelRows.assign(size_t(fftWidth), nullptr);
    productRows.assign(size_t(fftWidth), nullptr);
    pointRows(matrixData, matrixRows, fftWidth, 2 * fftHeight);
    pointRows(kernelData, kernelRows, fftWidth, 2 * fftHeight);
    pointRows(productData, productRows, fftWidth, 2 * fftHeight);
}

void fftChacheData::Destroy()
{
    for (Spectrum* v : { &matrixData, &kernelData, &productData })
        Spectrum().swap(*v);
    std::vector<double>().swap(trigTable);
    for (auto* v : { &matrixRows, &kernelRows, &productRows })
        std::vector<double*>().swap(*v);
    for (auto* v : { &bitTable, &rowOrder, &elementOrder })
        std::vector<int>().swap(*v);
    fftWidth = fftHeight = 0;
}

// Writes one row of the transform's input in bit-reversed element order: `value(e)` for the
// elements e < count, zero for the rest, imaginary parts zero.
template <class Value> void fillRowReordered(double* out, const int* elementOrder, int elements, int count, Value value)
{
    for (int e = 0; e < count; ++e) {
        double* o = out + 2 * elementOrder[e];
        o[0] = value(e);
        o[1] = 0.0;
    }
    for (int e = count; e < elements; ++e) {
        double* o = out + 2 * elementOrder[e];
        o[0] = 0.0;
        o[1] = 0.0;
    }
}

template <class T> void Get_FFT_of_Matrix(const T* samples, const RectT<int>& area, fftChacheData& cache)
{
    const int w = area.width(), h = area.height();
    cache.setSizesFor(w, h);
    const int rowDoubles = 2 * cache.fftHeight;
    pointRows(cache.matrixData, cache.matrixRows, cache.fftWidth, rowDoubles);
    pointRows(cache.kernelData, cache.kernelRows, cache.fftWidth, rowDoubles);
    pointRows(cache.productData, cache.productRows, cache.fftWidth, rowDoubles);

    // Box of (w + kernel width) x (h + kernel height); outside the samples the nearest edge
    // sample repeats, which the clamped coordinates give for borders and corners alike. Every
    // element is written once, row `row` into its bit-reversed place, so the transform starts
    // without a fill or a reordering pass.
    const int hw = cache.kernelSize.width / 2, hh = cache.kernelSize.height / 2;
    const int boxW = w + cache.kernelSize.width, boxH = h + cache.kernelSize.height;
    // The reversal is its own inverse: walking the destination rows in memory order, each
    // takes source row rowOrder[dest], and fresh pages are met one at a time between stop checks.
    const int* elementOrder = cache.elementOrder.data();
    for (int dest = 0; dest < cache.fftWidth; ++dest) {
        if (stopAt(dest, cache))
            return;
        const int row = cache.rowOrder[size_t(dest)];
        double* out = cache.matrixRows[size_t(dest)];
        if (row >= boxW) {
            fillRowReordered(out, elementOrder, cache.fftHeight, 0, [](int) { return 0.0; });
            continue;
        }
        const T* column = samples + std::clamp(row - hw, 0, w - 1);
        fillRowReordered(out, elementOrder, cache.fftHeight, boxH,
            [column, hh, h, w](int e) { return double(column[size_t(std::clamp(e - hh, 0, h - 1)) * size_t(w)]); });
    }
    cdft2dReordered(cache.fftWidth, rowDoubles, 1, cache.matrixRows.data(), cache.bitTable.data(),
        cache.trigTable.data(), cache.stop, 0, cache.fftHeight);
}

void Get_FFT_of_Kernel(const MatrixDynamic<float>& kernel, fftChacheData& cache)
{
    const size_t rowDoubles = size_t(2 * cache.fftHeight);
    for (int row = 0; row < cache.fftWidth; ++row) {
        if (stopAt(row, cache))
            return;
        std::fill_n(cache.kernelRows[size_t(row)], rowDoubles, 0.0);
    }
    const int s1 = kernel.size().width, s2 = kernel.size().height;
    const int rowOffset = cache.kernelSize.width / 2 - s1 / 2;
    const int elementOffset = cache.kernelSize.height / 2 - s2 / 2;
    const float* m = kernel.data();
    for (int i = 0; i < s1; ++i) {
        double* out = cache.kernelRows[size_t(i + rowOffset)];
        for (int k = 0; k < s2; ++k)
            out[2 * (k + elementOffset)] = double(m[size_t(i) * size_t(s1) + size_t(k)]);
    }
    cdft2d(cache.fftWidth, 2 * cache.fftHeight, 1, cache.kernelRows.data(), cache.bitTable.data(),
        cache.trigTable.data(), cache.stop);
}

template <class T>
void Convolution_via_FFT(T* out, const RectT<int>& tile, const RectT<int>& area, fftChacheData& cache)
{
    // Sample spectrum times the conjugate kernel spectrum: a correlation, the kernel unmirrored.
    // Written straight into the inverse transform's bit-reversed order.
    const int* elementOrder = cache.elementOrder.data();
    for (int dest = 0; dest < cache.fftWidth; ++dest) {
        if (stopAt(dest, cache))
            return;
        const int row = cache.rowOrder[size_t(dest)];
        const double* s = cache.matrixRows[size_t(row)];
        const double* k = cache.kernelRows[size_t(row)];
        double* p = cache.productRows[size_t(dest)];
        for (int e = 0; e < cache.fftHeight; ++e) {
            const double a = s[2 * e], b = s[2 * e + 1], c = k[2 * e], d = k[2 * e + 1];
            double* o = p + 2 * elementOrder[e];
            o[0] = a * c + b * d;
            o[1] = b * c - a * d;
        }
    }
    // Only the tile's elements are read below, so the inverse computes no others.
    const RectT<int> inside = tile & area;
    if (inside.isEmpty())
        return;
    if (!cdft2dReordered(cache.fftWidth, 2 * cache.fftHeight, -1, cache.productRows.data(), cache.bitTable.data(),
            cache.trigTable.data(), cache.stop, inside.top - area.top, inside.bottom - area.top))
        return; // abandoned: the caller sees its stop flag and writes nothing

    const double scale = (1.0 / cache.fftWidth) / cache.fftHeight;
    const int tileWidth = tile.width();
    for (int x = inside.left; x < inside.right; ++x) {
        const double* row = cache.productRows[size_t(x - area.left)];
        for (int y = inside.top; y < inside.bottom; ++y)
            out[size_t(y - tile.top) * size_t(tileWidth) + size_t(x - tile.left)]
                = convert<T>(row[2 * (y - area.top)] * scale);
    }
}

template void Get_FFT_of_Matrix<float>(const float*, const RectT<int>&, fftChacheData&);
template void Get_FFT_of_Matrix<unsigned char>(const unsigned char*, const RectT<int>&, fftChacheData&);
template void Get_FFT_of_Matrix<unsigned short>(const unsigned short*, const RectT<int>&, fftChacheData&);
template void Convolution_via_FFT<float>(float*, const RectT<int>&, const RectT<int>&, fftChacheData&);
template void Convolution_via_FFT<unsigned char>(unsigned char*, const RectT<int>&, const RectT<int>&, fftChacheData&);
template void Convolution_via_FFT<unsigned short>(
    unsigned short*, const RectT<int>&, const RectT<int>&, fftChacheData&);

} // namespace Nuvra::Document::Filters
