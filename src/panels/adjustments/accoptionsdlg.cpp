/*
 * Shows the automatic levels' options and keeps the edited copy in m_parameters, which callers
 * read through Parameters(). Control signals end in OnParamChanged_Private(), which reads the
 * controls back together and emits parametersChanged(); ParamsToUI() goes the other way. The
 * static functions move the same record between memory and the settings. They nest the group
 * "Auto" inside a panel's own group, and AutoLevelsParam::NotRead marks a record that still has to
 * be loaded.
 */
#include "panels/adjustments/accoptionsdlg.h"

#include "platform/applicationsettings.h"

#include "ui_accoptionsdlg.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>

#include <algorithm>
#include <cmath>

namespace Nuvra::Document {

namespace {

const QString AutoGroup = QStringLiteral("Auto");

// A clip outside the dialog's range would make a light point negative; NaN clips nothing.
float clampClip(const QVariant& value, float fallback)
{
    // QVariant reports text that is no number through ok, and the fallback is used then. NaN is
    // caught before std::clamp, which needs comparable values. With MaxClip at 9.99 a stored 12
    // becomes 9.99 and a stored -1 becomes 0.
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok)
        return fallback;
    if (std::isnan(v))
        return 0.0f;
    return float(std::clamp(v, 0.0, ACCOptionsDlg::MaxClip));
}

} // namespace

ACCOptionsDlg::ACCOptionsDlg(const AutoLevelsParam& parameters, QWidget* parent, bool algorithmChoice)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint)
    , m_ui(std::make_unique<Ui_ACCOptionsDlg>())
    , m_parameters(parameters)
    , m_algorithmChoice(algorithmChoice)
{
    m_ui->setupUi(this);
    // The controls are filled before any signal is connected, so opening the dialog does not run
    // the slots; the first report comes from showEvent().
    ParamsToUI();
    m_ui->gbAlgorithms->setEnabled(algorithmChoice);
    m_ui->gbAlgorithms->setVisible(algorithmChoice);
    connect(m_ui->dlgButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->dlgButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_ui->btnRestoreDefaults, &QPushButton::clicked, this, &ACCOptionsDlg::OnRestoreDefaults);
    connect(m_ui->rbMonochromatic, &QRadioButton::toggled, this, &ACCOptionsDlg::OnRbAlgParamChanged);
    connect(m_ui->rbPerChannel, &QRadioButton::toggled, this, &ACCOptionsDlg::OnRbAlgParamChanged);
    connect(m_ui->dsbShadows, &QDoubleSpinBox::valueChanged, this, &ACCOptionsDlg::OnParamChanged_Private);
    connect(m_ui->dsbHighlights, &QDoubleSpinBox::valueChanged, this, &ACCOptionsDlg::OnParamChanged_Private);
    connect(m_ui->cbSaveAsDefaults, &QCheckBox::toggled, this, &ACCOptionsDlg::OnSaveAsDefaults);
    resize(sizeHint());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

ACCOptionsDlg::~ACCOptionsDlg() = default;

void ACCOptionsDlg::SaveParameters(ISettings& settings, const AutoLevelsParam& parameters)
{
    settings.beginGroup(AutoGroup);
    settings.setValue(QStringLiteral("Algorithm"), parameters.Algorithm);
    settings.setValue(QStringLiteral("ShadowsClip"), double(parameters.ShadowsClip));
    settings.setValue(QStringLiteral("HighlightsClip"), double(parameters.HighlightsClip));
    settings.endGroup();
}

void ACCOptionsDlg::RestoreParameters(const ISettings& settings, AutoLevelsParam& parameters)
{
    settings.beginGroup(AutoGroup);
    // Any stored number other than Monochromatic ends as PerChannel, so a restored record never
    // keeps NotRead. ReadDefaultsOnce() relies on this to skip the settings the next time.
    const int algorithm = settings.value(QStringLiteral("Algorithm"), int(AutoLevelsParam::PerChannel)).toInt();
    parameters.Algorithm
        = algorithm == AutoLevelsParam::Monochromatic ? AutoLevelsParam::Monochromatic : AutoLevelsParam::PerChannel;
    parameters.ShadowsClip = clampClip(settings.value(QStringLiteral("ShadowsClip"), 0.1), 0.1f);
    parameters.HighlightsClip = clampClip(settings.value(QStringLiteral("HighlightsClip"), 0.1), 0.1f);
    settings.endGroup();
}

void ACCOptionsDlg::ParamsToUI()
{
    // Each control's signal reads all controls back into the parameters, so the values to show
    // are taken before the first of them changes.
    const AutoLevelsParam shown = m_parameters;
    const bool save = m_saveAsDefaults;
    if (shown.Algorithm == AutoLevelsParam::Monochromatic)
        m_ui->rbMonochromatic->setChecked(true);
    else
        m_ui->rbPerChannel->setChecked(true);
    m_ui->dsbShadows->setValue(shown.ShadowsClip);
    m_ui->dsbHighlights->setValue(shown.HighlightsClip);
    m_ui->cbSaveAsDefaults->setChecked(save);
}

void ACCOptionsDlg::OnParamChanged_Private()
{
    // Without the algorithm choice the result is PerChannel, whichever radio button is checked.
    m_parameters.Algorithm = !m_algorithmChoice || m_ui->rbPerChannel->isChecked() ? AutoLevelsParam::PerChannel
                                                                                   : AutoLevelsParam::Monochromatic;
    m_parameters.ShadowsClip = float(m_ui->dsbShadows->value());
    m_parameters.HighlightsClip = float(m_ui->dsbHighlights->value());
    emit parametersChanged();
}

void ACCOptionsDlg::OnRbAlgParamChanged(bool checked)
{
    // Switching the algorithm toggles both radio buttons, one off and one on. Reacting to the
    // checked one gives a single parametersChanged() per switch.
    if (checked)
        OnParamChanged_Private();
}

void ACCOptionsDlg::OnRestoreDefaults()
{
    // The defaults reach the caller through the controls' own change signals. A control that
    // already shows its default stays silent, so restoring an unchanged dialog reports nothing.
    m_parameters = AutoLevelsParam();
    m_saveAsDefaults = false;
    ParamsToUI();
}

void ACCOptionsDlg::OnSaveAsDefaults()
{
    m_saveAsDefaults = m_ui->cbSaveAsDefaults->isChecked();
}

void ACCOptionsDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    QDialog::changeEvent(event);
}

void ACCOptionsDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The zero timer waits for the event loop, so the first report arrives after the show event
    // has been handled. As the timer's context, the dialog cancels the call if it is destroyed
    // before that.
    QTimer::singleShot(0, this, &ACCOptionsDlg::OnParamChanged_Private);
}

void ACCOptionsDlg::ReadDefaultsOnce(const QString& group, AutoLevelsParam& parameters)
{
    if (parameters.Algorithm != AutoLevelsParam::NotRead)
        return;
    ISettings& settings = Platform::ApplicationSettings::store();
    settings.beginGroup(group);
    RestoreParameters(settings, parameters);
    settings.endGroup();
}

void ACCOptionsDlg::WriteDefaults(const QString& group, const AutoLevelsParam& parameters)
{
    ISettings& settings = Platform::ApplicationSettings::store();
    // The groups nest, so the clip for shadows lands under group/Auto/ShadowsClip.
    // ReadDefaultsOnce() opens the same two levels; a change to one path has to be made in both.
    settings.beginGroup(group);
    SaveParameters(settings, parameters);
    settings.endGroup();
}

} // namespace Nuvra::Document
