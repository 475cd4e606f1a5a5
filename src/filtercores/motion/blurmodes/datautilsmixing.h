#pragma once

// The stroke map's mixing as the blur modes see it: the blur form of DataUtils::mixByMap (the blur
// where the map is 0, the source where it is 1), used only while the map holds strokes for a blur
// mode. limitByStrokes hands it to a blur filter and re-evaluates the filter whenever the stroke
// state changes (a finished stroke, an undo or redo, a loaded stroke file).

#include "filtercores/motion/blurmodes/strokemixing.h"
#include "filtercores/strokes/datautils.h"

#include <QtCore/QObject>

#include <memory>

namespace Nuvra::Document::Filters {

class DataUtilsMixing : public StrokeMixing
{
public:
    // The stroke map must outlive the filter's jobs; it is read on the job thread.
    explicit DataUtilsMixing(DataUtils& utils)
        : m_utils(utils)
    {
    }

    bool Used() const override;
    bool Mix(const DataStorage::tRegion<int>& region, const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
        DataStorage::ProgressData* progress, const BlurFn& blur) override;

private:
    DataUtils& m_utils;
};

// Limits `filter` (BlurMotion or BlurRadial) by the strokes of `utils`, re-evaluating it on every
// change of the stroke state while both live.
template <class Filter> void limitByStrokes(Filter& filter, DataUtils& utils)
{
    filter.SetStrokeMixing(std::make_shared<DataUtilsMixing>(utils));
    QObject::connect(&utils, &DataUtils::UndoRedoChanged, &filter, [f = &filter] { f->OnStrokesChanged(); });
}

} // namespace Nuvra::Document::Filters
