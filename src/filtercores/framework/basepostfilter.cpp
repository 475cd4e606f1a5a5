#include "filtercores/framework/basepostfilter.h"

#include "datastorage/plane/pixelplane.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/pyramid/pyramidtransfer.h"

namespace Nuvra::GUI::PostFilter {

using DataStorage::RectT;

namespace {

RectT<int> baseRect(const DataStorage::DataPyramid* pyramid)
{
    if (!pyramid || pyramid->levelCount() == 0)
        return RectT<int>();
    return RectT<int>(pyramid->size());
}

} // namespace

BasePostFilter::~BasePostFilter() = default;

void BasePostFilter::Attach(DataStorage::PixelPlane* source, DataStorage::DataPyramid* target)
{
    m_source = source;
    m_target = target;
    m_attached = true;
}

void BasePostFilter::Detach()
{
    m_attached = false;
    m_source = nullptr;
    m_target = nullptr;
}

void BasePostFilter::UpdateAll()
{
    if (m_attached)
        Apply(baseRect(m_target));
}

void BasePostFilter::Update(const RectT<int>& rect)
{
    if (m_attached)
        Apply(rect);
}

void BasePostFilter::Update(const DataStorage::tRegion<int>& region)
{
    if (m_attached)
        Apply(region);
}

void BasePostFilter::UpdatePlane()
{
    if (m_attached && m_source)
        Apply(RectT<int>(m_source->size()));
}

bool BasePostFilter::Apply(const RectT<int>& rect)
{
    if (rect.isEmpty() || !m_source || !m_target)
        return false;
    // The part inside both the target and the source: a rectangle that sticks out is not read or
    // written beyond either.
    const RectT<int> inside = rect & baseRect(m_target) & RectT<int>(m_source->size());
    if (inside.isEmpty())
        return false;
    DataStorage::copy(*m_target, *m_source, inside, inside.topLeft());
    m_target->NotifyChanges();
    return true;
}

bool BasePostFilter::Apply(const DataStorage::tRegion<int>& region)
{
    return Apply(region.BoundsBox());
}

} // namespace Nuvra::GUI::PostFilter
