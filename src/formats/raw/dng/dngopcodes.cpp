#include "formats/raw/dng/dngopcodes.h"

#include "base/progressdata.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/tiles/datachannel.h"
#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"
#include "formats/progresshelper.h"
#include "formats/raw/rawbands.h"

#include <QtCore/QBuffer>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

OpcodeData::~OpcodeData() = default;

OpcodeData::ValueMap OpcodeData::valueMap(const PixelPlane&) const
{
    return {};
}

namespace {

// Bytes of the fixed MapPolynomial parameters before the coefficients.
constexpr unsigned MapPolynomialHeader = 9 * 4;

std::shared_ptr<MapPolynomial> readMapPolynomial(BaseReadWrite& in, long long size, bool fourColor)
{
    auto op = std::make_shared<MapPolynomial>();
    unsigned v[9];
    for (unsigned& value : v)
        value = in.ReadLong();
    // The file's unsigned rectangle, kept within the int range of plane coordinates.
    auto coordinate = [](unsigned u) { return int(std::min<unsigned>(u, 0x7FFFFFFFu)); };
    op->area = Nuvra::Detail::RectT<int>(coordinate(v[1]), coordinate(v[0]), coordinate(v[3]), coordinate(v[2]));
    op->plane = v[4];
    op->planes = v[5];
    op->rowPitch = v[6];
    op->colPitch = v[7];
    const unsigned degree = v[8];
    const long long left = size - in.Position();
    if (degree > MapPolynomial::MaxDegree || (static_cast<long long>(degree) + 1) * 8 > left)
        throw FileFormatError::translated("Read error!");
    op->coefficients.reserve(degree + 1);
    for (unsigned i = 0; i <= degree; ++i) {
        const double c = in.ReadDouble();
        op->coefficients.push_back(std::isnan(c) ? 0.0 : c);
    }
    op->fourColorOrder = fourColor;
    return op;
}

} // namespace

OpcodeList CreateOpcodeList(const QByteArray& bytes, bool fourColor)
{
    OpcodeList list;
    QByteArray copy(bytes);
    QBuffer device(&copy);
    if (!device.open(QIODevice::ReadOnly))
        return list;
    try {
        BaseReadWrite in(&device, BaseReadWrite::BigEndian);
        const long long size = copy.size();
        // No more opcodes than the bytes after the count can hold.
        const auto fits = static_cast<unsigned long long>(std::max<long long>(size - 4, 0)) / OpcodeHeaderBytes;
        const auto count = unsigned(std::min<unsigned long long>(in.ReadLong(), fits));
        for (unsigned i = 0; i < count; ++i) {
            const unsigned id = in.ReadLong();
            const unsigned version = in.ReadLong();
            in.ReadLong(); // flags
            const unsigned byteCount = in.ReadLong();
            if (version > MapPolynomial::NewestVersion || id != MapPolynomial::Id) {
                if (static_cast<long long>(byteCount) > size - in.Position())
                    break;
                in.Skip(byteCount);
                continue;
            }
            auto op = readMapPolynomial(in, size, fourColor);
            // A pitch of 0 selects no grid: the opcode means nothing and is dropped.
            if (op->rowPitch == 0 || op->colPitch == 0)
                continue;
            list.push_back(Opcode { std::move(op) });
        }
    } catch (const FileFormatError&) {
    } catch (const std::exception&) {
    }
    return list;
}

void ApplyOpcodeList(const OpcodeList& list, PixelPlane& plane, unsigned short whiteLevel, ProgressData* progress)
{
    const ProgressHelper cancel(progress);
    // The list fills the caller's step: its tiles, as the opcodes count them band by band.
    if (progress) {
        unsigned long long tiles = 0;
        for (const Opcode& op : list)
            tiles += op.data->Work(plane) / TileElements;
        cancel.setEstimate(int(std::min<unsigned long long>(tiles, std::numeric_limits<int>::max())));
    }
    for (const Opcode& op : list) {
        cancel.ThrowIfCanceled();
        op.data->Apply(plane, whiteLevel, progress);
    }
}

