#pragma once

// The lens blur's worker for soft kernels (float weights summing to 1). Per tile it reads each
// channel over the tile grown by the job's margin and correlates it with the largest level
// kernel through the FFT, which every fully blurred pixel takes. Pixels of a smaller radius take
// either a direct correlation with a kernel interpolated between the two nearest integer radii
// (radii up to the first FFT level) or a linear blend of the FFT correlations with the two level
// kernels enclosing their radius. Both paths apply the same, unmirrored bokeh shape and repeat
// the source's edge samples at its border.
//
// Results: float rounded to single precision and limited to 0..1; 8-bit and 16-bit truncated
// toward zero and limited to the sample range. ProcessTile allocates nothing: every buffer is
// sized by InitWorker for the job's largest tile.

#include "datastorage/math/matrixdynamic.h"
#include "filtercores/framework/filterthreadmanager.h"
#include "filtercores/lensblur/fftconvolution.h"
#include "filtercores/lensblur/fftworkallocator.h"
#include "filtercores/lensblur/lensblurjobs.h"

#include <cstdint>
#include <vector>

namespace Nuvra::Document::Filters {

// Level mark of a pixel at the full radius (read as a signed byte: -2).
inline constexpr std::uint8_t LensFullBlurLevel = 254;
// Radii from here up take the integer-radius kernel without interpolation.
inline constexpr int LensInterpolatedRadiusLimit = 50;

template <class T> class LensBlurFloatThread : public FilterWorkingThread
{
public:
    LensBlurFloatThread() = default;
    ~LensBlurFloatThread() override = default;

    bool InitWorker(void* shared) override;
    void ProcessTile() override;

    // out (already of the larger kernel's size) = t x larger + (1 - t) x smaller, the smaller
    // kernel centred by integer halves.
    static void InterpolateKernel(
        MatrixDynamic<float>& out, const MatrixDynamic<float>& smaller, const MatrixDynamic<float>& larger, float t);

private:
    // Buffers are left unset by InitWorker (each is written before it is read), so the pool's
    // thread starts a worker without touching its memory.
    template <class U> using Buffer = std::vector<U, FftWorkAllocator<U>>;
    struct LocalData
    {
        Buffer<T> srcBuf; // one channel over the extended rectangle
        Buffer<T> dstBuf; // results over the tile
        Buffer<T> levelBufA; // correlation with one level kernel
        Buffer<T> levelBufB; // with the next one
        Buffer<float> radiusMap; // radius of each tile pixel
        Buffer<std::int8_t> levelMap; // level of each tile pixel, -2 for the full radius
        // Interpolated kernels, one per radius kernel; sized only up to the interpolated radii,
        // the only ones directPixel mixes.
        std::vector<MatrixDynamic<float>> mixKernels;
        fftChacheData fftData;
    };

    // Radius and level of every tile pixel; answers the lowest and highest level set.
    void buildMaps(const DataStorage::RectT<int>& t, int& minLevel, int& maxLevel);
    // The per-pixel pass; false when stop was asked.
    bool directPass(const DataStorage::RectT<int>& t, const DataStorage::RectT<int>& ext);
    // Blends the level correlations of the pixels between two FFT levels.
    void levelPass(const DataStorage::RectT<int>& t, const DataStorage::RectT<int>& ext, int minLevel, int maxLevel);
    void fftCorrelate(const MatrixDynamic<float>& kernel, T* out, const DataStorage::RectT<int>& t,
        const DataStorage::RectT<int>& ext);
    T directPixel(int x, int y, float r, const DataStorage::RectT<int>& ext);
    void release();

    const sSoftBlurJob* m_job = nullptr;
    LocalData m_local;
    // The kernel whose spectrum kernelData holds, at the transform size it was made for: the
    // spectrum is reused while both match (all channels and inner tiles share the largest kernel).
    const MatrixDynamic<float>* m_spectrumKernel = nullptr;
    int m_spectrumWidth = 0;
    int m_spectrumHeight = 0;
};

extern template class LensBlurFloatThread<float>;
extern template class LensBlurFloatThread<unsigned short>;
extern template class LensBlurFloatThread<unsigned char>;

} // namespace Nuvra::Document::Filters
