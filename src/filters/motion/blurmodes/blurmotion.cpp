/*
 * Carries two integers, angle and distance, between the panel, the settings store, presets and the
 * blur job. A control's finalized value reaches m_params through its slot, which asks for an
 * update only if the value changed, while Evaluate reads the job copy, m_jobParams. SetUpForm has
 * to run before the controls are used, since the form object exists from construction but its
 * widgets do not.
 */
#include "filters/motion/blurmodes/blurmotion.h"

#include "base/settings.h"
#include "filtercores/motion/blurmotioncore.h"
#include "filtercores/motion/blurpresets.h"
#include "filtercores/presets/basepreset.h"
#include "filters/framework/filterfooter.h"
#include "gui/params/param.h"
#include "ui_blurmotion.h"

#include <QtCore/QCoreApplication>

namespace Nuvra::Document::Filters {

namespace {
const QString AngleKey = QStringLiteral("Angle");
const QString DistanceKey = QStringLiteral("Distance");
} // namespace

const unsigned long BlurMotion::PresetAngle = BlurMotionPresetKey::Angle;
const unsigned long BlurMotion::PresetDistance = BlurMotionPresetKey::Distance;

BlurMotion::BlurMotion(bool fullPanel, bool splitView)
    : BlurModeFilterOf(MetaValueName, fullPanel, splitView)
    , m_form(std::make_unique<Ui_BlurMotion>())
{
}

BlurMotion::~BlurMotion() = default;

FilterFooter* BlurMotion::SetUpForm(QWidget* panel)
{
    // setupUi creates the widgets, so it comes first. The ranges are set before the connections,
    // so a value adjusted by setRange does not arrive in the slots as an edit.
    m_form->setupUi(panel);
    m_form->vAngle->setRange(AngleMin, AngleMax);
    m_form->vDistance->setRange(DistanceMin, DistanceMax);
    connect(m_form->vAngle, &GUI::Param::finalizedValue, this, &BlurMotion::OnAngleChanged);
    connect(m_form->vDistance, &GUI::Param::finalizedValue, this, &BlurMotion::OnDistanceChanged);
    return m_form->filterWidget;
}

void BlurMotion::RetranslateForm() const
{
    m_form->retranslateUi(m_propertyPanel);
    m_form->vAngle->setText(QCoreApplication::translate("BlurMotion", "Angle"));
    m_form->vDistance->setText(QCoreApplication::translate("BlurMotion", "Distance"));
}

void BlurMotion::SaveParameters(ISettings& settings, bool all) const
{
    if (m_fullPanel)
        SimpleFilter::SaveParameters(settings, all);
    settings.setValue(AngleKey, m_params.Angle);
    settings.setValue(DistanceKey, m_params.Distance);
}

void BlurMotion::RestoreParameters(ISettings& settings, bool all)
{
    if (m_fullPanel)
        SimpleFilter::RestoreParameters(settings, all);
    sParams read;
    read.Angle = settings.value(AngleKey, sParams().Angle).toInt();
    read.Distance = settings.value(DistanceKey, sParams().Distance).toInt();
    // Stored values may lie outside the panel's ranges, so they are gathered in a local record and
    // reach m_params only after clamping.
    m_params = read.clampedToPanel();
    ParamsToUI();
}

void BlurMotion::FilterParamsToPreset(const sParams& params, BasePreset& preset)
{
    preset.set(PresetAngle, params.Angle);
    preset.set(PresetDistance, params.Distance);
}

void BlurMotion::FilterParamsFromPreset(const BasePreset& preset, sParams& params)
{
    blurMotionParamsFromPreset(preset, params);
}

void BlurMotion::OnAngleChanged(int value)
{
    // ParamsToUI sets the controls without blocking their signals, but after m_params is assigned,
    // so a slot called back from there finds an equal value and starts no update.
    if (value == m_params.Angle)
        return;
    m_params.Angle = value;
    DefferedUpdate();
}

void BlurMotion::OnDistanceChanged(int value)
{
    value = std::clamp(value, DistanceMin, DistanceMax);
    if (value == m_params.Distance)
        return;
    m_params.Distance = value;
    DefferedUpdate();
}

void BlurMotion::ParamsToUI() const
{
    if (!m_propertyPanel)
        return;
    m_form->vAngle->setValue(m_params.Angle);
    m_form->vDistance->setValue(m_params.Distance);
    ShowFixedBoxState();
}

void BlurMotion::PrepareOpacityBounds(RectT<int>& bounds)
{
    // The growth is the full distance on all four sides, whatever the angle. With a distance of
    // 20, bounds of (0, 0, 100, 50) become (-20, -20, 120, 70).
    const int d = m_params.clampedToPanel().Distance;
    bounds = RectT<int>(bounds.left - d, bounds.top - d, bounds.right + d, bounds.bottom + d);
}

void BlurMotion::Evaluate(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
    const DataStorage::tRegion<int>& region, int level)
{
    const sParams params = m_jobParams;
    BlurWithinStrokes(src, dst, region,
        [this, level, params](const DataStorage::PixelPlane& source, DataStorage::PixelPlane& target,
            const DataStorage::tRegion<int>& area) {
            BlurMotionCore(source, target, area, level, params, &progress());
        });
}

} // namespace Nuvra::Document::Filters