std::vector<OpcodeData::ValueMap> LeadingValueMaps(const OpcodeList& list, const PixelPlane& plane, size_t entries)
{
    std::vector<OpcodeData::ValueMap> maps;
    if (entries > static_cast<unsigned long long>(std::max(plane.width(), 0))
            * static_cast<unsigned long long>(std::max(plane.height(), 0)))
        return maps;
    for (const Opcode& op : list) {
        OpcodeData::ValueMap m = op.data->valueMap(plane);
        if (!m.map)
            break;
        maps.push_back(std::move(m));
    }
    return maps;
}

void CheckOpcodeWork(std::initializer_list<const OpcodeList*> lists, const PixelPlane& plane)
{
    const unsigned long long limit = MaxOpcodeWorkPerPixel * static_cast<unsigned long long>(std::max(plane.width(), 0))
        * static_cast<unsigned long long>(std::max(plane.height(), 0));
    // Each opcode adds at most its tiles times four planes, far below the type's range: stopping
    // once past the limit keeps the sum from wrapping.
    unsigned long long work = 0;
    for (const OpcodeList* list : lists)
        for (const Opcode& op : list ? *list : OpcodeList()) {
            work += op.data->Work(plane);
            if (work > limit)
                throw FileFormatError::translated("Damaged file!");
        }
}

template <int Type>
ProcessingMapPolynomial<Type>::ProcessingMapPolynomial(
    const std::vector<double>* coefficients, double scale, bool tabulated)
    : m_coefficients(coefficients)
    , m_scale(scale)
{
    if constexpr (Type == TypeU16) {
        if (!tabulated || !(scale > 0.0))
            return;
        m_table.resize(size_t(std::min(scale, 65535.0)) + 1);
        for (size_t v = 0; v < m_table.size(); ++v)
            m_table[v] = evaluate(static_cast<unsigned short>(v));
    }
}

template <> template <> unsigned short ProcessingMapPolynomial<TypeU16>::evaluate(unsigned short v) const noexcept
{
    if (m_scale <= 0.0)
        return 0;
    const std::vector<double>& c = *m_coefficients;
    double y = c.empty() ? 0.0 : c[0];
    if (c.size() > 1) {
        const double x = double(v) / m_scale;
        double t = x;
        for (size_t k = 1; k < c.size(); ++k) {
            y += t * c[k];
            t *= x;
        }
    }
    const double r = y * m_scale;
    if (!(r > 0.0))
        return 0;
    return r >= m_scale ? static_cast<unsigned short>(m_scale) : static_cast<unsigned short>(r);
}

template <> template <> unsigned short ProcessingMapPolynomial<TypeU16>::Map(unsigned short v) const noexcept
{
    return v < m_table.size() ? m_table[v] : evaluate(v);
}

template <> template <> float ProcessingMapPolynomial<TypeFloat>::Map(float v) const noexcept
{
    const std::vector<double>& c = *m_coefficients;
    double y = c.empty() ? 0.0 : c[0];
    if (c.size() > 1) {
        const double x = double(v) / m_scale;
        double t = x;
        for (size_t k = 1; k < c.size(); ++k) {
            y += t * c[k];
            t *= x;
        }
    }
    const float r = static_cast<float>(y * m_scale);
    return r > 1.0f ? 1.0f : r;
}

template <> template <> void ProcessingMapPolynomial<TypeU16>::MapRun(unsigned short* values, int count) const noexcept
{
    for (int i = 0; i < count; ++i)
        values[i] = Map(values[i]);
}

