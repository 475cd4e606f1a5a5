/*
 * Holds what the two glow panels have in common: slider labels and ranges, the filling of the
 * controls, the clamped record for comparison, and the connections. Pointers to members, handed in
 * by the concrete panel, pick the one slider and the one record field that differ between the
 * kinds.
 */
#pragma once

#include "document/effects/glowbase.h"
#include "panels/effects/effectpanelt.h"

#include <algorithm>

namespace Nuvra::Document {

// The controls of the two glow panels; the kind names its hardening field and slider.
template <class Kind, class Form> class GlowPanelT : public EffectPanelT<Kind, Form>
{
    using Base = EffectPanelT<Kind, Form>;

public:
    using Params = typename Kind::EffectParams;

    // The labels in the order opacity, range, hardening, size.
    GlowPanelT(const LayerEffect::DataPointers& data, QWidget* parent, const SliderTexts<4>& texts,
        GUI::Param* Form::*harden, int Params::*hardening)
        : Base(data, parent, &Form::glowColor)
        , m_harden(harden)
        , m_hardening(hardening)
    {
        Form* ui = this->m_ui.get();
        const char* context = texts.context;
        Base::label(ui->slOpacity, context, texts.labels[0], 0, 100);
        Base::label(ui->slRange, context, texts.labels[1], 0, 100);
        // The range slider is hidden but still labelled, filled and connected, so it follows the
        // record like the others.
        ui->slRange->setVisible(false);
        Base::label(ui->*m_harden, context, texts.labels[2], 0, 100);
        Base::label(ui->slSize, context, texts.labels[3], 0, 300);
    }

protected:
    void showFields(const Params& p) override
    {
        Form* ui = this->m_ui.get();
        ui->slRange->setValue(p.range);
        (ui->*m_harden)->setValue(p.*m_hardening);
        ui->slSize->setValue(p.size);
    }
    Params shown(Params p) const override
    {
        // The bounds repeat the constructor's slider ranges: a stored size of 450 and a written
        // 300 both compare as 300.
        p.range = std::clamp(p.range, 0, 100);
        p.*m_hardening = std::clamp(p.*m_hardening, 0, 100);
        p.size = std::clamp(p.size, 0, 300);
        return p;
    }
    // Must be called from the concrete panel's constructor, since the slots belong to Panel and
    // its part of the object does not exist while this base is being built. Panel must have a slot
    // named OnHardeningChanged, whatever its own name for the field.
    template <class Panel> void connectGlow(Panel* panel)
    {
        Form* ui = this->m_ui.get();
        this->connectCommon(panel, false);
        QObject::connect(ui->slRange, &GUI::Param::valueChanged, panel, &Panel::OnRangeChanged);
        QObject::connect(ui->*m_harden, &GUI::Param::valueChanged, panel, &Panel::OnHardeningChanged);
        QObject::connect(ui->slSize, &GUI::Param::valueChanged, panel, &Panel::OnSizeChanged);
    }
    void setHardening(int value) { this->setField(m_hardening, value); }

private:
    GUI::Param* Form::*m_harden;
    int Params::*m_hardening;
};

} // namespace Nuvra::Document
