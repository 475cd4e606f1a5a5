/*
 * Filters an area of samples with a kernel by multiplying their spectra, using work buffers kept
 * in an fftChacheData. Create allocates for the largest area and kernel; after it
 * Get_FFT_of_Matrix, Get_FFT_of_Kernel and Convolution_via_FFT run in that order, because the
 * first sets the transform size and the row pointers the other two rely on. The buffers are
 * transposed against the image: each buffer row holds one image column, as pairs of real and
 * imaginary parts.
 */
#include "document/filters/fftconvolution.h"

#include "document/filters/fft2d.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Nuvra::Document::Filters {

using DataStorage::RectT;
using DataStorage::SizeT;

namespace {

// For example 300 gives 512 and 256 stays 256; anything below 2 gives 1.
int powerOfTwoAtLeast(int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

// Rows are packed at the current transform size, so the pointers must be set again whenever that
// size changes, even though the storage stays the same.
void pointRows(std::vector<double>& data, std::vector<double*>& rows, int count, int rowDoubles)
{
    for (int i = 0; i < count; ++i)
        rows[size_t(i)] = data.data() + size_t(i) * size_t(rowDoubles);
}

size_t spectrumDoubles(const fftChacheData& cache)
{
    return size_t(cache.fftWidth) * size_t(cache.fftHeight) * 2;
}

// Limits a result to the sample range: 0 to 1 for float, 0 to the type's maximum for integers. For
// unsigned char, -0.3 gives 0 and 300 gives 255.
template <class T> T convert(double v)
{
    if constexpr (std::is_same_v<T, float>) {
        const float f = float(v);
        return f >= 0.0f ? std::min(f, 1.0f) : 0.0f;
    } else {
        constexpr double top = double(std::numeric_limits<T>::max());
        // Written as a negated test so that NaN also ends up as 0; casting NaN to an integer is
        // undefined.
        if (!(v > 0.0))
            return 0;
        return v >= top ? T(top) : T(v); // the cast truncates toward zero
    }
}

} // namespace

// Adding the whole kernel size leaves room for the repeated edges and keeps the cyclic transform
// from wrapping one side into the other. An area 200 wide with a kernel 57 wide needs 257, so the
// transform is 512 wide.
void fftChacheData::setSizesFor(int areaWidth, int areaHeight)
{
    fftWidth = powerOfTwoAtLeast(areaWidth + kernelSize.width);
    fftHeight = powerOfTwoAtLeast(areaHeight + kernelSize.height);
}

void fftChacheData::Create(const SizeT<int>& area, const SizeT<int>& kernel)
{
    kernelSize = kernel;
    setSizesFor(area.width, area.height);
    const int largest = std::max(fftWidth, fftHeight);
    bitTable.assign(size_t(2 + int(std::sqrt(double(float(largest))))), 0);
    trigTable.assign(size_t(std::max(fftWidth / 2, fftHeight / 2)), 0.0);
    bitTable[0] = 1;
    const size_t doubles = spectrumDoubles(*this);
    matrixData.assign(doubles, 0.0);
    kernelData.assign(doubles, 0.0);
    productData.assign(doubles, 0.0);
    matrixRows.assign(size_t(fftWidth), nullptr);
    kernelRows.assign(size_t(fftWidth), nullptr);
    productRows.assign(size_t(fftWidth), nullptr);
    pointRows(matrixData, matrixRows, fftWidth, 2 * fftHeight);
    pointRows(kernelData, kernelRows, fftWidth, 2 * fftHeight);
    pointRows(productData, productRows, fftWidth, 2 * fftHeight);
}

void fftChacheData::Destroy()
{
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    for (auto* v : { &matrixData, &kernelData, &productData, &trigTable })
        std::vector<double>().swap(*v);
    for (auto* v : { &matrixRows, &kernelRows, &productRows })
        std::vector<double*>().swap(*v);
    std::vector<int>().swap(bitTable);
    fftWidth = fftHeight = 0;
}

// The area must hold at least one pixel and need no larger transform than the one Create allocated
// for, since nothing is resized here. A smaller area gets a smaller transform in the same buffers.
template <class T> void Get_FFT_of_Matrix(const T* samples, const RectT<int>& area, fftChacheData& cache)
{
    const int w = area.width(), h = area.height();
    cache.setSizesFor(w, h);
    const int rowDoubles = 2 * cache.fftHeight;
    pointRows(cache.matrixData, cache.matrixRows, cache.fftWidth, rowDoubles);
    pointRows(cache.kernelData, cache.kernelRows, cache.fftWidth, rowDoubles);
    pointRows(cache.productData, cache.productRows, cache.fftWidth, rowDoubles);
    // Clears the imaginary parts and the space beyond the box; the loops below write only the real
    // parts, at even indexes.
    std::fill_n(cache.matrixData.begin(), spectrumDoubles(cache), 0.0);

    // Box of (w + kernel width) x (h + kernel height); outside the samples the nearest edge
    // sample repeats, which the clamped coordinates give for borders and corners alike.
    const int hw = cache.kernelSize.width / 2, hh = cache.kernelSize.height / 2;
    const int boxW = w + cache.kernelSize.width, boxH = h + cache.kernelSize.height;
    for (int row = 0; row < boxW; ++row) {
        // With w = 100 and hw = 4, rows 0 to 4 read column 0, row 5 reads column 1, and rows from
        // 103 on read column 99.
        const int sx = std::clamp(row - hw, 0, w - 1);
        double* out = cache.matrixRows[size_t(row)];
        const T* column = samples + sx;
        const double first = double(column[0]);
        const double last = double(column[size_t(h - 1) * size_t(w)]);
        int e = 0;
        for (; e < hh; ++e)
            out[2 * e] = first;
        for (int y = 0; y < h; ++y, ++e)
            out[2 * e] = double(column[size_t(y) * size_t(w)]);
        for (; e < boxH; ++e)
            out[2 * e] = last;
    }
    // The second size counts doubles, two per complex element, and so is twice fftHeight.
    cdft2d(cache.fftWidth, rowDoubles, 1, cache.matrixRows.data(), cache.bitTable.data(), cache.trigTable.data(),
        cache.stop);
}

void Get_FFT_of_Kernel(const MatrixDynamic<float>& kernel, fftChacheData& cache)
{
    std::fill_n(cache.kernelData.begin(), spectrumDoubles(cache), 0.0);
    const int s1 = kernel.size().width, s2 = kernel.size().height;
    // Puts the centre of a smaller kernel where the centre of the largest one would be: in a cache
    // made for width 9, a kernel of width 5 starts at row 2 and has its centre at row 4. A kernel
    // larger than kernelSize would make the offset negative.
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
    const size_t doubles = spectrumDoubles(cache);
    const double* s = cache.matrixData.data();
    const double* k = cache.kernelData.data();
    double* p = cache.productData.data();
    for (size_t e = 0; e < doubles; e += 2) {
        // (a + bi) times (c - di). With 1 + 2i and 3 + 4i this gives 11 + 2i.
        const double a = s[e], b = s[e + 1], c = k[e], d = k[e + 1];
        p[e] = a * c + b * d;
        p[e + 1] = b * c - a * d;
    }
    if (!cdft2d(cache.fftWidth, 2 * cache.fftHeight, -1, cache.productRows.data(), cache.bitTable.data(),
            cache.trigTable.data(), cache.stop))
        return; // abandoned: the caller sees its stop flag and writes nothing

    // The forward and inverse transforms together multiply each value by fftWidth * fftHeight,
    // which is divided out here.
    const double scale = (1.0 / cache.fftWidth) / cache.fftHeight;
    // Pixels of the tile outside the area are left untouched in out.
    const RectT<int> inside = tile & area;
    const int tileWidth = tile.width();
    for (int x = inside.left; x < inside.right; ++x) {
        // The border in front of the samples and the offset of the kernel centre cancel out, so
        // the result for the area's first pixel lies at row 0, element 0.
        const double* row = cache.productRows[size_t(x - area.left)];
        for (int y = inside.top; y < inside.bottom; ++y)
            out[size_t(y - tile.top) * size_t(tileWidth) + size_t(x - tile.left)]
                = convert<T>(row[2 * (y - area.top)] * scale);
    }
}

// The template bodies are visible only here, so other files can link only against the sample types
// listed.
template void Get_FFT_of_Matrix<float>(const float*, const RectT<int>&, fftChacheData&);
template void Get_FFT_of_Matrix<unsigned char>(const unsigned char*, const RectT<int>&, fftChacheData&);
template void Get_FFT_of_Matrix<unsigned short>(const unsigned short*, const RectT<int>&, fftChacheData&);
template void Convolution_via_FFT<float>(float*, const RectT<int>&, const RectT<int>&, fftChacheData&);
template void Convolution_via_FFT<unsigned char>(unsigned char*, const RectT<int>&, const RectT<int>&, fftChacheData&);
template void Convolution_via_FFT<unsigned short>(
    unsigned short*, const RectT<int>&, const RectT<int>&, fftChacheData&);

} // namespace Nuvra::Document::Filters
