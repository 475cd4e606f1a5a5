#pragma once

// Planes for the effects' renderers: an alpha channel with an opaque square, read back as floats.

#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"
#include "document/effects/layereffect.h"
#include "document/scriptablebuffers.h"

#include <gtest/gtest.h>

#include <QtCore/QProcess>

#include <cmath>
#include <vector>

namespace Nuvra::Document::Test {

using namespace Nuvra::DataStorage;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;

// A transparent plane of `side` pixels with an opaque square, as float samples 0..1.
struct Fixture
{
    int side;
    RectT<int> square;
    ChannelType type;
    DataChannel alpha;

    Fixture(int side, const RectT<int>& square, ChannelType type)
        : side(side)
        , square(square)
        , type(type)
        , alpha(SizeT<int>(side, side), type)
    {
        fill(RectT<int>(0, 0, side, side), 0.0f);
        fill(square, 1.0f);
    }

    // Every sample from floats 0..1, rounded to the element type; returns what was stored.
    std::vector<float> set(const std::vector<float>& values)
    {
        const RectT<int> all(0, 0, side, side);
        std::vector<float> stored(values.size());
        if (type == TypeFloat) {
            setData(alpha, all, values.data(), unsigned(side * 4));
            return values;
        }
        const float m = type == TypeU16 ? 65535.0f : 255.0f;
        std::vector<unsigned short> wide(values.size());
        std::vector<unsigned char> narrow(values.size());
        for (std::size_t k = 0; k < values.size(); ++k) {
            const long v = std::lround(values[k] * m);
            wide[k] = (unsigned short)v;
            narrow[k] = (unsigned char)v;
            stored[k] = float(v) / m;
        }
        if (type == TypeU16)
            setData(alpha, all, wide.data(), unsigned(side * 2));
        else
            setData(alpha, all, narrow.data(), unsigned(side));
        return stored;
    }

    void fill(const RectT<int>& r, float value)
    {
        if (type == TypeFloat) {
            alpha.fillRect(r, &value);
        } else if (type == TypeU16) {
            const unsigned short v = (unsigned short)std::lround(value * 65535);
            alpha.fillRect(r, &v);
        } else {
            const unsigned char v = (unsigned char)std::lround(value * 255);
            alpha.fillRect(r, &v);
        }
    }
};

inline float maxOf(ChannelType type)
{
    return type == TypeFloat ? 1.0f : (type == TypeU16 ? 65535.0f : 255.0f);
}

// One channel of a plane as floats 0..1.
inline std::vector<float> samples(const DataChannel& ch)
{
    const int n = ch.width() * ch.height();
    std::vector<float> out(static_cast<std::size_t>(n));
    const float m = maxOf(ChannelType(ch.channelType()));
    if (ch.channelType() == TypeFloat) {
        getData(ch, ch.rect(), out.data(), unsigned(ch.width() * 4));
    } else if (ch.channelType() == TypeU16) {
        std::vector<unsigned short> raw(out.size());
        getData(ch, ch.rect(), raw.data(), unsigned(ch.width() * 2));
        for (std::size_t k = 0; k < out.size(); ++k)
            out[k] = float(raw[k]) / m;
    } else {
        std::vector<unsigned char> raw(out.size());
        getData(ch, ch.rect(), raw.data(), unsigned(ch.width()));
        for (std::size_t k = 0; k < out.size(); ++k)
            out[k] = float(raw[k]) / m;
    }
    return out;
}

// Fills every channel of a plane with a mid value, so that what a renderer leaves alone shows.
inline void fillMid(PixelPlane& plane)
{
    for (const Channel c : plane.channelSet(FilterAll)) {
        DataChannel* ch = plane.channelReadWrite(c);
        if (ch->channelType() == TypeFloat) {
            const float v = 0.5f;
            ch->fillRect(ch->rect(), &v);
        } else if (ch->channelType() == TypeU16) {
            const unsigned short v = 32768;
            ch->fillRect(ch->rect(), &v);
        } else {
            const unsigned char v = 128;
            ch->fillRect(ch->rect(), &v);
        }
    }
}

using BufferMgr = Scriptable::tBufferMgr<PixelPlane>;

struct Render
{
    PixelPlane plane;
    RectT<int> content;
    std::vector<float> alpha, red;
};

// One render of the whole plane into a fresh RGBA result, the content bounds starting at `content`.
inline Render render(
    const LayerEffect& effect, const Fixture& f, float scale, BufferMgr& buffers, const RectT<int>* content = nullptr)
{
    Render r { PixelPlane(ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha }, f.type, SizeT<int>(f.side, f.side)),
        content ? *content : f.square, {}, {} };
    fillMid(r.plane);
    ChannelsDirty dirty;
    dirty.Include(ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha }, RectT<int>(0, 0, f.side, f.side));
    std::atomic<unsigned> cancel { 0 };
    effect.Apply(dirty, f.alpha, scale, r.plane, r.content, cancel, buffers);
    r.alpha = samples(*r.plane.channelReadOnly(ChAlpha));
    r.red = samples(*r.plane.channelReadOnly(ChRed));
    return r;
}

