#pragma once

#include "document/adjustments/adjustment.h"
#include "document/layers/layer.h"

namespace Nuvra::Document {

// A layer that changes the composite beneath it through its adjustment; it has no pixels, so its
// bounds are empty and moving it changes nothing. A clone shares the adjustment.
class AdjustLayer : public Layer
{
    Q_OBJECT

public:
    AdjustLayer();
    AdjustLayer(const AdjustLayer& other);
    ~AdjustLayer() override;

    AdjustLayer* Clone() const override;
    // The adjustment's panel for this layer; none without an adjustment.
    QWidget* MakePropertyUI(const void* context) const override;
    eLayerType LayerType() const override { return eAdjustLayer; }
    unsigned LayerTypeFlags() const override { return 0; }
    void Translate(
        const PointT<int>& delta, const SizeT<int>& documentSize, LayerBufferMgr& mgr, XFormStrategy strategy) override;
    void DoOpacityBounds(const RectT<int>* changed) const override;
    void Accept(LayerVisitor* visitor) const override;
    // Also resets an adjustment that does not work in the document's colour space.
    void InitValidation(const DocumentLayout& document) const override;

    const shared_ptr<Adjustment>& GetAdjustment() const noexcept { return m_adjustment; }
    void SetAdjustment(const shared_ptr<Adjustment>& adjustment) { m_adjustment = adjustment; }

private:
    shared_ptr<Adjustment> m_adjustment;
};

} // namespace Nuvra::Document
