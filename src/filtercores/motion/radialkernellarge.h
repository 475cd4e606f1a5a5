#pragma once

// The radial blur's path for large rectangles; included only through radialkernelimpl.h.
//
// A rectangle of millions of pixels keeps its polar grid in the 64 x 64 tiles of the pixel storage
// (a float plane for the channels and a float channel for the luminance) instead of plain arrays,
// reads the source and writes the destination tile by tile, and holds no contiguous array beyond
// the angle tables and the copies of one band of 64 grid lines per thread. A tile written whole is
// opened as such: the fresh channels' shared zero tile is then not copied under the channel's lock,
// which every thread writing the channel shares. The grid set-up, the
// blur and the way back give the small path's values; only the sampling differs: the position is
// clamped to the source rectangle first and then mixed bilinearly, where the small path takes the
// nearest pixel at the rectangle's edge.
//
// Work items are grid tiles (sampling), bands of 64 grid lines (blur) and the image tiles K touches
// (way back); each is computed by one thread with fixed arithmetic, so the result does not depend
// on the thread count. Progress counts one unit per grid tile and stage (two per image tile
// written) and the cancel flag is read before each count.

#include "datastorage/plane/pixelplane.h"
#include "datastorage/processing/workerteam.h"
#include "datastorage/tiles/channelcursors.h"
#include "datastorage/tiles/convertmemory.h"
#include "filtercores/motion/radialquadreader.h"
#include "filtercores/motion/radialwork.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Nuvra::Document::Filters {

template <class T> class RadialLargePath
{
public:
    RadialLargePath(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
        const DataStorage::ChannelSet& channels, const RadialWork<T>& w, bool zoom, DataStorage::ProgressData* progress,
        int threads)
        : m_w(w)
        , m_g(w.g)
        , m_zoom(zoom)
        , m_progress(progress)
        , m_threads(threads)
        , m_srcSize(src.size())
        , m_grid(channels, DataStorage::TypeFloat, DataStorage::SizeT<int>(w.g.nA, w.g.nR))
        , m_luma(DataStorage::SizeT<int>(w.g.nA, w.g.nR), DataStorage::TypeFloat)
        , m_gridAcross(tilesFor(w.g.nA))
        , m_gridDown(tilesFor(w.g.nR))
        , m_firstTile(w.k.left >> 6, w.k.top >> 6)
        , m_imageAcross(((w.k.right - 1) >> 6) - (w.k.left >> 6) + 1)
        , m_imageDown(((w.k.bottom - 1) >> 6) - (w.k.top >> 6) + 1)
    {
        using namespace DataStorage;
        // Every channel pointer is taken here, before any thread starts: un-sharing is not for
        // concurrent callers. A source channel of another element type is read from a converted copy.
        for (Channel code : channels) {
            const DataChannel* in = src.channelReadOnly(code);
            if (in->channelType() != RadialType<T>::type) {
                m_converted.push_back(DataChannelPtr(new DataChannel(*in, RadialType<T>::type)));
                in = m_converted.back().get();
            }
            m_src.push_back(in);
            m_gridChannels.push_back(m_grid.channelReadWrite(code));
            m_dst.push_back(dst.channelReadWrite(code));
        }
        if (progress) {
            const int gridTiles = m_gridAcross * m_gridDown, imageTiles = m_imageAcross * m_imageDown;
            progress->setEstimate((3 * gridTiles + 2 * imageTiles) * m_w.nc + gridTiles);
        }
    }

    void run()
    {
        if (!sample() || !blur())
            return;
        back();
    }

private:
    static int tilesFor(int n) { return std::max(1, (n + DataStorage::TileSide - 1) / DataStorage::TileSide); }

    // Counts units of work; false (count nothing) once the operation is cancelled.
    bool count(int units) const
    {
        if (!m_progress)
            return true;
        if (m_progress->isCanceled())
            return false;
        m_progress->addDone(units);
        return true;
    }

    // Bilinear source position of one grid cell.
    struct SampleCell
    {
        int x, y;
        float w00, w10, w01, w11;
        bool right, below; // the right / lower pixel lies inside the source
    };
    // Where a pixel of K reads the grid.
    using BackCell = RadialBackCell;

    bool sample();
    void sampleGeometry(int tx, int ty, std::vector<SampleCell>& cells) const;
    bool sampleTile(int tx, int ty, std::vector<RadialQuadReader<T>>& readers, std::vector<SampleCell>& cells);
    bool blur();
    bool blurBand(
        int band, std::vector<float>& a, std::vector<float>& b, std::vector<float>& luma, std::vector<float>& scratch);
    bool moveBand(int band, DataStorage::DataChannel* channel, std::vector<float>& lines, bool toGrid) const;
    void averageLine(float* a, float* b, float* scratch) const;
    void back();
    bool backTile(int tile, std::vector<RadialQuadReader<float>>& readers, std::vector<BackCell>& cells);

    const RadialWork<T>& m_w;
    const RadialGrid& m_g;
    const bool m_zoom;
    DataStorage::ProgressData* const m_progress;
    const int m_threads;
    const DataStorage::SizeT<int> m_srcSize;
    DataStorage::PixelPlane m_grid;
    DataStorage::DataChannel m_luma;
    const int m_gridAcross, m_gridDown;
    const DataStorage::PointT<int> m_firstTile;
    const int m_imageAcross, m_imageDown;
    std::vector<DataStorage::DataChannelPtr> m_converted;
    std::vector<const DataStorage::DataChannel*> m_src;
    std::vector<DataStorage::DataChannel*> m_gridChannels;
    std::vector<DataStorage::DataChannel*> m_dst;
};

