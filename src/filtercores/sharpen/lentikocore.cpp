#include "filtercores/sharpen/lentikocore.h"

#include "datastorage/color/cmmtransfer.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/processing/workerteam.h"
#include "datastorage/tiles/convertmemory.h"
#include "filtercores/sharpen/guidedfilter.h"
#include "filtercores/sharpen/lentikomixing.h"

#include <QtCore/QMutexLocker>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Nuvra::Document::Filters {

using namespace Nuvra::DataStorage;

namespace {

constexpr double ImageShare = 0.9;
constexpr double ReadWeight = 0.2;
constexpr double WriteWeight = 0.2;
constexpr int DenoiseRadius = 1;

PixelFormat floatRgb()
{
    return PixelFormat(ChannelSet { ChRed, ChGreen, ChBlue }, TypeFloat);
}

RectT<int> normalised(const RectT<int>& r)
{
    return RectT<int>(
        std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom));
}

// Y = 0.299 R + 0.587 G + 0.114 B, the first two products added first.
void luminance(const float* rgb, float* y, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        y[i] = (0.299f * rgb[3 * i] + 0.587f * rgb[3 * i + 1]) + 0.114f * rgb[3 * i + 2];
}

float denoiseEps()
{
    const float d = 0.05f;
    return d * d;
}

void readPicture(const PixelPlane& source, const RectT<int>& ext, float* p)
{
    const PixelFormat fmt = floatRgb();
    const unsigned stride = unsigned(12 * ext.width());
    if (source.channelSet(FilterColor).colorSpace() == CsRGB) {
        getData(source, ext, p, stride, fmt);
        return;
    }
    PixelPlane rgb(fmt, ext.size());
    copy(rgb, source, ext, PointT<int>(0, 0));
    getData(rgb, rgb.rect(), p, stride, fmt);
}

// Three planes of `rect`'s size, one a colour, packed one after the other. Each channel goes in as
// one run of floats, which converts far faster than interleaved samples.
void writePicture(PixelPlane& target, const RectT<int>& rect, const float* planes, bool rgb)
{
    const size_t n = size_t(rect.width()) * size_t(rect.height());
    const unsigned stride = unsigned(4 * rect.width());
    const Channel colours[3] = { ChRed, ChGreen, ChBlue };
    if (rgb) {
        for (int c = 0; c < 3; ++c)
            setData(target, rect, planes + size_t(c) * n, stride, PixelFormat(ChannelSet { colours[c] }, TypeFloat));
        return;
    }
    PixelPlane tmp(floatRgb(), rect.size());
    for (int c = 0; c < 3; ++c)
        setData(tmp, tmp.rect(), planes + size_t(c) * n, stride, PixelFormat(ChannelSet { colours[c] }, TypeFloat));
    copy(target, tmp, tmp.rect(), rect.topLeft());
}

// v = (P - A) x fine + ((A - B) x coarse + B), limited to 0..1, into three planes of `width` x
// `rows` floats, one a colour (R, G, B) one after the other; the layers' rows (3 floats a
// pixel) lie `stride` floats apart.
void recombine(float* out, const float* p, const float* a, const float* b, size_t width, size_t rows, size_t stride,
    float fine, float coarse)
{
    const size_t n = width * rows;
    for (size_t y = 0; y < rows; ++y) {
        const float* pr = p + y * stride;
        const float* ar = a + y * stride;
        const float* br = b + y * stride;
        for (size_t c = 0; c < 3; ++c) {
            float* o = out + c * n + y * width;
            for (size_t x = 0; x < width; ++x) {
                const size_t i = 3 * x + c;
                const float v = (pr[i] - ar[i]) * fine + ((ar[i] - br[i]) * coarse + br[i]);
                o[x] = v < 0.0f ? 0.0f : std::min(1.0f, v);
            }
        }
    }
}

