#pragma once

#include "document/layers/layer.h"

#include <vector>

namespace Nuvra::Document {

// A layer whose children are layers or further groups. Index 0 is the top of the stack, the last
// index the bottom. A clone shares every child; a write deep in the tree clones only the groups
// on the path to it (rwGetChild).
class LayerGroup : public Layer
{
    Q_OBJECT

public:
    using ChildList = std::vector<shared_ptr<Layer>>;

    LayerGroup();
    LayerGroup(const LayerGroup& other);
    ~LayerGroup() override;

    LayerGroup* Clone() const override;
    eLayerType LayerType() const override { return eLayerGroup; }
    unsigned LayerTypeFlags() const override { return 0; }
    // Shown when the group itself is and at least one child is: an empty group is not.
    bool IsVisible() const override;
    // Groups have no pixels of their own: clean empty bounds.
    void DoOpacityBounds(const RectT<int>* changed) const override;
    // Depth-first in child order; never the group itself.
    const shared_ptr<Layer>& GetChild(unsigned id) const override;
    // The slot of the layer with the id, every group on the path to it made exclusive first.
    shared_ptr<Layer>& rwGetChild(unsigned id) override;
    void Accept(LayerVisitor* visitor) const override;

    const ChildList& Children() const noexcept { return m_children; }
    // At index 0 without an anchor (id 0 or no direct child has it), else before or after it.
    void AddChild(const shared_ptr<Layer>& layer, unsigned anchor, eInsertMode mode);

private:
    ChildList m_children;
};

} // namespace Nuvra::Document
