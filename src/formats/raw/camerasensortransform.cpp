// Colour transforms of the developed plane: camera values to sRGB or ProPhoto RGB through the
// camera-to-PCS matrix, and the sRGB <-> Lab pair of the black-level estimates.

#include "formats/raw/camerasensor.h"

#include "base/progressdata.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/processing/tilewalk.h"
#include "datastorage/tiles/channelcursors.h"
#include "formats/raw/rawbands.h"
#include "formats/raw/rawcolorspace.h"
#include "formats/raw/rawrows.h"
#include "formats/rgbstruct.h"

#include <array>
#include <cmath>
#include <vector>

namespace Nuvra::Document::FileFormat {

using namespace Nuvra::DataStorage;

namespace {

using M = MatrixDynamic<double>;

// Inputs are limited from above only (NaN becomes 1.0), as the matrix expects values up to white.
inline double limited(float v) noexcept
{
    return v < 1.0f ? double(v) : 1.0;
}

// out[k] = sum over j of T(k, j) x in[j], for N inputs and three outputs, tile by tile in bands
// of tile rows on the pool. The coefficients are copied into plain doubles first. With a second
// matrix the three results, stored as floats, are limited and multiplied again in the same visit:
// the values of a second pass over the plane, without the pass.
template <int N> struct MatrixTiles
{
    double c[3][N];
    std::array<const DataChannel*, N> sources;
    std::array<DataChannel*, 3> targets;
    bool twice = false;
    double c2[3][3] {};

    void pixel(const std::vector<std::array<float, TileElements>>& values, float* const (&d)[3], size_t p) const
    {
        double v[N];
        for (int j = 0; j < N; ++j)
            v[j] = limited(values[size_t(j)][p]);
        float first[3];
        for (int k = 0; k < 3; ++k) {
            double sum = 0.0;
            for (int j = 0; j < N; ++j)
                sum += c[k][j] * v[j];
            first[k] = float(sum);
        }
        if (!twice) {
            for (int k = 0; k < 3; ++k)
                d[k][p] = first[k];
            return;
        }
        double u[3];
        for (int j = 0; j < 3; ++j)
            u[j] = limited(first[j]);
        for (int k = 0; k < 3; ++k) {
            double sum = 0.0;
            for (int j = 0; j < 3; ++j)
                sum += c2[k][j] * u[j];
            d[k][p] = float(sum);
        }
    }

    void band(const RectT<int>& rect, ProgressData* progress) const
    {
        std::array<RODataChannelPositionHolder, N> in;
        std::array<DataChannel::TileReadWrite, 3> out;
        for (int j = 0; j < N; ++j)
            in[size_t(j)].setChannel(sources[size_t(j)]);
        for (int k = 0; k < 3; ++k)
            out[size_t(k)].setChannel(targets[size_t(k)]);
        std::vector<std::array<float, TileElements>> values(N);
        iterateByTiles<ProgressOnlyStep>(rect, progress, [&](const PointT<int>& tile, const RectT<int>& part) {
            // Read cursors first: in place, the write cursors then own the same tiles.
            for (auto& h : in)
                h.prepare(tile);
            const int x0 = part.left - tile.x * TileSide, x1 = part.right - tile.x * TileSide;
            const int y0 = part.top - tile.y * TileSide, y1 = part.bottom - tile.y * TileSide;
            for (int j = 0; j < N; ++j) {
                const float* s = in[size_t(j)].template data_T<float>();
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        values[size_t(j)][size_t(y * TileSide + x)] = s[y * TileSide + x];
            }
            for (auto& h : in)
                h.unprepare();
            // Every element of a whole tile is written from the copies: its old contents are not
            // needed, in place or not.
            const bool whole = part.width() == TileSide && part.height() == TileSide;
            float* d[3];
            for (int k = 0; k < 3; ++k) {
                out[size_t(k)].switchTo(tile.y * targets[size_t(k)]->tilesAcross() + tile.x,
                    whole ? DataChannel::TileReadWrite::WholeTile : DataChannel::TileReadWrite::PartOfTile);
                d[k] = static_cast<float*>(out[size_t(k)].data());
            }
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    pixel(values, d, size_t(y * TileSide + x));
            for (auto& t : out)
                t.done();
        });
    }
};

template <int N>
void applyMatrix(const M& t, const M* then, const std::array<const DataChannel*, N>& sources,
    const std::array<DataChannel*, 3>& targets, const RectT<int>& rect, ProgressData* progress)
{
    MatrixTiles<N> work { {}, sources, targets };
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < N; ++j)
            work.c[k][j] = t(k, j);
    work.twice = then != nullptr;
    if (then)
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                work.c2[k][j] = (*then)(k, j);
    const RawBands::TileProgressRange range(progress, rect);
    RawBands::forBands(rect, [&](const RectT<int>& band) {
        if (!(progress && progress->isCanceled()))
            work.band(band, progress);
    });
}

bool hasAll(const PixelPlane& plane, std::initializer_list<Channel> codes)
{
    for (Channel c : codes)
        if (plane.channelType(c) != TypeFloat)
            return false;
    return true;
}

// The plane's colours through t, then (when given) through the 3 x 3 matrix `then` as a second
// convert() of the result would apply it.
void convert(PixelPlane& plane, const M& t, ProgressData* progress, const M* then = nullptr)
{
    const int n = plane.channelSet(FilterColor).count();
    if (n > 4)
        return;
    // The matrix must have one column per colour channel; reading past it would read garbage.
    if (t.columns() != n)
        throw MatrixError("Matrix operator* error");
    if (n == 4) {
        if (!hasAll(plane, { ChGreen, ChCyan, ChMagenta, ChYellow }))
            return;
        PixelPlane rgb(ChannelSet::standardChannels(CsRGB, true), TypeFloat, plane.size());
        applyMatrix<4>(t, then,
            { plane.channelReadOnly(ChGreen), plane.channelReadOnly(ChCyan), plane.channelReadOnly(ChMagenta),
                plane.channelReadOnly(ChYellow) },
            { rgb.channelWriteOnly(ChRed), rgb.channelWriteOnly(ChGreen), rgb.channelWriteOnly(ChBlue) }, rgb.rect(),
            progress);
        RawRows::throwIfCanceled(progress);
        plane.swap(rgb);
        return;
    }
    if (n != 3 || !hasAll(plane, { ChRed, ChGreen, ChBlue }))
        return;
    DataChannel* r = plane.channelReadWrite(ChRed);
    DataChannel* g = plane.channelReadWrite(ChGreen);
    DataChannel* b = plane.channelReadWrite(ChBlue);
    applyMatrix<3>(t, then, { r, g, b }, { r, g, b }, plane.rect(), progress);
    RawRows::throwIfCanceled(progress);
}

// The single-precision power of the Lab pair, through the double-precision function.
inline float powf1(float base, float exponent) noexcept
{
    return float(std::pow(double(base), double(exponent)));
}

} // namespace