// The margin-extended rectangle that a piece reads: 2 x (Radius + RadiusStep) around it, clipped
// to the plane. Radii and margin in 64 bits: options from outside may be anything.
RectT<int> extendedRect(const RectT<int>& rect, const PixelPlane& source, const s_lentikoOpt::algOption& options)
{
    const long long side = std::max(source.width(), source.height());
    const long long mm = 2LL
        * std::min<long long>(
            std::max(0LL, (long long)options.Radius) + std::max(0LL, (long long)options.RadiusStep), side);
    return RectT<int>(int(std::max<long long>(0, rect.left - mm)), int(std::max<long long>(0, rect.top - mm)),
        int(std::min<long long>(source.width(), rect.right + mm)),
        int(std::min<long long>(source.height(), rect.bottom + mm)));
}

// The gains applied to the layers, for `rect` inside `ext`, written into the target.
void finishPicture(const RectT<int>& rect, const RectT<int>& ext, const float* p, const float* a, const float* b,
    const s_lentikoOpt::algOption& options, const PixelPlane& source, PixelPlane& target, LentikoScratch& scratch)
{
    const size_t stride = size_t(ext.width()) * 3;
    const size_t offset = size_t(rect.top - ext.top) * stride + size_t(rect.left - ext.left) * 3;
    const size_t w = size_t(rect.width()), h = size_t(rect.height()), n = w * h;
    const float fine = float(options.DetFine) * 0.1f, coarse = float(options.DetCoarse) * 0.1f;
    const bool rgb = source.channelSet(FilterColor).colorSpace() == CsRGB;
    const Channel colours[3] = { ChRed, ChGreen, ChBlue };
    bool bytes = rgb;
    for (Channel c : colours)
        bytes = bytes && target.channelType(c) == TypeU8;
    if (bytes) {
        // 8-bit targets: the gains and the conversion row by row through a row of floats that
        // stays in the cache, instead of a whole float picture written and read again.
        float* row = scratch.block(5, w * 3);
        auto* planes = reinterpret_cast<std::uint8_t*>(scratch.block(4, (3 * n + 3) / 4));
        for (size_t y = 0; y < h; ++y) {
            const size_t at = offset + y * stride;
            recombine(row, p + at, a + at, b + at, w, 1, stride, fine, coarse);
            for (size_t c = 0; c < 3; ++c)
                convertMemory(planes + c * n + y * w, row + c * w, TypeU8, TypeFloat, int(w));
        }
        for (size_t c = 0; c < 3; ++c)
            setData(target, rect, planes + c * n, unsigned(w), PixelFormat(ChannelSet { colours[c] }, TypeU8));
        return;
    }
    float* out = scratch.block(4, n * 3);
    recombine(out, p + offset, a + offset, b + offset, w, h, stride, fine, coarse);
    writePicture(target, rect, out, rgb);
}

// The start of a call from outside: its own progress range unless it is a tile of a larger call,
// and the rectangle clipped to both planes, never read or written outside them whatever the
// caller asked.
struct CallStart
{
    CallStart(const RectT<int>& rectIn, const PixelPlane& source, const PixelPlane& target, ProgressData* progress,
        QMutex* progressMutex)
        : rect(normalised(rectIn) & source.rect() & target.rect())
    {
        if (!progressMutex && progress)
            isolation.emplace(progress);
        canceled = progress && progress->isCanceled();
    }
    std::optional<ProgressDataIsolation> isolation;
    RectT<int> rect;
    bool canceled = false;
};

} // namespace

struct LentikoLayersAccess
{
    // The untiled computation; the picture, luminance and the two smoothings take blocks 0 to 3 of
    // the scratch memory (the picture and the smoothings those of `keep` when given), the guided
    // filters the rest. With `keep` its layers are valid once the call returns true.
    // `threads` is the guided filters' (GuidedFilterWith).
    static bool single(const RectT<int>& rect, const PixelPlane& source, const s_lentikoOpt::algOption& options,
        PixelPlane& target, ProgressData* progress, QMutex* progressMutex, LentikoScratch& scratch, LentikoLayers* keep,
        int threads = 1);
    // The gains applied again to layers that hold `rect`.
    static void recombineKept(const RectT<int>& rect, const LentikoLayers& kept, const s_lentikoOpt::algOption& options,
        const PixelPlane& source, PixelPlane& target, LentikoScratch& scratch)
    {
        finishPicture(rect, kept.m_ext, kept.m_picture, kept.m_first, kept.m_second, options, source, target, scratch);
    }
};