// Runs a Python script with numbers on its standard input and reads the numbers it prints; a
// Python or module that is missing fails the test.
inline std::vector<float> pythonNumbers(const QString& script, const std::vector<float>& input)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), script });
    if (!python.waitForStarted()) {
        ADD_FAILURE() << "/usr/bin/python3 does not start (scripts/setup.sh installs it)";
        return {};
    }
    QByteArray bytes;
    for (float v : input)
        bytes += QByteArray::number(double(v), 'g', 9) + ' ';
    python.write(bytes);
    python.closeWriteChannel();
    python.waitForFinished(60000);
    if (python.exitCode() != 0) {
        ADD_FAILURE() << "python failed: " << python.readAllStandardError().toStdString();
        return {};
    }
    std::vector<float> out;
    for (const QByteArray& t : python.readAllStandardOutput().split(' '))
        if (!t.trimmed().isEmpty())
            out.push_back(t.trimmed().toFloat());
    return out;
}

// The fast blur's three box passes per axis in scipy, as a Python function `blur(a, s, mode)`: each
// pass is the blend of two uniform filters of the odd widths around the ideal one, weighted so that
// a pass holds a third of the variance. Mode 'constant' reads zeros beyond the plane, 'nearest' the
// edge pixels.
inline QString scipyBlurFunction()
{
    return QStringLiteral(
        "import sys, numpy as np\n"
        "from scipy.ndimage import uniform_filter1d as box\n"
        "def blur(a, s, mode):\n"
        "    if s <= 0: return a.copy()\n"
        "    w = int(np.sqrt(12 * s * s / 3 + 1)); lo = w if w % 2 else w - 1; hi = lo + 2\n"
        "    vlo = (lo * lo - 1) / 12; vhi = (hi * hi - 1) / 12\n"
        "    na = (s * s / 3 - vhi) / ((vlo - vhi) * lo); wl = (1 - lo * na) / hi\n"
        "    b = a\n"
        "    for axis in (0, 1):\n"
        "        for _ in range(3):\n"
        "            b = hi * wl * box(b, hi, axis=axis, mode=mode) + lo * na * box(b, lo, axis=axis, "
        "mode=mode)\n"
        "    return b\n");
}

// A square plane blurred with zeros beyond its edges; with a pad, the plane is framed by that many
// zeros and the blur repeats the frame's edge beyond it, as the renderers' scratch planes do.
inline std::vector<float> scipyBlur(const std::vector<float>& plane, int side, float sigma, int pad = -1)
{
    return pythonNumbers(scipyBlurFunction()
            + QStringLiteral("a = np.array(sys.stdin.read().split(), dtype=np.float64).reshape(%1, %1)\n"
                             "p = %3\n"
                             "if p < 0: b = blur(a, %2, 'constant')\n"
                             "else: b = blur(np.pad(a, p), %2, 'nearest')[p:p + %1, p:p + %1]\n"
                             "print(' '.join('%.6f' % v for v in b.ravel()))\n")
                  .arg(side)
                  .arg(double(sigma), 0, 'g', 9)
                  .arg(pad),
        plane);
}

} // namespace Nuvra::Document::Test