void CameraSensor::Transform(PixelPlane& plane, MatrixDynamic<double> cameraToPCS)
{
    if (plane.channelSet(FilterColor).count() != 4 && cameraToPCS.columns() == 4) {
        // Four camera colours demosaiced into three channels: fold the matrix onto them.
        M k(4, 3), q(3, 3);
        const double kv[12] = { 1, -0.25, -0.25, 1, 0.25, -0.25, 1, 0.25, 0.25, 1, -0.25, 0.25 };
        const double qv[9] = { 0.299, 0.587, 0.114, -0.16874, -0.33126, 0.5, 0.5, -0.41869, -0.081313 };
        std::copy(kv, kv + 12, k.data());
        std::copy(qv, qv + 9, q.data());
        cameraToPCS *= k;
        cameraToPCS *= q;
    }
    ConvertToRGB(plane, cameraToPCS, nullptr);
}

void CameraSensor::ConvertToRGB(PixelPlane& plane, const MatrixDynamic<double>& cameraToPCS, ProgressData* progress)
{
    if (plane.channelSet(FilterColor).count() > 4)
        return;
    convert(plane, RawColorSpace::sRGB().fromPCS() * cameraToPCS, progress);
}

void CameraSensor::ConvertToProPhotoRGB(
    PixelPlane& plane, const MatrixDynamic<double>& cameraToPCS, ProgressData* progress)
{
    if (plane.channelSet(FilterColor).count() > 4)
        return;
    convert(plane, RawColorSpace::ProPhoto().fromPCS() * cameraToPCS, progress);
}