namespace {

bool lentikoSingle(const RectT<int>& rect, const PixelPlane& source, const s_lentikoOpt::algOption& options,
    PixelPlane& target, ProgressData* progress, QMutex* progressMutex, LentikoScratch& scratch, int threads = 1)
{
    return LentikoLayersAccess::single(
        rect, source, options, target, progress, progressMutex, scratch, nullptr, threads);
}

int roundUp64(int v)
{
    return (v + 63) / 64 * 64;
}

// Runs the items in any order on as many threads as the global pool's budget allows (the caller's
// thread among them), waiting for all, each thread keeping its work memory from one tile to the
// next. An exception in one item (out of memory) ends the others after their current item and is
// rethrown here.
void runTiles(const QList<ZundCalcItem>& items)
{
    parallelFor<LentikoScratch>(int(items.size()), 1, 0, [&items](LentikoScratch& scratch, int first, int) {
        const ZundCalcItem& item = items[first];
        if (item.progress && item.progress->isCanceled())
            return;
        const RectT<int> rect = normalised(item.rect) & item.source->rect() & item.target->rect();
        lentikoSingle(rect, *item.source, *item.options, *item.target, item.progress, item.progressMutex, scratch);
    });
}

} // namespace

bool LentikoLayersAccess::single(const RectT<int>& rect, const PixelPlane& source,
    const s_lentikoOpt::algOption& options, PixelPlane& target, ProgressData* progress, QMutex* progressMutex,
    LentikoScratch& scratch, LentikoLayers* keep, int threads)
{
    const LentikoProgressStep step(progress, progressMutex);
    const double total = (options.DeNoise ? 1.0 : 0.0) + 2.4;
    auto share = [&](double weight, bool estimateOne) {
        if (!step.ownsRange())
            return;
        progress->setShare(weight / total);
        if (estimateOne)
            progress->setEstimate(1);
    };

    // Radii beyond the plane's larger side give the same means as that side (BoxMean), so they
    // are cut there.
    const long long side = std::max(source.width(), source.height());
    const int r1 = int(std::clamp<long long>(options.Radius, 0, side));
    const int r2 = int(std::clamp<long long>((long long)options.Radius + options.RadiusStep, 0, side));
    const RectT<int> ext = extendedRect(rect, source, options);
    bool samePicture = keep && keep->m_valid && keep->m_rect == rect && keep->m_ext == ext
        && keep->m_options.DeNoise == options.DeNoise;
    if (keep)
        keep->m_valid = false;
    if (rect.isEmpty() || ext.isEmpty())
        return true;
    const SizeT<int> size = ext.size();
    const size_t n = size_t(size.width) * size_t(size.height);
    LentikoScratch& layers = keep ? keep->m_memory : scratch;
    struct
    {
        float* p;
        float* y;
        float* a;
        float* b;
    } buf { layers.block(0, n * 3), scratch.block(1, n), layers.block(2, n * 3), layers.block(3, n * 3) };

    // The (denoised) picture depends only on the source, the extended rectangle and the
    // denoising: the kept one stands, in its own block, and the smoothings go to the others.
    if (samePicture && options.DeNoise)
        std::swap(buf.p, buf.a);
    if (samePicture && buf.p != keep->m_picture) {
        samePicture = false;
        if (options.DeNoise)
            std::swap(buf.p, buf.a);
    }
    if (samePicture) {
        share(ReadWeight, true);
        step.unit();
        if (options.DeNoise) {
            share(1.0, false);
            if (step.ownsRange()) {
                ProgressDataIsolation range(progress);
                progress->setEstimate(GuidedFilterSteps);
                progress->addDone(GuidedFilterSteps);
            } else if (progress) {
                QMutexLocker lock(progressMutex);
                progress->addDone(GuidedFilterSteps);
            }
        }
        if (step.canceled())
            return false;
    } else {
        share(ReadWeight, true);
        readPicture(source, ext, buf.p);
        if (step.canceled())
            return false;
        step.unit();

        if (options.DeNoise) {
            share(1.0, false);
            luminance(buf.p, buf.y, n);
            if (step.canceled())
                return false;
            GuidedFilterWith(
                size, buf.p, buf.y, DenoiseRadius, buf.a, progress, denoiseEps(), progressMutex, scratch, threads);
            if (step.canceled())
                return false;
            std::swap(buf.p, buf.a);
        }
    }
    const float sigma = float(options.SigmaBlur) * 0.1f;
    const float eps = sigma * sigma;

    share(1.0, false);
    luminance(buf.p, buf.y, n);
    if (step.canceled())
        return false;
    GuidedFilterWith(size, buf.p, buf.y, r1, buf.a, progress, eps, progressMutex, scratch, threads);
    if (step.canceled())
        return false;

    share(1.0, false);
    luminance(buf.a, buf.y, n);
    if (step.canceled())
        return false;
    GuidedFilterWith(size, buf.a, buf.y, r2, buf.b, progress, eps, progressMutex, scratch, threads);
    if (step.canceled())
        return false;

    share(WriteWeight, true);
    finishPicture(rect, ext, buf.p, buf.a, buf.b, options, source, target, scratch);
    if (keep) {
        keep->m_rect = rect;
        keep->m_ext = ext;
        keep->m_options = options;
        keep->m_picture = buf.p;
        keep->m_first = buf.a;
        keep->m_second = buf.b;
        keep->m_valid = true;
    }
    return true;
}

