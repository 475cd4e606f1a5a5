/*
 * Supplies what a lens blur test needs: a document with one 8-bit raster layer in a workspace, and
 * a way to wait for a filter's work on it. load builds the document and must come first; attach
 * then hands a filter to the workspace, and settle and layerPlane read through what those two left
 * in the members. The source plane stays at hand, so a test can set the layer's committed pixels
 * against the input.
 */
#pragma once

// A workspace over a recording scene graph with one raster layer, for the lens blur modes: the
// layer may lie beside the document origin, and its pixels are a gradient with bright points, so
// a blur shows everywhere and a sharp pixel is told from a blurred one.

#include "datastorage/plane/pixelplane.h"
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

// The remainder by 200 keeps the gradient at 199 or less, so 255 marks a bright point and nothing
// else. Each colour's points lie one column further right: on row 3, red has 255 at x = 5, green
// at x = 6 and blue at x = 7, repeated every 16 columns.
inline SmartPtr<DataStorage::PixelPlane> spotPlane(const SizeT<int>& size)
{
    using namespace DataStorage;
    SmartPtr<PixelPlane> plane(new PixelPlane(RGBA, TypeU8, size));
    std::vector<std::uint8_t> row(size_t(size.width));
    const Channel colours[] = { ChRed, ChGreen, ChBlue };
    for (int y = 0; y < size.height; ++y) {
        const RectT<int> line(0, y, size.width, y + 1);
        for (int c = 0; c < 3; ++c) {
            for (int x = 0; x < size.width; ++x) {
                const bool spot = x % 16 == 5 + c && y % 12 == 3;
                row[size_t(x)] = spot ? 255 : std::uint8_t((x * (c + 1) + y * (3 - c)) % 200);
            }
            setData(*plane->channelReadWrite(colours[c]), line, row.data(), unsigned(row.size()));
        }
    }
    const std::uint8_t opaque = 255;
    plane->channelReadWrite(ChAlpha)->fillRect(plane->rect(), &opaque);
    return plane;
}

// Packs the rows without gaps, one byte per sample, so the plane must be 8-bit; the buffer has no
// room for wider samples.
inline std::vector<std::uint8_t> channelBytes(const DataStorage::PixelPlane& plane, DataStorage::Channel code)
{
    std::vector<std::uint8_t> bytes(size_t(plane.width()) * size_t(plane.height()));
    DataStorage::getData(*plane.channelReadOnly(code), plane.rect(), bytes.data(), unsigned(plane.width()));
    return bytes;
}

class LensModeFixture : public ::testing::Test
{
public:
    static constexpr unsigned LayerId = 1;

    // A document of `documentSize` with the layer of `layerSize` at `offset`.
    void load(const SizeT<int>& documentSize, const SizeT<int>& layerSize, const PointT<int>& offset = {})
    {
        Nuvra::Test::ensureIsolatedGuiApplication();
        auto graph = std::make_unique<FakeSceneGraph>();
        graph->working = RGBA;
        ws = std::make_unique<WorkSpace>(std::move(graph));
        shared_ptr<DocumentData> version(new DocumentData);
        DocumentData* data = version.ExclusiveData();
        data->SetSize(documentSize);
        data->SetChannelSet(RGBA);
        source = spotPlane(layerSize);
        shared_ptr<Layer> layer = rasterLayer(LayerId, source);
        layer.ExclusiveData()->SetOffset(offset);
        data->internalAddLayer(layer, 0, 0, eInsertAfter);
        ActiveLayers active;
        active.SetSingleActiveLayer(LayerId);
        data->SetActiveLayers(active);
        snapshots_t snapshots;
        snapshots.snapshots.push_back(SnapshotInfo { version, QString() });
        ws->SetDocuments(snapshots, "doc", true);
    }

    void attach(const SmartPtr<Filters::SimpleFilter>& filter)
    {
        // A failed assertion leaves only this method: the filter is then not attached, and the
        // calling test runs on.
        ASSERT_EQ(filter->IncompatibilityText(ws.get()), QString());
        // settle reads the filter through this member, so it works only after attach.
        attached = filter;
        ws->SetFilter(SmartPtr<WorkSpaceFilter>(filter.get()));
    }

    // Until no job is pending, running or scheduled.
    bool settle()
    {
        return Nuvra::Test::processUntil([&] {
            return !attached->IsDeferredUpdatePending() && !attached->IsEnabledJobContext()
                && attached->EvalState() != Filters::SimpleFilter::Result;
        });
    }

    const DataStorage::PixelPlane& layerPlane() const
    {
        return static_cast<const RasterLayer&>(*ws->Document()->GetLayer(LayerId)).RasterPlane();
    }

    void TearDown() override
    {
        // The check is needed because a test that loads several documents calls TearDown itself
        // and drops the workspace, and the framework's own call then finds none.
        if (ws)
            ws->SetFilter(SmartPtr<WorkSpaceFilter>());
    }

    std::unique_ptr<WorkSpace> ws;
    SmartPtr<DataStorage::PixelPlane> source;
    SmartPtr<Filters::SimpleFilter> attached;
};

} // namespace Nuvra::Document::Test
