#pragma once

// Copies finished rectangles of a filter's result plane into the pyramid that the views show.
// It runs on the GUI thread while the job that wrote the plane waits in its report, so the plane
// is not written during the copy. The hooks (OnSourceChanged, SetBusy) let a derived copier
// follow the source's changes; this one ignores them.

#include "base/geometry.h"
#include "base/region.h"

namespace Nuvra::DataStorage {
class DataPyramid;
class PixelPlane;
} // namespace Nuvra::DataStorage

namespace Nuvra::GUI::PostFilter {

class BasePostFilter
{
public:
    BasePostFilter() = default;
    BasePostFilter(const BasePostFilter&) = delete;
    BasePostFilter& operator=(const BasePostFilter&) = delete;
    virtual ~BasePostFilter();

    virtual void Attach(DataStorage::PixelPlane* source, DataStorage::DataPyramid* target);
    virtual void Detach();
    virtual void OnSourceChanged(const DataStorage::RectT<int>&) { }
    // The whole target, the rectangle, the region's bounding box, the whole source; only when
    // attached.
    virtual void UpdateAll();
    virtual void Update(const DataStorage::RectT<int>& rect);
    virtual void Update(const DataStorage::tRegion<int>& region);
    virtual void UpdatePlane();
    virtual bool IsBusy() const { return false; }
    virtual void SetBusy(bool) { }
    // False, copying nothing, for an empty rectangle or one wholly outside the target.
    virtual bool Apply(const DataStorage::RectT<int>& rect);
    virtual bool Apply(const DataStorage::tRegion<int>& region);

    bool IsAttached() const noexcept { return m_attached; }
    DataStorage::PixelPlane* Source() const noexcept { return m_source; }
    DataStorage::DataPyramid* Target() const noexcept { return m_target; }

private:
    bool m_attached = false;
    DataStorage::PixelPlane* m_source = nullptr;
    DataStorage::DataPyramid* m_target = nullptr;
};

} // namespace Nuvra::GUI::PostFilter
