/*
 * Test input is assembled bottom-up here: a box of coverage becomes the Alpha of a plane, a plane
 * becomes the content of a raster layer, and layers nest in groups. Two readers go the other way,
 * fetching one byte of a channel or viewing a layer as a group.
 */
#pragma once

// Layers, masks and selections for the layer-model tests, built in code.

#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"
#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"
#include "document/scriptableptr.h"

#include <cstdint>
#include <vector>

namespace Nuvra::Document::Test {

using namespace Nuvra::DataStorage;

inline const ChannelSet RGBA = ChannelSet::standardChannels(CsRGB, true);

// An 8-bit channel of zeros with `value` over `box`.
inline DataChannel boxChannel(const SizeT<int>& size, const RectT<int>& box, std::uint8_t value = 255)
{
    DataChannel channel(size, TypeU8);
    channel.fillRect(box, &value);
    return channel;
}

// An 8-bit RGBA plane: colour (r, g, b) everywhere, Alpha 255 over `box` and 0 elsewhere.
inline SmartPtr<PixelPlane> boxPlane(
    const SizeT<int>& size, const RectT<int>& box, std::uint8_t r = 200, std::uint8_t g = 100, std::uint8_t b = 50)
{
    SmartPtr<PixelPlane> plane(new PixelPlane(RGBA, TypeU8, size));
    plane->channelReadWrite(ChRed)->fillRect(plane->rect(), &r);
    plane->channelReadWrite(ChGreen)->fillRect(plane->rect(), &g);
    plane->channelReadWrite(ChBlue)->fillRect(plane->rect(), &b);
    *plane->channelReadWrite(ChAlpha) = boxChannel(size, box);
    return plane;
}

inline std::uint8_t at(const DataChannel& channel, int x, int y)
{
    std::uint8_t v = 0;
    // The rectangle is half-open, so x + 1 and y + 1 select exactly one pixel.
    getData(channel, RectT<int>(x, y, x + 1, y + 1), &v, 1);
    return v;
}

inline shared_ptr<Layer> rasterLayer(unsigned id, const SmartPtr<PixelPlane>& plane = {})
{
    auto* layer = new RasterLayer;
    layer->SetId(id);
    // A null plane leaves the layer as its constructor made it.
    if (plane)
        layer->SetPlane(RasterLayer::PlaneHolder(plane));
    return shared_ptr<Layer>(layer);
}

inline shared_ptr<Layer> group(unsigned id, const std::vector<shared_ptr<Layer>>& childrenTopFirst = {})
{
    auto* g = new LayerGroup;
    g->SetId(id);
    // Each child goes in before position 0, so the list is walked backwards: {A, B, C} is added as
    // C, B, A and A ends up first.
    for (auto it = childrenTopFirst.rbegin(); it != childrenTopFirst.rend(); ++it)
        g->AddChild(*it, 0, eInsertBefore);
    return shared_ptr<Layer>(g);
}

inline const LayerGroup& asGroup(const shared_ptr<Layer>& layer)
{
    // The cast is unchecked, so pass only layers made by group().
    return static_cast<const LayerGroup&>(*layer);
}

} // namespace Nuvra::Document::Test
