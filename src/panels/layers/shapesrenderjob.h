#pragma once

#include "base/region.h"
#include "document/jobs/workjobcontext.h"
#include "document/layers/layerbuffers.h"
#include "document/layers/shapeslayer.h"

#include <cstdint>
#include <optional>

namespace Nuvra::Document {

// Renders a shapes layer's raster on a worker thread: a large layer takes longer than a turn of
// the event loop may. Each request is a private copy of the layer's data with the parameters to
// show (its raster shares the tiles of the one shown); only the latest request waiting is kept.
// The finished copy reaches the receiver as a report, during which the worker waits, so the
// receiver may take the copy's contents.
class ShapesRenderJob : public WorkJobContext
{
public:
    // The report of a finished render (data: Result*), and of one that ran out of memory (null).
    static constexpr int RenderedReport = 1;
    static constexpr int FailedReport = 2;

    // Handed to FillJobData, which takes its contents.
    struct Request
    {
        ShapesLayer::DataHolderPtr data; // exclusive to the request
        PointT<int> offset; // the layer's offset for this data
        SizeT<int> documentSize;
        std::uint64_t serial = 0;
    };
    struct Result
    {
        Request* request = nullptr;
        DataStorage::tRegion<int> changed; // raster coordinates
        RectT<int> bounds; // of the raster's non-zero Alpha, raster coordinates
    };

    ShapesRenderJob() = default;
    ~ShapesRenderJob() override;

protected:
    void DoFillJobData(const void* data) override;
    bool PrepareJobData() override;
    void EvalJob() override;

private:
    std::optional<Request> m_waiting; // under the job lock
    std::optional<Request> m_running; // the worker's
    LayerBufferMgr m_buffers; // the worker's caches between renders
};

} // namespace Nuvra::Document
