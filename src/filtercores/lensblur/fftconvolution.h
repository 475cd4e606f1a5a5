#pragma once

#include "base/geometry.h"
#include "datastorage/math/matrixdynamic.h"
#include "filtercores/lensblur/fftworkallocator.h"

#include <atomic>
#include <vector>

namespace Nuvra::Document::Filters {

// One worker's work arrays for correlating tiles with kernels through the 2-D FFT. Arrays are
// sized once by Create for the largest area and kernel and never reallocated; each area given to
// Get_FFT_of_Matrix picks the smallest power-of-two transform that holds it with one kernel side
// of border, so the spectrum product wraps nothing into the result.
//
// Layout of the three spectra: fftWidth rows of fftHeight complex values; row i holds the
// column x = i of the extended area and complex element k holds y = k. The sample spectrum stays
// until the next area, so one source transform serves any number of kernels.
//
// The spectra arrays are not zeroed by Create: the samples and the product are written in full,
// straight into the transform's bit-reversed order, so neither needs a fill nor a reordering pass.
struct fftChacheData
{
    using Spectrum = std::vector<double, FftWorkAllocator<double>>;

    std::vector<int> bitTable; // FFT work array: [0] table mark, [1] built flag, [2..] scratch
    std::vector<double> trigTable; // FFT cosine/sine table
    Spectrum matrixData;
    std::vector<double*> matrixRows;
    Spectrum kernelData;
    std::vector<double*> kernelRows;
    Spectrum productData;
    std::vector<double*> productRows;
    // Bit-reversed index orders of the current transform sizes: rowOrder for x, elementOrder for y.
    std::vector<int> rowOrder;
    std::vector<int> elementOrder;
    int fftWidth = 0;
    int fftHeight = 0;
    DataStorage::SizeT<int> kernelSize;
    // When set, fills and transforms are abandoned once it is (the spectra are then unusable).
    const std::atomic<bool>* stop = nullptr;

    // Sizes every array for areas and kernels up to these sizes. std::bad_alloc propagates; the
    // caller then calls Destroy.
    void Create(const DataStorage::SizeT<int>& area, const DataStorage::SizeT<int>& kernel);
    // Releases the memory of every array.
    void Destroy();

    // The transform sizes of an area: the smallest powers of two holding it plus a kernel box.
    void setSizesFor(int areaWidth, int areaHeight);
};

// Leaves the forward spectrum of the area's samples, extended by repeated edge samples by the
// kernel box's halves, in matrixData. `samples` is row-major, one row = the area's width. The
// area must not exceed the one given to Create.
template <class T> void Get_FFT_of_Matrix(const T* samples, const DataStorage::RectT<int>& area, fftChacheData& cache);

// Leaves the forward spectrum of the kernel, centred by integer halves in the kernel box, in
// kernelData; matrix rows go along x. Uses the sizes of the last Get_FFT_of_Matrix.
void Get_FFT_of_Kernel(const MatrixDynamic<float>& kernel, fftChacheData& cache);

// Correlates: out(x, y) = sum of kernel(i, k) x E(x + i - columns / 2, y + k - rows / 2) for the
// pixels of `tile` (inside `area`), written row-major with one row = the tile's width. Float
// results are rounded to single precision and limited to 0..1; 8-bit and 16-bit results are
// truncated toward zero and limited to the sample range (NaN gives 0).
template <class T>
void Convolution_via_FFT(
    T* out, const DataStorage::RectT<int>& tile, const DataStorage::RectT<int>& area, fftChacheData& cache);

} // namespace Nuvra::Document::Filters
