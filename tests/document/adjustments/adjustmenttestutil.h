#pragma once

// Planes of one channel type filled from per-sample values, their samples read back as doubles,
// and the command-line oracles' image files (PGM and PPM with 8 or 16 bits).

#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/pyramid/channelsdirty.h"
#include "document/scriptablebuffers.h"
#include "support/jpegtools.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace Nuvra::Document::Test {

using namespace Nuvra::DataStorage;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;
using Nuvra::Detail::tRegion;

using RenderBuffers = Scriptable::tBufferMgr<PixelPlane>;

// value(channel, x, y) on the type's own scale (0..255, 0..65535, any float).
inline PixelPlane planeOf(const ChannelSet& set, ChannelType type, int width, int height,
    const std::function<double(Channel, int, int)>& value)
{
    PixelPlane plane(set, type, SizeT<int>(width, height));
    const std::size_t n = std::size_t(width) * std::size_t(height);
    for (Channel c : set) {
        std::vector<unsigned char> bytes(n * std::size_t(elementSize(type)));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
                const double v = value(c, x, y);
                if (type == TypeU8)
                    bytes[i] = std::uint8_t(v);
                else if (type == TypeU16)
                    reinterpret_cast<std::uint16_t*>(bytes.data())[i] = std::uint16_t(v);
                else
                    reinterpret_cast<float*>(bytes.data())[i] = float(v);
            }
        setData(*plane.channelReadWrite(c), plane.rect(), bytes.data(), unsigned(width * elementSize(type)));
    }
    return plane;
}

inline std::vector<double> samplesOf(const PixelPlane& plane, Channel c)
{
    const int type = plane.channelType(c);
    const std::size_t n = std::size_t(plane.width()) * std::size_t(plane.height());
    std::vector<unsigned char> bytes(n * std::size_t(elementSize(type)));
    getData(*plane.channelReadOnly(c), plane.rect(), bytes.data(), unsigned(plane.width() * elementSize(type)));
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (type == TypeU8)
            out[i] = bytes[i];
        else if (type == TypeU16)
            out[i] = reinterpret_cast<const std::uint16_t*>(bytes.data())[i];
        else
            out[i] = reinterpret_cast<const float*>(bytes.data())[i];
    }
    return out;
}

inline double sampleAt(const PixelPlane& plane, Channel c, int x, int y)
{
    return samplesOf(plane, c)[std::size_t(y) * std::size_t(plane.width()) + std::size_t(x)];
}

inline ChannelsDirty everything(const PixelPlane& plane, const ChannelSet& set)
{
    return ChannelsDirty(set, tRegion<int>(plane.rect()));
}

// A binary PGM (one channel) or PPM (Red, Green, Blue) of an 8- or 16-bit plane.
inline QByteArray netpbmOf(const PixelPlane& plane, const std::vector<Channel>& channels)
{
    const bool wide = plane.channelType(channels.front()) == TypeU16;
    QByteArray out = QByteArray(channels.size() == 1 ? "P5\n" : "P6\n") + QByteArray::number(plane.width()) + ' '
        + QByteArray::number(plane.height()) + '\n' + (wide ? "65535\n" : "255\n");
    std::vector<std::vector<double>> values;
    for (Channel c : channels)
        values.push_back(samplesOf(plane, c));
    for (std::size_t i = 0; i < values.front().size(); ++i)
        for (const auto& v : values) {
            const unsigned s = unsigned(v[i]);
            if (wide)
                out += char(s >> 8);
            out += char(s & 0xFF);
        }
    return out;
}

// Samples of a binary PGM or PPM written by an oracle, channel after channel interleaved as read.
inline std::vector<unsigned> netpbmSamples(const QByteArray& bytes, int& width, int& height, int& channels)
{
    std::vector<unsigned> out;
    int fields[3] = {};
    int field = 0;
    qsizetype pos = 2;
    if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6'))
        return out;
    channels = bytes[1] == '5' ? 1 : 3;
    while (field < 3 && pos < bytes.size()) {
        if (bytes[pos] == '#') {
            while (pos < bytes.size() && bytes[pos] != '\n')
                ++pos;
        } else if (bytes[pos] >= '0' && bytes[pos] <= '9') {
            while (pos < bytes.size() && bytes[pos] >= '0' && bytes[pos] <= '9')
                fields[field] = fields[field] * 10 + (bytes[pos++] - '0');
            ++field;
            continue;
        }
        ++pos;
    }
    ++pos; // the single white-space character after maxval
    width = fields[0];
    height = fields[1];
    const bool wide = fields[2] > 255;
    const qsizetype count = qsizetype(width) * height * channels;
    if (bytes.size() - pos < count * (wide ? 2 : 1))
        return {};
    for (qsizetype i = 0; i < count; ++i) {
        if (wide)
            out.push_back((unsigned(std::uint8_t(bytes[pos + 2 * i])) << 8) | std::uint8_t(bytes[pos + 2 * i + 1]));
        else
            out.push_back(std::uint8_t(bytes[pos + i]));
    }
    return out;
}

// Runs a tool on a netpbm input and returns its netpbm output's samples; fails the test when the
// tool is missing or fails.
inline std::vector<unsigned> runNetpbmOracle(const QString& program, const QByteArray& input,
    const std::function<QStringList(const QString& in, const QString& out)>& arguments, const char* ext = "pgm")
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.") + QLatin1String(ext));
    const QString out = dir.filePath(QStringLiteral("out.") + QLatin1String(ext));
    if (!Nuvra::Test::haveTool(program)) {
        ADD_FAILURE() << program.toStdString() << " is missing (see scripts/setup.sh)";
        return {};
    }
    EXPECT_TRUE(Nuvra::Test::writeFile(in, input));
    const Nuvra::Test::ToolRun run = Nuvra::Test::runTool(program, arguments(in, out));
    if (!run.ok) {
        ADD_FAILURE() << program.toStdString() << " failed: " << run.err.toStdString();
        return {};
    }
    int w = 0, h = 0, c = 0;
    return netpbmSamples(Nuvra::Test::readFile(out), w, h, c);
}

} // namespace Nuvra::Document::Test
