#include "filters/motion/blurmodes/blurmotion.h"

#include "datastorage/base/settings.h"
#include "filters/motion/blurmotioncore.h"
#include "filters/framework/filterfooter.h"
#include "filters/presets/basepreset.h"
#include "gui/params/param.h"
#include "ui_blurmotion.h"

#include <QtCore/QCoreApplication>

namespace Nuvra::Document::Filters {

namespace {
const QString AngleKey = QStringLiteral("Angle");
const QString DistanceKey = QStringLiteral("Distance");
} // namespace

const unsigned long BlurMotion::PresetAngle = presetCode("sMAn");
const unsigned long BlurMotion::PresetDistance = presetCode("sMDi");

BlurMotion::BlurMotion(bool fullPanel, bool splitView)
    : m_fullPanel(fullPanel)
    , m_splitView(splitView)
    , m_form(std::make_unique<Ui_BlurMotion>())
{
    SetPreviewFixedBox(fullPanel);
}

BlurMotion::~BlurMotion() = default;

QWidget* BlurMotion::MakePropertyUI() const
{
    if (m_propertyPanel)
        return m_propertyPanel;
    auto* panel = new QWidget;
    m_form->setupUi(panel);
    m_form->vAngle->setRange(AngleMin, AngleMax);
    m_form->vDistance->setRange(DistanceMin, DistanceMax);
    // The panel belongs to the filter's GUI-thread side; the filter outlives its panel.
    auto* self = const_cast<BlurMotion*>(this);
    self->m_propertyPanel = panel;
    RetranslateForm();
    connect(m_form->vAngle, &GUI::Param::finalizedValue, self, &BlurMotion::OnAngleChanged);
    connect(m_form->vDistance, &GUI::Param::finalizedValue, self, &BlurMotion::OnDistanceChanged);
    m_form->filterWidget->SetSimpleMode(!m_fullPanel);
    m_form->filterWidget->Connect(self, SLOT(CalcResultAndExit()), SLOT(OnExitCanceled()), SLOT(OnRestoreDefaults()),
        SLOT(OnPreviewFixedBox(bool)));
    ParamsToUI();
    return panel;
}

void BlurMotion::RetranslateForm() const
{
    if (!m_propertyPanel)
        return;
    m_form->retranslateUi(m_propertyPanel);
    m_form->vAngle->setText(QCoreApplication::translate("BlurMotion", "Angle"));
    m_form->vDistance->setText(QCoreApplication::translate("BlurMotion", "Distance"));
    m_form->filterWidget->Retranslate();
}

void BlurMotion::Retranslate()
{
    SimpleFilter::Retranslate();
    RetranslateForm();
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
    m_params = read.clampedToPanel();
    ParamsToUI();
}

void BlurMotion::SetParams(const sParams& params)
{
    m_params = params.clampedToPanel();
    ParamsToUI();
    DefferedUpdate();
}

void BlurMotion::FilterParamsToPreset(const sParams& params, BasePreset& preset)
{
    preset.set(PresetAngle, params.Angle);
    preset.set(PresetDistance, params.Distance);
}

void BlurMotion::FilterParamsFromPreset(const BasePreset& preset, sParams& params)
{
    params.Angle = preset.get(PresetAngle, params.Angle);
    params.Distance = preset.get(PresetDistance, params.Distance);
    params = params.clampedToPanel();
}

void BlurMotion::SetStrokeMixing(std::shared_ptr<StrokeMixing> mixing)
{
    {
        std::lock_guard lock(m_mixingLock);
        m_mixing = std::move(mixing);
    }
    OnStrokesChanged();
}

void BlurMotion::OnStrokesChanged()
{
    ++m_strokeSerial;
    DefferedUpdate();
}

void BlurMotion::OnAngleChanged(int value)
{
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

void BlurMotion::OnRestoreDefaults()
{
    m_params = sParams();
    ParamsToUI();
    DefferedUpdate();
}

void BlurMotion::SaveParamsToMeta(shared_ptr<DocumentData>& document) const
{
    DocumentData* data = document.ExclusiveData();
    if (ParamsDataHolder* holder = data ? rwBlurParamsHolder<ParamsDataHolder>(*data, MetaValueName) : nullptr)
        holder->params = m_params;
}

bool BlurMotion::RestoreParamsFromMeta(const shared_ptr<DocumentData>& document)
{
    const ParamsDataHolder* holder = document ? blurParamsHolder<ParamsDataHolder>(*document, MetaValueName) : nullptr;
    if (!holder)
        return false;
    m_params = holder->params.clampedToPanel();
    ParamsToUI();
    return true;
}

bool BlurMotion::IsEqualParams() const
{
    return m_params == m_jobParams && m_strokeSerial == m_jobStrokeSerial;
}

void BlurMotion::ParamsToMT()
{
    m_jobParams = m_params;
    m_jobStrokeSerial = m_strokeSerial;
}

void BlurMotion::ParamsToUI() const
{
    if (!m_propertyPanel)
        return;
    m_form->vAngle->setValue(m_params.Angle);
    m_form->vDistance->setValue(m_params.Distance);
    if (m_fullPanel)
        m_form->filterWidget->SetFixedBoxState(hasFlag(FixedBox) ? Qt::Checked : Qt::Unchecked);
}

void BlurMotion::OnPreviewFixedBox(bool on)
{
    SetPreviewFixedBox(on);
}

bool BlurMotion::MakeOriginDataFormat(
    DataStorage::ChannelSet&, DataStorage::ChannelType&, DataStorage::PixelPlane::ProfilePtr& profile) const
{
    const bool tagged = bool(profile);
    profile = DataStorage::PixelPlane::ProfilePtr();
    return tagged;
}

void BlurMotion::PrepareOpacityBounds(RectT<int>& bounds)
{
    const int d = m_params.clampedToPanel().Distance;
    bounds = RectT<int>(bounds.left - d, bounds.top - d, bounds.right + d, bounds.bottom + d);
}

void BlurMotion::Evaluate(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
    const DataStorage::tRegion<int>& region, int level)
{
    const sParams params = m_jobParams;
    const auto blur = [this, level, params](const DataStorage::PixelPlane& source, DataStorage::PixelPlane& target,
                          const DataStorage::tRegion<int>& area) {
        BlurMotionCore(source, target, area, level, params, &progress());
    };
    std::shared_ptr<StrokeMixing> mixing;
    {
        std::lock_guard lock(m_mixingLock);
        mixing = m_mixing;
    }
    if (mixing && mixing->Used())
        mixing->Mix(region, src, dst, &progress(), blur);
    else
        blur(src, dst, region);
}

} // namespace Nuvra::Document::Filters