bool LentikoLayers::holds(const RectT<int>& rect, const s_lentikoOpt::algOption& options) const noexcept
{
    return m_valid && m_rect == rect && m_options.DeNoise == options.DeNoise && m_options.Radius == options.Radius
        && m_options.RadiusStep == options.RadiusStep && m_options.SigmaBlur == options.SigmaBlur;
}

bool LentikoImageKeeping(const RectT<int>& rectIn, const PixelPlane& source, const s_lentikoOpt::algOption& options,
    PixelPlane& target, ProgressData* progress, QMutex* progressMutex, LentikoLayers& layers, int threads)
{
    const CallStart start(rectIn, source, target, progress, progressMutex);
    if (start.canceled)
        return false;
    const RectT<int> rect = start.rect;
    LentikoScratch scratch;
    if (rect.isEmpty() || !layers.holds(rect, options))
        return LentikoLayersAccess::single(
            rect, source, options, target, progress, progressMutex, scratch, &layers, threads);
    // The source and the smoothing options are those the layers were made with: only the gains
    // apply again. The piece's progress units are reported at once.
    LentikoLayersAccess::recombineKept(rect, layers, options, source, target, scratch);
    const int units = 1 + (options.DeNoise ? 3 : 2) * GuidedFilterSteps;
    if (progress) {
        if (progressMutex) {
            QMutexLocker lock(progressMutex);
            progress->addDone(units);
        } else {
            progress->setEstimate(units);
            progress->addDone(units);
        }
    }
    return !(progress && progress->isCanceled());
}

QList<ZundCalcItem> lentikoTiles(const RectT<int>& rect)
{
    QList<ZundCalcItem> items;
    const int width = rect.width(), height = rect.height();
    const int nx = (width + LentikoTileSide - 1) / LentikoTileSide;
    const int ny = (height + LentikoTileSide - 1) / LentikoTileSide;
    const int left = rect.left / 64 * 64, top = rect.top / 64 * 64;
    const int spanW = roundUp64(rect.right) - left, spanH = roundUp64(rect.bottom) - top;
    const int tileW = roundUp64((spanW + nx - 1) / nx), tileH = roundUp64((spanH + ny - 1) / ny);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const RectT<int> tile(PointT<int>(left + i * tileW, top + j * tileH), SizeT<int>(tileW, tileH));
            const RectT<int> part = tile & rect;
            if (part.isEmpty())
                continue;
            ZundCalcItem item;
            item.rect = part;
            items.append(item);
        }
    return items;
}

