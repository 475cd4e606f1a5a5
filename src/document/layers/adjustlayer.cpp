/*
 * Applies the layer interface to a layer without pixels: moving does nothing, the bounds are
 * empty, and the panel comes from the adjustment.
 */
#include "document/layers/adjustlayer.h"

#include "document/layers/layervisitor.h"

namespace Nuvra::Document {

AdjustLayer::AdjustLayer()
{
    setObjectName(QStringLiteral("AdjustLayer"));
}

AdjustLayer::AdjustLayer(const AdjustLayer& other) = default;

AdjustLayer::~AdjustLayer() = default;

AdjustLayer* AdjustLayer::Clone() const
{
    return new AdjustLayer(*this);
}

QWidget* AdjustLayer::MakePropertyUI(const void* /*context*/) const
{
    return m_adjustment ? m_adjustment->MakePropertyUI(this) : nullptr;
}

void AdjustLayer::Translate(const PointT<int>& /*delta*/, const SizeT<int>& /*documentSize*/, LayerBufferMgr& /*mgr*/,
    XFormStrategy /*strategy*/)
{
}

void AdjustLayer::DoOpacityBounds(const RectT<int>* /*changed*/) const
{
    SetOpacityBounds(RectT<int>(), true);
}

void AdjustLayer::Accept(LayerVisitor* visitor) const
{
    visitor->VisitAdjustLayer(this);
}

void AdjustLayer::InitValidation(const DocumentLayout& document) const
{
    // A layer with more than one holder is left alone, since a change would show in all of them.
    if (refCount() > 1)
        return;
    Layer::InitValidation(document);
    // Clones share the adjustment, so the reset goes through ExclusiveData to keep theirs
    // unchanged.
    if (m_adjustment && !m_adjustment->CompatibleColorSpace(document.channels.colorSpace()))
        const_cast<AdjustLayer*>(this)->m_adjustment.ExclusiveData()->SetDefaultParams();
}

} // namespace Nuvra::Document