// ---- sampling and luminance ---------------------------------------------------------------

template <class T> bool RadialLargePath<T>::sample()
{
    const int tiles = m_gridAcross * m_gridDown;
    DataStorage::parallelRows(tiles, 4, m_threads, [&](int first, int end) {
        std::vector<RadialQuadReader<T>> readers;
        for (const DataStorage::DataChannel* channel : m_src)
            readers.emplace_back(channel);
        std::vector<SampleCell> cells;
        for (int t = first; t < end; ++t)
            if (!sampleTile(t % m_gridAcross, t / m_gridAcross, readers, cells))
                return;
    });
    return !radialCanceled(m_progress);
}

// The source position is formed in double from the float product and rounded to float, clamped to
// S, and mixed from the 2 x 2 pixels at its truncation.
template <class T> void RadialLargePath<T>::sampleGeometry(int tx, int ty, std::vector<SampleCell>& cells) const
{
    using DataStorage::TileSide;
    const DataStorage::RectT<int>& S = m_g.source;
    const int j0 = tx * TileSide, r0 = ty * TileSide;
    const int cols = std::min(TileSide, m_g.nA - j0), rows = std::min(TileSide, m_g.nR - r0);
    cells.resize(size_t(cols) * size_t(rows));
    SampleCell* cell = cells.data();
    for (int r = 0; r < rows; ++r) {
        const float rho = float(m_g.RminP + r0 + r);
        for (int j = 0; j < cols; ++j, ++cell) {
            float x = float(double(m_w.cosT[size_t(j0 + j)] * rho) + m_w.cx);
            float y = float(double(m_w.sinT[size_t(j0 + j)] * rho) + m_w.cy);
            x = std::clamp(x, float(S.left), float(S.right - 1));
            y = std::clamp(y, float(S.top), float(S.bottom - 1));
            const int ix = int(x), iy = int(y);
            const float fx = float(ix), fy = float(iy);
            cell->x = ix;
            cell->y = iy;
            cell->w00 = (fx + 1.0f - x) * (fy + 1.0f - y);
            cell->w10 = (x - fx) * (fy + 1.0f - y);
            cell->w01 = (fx + 1.0f - x) * (y - fy);
            cell->w11 = (x - fx) * (y - fy);
            cell->right = ix + 1 < m_srcSize.width;
            cell->below = iy + 1 < m_srcSize.height;
        }
    }
}

