#pragma once

#include "document/effects/shadowbase.h"
#include "panels/effects/effectpanelt.h"

#include <algorithm>

namespace Nuvra::Document {

// Connects a shadow panel's controls to its slots (defined beside the panels).
struct ShadowPanelWiring;

// The controls and writes of the two shadow panels; Form is the kind's Designer form, whose
// hardening slider the kind names.
template <class Kind, class Form> class ShadowPanelT : public EffectPanelT<Kind, Form>
{
    using Base = EffectPanelT<Kind, Form>;

public:
    using Params = typename Kind::EffectParams;

    // The labels in the order opacity, distance, angle, hardening, size.
    ShadowPanelT(
        const LayerEffect::DataPointers& data, QWidget* parent, const SliderTexts<5>& texts, GUI::Param* Form::*harden)
        : Base(data, parent, &Form::shadowColor)
        , m_harden(harden)
    {
        Form* ui = this->m_ui.get();
        const char* context = texts.context;
        Base::label(ui->slOpacity, context, texts.labels[0], 0, 100);
        Base::label(ui->slDistance, context, texts.labels[1], 0, 300);
        Base::label(ui->slAngle, context, texts.labels[2], 0, 360);
        Base::label(ui->*m_harden, context, texts.labels[3], 0, 100);
        Base::label(ui->slSize, context, texts.labels[4], 0, 300);
    }

protected:
    virtual int hardening(const Params& p) const = 0;
    virtual int& hardening(Params& p) const = 0;

    void showFields(const Params& p) override
    {
        Form* ui = this->m_ui.get();
        ui->slDistance->setValue(p.distance);
        ui->slAngle->setValue(p.angle);
        (ui->*m_harden)->setValue(hardening(p));
        ui->slSize->setValue(p.size);
    }
    // A record as the sliders can show it, so that a stored value out of range is no change.
    Params shown(Params p) const override
    {
        p.distance = std::clamp(p.distance, 0, 300);
        p.angle = std::clamp(p.angle, 0, 360);
        hardening(p) = std::clamp(hardening(p), 0, 100);
        p.size = std::clamp(p.size, 0, 300);
        return p;
    }

    void setInt(int ShadowParams::*field, int value) { this->setField(field, value); }
    void setHardening(int value)
    {
        this->template edit<Kind>(
            [&](const Params& p) { return hardening(p) != value; }, [&](Params& p) { hardening(p) = value; });
    }

private:
    GUI::Param* Form::*m_harden;
};

} // namespace Nuvra::Document
