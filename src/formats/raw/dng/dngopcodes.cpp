#include "formats/raw/dng/dngopcodes.h"

#include "datastorage/plane/pixelformat.h"
#include "datastorage/plane/planeops.h"
#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"
#include "formats/progresshelper.h"

#include <QtCore/QBuffer>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Nuvra::Document::FileFormat {

using namespace DataStorage;

OpcodeData::~OpcodeData() = default;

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
    for (const Opcode& op : list) {
        cancel.ThrowIfCanceled();
        op.data->Apply(plane, whiteLevel, progress);
    }
}

template <> template <> unsigned short ProcessingMapPolynomial<TypeU16>::Map(unsigned short v) const noexcept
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

namespace {

// Maps the grid elements (rows top + i x rowPitch, columns left + j x colPitch) of one channel
// inside the clipped area, a row at a time; the grid is anchored at the area's top-left corner in
// every tile, and elements off the grid keep their values.
template <class T, int Type>
void mapChannel(PixelPlane& plane, Channel channel, const MapPolynomial& op, const ProcessingMapPolynomial<Type>& f,
    const ProgressHelper& cancel)
{
    const Nuvra::Detail::RectT<int> clip(std::max(op.area.left, 0), std::max(op.area.top, 0),
        std::min(op.area.right, plane.width()), std::min(op.area.bottom, plane.height()));
    if (clip.left >= clip.right || clip.top >= clip.bottom)
        return;
    const PixelFormat format(ChannelSet { channel }, Type);
    const int width = clip.right - clip.left;
    std::vector<T> row(static_cast<size_t>(width));
    // First row and column of the grid inside the clipped area.
    auto firstOnGrid = [](long long start, long long clipped, unsigned pitch) {
        const long long offset = (clipped - start) % pitch;
        return clipped + (offset ? pitch - offset : 0);
    };
    const long long y0 = firstOnGrid(op.area.top, clip.top, op.rowPitch);
    const long long x0 = firstOnGrid(op.area.left, clip.left, op.colPitch) - clip.left;
    for (long long y = y0; y < clip.bottom; y += op.rowPitch) {
        cancel.ThrowIfCanceled();
        const Nuvra::Detail::RectT<int> line(clip.left, int(y), clip.right, int(y) + 1);
        getData(plane, line, row.data(), unsigned(width * sizeof(T)), format);
        for (long long x = x0; x < width; x += op.colPitch)
            row[size_t(x)] = f.template Map<T>(row[size_t(x)]);
        setData(plane, line, row.data(), unsigned(width * sizeof(T)), format);
    }
}

} // namespace

void MapPolynomial::Apply(PixelPlane& image, unsigned short whiteLevel, ProgressData* progress) const
{
    const ProgressHelper cancel(progress);
    static constexpr unsigned fourColorPositions[4] = { 0, 2, 1, 3 };
    const ChannelSet colours = image.channelSet(FilterColor);
    const std::vector<Channel> channels(colours.begin(), colours.end());
    std::vector<Channel> selected;
    for (unsigned long long k = plane; k < static_cast<unsigned long long>(plane) + planes; ++k) {
        if (fourColorOrder && k >= 4)
            break;
        const unsigned long long p = fourColorOrder ? fourColorPositions[k] : k;
        if (p >= channels.size())
            continue;
        selected.push_back(channels[size_t(p)]);
    }
    std::sort(selected.begin(), selected.end());
    for (Channel c : selected) {
        if (image.channelType(c) == TypeFloat)
            mapChannel<float, TypeFloat>(
                image, c, *this, ProcessingMapPolynomial<TypeFloat>(&coefficients, 1.0), cancel);
        else if (image.channelType(c) == TypeU16)
            mapChannel<std::uint16_t, TypeU16>(
                image, c, *this, ProcessingMapPolynomial<TypeU16>(&coefficients, double(whiteLevel)), cancel);
    }
}

} // namespace Nuvra::Document::FileFormat
