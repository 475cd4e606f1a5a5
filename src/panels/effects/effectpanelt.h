#pragma once

#include "gui/color/colorwidget.h"
#include "gui/params/param.h"
#include "panels/effects/effectpanel.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include <cstddef>
#include <memory>

namespace Nuvra::Document {

// The labels of a panel's sliders, in the order its template names, each marked in the kind's own
// translation context where the kind names it, so that the catalogues hold the labels of every kind.
template <std::size_t Count> struct SliderTexts
{
    const char* context;
    const char* labels[Count];
};

// The controls every kind's panel shares over its Designer form: the blend mode, the opacity, the
// colour well and the Default button, and the writes of single fields of the kind's record.
template <class Kind, class Form> class EffectPanelT : public EffectPanel
{
public:
    using Params = typename Kind::EffectParams;

    EffectPanelT(const LayerEffect::DataPointers& data, QWidget* parent, GUI::ColorWidget* Form::*well)
        : EffectPanel(data, parent)
        , m_ui(std::make_unique<Form>())
        , m_well(well)
    {
        m_ui->setupUi(this);
        fillBlendModes(m_ui->cbBlendMode);
        colourWell()->clickMode = GUI::ColorWidget::ClickOpensDialog;
        colourWell()->rightClickClears = false;
    }

    void ParamsToUI(const Params& p)
    {
        showBlendMode(m_ui->cbBlendMode, p.combiner);
        showOpacity(m_ui->slOpacity, p.combiner);
        colourWell()->setColor(p.color);
        showFields(p);
    }

protected:
    // The kind's own fields.
    virtual void showFields(const Params& p) = 0;
    // A record as the controls can show it, so that a stored value out of range is no change.
    virtual Params shown(Params p) const { return p; }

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

    static void label(GUI::Param* p, const char* context, const char* text, int low, int high)
    {
        p->setText(QCoreApplication::translate(context, text));
        p->setRange(low, high);
    }
    template <class V, class Record> void setField(V Record::*field, V value)
    {
        edit<Kind>([&](const Params& p) { return p.*field != value; }, [&](Params& p) { p.*field = value; });
    }
    void setColour(const DataStorage::ColorExchange& c)
    {
        edit<Kind>([&](const Params& p) { return !p.color.IsEqual(c, false); }, [&](Params& p) { p.color = c; });
    }
    void setBlendMode(int index) { editBlendMode(m_ui->cbBlendMode->itemData(index, Qt::UserRole).toInt()); }
    void setOpacity(int value) { editOpacity(value, m_ui->slOpacity->maximum()); }
    void resetToDefaults()
    {
        const Params defaults;
        if (restore<Kind>(defaults))
            ParamsToUI(defaults);
    }
    // The connections of the shared controls; the opacity through its deferred report when asked.
    template <class Panel> void connectCommon(Panel* panel, bool deferredOpacity)
    {
        QObject::connect(m_ui->cbBlendMode, &QComboBox::currentIndexChanged, panel, &Panel::OnBlendModeChanged);
        QObject::connect(m_ui->slOpacity,
            deferredOpacity ? &GUI::Param::defferedValueChanged : &GUI::Param::valueChanged, panel,
            &Panel::OnOpacityChanged);
        QObject::connect(colourWell(), &GUI::ColorWidget::colorChanged, panel, &Panel::OnColorChanged);
        QObject::connect(m_ui->btnDefault, &QPushButton::pressed, panel, &Panel::OnDefaultPressed);
    }

    GUI::ColorWidget* colourWell() const { return m_ui.get()->*m_well; }

    std::unique_ptr<Form> m_ui;

private:
    GUI::ColorWidget* Form::*m_well;
};

} // namespace Nuvra::Document