// Fills grid tile (tx, ty) of every channel, then its luminance.
template <class T>
bool RadialLargePath<T>::sampleTile(
    int tx, int ty, std::vector<RadialQuadReader<T>>& readers, std::vector<SampleCell>& cells)
{
    using namespace DataStorage;
    sampleGeometry(tx, ty, cells);
    const int cols = std::min(TileSide, m_g.nA - tx * TileSide);
    const auto extent = int(cells.size()) == TileElements ? DataChannel::TileReadWrite::WholeTile
                                                          : DataChannel::TileReadWrite::PartOfTile;
    const int nc = m_w.nc;
    std::vector<RWDataChannelPositionHolder> out;
    out.reserve(size_t(nc));
    for (int ch = 0; ch < nc; ++ch) {
        if (!count(1))
            return false;
        out.emplace_back(m_gridChannels[size_t(ch)]);
        out.back().prepare(PointT<int>(tx, ty), extent);
        float* tile = out.back().template data_T<float>();
        T v[4];
        for (size_t i = 0; i < cells.size(); ++i) {
            const SampleCell& c = cells[i];
            readers[size_t(ch)].quad(c.x, c.y, v);
            float s = c.w00 * float(v[0]);
            if (c.right)
                s += c.w10 * float(v[1]);
            if (c.below)
                s += c.w01 * float(v[2]);
            if (c.right && c.below)
                s += c.w11 * float(v[3]);
            tile[(int(i) / cols) * TileSide + int(i) % cols] = s;
        }
    }
    if (!count(1))
        return false;
    RWDataChannelPositionHolder luma(&m_luma);
    luma.prepare(PointT<int>(tx, ty), extent);
    float* y = luma.template data_T<float>();
    const float* c0 = out[0].template data_T<float>();
    const float* c1 = nc > 2 ? out[1].template data_T<float>() : c0;
    const float* c2 = nc > 2 ? out[2].template data_T<float>() : c0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const int p = (int(i) / cols) * TileSide + int(i) % cols;
        y[p] = radialLuma<T>(m_w.rgb, c0[p], c1[p], c2[p]);
    }
    return true;
}

// ---- blur in bands ------------------------------------------------------------------------

// Both averages of one line, as the small path's line blur computes them.
template <class T> void RadialLargePath<T>::averageLine(float* a, float* b, float* scratch) const
{
    if (m_zoom) {
        const float r0 = float(m_g.RminP), r1 = float(m_g.RmaxP);
        ProportionalBoxAverage(m_g.D, m_g.nR, a, scratch, r0, r1);
        ProportionalBoxAverage(m_g.Lw, m_g.nR, b, scratch, r0, r1);
    } else {
        // The spin window never exceeds the grid: at most the whole row.
        const int limit = (m_g.nA - 1) / 2;
        CircularBoxAverage(std::min(m_g.D / 2, limit), m_g.nA, a, scratch);
        CircularBoxAverage(std::min(m_g.Lw / 2, limit), m_g.nA, b, scratch);
    }
}

// Copies band `band` (a tile row in spin mode, a tile column in zoom mode) between a channel and
// line-major copies, tile by tile; one unit per grid tile when `counted`.
template <class T>
bool RadialLargePath<T>::moveBand(
    int band, DataStorage::DataChannel* channel, std::vector<float>& lines, bool toGrid) const
{
    using namespace DataStorage;
    const int tiles = m_zoom ? m_gridDown : m_gridAcross;
    const int length = m_zoom ? m_g.nR : m_g.nA;
    for (int t = 0; t < tiles; ++t) {
        if (channel != &m_luma && !count(1))
            return false;
        const PointT<int> pos = m_zoom ? PointT<int>(band, t) : PointT<int>(t, band);
        const int j0 = pos.x * TileSide, r0 = pos.y * TileSide;
        const int cols = std::min(TileSide, m_g.nA - j0), rows = std::min(TileSide, m_g.nR - r0);
        // Line l, position i of the band: spin lines are grid rows, zoom lines grid columns.
        auto at = [&](int r, int j) -> float& {
            return m_zoom ? lines[size_t(j) * size_t(length) + size_t(r0 + r)]
                          : lines[size_t(r) * size_t(length) + size_t(j0 + j)];
        };
        if (toGrid) {
            RWDataChannelPositionHolder out(channel);
            out.prepare(pos,
                cols == TileSide && rows == TileSide ? DataChannel::TileReadWrite::WholeTile
                                                     : DataChannel::TileReadWrite::PartOfTile);
            float* tile = out.template data_T<float>();
            for (int r = 0; r < rows; ++r)
                for (int j = 0; j < cols; ++j)
                    tile[r * TileSide + j] = at(r, j);
        } else {
            RODataChannelPositionHolder in(channel);
            in.prepare(pos);
            const float* tile = in.template data_T<float>();
            for (int r = 0; r < rows; ++r)
                for (int j = 0; j < cols; ++j)
                    at(r, j) = tile[r * TileSide + j];
        }
    }
    return true;
}

