#include "panels/layers/shapesrenderjob.h"

#include "datastorage/outline/opacitybounds.h"

#include <new>

namespace Nuvra::Document {

ShapesRenderJob::~ShapesRenderJob()
{
    StopJobContext();
}

void ShapesRenderJob::DoFillJobData(const void* data)
{
    // The request is taken, so that its copy of the data stays exclusive to the worker.
    m_waiting = std::move(*static_cast<Request*>(const_cast<void*>(data)));
}

bool ShapesRenderJob::PrepareJobData()
{
    if (!m_waiting)
        return false;
    m_running = std::move(m_waiting);
    m_waiting.reset();
    return true;
}

void ShapesRenderJob::EvalJob()
{
    if (!m_running || !m_running->data)
        return;
    Result result;
    result.request = &*m_running;
    bool failed = false;
    try {
        ShapesLayer::sDataHolder* data = m_running->data.exclusiveData();
        data->UpdateRasterPlane(
            DataStorage::tRegion<int>(), m_running->documentSize, m_running->offset, m_buffers, &result.changed);
        // Scanning a large raster for its bounds is render work too.
        if (const DataStorage::DataChannel* alpha = data->raster.channelReadOnly(DataStorage::ChAlpha))
            result.bounds = DataStorage::opacityBounds(*alpha, alpha->rect());
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    SendSignalToGUI(failed ? FailedReport : RenderedReport, failed ? nullptr : &result);
    m_running.reset();
}

} // namespace Nuvra::Document
