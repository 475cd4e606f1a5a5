#pragma once

// Planes for the effects' renderers: an alpha channel with an opaque square, read back as floats.

#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"
#include "document/effects/layereffect.h"
#include "document/scriptablebuffers.h"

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

} // namespace Nuvra::Document::Test
