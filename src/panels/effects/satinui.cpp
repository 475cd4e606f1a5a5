/*
 * Sets up the satin panel's own sliders and invert box over the shared effect controls, fills them
 * from a record, and clamps records for the comparison on accept.
 */
#include "panels/effects/satinui.h"

#include <QtWidgets/QCheckBox>

#include <algorithm>

namespace Nuvra::Document {

SatinUI::SatinUI(const LayerEffect::DataPointers& data, QWidget* parent)
    : EffectPanelT(data, parent, &Ui_SatinUIClass::satinColor)
{
    const char* context = "SatinUIClass";
    label(m_ui->slDistance, context, QT_TRANSLATE_NOOP("SatinUIClass", "Distance"), 0, 300);
    // setOpacity divides by this slider's maximum, so a value of 25 is stored as 0.25.
    label(m_ui->slOpacity, context, QT_TRANSLATE_NOOP("SatinUIClass", "Opacity"), 0, 100);
    label(m_ui->slAngle, context, QT_TRANSLATE_NOOP("SatinUIClass", "Angle"), 0, 180);
    label(m_ui->slSize, context, QT_TRANSLATE_NOOP("SatinUIClass", "Size"), 0, 300);
    connectCommon(this, false);
    connect(m_ui->slDistance, &GUI::Param::valueChanged, this, &SatinUI::OnDistanceChanged);
    connect(m_ui->slAngle, &GUI::Param::valueChanged, this, &SatinUI::OnAngleChanged);
    connect(m_ui->slSize, &GUI::Param::valueChanged, this, &SatinUI::OnSizeChanged);
    connect(m_ui->checkBoxInvert, &QCheckBox::stateChanged, this, &SatinUI::OnInvertChanged);
}

void SatinUI::showFields(const Params& p)
{
    // ParamsToUI calls this after filling the shared controls.
    m_ui->slDistance->setValue(p.distance);
    m_ui->slAngle->setValue(p.angle);
    m_ui->slSize->setValue(p.size);
    m_ui->checkBoxInvert->setChecked(p.invert);
}

SatinUI::Params SatinUI::shown(Params p) const
{
    // The bounds must match the slider ranges above: a stored angle of 270 and a written 180 both
    // compare as 180. The invert flag needs no clamping.
    p.distance = std::clamp(p.distance, 0, 300);
    p.angle = std::clamp(p.angle, 0, 180);
    p.size = std::clamp(p.size, 0, 300);
    return p;
}

} // namespace Nuvra::Document
