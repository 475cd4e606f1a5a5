/*
 * Builds a one-layer document with a computed test pattern, runs a blur filter on it and gives
 * back the layer's pixels for an exact comparison. A test calls load() first, since it creates the
 * workspace that attach() and layerPlane() use, then attach(), and then settle() or fullResult().
 * The unblurred input stays reachable in source, so a test can run the engine on it and compare
 * the two planes channel by channel. TearDown() takes the filter off the workspace, and a test may
 * also call it itself between two loads.
 */
#pragma once

// A workspace with one raster layer of a photo-like 8-bit RGBA plane, for the blur modes' tests:
// attach a mode's filter, let its previews settle, and read the layer back.

#include "datastorage/tiles/datachannel.h"
#include "document/documentdata.h"
#include "document/layers/layertestutil.h"
#include "document/layers/rasterlayer.h"
#include "filters/framework/simplefilter.h"
#include "support/isolatedhome.h"
#include "workspace/fakescenegraph.h"
#include "workspace/workspace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Nuvra::Document::Test {

// The layer is created, made active and read back under this one id.
inline constexpr unsigned BlurLayerId = 1;

// Edges and gradients in every channel, and an alpha that is not uniform, so that a blur changes
// every channel and a wrong direction, centre or length shows.
inline SmartPtr<DataStorage::PixelPlane> blurTestPlane(const SizeT<int>& size, bool withAlphaRamp)
{
    using namespace DataStorage;
    SmartPtr<PixelPlane> plane(new PixelPlane(Test::RGBA, TypeU8, size));
    std::vector<std::uint8_t> row(size_t(size.width));
    for (int y = 0; y < size.height; ++y) {
        const RectT<int> line(0, y, size.width, y + 1);
        const Channel codes[] = { ChRed, ChGreen, ChBlue, ChAlpha };
        for (int c = 0; c < 4; ++c) {
            for (int x = 0; x < size.width; ++x) {
                int v = 0;
                switch (c) {
                case 0:
                    // Squares of 8 by 8 pixels: x 0 to 7 in the top rows give 20, x 8 to 15 give
                    // 230.
                    v = ((x / 8 + y / 8) % 2) ? 230 : 20;
                    break;
                case 1:
                    // Runs from 0 to 255 across the width: at width 160, x 80 gives 128 and x 159
                    // gives 255. The max() avoids dividing by zero in a plane one pixel wide.
                    v = (x * 255) / std::max(1, size.width - 1);
                    break;
                case 2:
                    // Wraps at 256, which makes slanted edges: in row 0, x 36 gives 252 and x 37
                    // gives 3.
                    v = (x * 7 + y * 13) % 256;
                    break;
                default:
                    // The ramp goes from 128 in the top row to 255 in the bottom row, so no pixel
                    // is fully transparent.
                    v = withAlphaRamp ? 128 + (y * 127) / std::max(1, size.height - 1) : 255;
                    break;
                }
                row[size_t(x)] = std::uint8_t(v);
            }
            setData(*plane->channelReadWrite(codes[c]), line, row.data(), unsigned(row.size()));
        }
    }
    return plane;
}

template <class Filter> class BlurModeFixture : public ::testing::Test
{
public:
    void load(const SizeT<int>& docSize, const RectT<int>& layerRect, bool withAlphaRamp = false)
    {
        Nuvra::Test::ensureIsolatedGuiApplication();
        auto graph = std::make_unique<FakeSceneGraph>();
        graph->working = Document::Test::RGBA;
        ws = std::make_unique<WorkSpace>(std::move(graph));
        shared_ptr<DocumentData> version(new DocumentData);
        // The version has a single holder here, and every edit through this pointer is made before
        // the snapshot list takes its copy.
        DocumentData* data = version.ExclusiveData();
        data->SetSize(docSize);
        data->SetChannelSet(Document::Test::RGBA);
        // The plane has the layer's size, not the document's. The corner of layerRect is applied
        // separately as the layer's offset, so a layer may be smaller than the document or lie
        // partly outside it.
        source = blurTestPlane(layerRect.size(), withAlphaRamp);
        shared_ptr<Layer> layer = rasterLayer(BlurLayerId, source);
        layer.ExclusiveData()->SetOffset(layerRect.topLeft());
        data->internalAddLayer(layer, 0, 0, eInsertAfter);
        ActiveLayers active;
        active.SetSingleActiveLayer(BlurLayerId);
        data->SetActiveLayers(active);
        snapshots_t snapshots;
        snapshots.snapshots.push_back(SnapshotInfo { version, QString() });
        ws->SetDocuments(snapshots, "doc", true);
    }

    void attach(Filter* f)
    {
        // The fixture keeps its own reference beside the workspace's, so tests can go on calling
        // the filter while the workspace runs it.
        filter = SmartPtr<Filter>(f);
        ASSERT_EQ(filter->IncompatibilityText(ws.get()), QString());
        ws->SetFilter(SmartPtr<WorkSpaceFilter>(filter.get()));
    }

    bool settle()
    {
        return Nuvra::Test::processUntil([&] {
            return !filter->IsDeferredUpdatePending() && !filter->IsEnabledJobContext()
                && !filter->hasFlag(Filters::SimpleFilter::JobRunning);
        });
    }

    // The full-size result, computed and left in the layer.
    bool fullResult()
    {
        if (!settle())
            return false;
        filter->CalcResult();
        return settle() && filter->HasFullResult();
    }

    const DataStorage::PixelPlane& layerPlane() const
    {
        // Looked up in the current document at each call. Call it again after a new result rather
        // than keep the reference.
        return static_cast<const RasterLayer&>(*ws->Document()->GetLayer(BlurLayerId)).RasterPlane();
    }

    void TearDown() override
    {
        // ws is null in tests that never load a document.
        if (ws)
            ws->SetFilter(SmartPtr<WorkSpaceFilter>());
    }

    std::unique_ptr<WorkSpace> ws;
    SmartPtr<DataStorage::PixelPlane> source;
    SmartPtr<Filter> filter;
};

inline std::vector<std::uint8_t> channelBytes(const DataStorage::PixelPlane& plane, DataStorage::Channel code)
{
    std::vector<std::uint8_t> bytes(size_t(plane.width()) * size_t(plane.height()));
    DataStorage::getData(*plane.channelReadOnly(code), plane.rect(), bytes.data(), unsigned(plane.width()));
    return bytes;
}

inline void expectSamePlane(const DataStorage::PixelPlane& a, const DataStorage::PixelPlane& b, const char* what)
{
    // Stops here on a size mismatch, as comparing the bytes would then say nothing useful. The
    // channels are checked without stopping, so each one that differs is reported.
    ASSERT_EQ(a.size(), b.size()) << what;
    for (DataStorage::Channel code : Test::RGBA)
        EXPECT_EQ(channelBytes(a, code), channelBytes(b, code)) << what << ", channel " << code;
}

} // namespace Nuvra::Document::Test