namespace {

#if defined(__SSE2__)
// The float polynomial of MapPolynomial over elements side by side, each with Map's operations in
// Map's order (no fused multiply-add), so that the results are Map's to the bit. x = v / scale and
// y x scale are skipped for the opcodes' scale of 1, which they would not change; min(1, r) answers
// r when r is not a number, as Map does.
struct FloatTerms
{
    const double* c;
    size_t count; // terms, constant first
    double scale;
    bool unit;
};

// Eight elements in four pairs.
void mapEight(float* v, const FloatTerms& f)
{
    constexpr int Pairs = 4;
    const __m128d c0 = _mm_set1_pd(f.count ? f.c[0] : 0.0);
    const __m128d scale = _mm_set1_pd(f.scale);
    __m128d x[Pairs], y[Pairs], t[Pairs];
    for (int j = 0; j < Pairs; ++j) {
        x[j] = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + 2 * j))));
        if (!f.unit)
            x[j] = _mm_div_pd(x[j], scale);
        y[j] = c0;
        t[j] = x[j];
    }
    for (size_t k = 1; k < f.count; ++k) {
        const __m128d ck = _mm_set1_pd(f.c[k]);
        for (int j = 0; j < Pairs; ++j) {
            y[j] = _mm_add_pd(y[j], _mm_mul_pd(t[j], ck));
            t[j] = _mm_mul_pd(t[j], x[j]);
        }
    }
    const __m128 one = _mm_set1_ps(1.0f);
    for (int j = 0; j < Pairs; ++j) {
        const __m128 r = _mm_cvtpd_ps(f.unit ? y[j] : _mm_mul_pd(y[j], scale));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(v + 2 * j), _mm_castps_si128(_mm_min_ps(one, r)));
    }
}

// Chosen at the first call, not by the loader: a loader-time resolver runs before a sanitizer's
// runtime is ready.
bool hasAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

// Sixteen elements in four quads.
__attribute__((target("avx2"))) void mapSixteen(float* v, const FloatTerms& f)
{
    constexpr int Quads = 4;
    const __m256d c0 = _mm256_set1_pd(f.count ? f.c[0] : 0.0);
    const __m256d scale = _mm256_set1_pd(f.scale);
    __m256d x[Quads], y[Quads], t[Quads];
    for (int j = 0; j < Quads; ++j) {
        x[j] = _mm256_cvtps_pd(_mm_loadu_ps(v + 4 * j));
        if (!f.unit)
            x[j] = _mm256_div_pd(x[j], scale);
        y[j] = c0;
        t[j] = x[j];
    }
    for (size_t k = 1; k < f.count; ++k) {
        const __m256d ck = _mm256_set1_pd(f.c[k]);
        for (int j = 0; j < Quads; ++j) {
            y[j] = _mm256_add_pd(y[j], _mm256_mul_pd(t[j], ck));
            t[j] = _mm256_mul_pd(t[j], x[j]);
        }
    }
    const __m128 one = _mm_set1_ps(1.0f);
    for (int j = 0; j < Quads; ++j) {
        const __m128 r = _mm256_cvtpd_ps(f.unit ? y[j] : _mm256_mul_pd(y[j], scale));
        _mm_storeu_ps(v + 4 * j, _mm_min_ps(one, r));
    }
}
#endif

} // namespace

template <> template <> void ProcessingMapPolynomial<TypeFloat>::MapRun(float* values, int count) const noexcept
{
#if defined(__SSE2__)
    const FloatTerms f { m_coefficients->data(), m_coefficients->size(), m_scale, m_scale == 1.0 };
    int b = 0;
    if (hasAvx2())
        for (; b + 16 <= count; b += 16)
            mapSixteen(values + b, f);
    for (; b + 8 <= count; b += 8)
        mapEight(values + b, f);
    if (b < count) { // the last few, in a block of their own
        float tail[8] = {};
        std::memcpy(tail, values + b, size_t(count - b) * sizeof(float));
        mapEight(tail, f);
        std::memcpy(values + b, tail, size_t(count - b) * sizeof(float));
    }
#else
    for (int i = 0; i < count; ++i)
        values[i] = Map(values[i]);
#endif
}

template class ProcessingMapPolynomial<TypeU16>;
template class ProcessingMapPolynomial<TypeFloat>;

