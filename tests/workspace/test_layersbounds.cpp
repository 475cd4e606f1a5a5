/*
 * Builds small layer trees, sends a LayersBounds visitor through each with Accept and compares the
 * rectangles it collected. Rectangles are given as left, top, right, bottom; boxes are in the
 * layer's own coordinates until its offset places them. The expected values are doubles, which
 * hold every int exactly and leave room beyond the int range.
 */
#include "workspace/layersbounds.h"

#include "document/layers/layertestutil.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_layersbounds {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;

using DRect = RectT<double>;

// A visible 128 x 128 layer whose content is `box`, placed at `offset`, with a mask whose
// content is `maskBox` at `maskOffset` when maskBox is not empty.
shared_ptr<Layer> shown(unsigned id, const RectT<int>& box, PointT<int> offset = {}, const RectT<int>& maskBox = {},
    PointT<int> maskOffset = {})
{
    auto layer = rasterLayer(id, boxPlane(SizeT<int>(128, 128), box));
    Layer* rw = layer.ExclusiveData();
    rw->SetBlendChannels(RGBA);
    rw->SetOffset(offset);
    if (!maskBox.isEmpty()) {
        // The mask plane is as large as the layer, but its offset is set separately, so moving the
        // layer does not move the mask in these cases.
        rw->SetMask(Layer::MaskHolder(new DataChannel(boxChannel(SizeT<int>(128, 128), maskBox))));
        rw->SetMaskOffset(maskOffset);
    }
    return layer;
}

// Children are listed from the top down, the reverse of the order in which bounds come out: {
// shown(1), shown(2) } gives the rectangle of 2 first.
shared_ptr<Layer> visibleGroup(unsigned id, const std::vector<shared_ptr<Layer>>& children, bool hidden = false)
{
    auto g = group(id, children);
    g.ExclusiveData()->SetBlendChannels(RGBA);
    if (hidden)
        g.ExclusiveData()->SetState(LayerState::fromInt(0x2A));
    return g;
}

// Wraps plain ids in the type that LayersBounds takes for the layers to leave out.
ActiveLayers layers(const std::vector<unsigned>& ids)
{
    ActiveLayers active;
    active.ids = ids;
    return active;
}

TEST(LayersBounds, VisibleLayersGiveTheirPlacedContentCutByTheirMask)
{
    struct Case
    {
        const char* name;
        shared_ptr<Layer> root;
        ActiveLayers exclude;
        std::vector<DRect> expected; // bottom layer first
    };
    // In the first case { 10, 20, 30, 40 } moved by (5, -7) becomes { 15, 13, 35, 33 }. In the
    // second the content lands on { 110, 10, 160, 60 } and the mask on { 120, 5, 140, 25 }; their
    // overlap is { 120, 10, 140, 25 }. In the last, the right edge is 64 added to 10 below the int
    // maximum, so 54 above it, which int arithmetic could not hold.
    const Case cases[] = {
        { "content moved by the offset", visibleGroup(0, { shown(1, { 10, 20, 30, 40 }, { 5, -7 }) }), {},
            { { 15, 13, 35, 33 } } },
        { "cut by the mask at its own offset",
            visibleGroup(0, { shown(1, { 10, 10, 60, 60 }, { 100, 0 }, { 0, 0, 20, 20 }, { 120, 5 }) }), {},
            { { 120, 10, 140, 25 } } },
        { "a mask that misses the content leaves nothing",
            visibleGroup(0, { shown(1, { 10, 10, 20, 20 }, {}, { 50, 50, 60, 60 }) }), {}, {} },
        { "an empty layer contributes nothing", visibleGroup(0, { shown(1, {}), shown(2, { 0, 0, 1, 1 }) }), {},
            { { 0, 0, 1, 1 } } },
        { "order is bottom to top", visibleGroup(0, { shown(1, { 0, 0, 1, 1 }), shown(2, { 2, 2, 3, 3 }) }), {},
            { { 2, 2, 3, 3 }, { 0, 0, 1, 1 } } },
        { "a left-out layer", visibleGroup(0, { shown(1, { 0, 0, 1, 1 }), shown(2, { 2, 2, 3, 3 }) }), layers({ 2 }),
            { { 0, 0, 1, 1 } } },
        { "a left-out group takes its contents",
            visibleGroup(0, { visibleGroup(5, { shown(1, { 0, 0, 1, 1 }) }), shown(2, { 2, 2, 3, 3 }) }), layers({ 5 }),
            { { 2, 2, 3, 3 } } },
        { "a hidden group takes nested groups with it",
            visibleGroup(0,
                { visibleGroup(5, { visibleGroup(6, { shown(1, { 0, 0, 1, 1 }) }) }, true), shown(2, { 2, 2, 3, 3 }) }),
            {}, { { 2, 2, 3, 3 } } },
        { "layers after a skipped group count again",
            visibleGroup(0,
                { shown(3, { 4, 4, 5, 5 }), visibleGroup(5, { shown(1, { 0, 0, 1, 1 }) }, true),
                    shown(2, { 2, 2, 3, 3 }) }),
            {}, { { 2, 2, 3, 3 }, { 4, 4, 5, 5 } } },
        { "offsets near the int limit do not wrap",
            visibleGroup(0, { shown(1, { 0, 0, 64, 64 }, { 0x7fffffff - 10, 0 }) }), {},
            { { 0x7fffffff - 10.0, 0, 0x7fffffff + 54.0, 64 } } },
    };
    for (const Case& c : cases) {
        // A new visitor for each case, because it gathers rectangles as it walks and would
        // otherwise carry them over.
        LayersBounds bounds(false, true, c.exclude);
        c.root->Accept(&bounds);
        EXPECT_EQ(bounds.Bounds(), c.expected) << c.name;
    }
}

TEST(LayersBounds, PlaneExtentAndMaskAreChoices)
{
    auto root = visibleGroup(0, { shown(1, { 10, 10, 20, 20 }, { 3, 4 }, { 0, 0, 15, 100 }) });
    struct Case
    {
        const char* name;
        bool usePlane, withMask;
        DRect expected;
    };
    // The offset (3, 4) puts the content at { 13, 14, 23, 24 } and the whole plane at { 3, 4, 131,
    // 132 }. The mask has no offset and stays at { 0, 0, 15, 100 }, so it cuts the right edge of
    // both to 15, and the bottom edge of the plane alone to 100.
    const Case cases[] = {
        { "content and mask", false, true, { 13, 14, 15, 24 } },
        { "content only", false, false, { 13, 14, 23, 24 } },
        { "plane and mask", true, true, { 3, 4, 15, 100 } },
        { "plane only", true, false, { 3, 4, 131, 132 } },
    };
    for (const Case& c : cases) {
        LayersBounds bounds(c.usePlane, c.withMask, ActiveLayers());
        root->Accept(&bounds);
        EXPECT_EQ(bounds.Bounds(), std::vector<DRect> { c.expected }) << c.name;
    }
}

} // namespace test_layersbounds
