/*
 * Runs one editing session on a layer effect. start opens a transaction and shows the effect; each
 * edit then compares the new value with currentEffect, fetches a writable effect only on a
 * difference, and reports the change; accept commits or rolls back. m_data.layer stays the layer
 * the panel opened on, while m_current moves to the written layer at the first write, so reads
 * follow the edits and accept still has its starting point to compare with.
 */
#include "panels/effects/effectpanel.h"

#include "document/layers/layer.h"
#include "gui/params/param.h"
#include "workspace/workspace.h"

#include <QtWidgets/QComboBox>

#include <algorithm>
#include <cmath>

namespace Nuvra::Document {

EffectPanel::EffectPanel(const LayerEffect::DataPointers& data, QWidget* parent)
    : QWidget(parent)
    , m_data(data)
    , m_current(data.layer)
{
}

EffectPanel::~EffectPanel() = default;

unsigned EffectPanel::layerId() const
{
    return m_data.layer ? m_data.layer->Id() : 0;
}

static const LayerEffect* effectAt(const Layer* layer, int index)
{
    if (!layer || index < 0 || std::size_t(index) >= layer->Effects().size())
        return nullptr;
    return layer->Effects()[std::size_t(index)].get();
}

const LayerEffect* EffectPanel::currentEffect() const
{
    return effectAt(m_current, m_data.index);
}

bool EffectPanel::canWrite() const
{
    return m_workspace && m_workspace->IsTransactionOpen();
}

void EffectPanel::start(WorkSpace* workspace)
{
    m_workspace = workspace;
    // The transaction must be open before showEffect, because filling the controls can fire their
    // change slots, and those write nothing until canWrite holds.
    if (!m_workspace || !m_workspace->BeginTransaction(QStringLiteral("Layer Effect Options"), QString(), 18))
        return;
    if (const LayerEffect* effect = currentEffect())
        showEffect(*effect);
}

LayerEffect* EffectPanel::writableEffect()
{
    // The first write takes the layer from the transaction's document. Later writes reuse
    // m_written, and moving m_current makes the next comparison see the value just written.
    if (!m_written) {
        shared_ptr<DocumentData>& document = m_workspace->rwDocument();
        shared_ptr<Layer>& layer = m_workspace->rwGetLayer(document, layerId(), 0);
        if (!layer)
            return nullptr;
        m_written = layer.ExclusiveData();
        m_current = m_written;
    }
    return m_workspace->rwLayerEffect(layerId(), m_data.index);
}

void EffectPanel::reportChange(bool apply)
{
    m_workspace->InvalidateLayerEffects(layerId(), m_data.index);
    if (apply && m_sendsChanges)
        m_workspace->SendWorkSpaceChanges(WorkSpaceChangeFlags(eWSC_ApplyPending));
}

void EffectPanel::accept(bool keep)
{
    if (!canWrite())
        return;
    // With nothing written m_written is null, so the transaction rolls back. A field dragged from
    // 20 to 30 and back to 20 has been written, yet it compares equal and rolls back too.
    const LayerEffect* now = m_written ? effectAt(m_written, m_data.index) : nullptr;
    const LayerEffect* before = effectAt(m_data.layer, m_data.index);
    if (now && before && keep && !unchanged(*now, *before))
        m_workspace->Commit();
    else
        m_workspace->Rollback();
}

bool EffectPanel::unchanged(const LayerEffect& now, const LayerEffect& opened) const
{
    return now.IsEqualParameters(&opened);
}

int EffectPanel::modeOf(const shared_ptr<LayerCombiner>& combiner)
{
    return combiner ? int(combiner->Mode()) : int(LayerCombiner::Normal);
}

void EffectPanel::editBlendMode(int mode)
{
    if (m_data.index < 0 || !canWrite())
        return;
    const LayerEffect* now = currentEffect();
    // A missing combiner counts as Normal, so choosing Normal for it writes nothing.
    if (!now || modeOf(now->Combiner()) == mode)
        return;
    LayerEffect* effect = writableEffect();
    if (!effect)
        return;
    effect->rwCombiner().ExclusiveData()->SetMode(LayerCombiner::eMode(mode));
    reportChange(true);
}

void EffectPanel::editOpacity(int value, int maximum)
{
    if (!canWrite() || maximum <= 0)
        return;
    // Slider units become a fraction: 40 of 100 gives 0.4, and 130 of 100 is held at 1.
    const float opacity = std::clamp(float(value) / float(maximum), 0.0f, 1.0f);
    const LayerEffect* now = currentEffect();
    const shared_ptr<LayerCombiner> combiner = now ? now->Combiner() : shared_ptr<LayerCombiner>();
    if (!now || (combiner ? combiner->Opacity() : 1.0f) == opacity)
        return;
    LayerEffect* effect = writableEffect();
    if (!effect)
        return;
    effect->rwCombiner().ExclusiveData()->SetOpacityCoeff(opacity);
    reportChange(true);
}

void EffectPanel::fillBlendModes(QComboBox* box)
{
    LayerCombiner::ModesToComboBox(box, false, true, LayerCombiner::Normal);
}

void EffectPanel::showBlendMode(QComboBox* box, const shared_ptr<LayerCombiner>& combiner)
{
    const int at = box->findData(modeOf(combiner), Qt::UserRole);
    if (at >= 0)
        box->setCurrentIndex(at);
}

void EffectPanel::showOpacity(GUI::Param* slider, const shared_ptr<LayerCombiner>& combiner)
{
    const float opacity = combiner ? combiner->Opacity() : 1.0f;
    // The reverse of editOpacity, rounded to the nearest step: 0.126 with a maximum of 100 shows
    // 13.
    slider->setValue(int(std::lround(double(opacity) * slider->maximum())));
}

} // namespace Nuvra::Document
