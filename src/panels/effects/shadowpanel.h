#pragma once

#include "document/effects/shadowbase.h"
#include "gui/color/colorwidget.h"
#include "gui/params/param.h"
#include "panels/effects/effectpanel.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include <memory>

namespace Nuvra::Document {

// Connects a shadow panel's controls to its slots (defined beside the panels).
struct ShadowPanelWiring;

// The controls and writes of the two shadow panels; Form is the kind's Designer form, whose
// hardening slider the kind names.
template <class Kind, class Form> class ShadowPanelT : public EffectPanel
{
public:
    using Params = typename Kind::EffectParams;

    ShadowPanelT(const LayerEffect::DataPointers& data, QWidget* parent, const char* context, GUI::Param* Form::*harden,
        const char* hardenText)
        : EffectPanel(data, parent)
        , m_ui(std::make_unique<Form>())
        , m_harden(harden)
    {
        m_ui->setupUi(this);
        fillBlendModes(m_ui->cbBlendMode);
        const auto label = [&](GUI::Param* p, const char* text, int high) {
            p->setText(QCoreApplication::translate(context, text));
            p->setRange(0, high);
        };
        label(m_ui->slOpacity, "Opacity", 100);
        label(m_ui->slDistance, "Distance", 300);
        label(m_ui->slAngle, "Angle", 360);
        label(m_ui.get()->*m_harden, hardenText, 100);
        label(m_ui->slSize, "Size", 300);
        m_ui->shadowColor->clickMode = GUI::ColorWidget::ClickOpensDialog;
        m_ui->shadowColor->rightClickClears = false;
    }

    void ParamsToUI(const Params& p)
    {
        showBlendMode(m_ui->cbBlendMode, p.combiner);
        showOpacity(m_ui->slOpacity, p.combiner);
        m_ui->shadowColor->setColor(p.color);
        m_ui->slDistance->setValue(p.distance);
        m_ui->slAngle->setValue(p.angle);
        (m_ui.get()->*m_harden)->setValue(hardening(p));
        m_ui->slSize->setValue(p.size);
    }

protected:
    virtual int hardening(const Params& p) const = 0;
    virtual int& hardening(Params& p) const = 0;

    void showEffect(const LayerEffect& effect) override
    {
        if (const auto* kind = qobject_cast<const Kind*>(&effect))
            ParamsToUI(kind->Params());
    }
    bool unchanged(const LayerEffect& now, const LayerEffect& opened) const override
    {
        const auto* a = qobject_cast<const Kind*>(&now);
        const auto* b = qobject_cast<const Kind*>(&opened);
        if (!a || !b)
            return now.IsEqualParameters(&opened);
        return shown(a->Params()) == shown(b->Params());
    }

    void setInt(int ShadowParams::*field, int value)
    {
        edit<Kind>([&](const Params& p) { return p.*field != value; }, [&](Params& p) { p.*field = value; });
    }
    void setHardening(int value)
    {
        edit<Kind>([&](const Params& p) { return hardening(p) != value; }, [&](Params& p) { hardening(p) = value; });
    }
    void setColour(const DataStorage::ColorExchange& c)
    {
        edit<Kind>([&](const Params& p) { return !p.color.IsEqual(c, false); }, [&](Params& p) { p.color = c; });
    }
    void resetToDefaults()
    {
        const Params defaults;
        if (restore<Kind>(defaults))
            ParamsToUI(defaults);
    }

    std::unique_ptr<Form> m_ui;

private:
    // A record as the sliders can show it, so that a stored value out of range is no change.
    Params shown(Params p) const
    {
        p.distance = std::clamp(p.distance, 0, 300);
        p.angle = std::clamp(p.angle, 0, 360);
        hardening(p) = std::clamp(hardening(p), 0, 100);
        p.size = std::clamp(p.size, 0, 300);
        return p;
    }

    GUI::Param* Form::*m_harden;
};

} // namespace Nuvra::Document