namespace {

// The colour channels that planes plane .. plane + planes - 1 of the opcode name, in code order.
// Planes past the colours (the file's count may claim billions) name nothing and are not visited.
std::vector<Channel> selectedChannels(const MapPolynomial& op, const PixelPlane& image)
{
    static constexpr unsigned fourColorPositions[4] = { 0, 2, 1, 3 };
    const ChannelSet colours = image.channelSet(FilterColor);
    const std::vector<Channel> channels(colours.begin(), colours.end());
    const unsigned long long last = std::min<unsigned long long>(
        static_cast<unsigned long long>(op.plane) + op.planes, op.fourColorOrder ? 4 : channels.size());
    std::vector<Channel> selected;
    for (unsigned long long k = op.plane; k < last; ++k) {
        const unsigned long long p = op.fourColorOrder ? fourColorPositions[k] : k;
        if (p >= channels.size())
            continue;
        selected.push_back(channels[size_t(p)]);
    }
    std::sort(selected.begin(), selected.end());
    return selected;
}

bool mapped(int type)
{
    return type == TypeFloat || type == TypeU16;
}

Nuvra::Detail::RectT<int> clipped(const MapPolynomial& op, const PixelPlane& plane)
{
    return Nuvra::Detail::RectT<int>(std::max(op.area.left, 0), std::max(op.area.top, 0),
        std::min(op.area.right, plane.width()), std::min(op.area.bottom, plane.height()));
}

// The first row or column of the grid (start + i x pitch) at or after `from`.
long long firstOnGrid(long long start, long long from, unsigned pitch)
{
    const long long offset = (from - start) % pitch;
    return from + (offset ? pitch - offset : 0);
}

// Maps the grid elements of one band of whole tile rows (rows top + i x rowPitch, columns left +
// j x colPitch of the opcode's area; the grid is anchored at the area's top-left corner, whatever
// tile an element lies in). A uniform tile is mapped by its value: left as it is when the value
// maps to itself, replaced by the cached tile of the new value when the grid covers all of it.
template <class T, int Type>
void mapBand(DataChannel* channel, const Nuvra::Detail::RectT<int>& band, const MapPolynomial& op,
    const ProcessingMapPolynomial<Type>& f, const ProgressHelper& cancel)
{
    DataChannel::TileReadWrite writer(channel, -1, DataChannel::TileReadWrite::QuickProbe);
    const bool everyElement = op.rowPitch == 1 && op.colPitch == 1;
    for (int ty = band.top / TileSide; ty <= (band.bottom - 1) / TileSide; ++ty) {
        for (int tx = band.left / TileSide; tx <= (band.right - 1) / TileSide; ++tx) {
            cancel.ThrowIfCanceled();
            const Nuvra::Detail::RectT<int> square(
                tx * TileSide, ty * TileSide, tx * TileSide + TileSide, ty * TileSide + TileSide);
            const Nuvra::Detail::RectT<int> piece = square & band;
            const long long top = firstOnGrid(op.area.top, piece.top, op.rowPitch);
            const long long left = firstOnGrid(op.area.left, piece.left, op.colPitch);
            if (top >= piece.bottom || left >= piece.right)
                continue;
            const int index = ty * channel->tilesAcross() + tx;
            if (channel->isTileMonotone(index)) {
                T value;
                channel->getTileMonotoneValue(index, &value);
                const T result = f.template Map<T>(value);
                if (std::memcmp(&result, &value, sizeof(T)) == 0)
                    continue;
                if (everyElement && piece == (square & channel->rect())) {
                    channel->tileFill(index, &result);
                    continue;
                }
            }
            writer.switchTo(index);
            if (!writer.hasTile())
                continue;
            T* d = static_cast<T*>(writer.data());
            // Columns in the tile; a pitch of a tile or more has one column in it at most.
            const int first = int(left - square.left), end = piece.right - square.left;
            const int step = int(std::min<unsigned>(op.colPitch, TileSide));
            T run[TileSide];
            for (long long y = top; y < piece.bottom; y += op.rowPitch) {
                T* row = d + (y - square.top) * TileSide;
                if (op.colPitch == 1) {
                    f.MapRun(row + first, end - first);
                    continue;
                }
                int count = 0;
                for (int x = first; x < end; x += step)
                    run[count++] = row[x];
                f.MapRun(run, count);
                count = 0;
                for (int x = first; x < end; x += step)
                    row[x] = run[count++];
            }
        }
    }
}

template <class T, int Type>
void mapChannel(DataChannel* channel, const Nuvra::Detail::RectT<int>& clip, const MapPolynomial& op,
    const ProcessingMapPolynomial<Type>& f, const ProgressHelper& cancel)
{
    const int across = (clip.right - 1) / TileSide - clip.left / TileSide + 1;
    RawBands::forBands(clip, [&](const Nuvra::Detail::RectT<int>& band) {
        mapBand<T, Type>(channel, band, op, f, cancel);
        cancel.ThrowIfCanceled();
        if (DataStorage::ProgressData* progress = cancel.progress())
            progress->addDone(across * ((band.bottom - 1) / TileSide - band.top / TileSide + 1));
    });
}

// Samples of the grid inside the clipped area, per channel.
unsigned long long gridSamples(const MapPolynomial& op, const Nuvra::Detail::RectT<int>& clip)
{
    const long long rows
        = (clip.bottom - firstOnGrid(op.area.top, clip.top, op.rowPitch) + op.rowPitch - 1) / op.rowPitch;
    const long long columns
        = (clip.right - firstOnGrid(op.area.left, clip.left, op.colPitch) + op.colPitch - 1) / op.colPitch;
    return rows > 0 && columns > 0 ? static_cast<unsigned long long>(rows) * static_cast<unsigned long long>(columns)
                                   : 0;
}

} // namespace