void CameraSensor::ConvertThroughProPhotoRGB(
    PixelPlane& plane, const MatrixDynamic<double>& cameraToPCS, ProgressData* progress)
{
    if (plane.channelSet(FilterColor).count() > 4)
        return;
    const M back = RawColorSpace::sRGB().fromPCS() * RawColorSpace::ProPhoto().toPCS();
    convert(plane, RawColorSpace::ProPhoto().fromPCS() * cameraToPCS, progress, &back);
}

void CameraSensor::ConvertFromProPhotoRGB(PixelPlane& plane, ProgressData* progress)
{
    if (plane.channelSet(FilterColor).count() != 3)
        return;
    convert(plane, RawColorSpace::sRGB().fromPCS() * RawColorSpace::ProPhoto().toPCS(), progress);
}

template <class RGB> void CameraSensor::RGBtoLAB(LabStruct<float>& lab, const RGB& rgb)
{
    auto linear = [](unsigned short value) {
        const float c = float(value) / 65535.0f;
        return c > 0.03928f ? powf1((c + 0.055f) / 1.055f, 2.4f) : c / 12.92f;
    };
    const float r = linear(rgb.red), g = linear(rgb.green), b = linear(rgb.blue);
    const float x = (41.24f * r + 35.76f * g + 18.05f * b) / 95.047f;
    const float y = (21.26f * r + 71.52f * g + 7.22f * b) / 100.0f;
    const float z = (1.93f * r + 11.92f * g + 95.05f * b) / 108.883f;
    auto f = [](float t) { return t > 0.008856f ? powf1(t, 1.0f / 3.0f) : 7.787f * t + 0.13793103f; };
    lab.L = 116.0f * f(y) - 16.0f;
    lab.a = 500.0f * (f(x) - f(y));
    lab.b = 200.0f * (f(y) - f(z));
}

template <class RGB> void CameraSensor::LABtoRGB(RGB& rgb, const LabStruct<float>& lab)
{
    const float fy = (lab.L + 16.0f) / 116.0f;
    const float fx = fy + lab.a / 500.0f;
    const float fz = fy - lab.b / 200.0f;
    auto t = [](float f) {
        const float cube = f * f * f;
        return cube > 0.008856f ? cube : (f - 0.13793103f) / 7.787f;
    };
    const float x = t(fx) * 95.047f / 100.0f;
    const float y = t(fy);
    const float z = t(fz) * 108.883f / 100.0f;
    auto encode = [](float v) {
        const float e = v > 0.00304f ? 1.055f * powf1(v, 1.0f / 2.4f) - 0.055f : 12.92f * v;
        // Truncated as written; values beyond 0..65535 (white comes back a little above) and NaN
        // are clamped rather than wrapped.
        const float scaled = e * 65535.0f;
        return (unsigned short)(scaled > 0.0f ? (scaled < 65535.0f ? scaled : 65535.0f) : 0.0f);
    };
    rgb.red = encode(3.241f * x - 1.5374f * y - 0.4986f * z);
    rgb.green = encode(-0.9692f * x + 1.876f * y + 0.0416f * z);
    rgb.blue = encode(0.0556f * x - 0.204f * y + 1.057f * z);
}

template void CameraSensor::RGBtoLAB(LabStruct<float>&, const RGBstruct<unsigned short>&);
template void CameraSensor::LABtoRGB(RGBstruct<unsigned short>&, const LabStruct<float>&);

} // namespace Nuvra::Document::FileFormat
