#pragma once

#include "document/effects/layereffect.h"

#include <QtWidgets/QWidget>

class QComboBox;

namespace Nuvra::GUI {
class Param;
}

namespace Nuvra::Document {

class WorkSpace;

// What every layer-effect panel shares: one transaction from start to accept, each control change
// written into an exclusive copy of the layer's effect and rendered at once, and an accept that
// keeps an undo step only when the effect really differs from the one the panel opened on.
class EffectPanel : public QWidget
{
    Q_OBJECT

public:
    EffectPanel(const LayerEffect::DataPointers& data, QWidget* parent);
    ~EffectPanel() override;

public slots:
    void start(Nuvra::Document::WorkSpace* workspace);
    void accept(bool keep);

protected:
    // Shows the effect as it is when the panel starts.
    virtual void showEffect(const LayerEffect& effect) = 0;
    // Whether the edited effect renders as the one the panel opened on. The controls write stored
    // values outside their ranges back clamped; a kind compares against its clamped start so that
    // merely opening the panel leaves no undo step.
    virtual bool unchanged(const LayerEffect& now, const LayerEffect& opened) const;

    // The effect the panel compares against: in the written layer once it has written.
    const LayerEffect* currentEffect() const;
    bool canWrite() const;
    // The effect for writing, the layer taken (once) on the transaction's document; null when the
    // index names no effect.
    LayerEffect* writableEffect();
    // Tells the scene graph, and with `apply` brings the rendering up to date inside the transaction.
    void reportChange(bool apply);
    // A panel that leaves the rendering to the workspace's next update sends no change notice.
    void setSendsChanges(bool on) noexcept { m_sendsChanges = on; }

    // Writes one field of Kind's record when `differs(current record)` holds.
    template <class Kind, class Differs, class Write> void edit(Differs differs, Write write)
    {
        if (!canWrite())
            return;
        const auto* now = qobject_cast<const Kind*>(currentEffect());
        if (!now || !differs(now->Params()))
            return;
        auto* effect = qobject_cast<Kind*>(writableEffect());
        if (!effect)
            return;
        write(effect->rwParams());
        reportChange(true);
    }
    // Replaces Kind's record by the defaults unless it equals them; returns whether it wrote.
    template <class Kind> bool restore(const typename Kind::EffectParams& defaults)
    {
        if (!canWrite())
            return false;
        const auto* now = qobject_cast<const Kind*>(currentEffect());
        if (!now || now->Params() == defaults)
            return false;
        auto* effect = qobject_cast<Kind*>(writableEffect());
        if (!effect)
            return false;
        typename Kind::EffectParams& p = effect->rwParams();
        shared_ptr<LayerCombiner> combiner = defaults.combiner;
        p = defaults;
        p.combiner = combiner;
        reportChange(false);
        return true;
    }

    // The blend-mode and opacity writes of the effect's combiner.
    void editBlendMode(int mode);
    void editOpacity(int value, int maximum);
    static void fillBlendModes(QComboBox* box);
    static void showBlendMode(QComboBox* box, const shared_ptr<LayerCombiner>& combiner);
    static void showOpacity(GUI::Param* slider, const shared_ptr<LayerCombiner>& combiner);
    static int modeOf(const shared_ptr<LayerCombiner>& combiner);

    WorkSpace* workspace() const noexcept { return m_workspace; }
    unsigned layerId() const;
    int index() const noexcept { return m_data.index; }

private:
    WorkSpace* m_workspace = nullptr;
    LayerEffect::DataPointers m_data;
    const Layer* m_current = nullptr;
    Layer* m_written = nullptr;
    bool m_sendsChanges = true;
};

} // namespace Nuvra::Document
