// Memory that each undo step keeps, on a 24-megapixel (6000 x 4000) 8-bit RGBA document: a step
// that changes one tile against one that changes every tile. Versions share every tile they did
// not change, so a one-tile step must cost about one tile (4 channel tiles of 4 KiB) plus the
// small objects on the path to it, and a whole-image step the whole image (about 96 MB).
//
// The heap in use (mallinfo2) is read before and after the steps; counters give bytes per step and
// the same in tiles of all four channels.

#include "datastorage/plane/pixelplane.h"
#include "datastorage/tiles/datachannel.h"
#include "datastorage/tiles/tiledescriptor.h"
#include "document/documentdata.h"
#include "document/layers/layergroup.h"
#include "document/layers/rasterlayer.h"
#include "workspace/workspace.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;

namespace {

constexpr int W = 6000;
constexpr int H = 4000;
const Channel Channels[] = { ChRed, ChGreen, ChBlue, ChAlpha };
constexpr double PixelTileBytes = double(TileElements) * 4;

double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

// Every tile of the channel made real (not uniform) by one element that differs from the rest.
void touchEveryTile(DataChannel& channel, unsigned char value)
{
    const unsigned char rest = value, odd = value ^ 0x5a;
    channel.fillRect(RectT<int>(0, 0, W, H), &rest);
    for (int y = 0; y < H; y += TileSide) {
        for (int x = 0; x < W; x += TileSide)
            channel.fillRect(RectT<int>(x, y, x + 1, y + 1), &odd);
    }
}

// A document of one raster layer whose tiles are all real, as a photo's are.
shared_ptr<DocumentData> photo(unsigned& layerId)
{
    shared_ptr<DocumentData> document(new DocumentData);
    DocumentData* data = document.ExclusiveData();
    data->SetSize(SizeT<int>(W, H));
    SharedPtr<PixelPlane> plane(
        new PixelPlane(ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha }, TypeU8, SizeT<int>(W, H)));
    for (Channel c : Channels)
        touchEveryTile(*plane.exclusiveData()->channelReadWrite(c), 200);
    shared_ptr<Layer> layer(new RasterLayer);
    static_cast<RasterLayer*>(layer.ExclusiveData())->SetPlane(plane);
    layerId = data->internalAddLayer(layer, 0, 0, eInsertMode(2));
    return document;
}

// One committed step that writes the rectangle of every channel (or touches every tile).
void step(WorkSpace& ws, unsigned layerId, bool wholeImage, int n)
{
    ws.BeginTransaction("Paint", QString(), eBusyFilter);
    DocumentData* document = ws.rwDocument().ExclusiveData();
    auto* layer = static_cast<RasterLayer*>(document->rwRoot().ExclusiveData()->rwGetChild(layerId).ExclusiveData());
    PixelPlane* plane = layer->rwPlane().exclusiveData();
    const unsigned char value = (unsigned char)(n * 7 + 1);
    for (Channel c : Channels) {
        DataChannel& channel = *plane->channelReadWrite(c);
        if (wholeImage)
            touchEveryTile(channel, value);
        else
            channel.fillRect(RectT<int>(1000, 1000, 1010, 1010), &value);
    }
    ws.Commit();
}

void BM_UndoStepMemory(benchmark::State& state)
{
    const bool wholeImage = state.range(0) != 0;
    const int steps = wholeImage ? 4 : 64;
    double perStep = 0;
    for (auto _ : state) {
        state.PauseTiming();
        unsigned layerId = 0;
        snapshots_t loaded;
        loaded.snapshots.push_back(SnapshotInfo { photo(layerId), QString() });
        auto ws = std::make_unique<WorkSpace>();
        ws->SetDocuments(loaded, "photo", true);
        loaded.clear();
        // The first step also un-shares the plane from the snapshot; measured from the second.
        step(*ws, layerId, wholeImage, 0);
        const double before = heapInUse();
        state.ResumeTiming();
        for (int n = 1; n <= steps; ++n)
            step(*ws, layerId, wholeImage, n);
        state.PauseTiming();
        perStep = (heapInUse() - before) / steps;
        ws.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_step"] = perStep;
    state.counters["tiles_per_step"] = perStep / PixelTileBytes;
    state.counters["steps"] = steps;
}
BENCHMARK(BM_UndoStepMemory)->Arg(0)->Arg(1)->ArgName("whole_image")->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
