#include "document/effects/layereffect.h"

namespace Nuvra::Document {

LayerEffect::LayerEffect() = default;

LayerEffect::LayerEffect(const LayerEffect& other)
    : Scriptable(other)
    , m_visible(other.m_visible)
{
}

LayerEffect::~LayerEffect() = default;

} // namespace Nuvra::Document