namespace {

// LentikoImage; an untiled call runs its guided filters on up to `threads` threads.
bool lentikoImage(const RectT<int>& rectIn, const PixelPlane& source, const s_lentikoOpt::algOption& options,
    PixelPlane& target, ProgressData* progress, QMutex* progressMutex, int threads)
{
    const CallStart start(rectIn, source, target, progress, progressMutex);
    if (start.canceled)
        return false;
    const RectT<int> rect = start.rect;
    const long long area = (long long)rect.width() * rect.height();
    if (rect.isEmpty() || progressMutex || area < LentikoTiledArea) {
        LentikoScratch scratch;
        return lentikoSingle(rect, source, options, target, progress, progressMutex, scratch, threads);
    }

    QMutex mutex;
    QList<ZundCalcItem> items = lentikoTiles(rect);
    for (ZundCalcItem& item : items) {
        item.source = &source;
        item.options = &options;
        item.target = &target;
        item.progress = progress;
        item.progressMutex = progress ? &mutex : nullptr;
    }
    if (progress)
        progress->setEstimate(int(items.size()) * (options.DeNoise ? LentikoTileUnitsDenoise : LentikoTileUnits));
    runTiles(items);
    return !(progress && progress->isCanceled());
}

} // namespace

bool LentikoImage(const RectT<int>& rect, const PixelPlane& source, const s_lentikoOpt::algOption& options,
    PixelPlane& target, ProgressData* progress, QMutex* progressMutex)
{
    // A piece of a larger computation, possibly one of several running side by side: one thread.
    return lentikoImage(rect, source, options, target, progress, progressMutex, 1);
}

namespace {

// The restoration that `image` runs on the source, then the mixing in place in the target.
template <class Image>
bool restoreAndMix(const RectT<int>& rect, const PixelPlane& sourceIn, PixelPlane& target, const s_lentikoOpt& options,
    ProgressData* progress, Image image)
{
    ProgressDataIsolation isolation(progress);
    // In place: a shared copy keeps the source while the writes to the target un-share it.
    std::optional<PixelPlane> copyOfSource;
    if (&sourceIn == &target)
        copyOfSource.emplace(sourceIn);
    const PixelPlane& source = copyOfSource ? *copyOfSource : sourceIn;

    ProgressData::setShare(progress, ImageShare);
    if (!image(source))
        return false;
    if (progress && progress->isCanceled())
        return false;
    ProgressData::setShare(progress, 1.0 - ImageShare);
    return LentikoMixingInBands({ normalised(rect) }, source, options.mix, target, target, progress);
}

} // namespace

bool LentikoCore(const RectT<int>& rect, const PixelPlane& source, PixelPlane& target, const s_lentikoOpt& options,
    ProgressData* progress)
{
    // The whole call: a small area, computed untiled, takes the pool's threads in its filters.
    return restoreAndMix(rect, source, target, options, progress, [&](const PixelPlane& from) {
        return lentikoImage(rect, from, options.alg, target, progress, nullptr, resolveThreads(0));
    });
}

bool LentikoCoreKeeping(const RectT<int>& rect, const PixelPlane& source, PixelPlane& target,
    const s_lentikoOpt& options, ProgressData* progress, LentikoLayers& layers)
{
    return restoreAndMix(rect, source, target, options, progress, [&](const PixelPlane& from) {
        return LentikoImageKeeping(rect, from, options.alg, target, progress, nullptr, layers, resolveThreads(0));
    });
}

} // namespace Nuvra::Document::Filters