void MapPolynomial::Apply(PixelPlane& image, unsigned short whiteLevel, ProgressData* progress) const
{
    const ProgressHelper cancel(progress);
    const Nuvra::Detail::RectT<int> clip = clipped(*this, image);
    if (clip.left >= clip.right || clip.top >= clip.bottom || rowPitch == 0 || colPitch == 0)
        return;
    const std::vector<Channel> channels = selectedChannels(*this, image);
    // Channel pointers are taken before the bands start (RawBands): un-sharing is not for
    // concurrent callers.
    std::vector<DataChannel*> targets;
    for (Channel c : channels)
        if (mapped(image.channelType(c)))
            targets.push_back(image.channelReadWrite(c));
    const unsigned long long samples = gridSamples(*this, clip);
    for (DataChannel* channel : targets) {
        if (channel->channelType() == TypeFloat) {
            mapChannel<float, TypeFloat>(
                channel, clip, *this, ProcessingMapPolynomial<TypeFloat>(&coefficients, 1.0), cancel);
        } else {
            const double scale = double(whiteLevel);
            const ProcessingMapPolynomial<TypeU16> f(&coefficients, scale, samples > (unsigned long long)scale + 1);
            mapChannel<std::uint16_t, TypeU16>(channel, clip, *this, f, cancel);
        }
    }
}

OpcodeData::ValueMap MapPolynomial::valueMap(const PixelPlane& image) const
{
    if (rowPitch != 1 || colPitch != 1 || clipped(*this, image) != image.rect())
        return {};
    ValueMap result;
    for (Channel c : selectedChannels(*this, image))
        if (mapped(image.channelType(c)))
            result.channels.push_back(c);
    // Apply maps float channels at the scale of 1, element by element with MapRun's arithmetic.
    result.map = [this](float* values, size_t count) {
        const ProcessingMapPolynomial<TypeFloat> f(&coefficients, 1.0);
        for (size_t done = 0; done < count;) {
            const int run = int(std::min<size_t>(count - done, size_t(1) << 16));
            f.MapRun(values + done, run);
            done += size_t(run);
        }
    };
    return result;
}

unsigned long long MapPolynomial::Work(const PixelPlane& image) const
{
    const Nuvra::Detail::RectT<int> clip = clipped(*this, image);
    if (clip.left >= clip.right || clip.top >= clip.bottom || rowPitch == 0 || colPitch == 0)
        return 0;
    unsigned long long channels = 0;
    for (Channel c : selectedChannels(*this, image))
        channels += mapped(image.channelType(c));
    const auto across = static_cast<unsigned long long>((clip.right - 1) / TileSide - clip.left / TileSide + 1);
    const auto down = static_cast<unsigned long long>((clip.bottom - 1) / TileSide - clip.top / TileSide + 1);
    return channels * across * down * TileElements;
}

} // namespace Nuvra::Document::FileFormat
