#pragma once

#include "document/scriptable.h"

namespace Nuvra::Document {

// Base of the effects a layer holds, in application order. The layer model reads only where an
// effect applies (its priority) and whether it is switched on; the kinds come with the effects.
class LayerEffect : public Scriptable
{
    Q_OBJECT

public:
    enum ePriority : int {
        BelowLayer = 0,
        OnLayer = 1,
        Emboss = 2,
        AllPriorities = 3, // only for counting
    };

    LayerEffect();
    LayerEffect(const LayerEffect& other);
    ~LayerEffect() override;

    virtual ePriority Priority() const = 0;

    bool IsVisible() const noexcept { return m_visible; }
    void SetVisible(bool visible) noexcept { m_visible = visible; }

private:
    bool m_visible = true;
};

} // namespace Nuvra::Document
