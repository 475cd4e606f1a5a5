#pragma once

// Documents, layers and a viewport for the scene-graph tests, built in code.

#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/pyramid/datapyramid.h"
#include "document/documentdata.h"
#include "document/layercombiner.h"
#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"
#include "document/scenegraph/sceneviewport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Nuvra::Document::Test {

using namespace Nuvra::DataStorage;

inline const ChannelSet SceneRGBA = ChannelSet::standardChannels(CsRGB, true);

// An 8-bit RGBA plane whose every colour tile holds its own values and is not uniform (one odd
// element), so that sharing is seen in tile identity and not in the uniform-tile cache. Alpha is
// uniform.
inline SmartPtr<PixelPlane> patternPlane(const SizeT<int>& size, int seed, std::uint8_t alpha = 255)
{
    SmartPtr<PixelPlane> plane(new PixelPlane(SceneRGBA, TypeU8, size));
    for (Channel c : SceneRGBA) {
        DataChannel* channel = plane->channelReadWrite(c);
        for (int ty = 0; ty < channel->tilesDown(); ++ty) {
            for (int tx = 0; tx < channel->tilesAcross(); ++tx) {
                const RectT<int> tile = RectT<int>(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64) & channel->rect();
                const std::uint8_t v = c == ChAlpha ? alpha : std::uint8_t((tx * 7 + ty * 13 + c * 31 + seed) & 0xFF);
                channel->fillRect(tile, &v);
                if (c == ChAlpha)
                    continue;
                const std::uint8_t odd = std::uint8_t(v ^ 1);
                channel->fillRect(RectT<int>(tile.left, tile.top, tile.left + 1, tile.top + 1), &odd);
            }
        }
    }
    return plane;
}

inline shared_ptr<LayerCombiner> combiner(LayerCombiner::eMode mode = LayerCombiner::Normal, float opacity = 1.0f)
{
    auto* c = new LayerCombiner;
    c->SetMode(mode);
    c->SetOpacityCoeff(opacity);
    return shared_ptr<LayerCombiner>(c);
}

inline shared_ptr<Layer> sceneRaster(unsigned id, const SmartPtr<PixelPlane>& plane,
    LayerCombiner::eMode mode = LayerCombiner::Normal, float opacity = 1.0f)
{
    auto* layer = new RasterLayer;
    layer->SetId(id);
    layer->SetPlane(RasterLayer::PlaneHolder(plane));
    layer->SetCombiner(combiner(mode, opacity));
    layer->SetBlendChannels(SceneRGBA);
    return shared_ptr<Layer>(layer);
}

inline shared_ptr<Layer> sceneGroup(unsigned id, const std::vector<shared_ptr<Layer>>& childrenTopFirst,
    LayerCombiner::eMode mode = LayerCombiner::PassThrough, float opacity = 1.0f)
{
    auto* g = new LayerGroup;
    g->SetId(id);
    g->SetCombiner(combiner(mode, opacity));
    g->SetBlendChannels(SceneRGBA);
    for (auto it = childrenTopFirst.rbegin(); it != childrenTopFirst.rend(); ++it)
        g->AddChild(*it, 0, eInsertBefore);
    return shared_ptr<Layer>(g);
}

// An 8-bit RGB document with Alpha of the size with the layers (top-most first) in its root.
inline shared_ptr<DocumentData> sceneDocument(const SizeT<int>& size, const std::vector<shared_ptr<Layer>>& topFirst)
{
    shared_ptr<DocumentData> version(new DocumentData);
    DocumentData* data = version.ExclusiveData();
    data->SetChannelSet(SceneRGBA);
    data->SetChannelType(TypeU8);
    data->SetSize(size);
    LayerGroup* root = data->rwRoot().ExclusiveData();
    for (auto it = topFirst.rbegin(); it != topFirst.rend(); ++it)
        root->AddChild(*it, 0, eInsertBefore);
    return version;
}

inline std::uint8_t sample(const DataChannel& channel, int x, int y)
{
    std::uint8_t v = 0;
    getData(channel, RectT<int>(x, y, x + 1, y + 1), &v, 1);
    return v;
}

// The pyramid's level 0 against a plane, sampled over the rectangle; the first difference fails.
inline bool sameSamples(
    const DataPyramid& pyramid, const PixelPlane& plane, const RectT<int>& rect, const ChannelSet& channels = SceneRGBA)
{
    for (Channel c : channels) {
        const DataChannel* a = pyramid.channelReadOnly(c);
        const DataChannel* b = plane.channelReadOnly(c);
        if (!a || !b)
            return false;
        for (int y = rect.top; y < rect.bottom; y += 7)
            for (int x = rect.left; x < rect.right; x += 5)
                if (sample(*a, x, y) != sample(*b, x, y)) {
                    ADD_FAILURE() << "channel " << c << " at " << x << ", " << y << ": " << int(sample(*a, x, y))
                                  << " instead of " << int(sample(*b, x, y));
                    return false;
                }
    }
    return true;
}

// A view at a fixed zoom showing a fixed part of the image.
class FakeViewport : public SceneViewport
{
public:
    double zoom = 1.0;
    RectT<double> view;

    double ImageZoom() const override { return zoom; }
    RectT<double> ImageViewRect(bool) const override { return view; }
};

} // namespace Nuvra::Document::Test
