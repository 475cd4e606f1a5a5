/*
 * Implements the tree of layers: lookup by id, traversal and insertion. Lookups descend
 * recursively, and plain layers end the descent by answering with the empty pointer. Null children
 * are tolerated and skipped throughout.
 */
#include "document/layers/layergroup.h"

#include "document/layers/layervisitor.h"

#include <algorithm>

namespace Nuvra::Document {

LayerGroup::LayerGroup()
{
    setObjectName(QStringLiteral("LayerGroup"));
}

LayerGroup::LayerGroup(const LayerGroup& other) = default;

LayerGroup::~LayerGroup() = default;

LayerGroup* LayerGroup::Clone() const
{
    return new LayerGroup(*this);
}

bool LayerGroup::IsVisible() const
{
    return Layer::IsVisible() && std::any_of(m_children.begin(), m_children.end(), [](const shared_ptr<Layer>& c) {
        return c && c->IsVisible();
    });
}

void LayerGroup::DoOpacityBounds(const RectT<int>* /*changed*/) const
{
    SetOpacityBounds(RectT<int>(), true);
}

const shared_ptr<Layer>& LayerGroup::GetChild(unsigned id) const
{
    for (const shared_ptr<Layer>& child : m_children) {
        if (!child)
            continue;
        if (child->Id() == id)
            return child;
        const shared_ptr<Layer>& found = child->GetChild(id);
        if (found)
            return found;
    }
    return EmptyLayer();
}

shared_ptr<Layer>& LayerGroup::rwGetChild(unsigned id)
{
    for (shared_ptr<Layer>& child : m_children) {
        if (!child)
            continue;
        if (child->Id() == id)
            return child;
        // The read-only lookup comes first so that only a child that holds the id is made
        // exclusive; calling ExclusiveData on every child searched would clone shared branches
        // needlessly. The slot finally returned is not made exclusive here, so its caller must do
        // that before writing to the layer.
        if (child->GetChild(id))
            return child.ExclusiveData()->rwGetChild(id);
    }
    return EmptyLayerSlot();
}

void LayerGroup::Accept(LayerVisitor* visitor) const
{
    if (visitor->stop)
        return;
    visitor->EnterLayerGroup(this);
    const int count = int(m_children.size());
    for (int k = 0; k < count && !visitor->stop; ++k) {
        // With three children, forward order visits 0, 1, 2 from the top down, and the other order
        // visits 2, 1, 0.
        const shared_ptr<Layer>& child = m_children[std::size_t(visitor->forwardOrder ? k : count - 1 - k)];
        if (child)
            child->Accept(visitor);
    }
    // Reached even when a child set `stop`, so a group that was entered is also left.
    visitor->ExitLayerGroup(this);
}

void LayerGroup::AddChild(const shared_ptr<Layer>& layer, unsigned anchor, eInsertMode mode)
{
    auto at = m_children.begin();
    if (anchor != 0) {
        // Only direct children are searched. With ids 5 and 7, anchor 5 gives index 1 after it and
        // index 0 before it; an anchor deeper in the tree is not found and gives index 0.
        const auto found = std::find_if(m_children.begin(), m_children.end(),
            [anchor](const shared_ptr<Layer>& c) { return c && c->Id() == anchor; });
        if (found != m_children.end())
            at = mode == eInsertAfter ? found + 1 : found;
    }
    m_children.insert(at, layer);
}

} // namespace Nuvra::Document