template <class T>
bool RadialLargePath<T>::blurBand(
    int band, std::vector<float>& a, std::vector<float>& b, std::vector<float>& luma, std::vector<float>& scratch)
{
    const int length = m_zoom ? m_g.nR : m_g.nA;
    const int first = band * DataStorage::TileSide;
    const int lines = std::min(DataStorage::TileSide, (m_zoom ? m_g.nA : m_g.nR) - first);
    const size_t size = size_t(DataStorage::TileSide) * size_t(length);
    a.resize(size);
    b.resize(size);
    luma.resize(size);
    scratch.resize(size_t(length));
    moveBand(band, &m_luma, luma, false);
    for (DataStorage::DataChannel* channel : m_gridChannels) {
        if (!moveBand(band, channel, a, false))
            return false;
        for (int l = 0; l < lines; ++l) {
            float* la = a.data() + size_t(l) * size_t(length);
            float* lb = b.data() + size_t(l) * size_t(length);
            const float* ly = luma.data() + size_t(l) * size_t(length);
            std::copy(la, la + length, lb);
            averageLine(la, lb, scratch.data());
            for (int i = 0; i < length; ++i)
                la[i] = (1.0f - ly[i]) * lb[i] + ly[i] * la[i];
        }
        if (!moveBand(band, channel, a, true))
            return false;
    }
    return true;
}

template <class T> bool RadialLargePath<T>::blur()
{
    const int bands = m_zoom ? m_gridAcross : m_gridDown;
    DataStorage::parallelRows(bands, 1, m_threads, [&](int first, int end) {
        std::vector<float> a, b, luma, scratch;
        for (int band = first; band < end; ++band)
            if (!blurBand(band, a, b, luma, scratch))
                return;
    });
    return !radialCanceled(m_progress);
}

// ---- back to the rectangle ----------------------------------------------------------------

// Interpolates the pixels of image tile `tile` (counted from K's first tile) that lie in K, for
// every channel, and writes them into the destination's tile.
template <class T>
bool RadialLargePath<T>::backTile(int tile, std::vector<RadialQuadReader<float>>& readers, std::vector<BackCell>& cells)
{
    using namespace DataStorage;
    const PointT<int> pos(m_firstTile.x + tile % m_imageAcross, m_firstTile.y + tile / m_imageAcross);
    const RectT<int> square(
        pos.x * TileSide, pos.y * TileSide, pos.x * TileSide + TileSide, pos.y * TileSide + TileSide);
    const RectT<int> part = square & m_w.k;
    const int width = part.width();
    cells.resize(size_t(width) * size_t(part.height()));
    BackCell* cell = cells.data();
    for (int y = part.top; y < part.bottom; ++y) {
        const float dy = float(double(y) - m_w.cy);
        const bool above = double(y) < m_w.cy;
        for (int x = part.left; x < part.right; ++x, ++cell)
            *cell = radialBackCell(m_g, float(double(x) - m_w.cx), dy, above);
    }
    T values[TileSide * TileSide];
    for (size_t ch = 0; ch < m_dst.size(); ++ch) {
        if (!count(2))
            return false;
        RadialQuadReader<float>& grid = readers[ch];
        for (size_t i = 0; i < cells.size(); ++i) {
            const BackCell& c = cells[i];
            float v[4];
            grid.quad(c.c0, c.gr, v);
            if (c.c1 != c.c0 + 1) { // the full turn closes: column 0 follows the last column
                float w[4];
                grid.quad(c.c1, c.gr, w);
                v[1] = w[0];
                v[3] = w[2];
            }
            values[i] = radialBackValue<T>(c, v[0], v[1], v[2], v[3]);
        }
        RWDataChannelPositionHolder out(m_dst[ch]);
        out.prepare(
            pos, part == square ? DataChannel::TileReadWrite::WholeTile : DataChannel::TileReadWrite::PartOfTile);
        const int type = m_dst[ch]->channelType(), size = m_dst[ch]->elementSize();
        unsigned char* base = static_cast<unsigned char*>(out.data());
        for (int y = part.top; y < part.bottom; ++y) {
            unsigned char* row = base + size_t((y - square.top) * TileSide + (part.left - square.left)) * size_t(size);
            const T* from = values + size_t(y - part.top) * size_t(width);
            if (type == RadialType<T>::type)
                std::memcpy(row, from, size_t(width) * sizeof(T));
            else
                convertMemory(row, from, ChannelType(type), RadialType<T>::type, width);
        }
    }
    return true;
}

template <class T> void RadialLargePath<T>::back()
{
    DataStorage::parallelRows(m_imageAcross * m_imageDown, 1, m_threads, [&](int first, int end) {
        std::vector<RadialQuadReader<float>> readers;
        for (const DataStorage::DataChannel* channel : m_gridChannels)
            readers.emplace_back(channel);
        std::vector<BackCell> cells;
        for (int t = first; t < end; ++t)
            if (!backTile(t, readers, cells))
                return;
    });
}

} // namespace Nuvra::Document::Filters
