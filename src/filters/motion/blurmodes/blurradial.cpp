/*
 * Keeps the radial blur's amounts, mode and centre in step with the panel and hands them to the
 * blur job. The centre can come from two number fields, a pad or a click in the image; each route
 * stores it in m_params.Center, and ShowCenter writes it back to the controls with their signals
 * blocked. For a click, OnCenterButtonToggled puts the set-centre tool into the image window and
 * remembers the tool it replaces, and OnSetCenter takes the pixel and gives that tool back.
 * ParamsToMT records the document size and plane offset with the parameters, and Evaluate works
 * from those job copies.
 */
#include "filters/motion/blurmodes/blurradial.h"

#include "base/settings.h"
#include "dataview/imagewindow.h"
#include "filtercores/motion/blurpresets.h"
#include "filtercores/motion/blurradialcore.h"
#include "filtercores/presets/basepreset.h"
#include "filters/framework/filterfooter.h"
#include "gui/base/stylelink.h"
#include "gui/pad/nuvrashift.h"
#include "gui/params/param.h"
#include "ui_blurradial.h"
#include "workspace/workspace.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Nuvra::Document::Filters {

namespace {
const QString LinkedKey = QStringLiteral("isLinked");
const QString AmountDarkKey = QStringLiteral("AmountDark");
const QString AmountLightKey = QStringLiteral("AmountLight");
const QString ZoomModeKey = QStringLiteral("ZoomMode");
const QString CenterXKey = QStringLiteral("Center.X");
const QString CenterYKey = QStringLiteral("Center.Y");

// The reach of the blur per unit of strength and of radius: a quarter-degree arc.
constexpr double ReachPerAmount = std::numbers::pi / 1440.0;
// Margins beyond this are no longer meaningful for any picture the program holds.
constexpr double MaxReachMargin = 1 << 28;
// Significant digits of a centre coordinate in a preset.
constexpr int PresetCenterDigits = 6;

bool near(double a, double b, double tolerance)
{
    return std::abs(a - b) <= tolerance;
}
} // namespace

const unsigned long BlurRadial::PresetAmountDark = BlurRadialPresetKey::AmountDark;
const unsigned long BlurRadial::PresetAmountLight = BlurRadialPresetKey::AmountLight;
const unsigned long BlurRadial::PresetZoomMode = BlurRadialPresetKey::ZoomMode;
const unsigned long BlurRadial::PresetCenterX = BlurRadialPresetKey::CenterX;
const unsigned long BlurRadial::PresetCenterY = BlurRadialPresetKey::CenterY;

BlurRadial::BlurRadial(bool fullPanel, bool splitView)
    : BlurModeFilterOf(MetaValueName, fullPanel, splitView)
    , m_form(std::make_unique<Ui_BlurRadial>())
{
    // The tool belongs to the filter and not to the panel, so it is connected once here. A click
    // is therefore handled even when no panel exists, a case OnSetCenter provides for.
    connect(&m_setCenterTool, &Tool::SetCenterFilterTool::centerSelected, this, &BlurRadial::OnSetCenter);
}

BlurRadial::~BlurRadial()
{
    // The window must not keep a tool that dies with the filter.
    if (DataView::ImageWindow* window = m_setCenterTool.ConnectedWindow(); window && window->Tool() == &m_setCenterTool)
        window->SetTool(nullptr);
}

FilterFooter* BlurRadial::SetUpForm(QWidget* panel)
{
    m_form->setupUi(panel);
    m_form->vAmountDark->setRange(AmountMin, AmountMax);
    m_form->vAmountLight->setRange(AmountMin, AmountMax);
    for (QDoubleSpinBox* field : { m_form->vXcoord, m_form->vYcoord }) {
        // The decimals come before the range because QDoubleSpinBox rounds its limits to the
        // decimals in force. The fields show tenths only, while m_params.Center can hold finer
        // values, for example after a click.
        field->setDecimals(1);
        field->setRange(CenterMin, CenterMax);
    }
    GUI::StyleLink::setStyleIcon(m_form->btnSetCenter, "DocumentFilters/set_center", "None");
    GUI::StyleLink::setStyleIcon(m_form->btnIsLinked, "DocumentFilters/XForm/aspect_ratio", "None");
    // The button is hidden but the link still works: RestoreParameters can switch m_isLinked on,
    // and ChangeAmount then moves both amounts together.
    m_form->btnIsLinked->hide();
    connect(m_form->vAmountDark, &GUI::Param::finalizedValue, this, &BlurRadial::OnAmountDarkChanged);
    connect(m_form->vAmountLight, &GUI::Param::finalizedValue, this, &BlurRadial::OnAmountLightChanged);
    // The spin button is left unconnected: the zoom button's toggle covers both.
    connect(m_form->vZoom, &QRadioButton::toggled, this, &BlurRadial::OnModeToggled);
    connect(m_form->vXcoord, &QDoubleSpinBox::valueChanged, this, &BlurRadial::OnXChanged);
    connect(m_form->vYcoord, &QDoubleSpinBox::valueChanged, this, &BlurRadial::OnYChanged);
    connect(m_form->vCenterPt, &GUI::NuvraShift::valueChanged, this, &BlurRadial::OnPtChanged);
    connect(m_form->vCenterPt, &GUI::NuvraShift::shiftChanged, this, &BlurRadial::OnPtShifted);
    connect(m_form->btnSetCenter, &QToolButton::toggled, this, &BlurRadial::OnCenterButtonToggled);
    connect(m_form->btnIsLinked, &QToolButton::toggled, this, &BlurRadial::OnLinkedButtonToggled);
    return m_form->filterWidget;
}

void BlurRadial::RetranslateForm() const
{
    m_form->retranslateUi(m_propertyPanel);
    m_form->vAmountLight->setText(QCoreApplication::translate("BlurRadial", "Amount Light"));
    m_form->vAmountDark->setText(QCoreApplication::translate("BlurRadial", "Amount Dark"));
}

void BlurRadial::SaveParameters(ISettings& settings, bool) const
{
    // The base's own settings are the same whatever the caller asks.
    if (m_fullPanel)
        SimpleFilter::SaveParameters(settings, false);
    settings.setValue(LinkedKey, m_isLinked);
    settings.setValue(AmountDarkKey, m_params.AmountDark);
    settings.setValue(AmountLightKey, m_params.AmountLight);
    settings.setValue(ZoomModeKey, m_params.ZoomMode);
    settings.setValue(CenterXKey, m_params.Center.x);
    settings.setValue(CenterYKey, m_params.Center.y);
}

void BlurRadial::RestoreParameters(ISettings& settings, bool)
{
    if (m_fullPanel)
        SimpleFilter::RestoreParameters(settings, false);
    const sParams defaults;
    // Without a stored value the link keeps its present state, whereas the parameters below fall
    // back to their defaults.
    m_isLinked = settings.value(LinkedKey, m_isLinked).toBool();
    sParams read;
    read.AmountDark = settings.value(AmountDarkKey, defaults.AmountDark).toInt();
    read.AmountLight = settings.value(AmountLightKey, defaults.AmountLight).toInt();
    read.ZoomMode = settings.value(ZoomModeKey, defaults.ZoomMode).toBool();
    read.Center.x = settings.value(CenterXKey, defaults.Center.x).toDouble();
    read.Center.y = settings.value(CenterYKey, defaults.Center.y).toDouble();
    // Clamping comes before ParamsToUI, which compares the two amounts and drops the link if they
    // differ.
    m_params = read.clampedToPanel();
    ParamsToUI();
}

void BlurRadial::FilterParamsToPreset(const sParams& params, BasePreset& preset)
{
    preset.set(PresetAmountDark, params.AmountDark);
    preset.set(PresetAmountLight, params.AmountLight);
    preset.set(PresetZoomMode, params.ZoomMode);
    // The centre is stored as text with six significant digits, so -12.3456789 becomes "-12.3457".
    // QString::number writes a decimal point whatever the user's locale.
    preset.set(PresetCenterX, QString::number(params.Center.x, 'g', PresetCenterDigits));
    preset.set(PresetCenterY, QString::number(params.Center.y, 'g', PresetCenterDigits));
}

void BlurRadial::FilterParamsFromPreset(const BasePreset& preset, sParams& params)
{
    blurRadialParamsFromPreset(preset, params);
}

BlurRadial::sCenter BlurRadial::CenterFromImagePixel(const Nuvra::Detail::IPoint& pixel, const SizeT<int>& size)
{
    // The half pixel aims at the pixel's middle, and the factor -100 turns the downward pixel axis
    // into an upward one. In a 200 x 100 image, pixel (150, 24) gives x = (150.5 / 100 - 1) * 100
    // = 50.5 and y = (24.5 / 50 - 1) * -100 = 51. The size must not be zero, and a pixel outside
    // the image gives a result beyond 100 percent, so OnSetCenter checks the one and clamps the
    // other.
    return { ((pixel.x + 0.5) / (size.width * 0.5) - 1.0) * 100.0,
        ((pixel.y + 0.5) / (size.height * 0.5) - 1.0) * -100.0 };
}

int BlurRadial::ReachMargin(const sParams& params, const RectT<int>& bounds, const Nuvra::Detail::DPoint& center)
{
    const sParams p = params.clampedToPanel();
    const double r = FarthestCornerDistance(bounds, center.x, center.y);
    // The larger amount decides, since either may apply to a pixel at the edge. With 40 as the
    // larger amount and the farthest corner 1000 pixels from the centre, 40 * 1000 * pi / 1440 is
    // 87.27, which gives a margin of 87. The clamp below keeps the conversion to int within range.
    const double margin = std::max(p.AmountDark, p.AmountLight) * r * ReachPerAmount;
    return int(std::clamp(std::trunc(margin), 0.0, MaxReachMargin));
}

SizeT<int> BlurRadial::DocumentSize() const
{
    const WorkSpace* ws = workSpace();
    return ws && ws->Document() ? ws->Document()->GetSize() : SizeT<int>();
}

void BlurRadial::ShowCenter() const
{
    if (!m_propertyPanel)
        return;
    // The fields round to tenths. With their signals on, a centre of 12.345 would come back
    // through OnXChanged as 12.3 and overwrite the exact value.
    const QSignalBlocker blockX(m_form->vXcoord), blockY(m_form->vYcoord), blockPad(m_form->vCenterPt);
    m_form->vXcoord->setValue(m_params.Center.x);
    m_form->vYcoord->setValue(m_params.Center.y);
    // The pad works in fractions of the half image, not in percent, so 25 percent is passed as
    // 0.25.
    m_form->vCenterPt->setValue(QPointF(m_params.Center.x / 100.0, m_params.Center.y / 100.0));
}

void BlurRadial::ChangeAmount(int value, bool dark)
{
    value = std::clamp(value, AmountMin, AmountMax);
    // The reference picks the amount being edited. With the link on, the other amount is set
    // directly and its control follows with signals blocked, so one edit asks for one update:
    // moving dark from 10 to 30 also makes light 30.
    int& own = dark ? m_params.AmountDark : m_params.AmountLight;
    if (value == own)
        return;
    own = value;
    if (m_isLinked) {
        (dark ? m_params.AmountLight : m_params.AmountDark) = value;
        if (m_propertyPanel) {
            GUI::Param* other = dark ? m_form->vAmountLight : m_form->vAmountDark;
            const QSignalBlocker block(other);
            other->setValue(value);
        }
    }
    DefferedUpdate();
}

void BlurRadial::OnAmountDarkChanged(int value)
{
    ChangeAmount(value, true);
}

void BlurRadial::OnAmountLightChanged(int value)
{
    ChangeAmount(value, false);
}

void BlurRadial::OnModeToggled(bool zoom)
{
    if (zoom == m_params.ZoomMode)
        return;
    m_params.ZoomMode = zoom;
    DefferedUpdate();
}

void BlurRadial::OnXChanged(double value)
{
    if (near(m_params.Center.x, value, CenterTolerance))
        return;
    m_params.Center.x = clampCenter(value);
    // ShowCenter rewrites the edited field as well as the pad, and its blocked signals keep this
    // slot from being entered again.
    ShowCenter();
    DefferedUpdate();
}

void BlurRadial::OnYChanged(double value)
{
    if (near(m_params.Center.y, value, CenterTolerance))
        return;
    m_params.Center.y = clampCenter(value);
    ShowCenter();
    DefferedUpdate();
}

void BlurRadial::OnPtShifted(QPointF point)
{
    if (!m_propertyPanel)
        return;
    // Only the fields follow a drag: the preview waits for the release.
    const QSignalBlocker blockX(m_form->vXcoord), blockY(m_form->vYcoord);
    m_form->vXcoord->setValue(point.x() * 100.0);
    m_form->vYcoord->setValue(point.y() * 100.0);
}

void BlurRadial::OnPtChanged(QPointF point)
{
    // The fields are brought to the final point first, so they agree with the pad even when the
    // centre turns out not to have moved enough to count.
    OnPtShifted(point);
    const sCenter c { clampCenter(point.x() * 100.0), clampCenter(point.y() * 100.0) };
    if (near(m_params.Center.x, c.x, CenterTolerance) && near(m_params.Center.y, c.y, CenterTolerance))
        return;
    m_params.Center = c;
    DefferedUpdate();
}

void BlurRadial::OnSetCenter(Nuvra::Detail::IPoint pixel)
{
    // Unchecked with its signals on, so the previous tool comes back.
    if (m_propertyPanel)
        m_form->btnSetCenter->setChecked(false);
    else
        OnCenterButtonToggled(false);
    // The size is checked only after the tool has been given back, so a click ends the picking
    // even if the document has no usable size or the centre stays where it was.
    const SizeT<int> size = DocumentSize();
    if (size.width < 1 || size.height < 1)
        return;
    const sCenter raw = CenterFromImagePixel(pixel, size);
    // A click beside the image (possible in a zoomed-out view) places the centre at the edge.
    const sCenter c { clampCenter(raw.x), clampCenter(raw.y) };
    if (near(m_params.Center.x, c.x, CenterTolerance) && near(m_params.Center.y, c.y, CenterTolerance))
        return;
    m_params.Center = c;
    ShowCenter();
    DefferedUpdate();
}

void BlurRadial::OnCenterButtonToggled(bool on)
{
    WorkSpace* ws = rwWorkSpace();
    DataView::ImageWindow* window = ws && ws->Document() ? ws->ImageWindow() : nullptr;
    if (!window) {
        if (on && m_propertyPanel) {
            // With no document window there is nothing to pick from, so the button springs back.
            // Its signal is blocked to avoid a second pass through this slot.
            const QSignalBlocker block(m_form->btnSetCenter);
            m_form->btnSetCenter->setChecked(false);
        }
        return;
    }
    if (on) {
        // If the set-centre tool is already active it must not be remembered as the previous one,
        // or switching off would put the same tool back.
        if (window->Tool() != &m_setCenterTool)
            m_previousTool = window->Tool();
        window->SetMouseAutoSwitchTabs(false);
        window->SetTool(&m_setCenterTool);
    } else if (window->Tool() == &m_setCenterTool) {
        // This runs only while the set-centre tool is still the window's tool, so another tool
        // chosen in the meantime stays in place.
        window->SetTool(m_previousTool);
        window->SetMouseAutoSwitchTabs(true);
    }
}

void BlurRadial::OnLinkedButtonToggled(bool on)
{
    m_isLinked = on;
    if (!on || !m_propertyPanel || m_form->vAmountDark->value() == m_form->vAmountLight->value())
        return;
    // The dark amount wins when the link is switched on: dark 30 and light 10 become 30 and 30.
    m_params.AmountLight = m_form->vAmountDark->value();
    const QSignalBlocker block(m_form->vAmountLight);
    m_form->vAmountLight->setValue(m_params.AmountLight);
}

bool BlurRadial::IsEqualParams() const
{
    // The tolerance here, 0.0009, is smaller than the 0.001 that the slots use, so a centre that
    // moved far enough for a slot to accept it also differs from the job's.
    return m_params.AmountDark == m_jobParams.AmountDark && m_params.AmountLight == m_jobParams.AmountLight
        && m_params.ZoomMode == m_jobParams.ZoomMode
        && near(m_params.Center.x, m_jobParams.Center.x, JobCenterTolerance)
        && near(m_params.Center.y, m_jobParams.Center.y, JobCenterTolerance) && StrokesAsInJob();
}

void BlurRadial::ParamsToMT()
{
    BlurModeFilterOf::ParamsToMT();
    // The size and offset are recorded together with the parameters because the centre is relative
    // to the whole document, while the job sees only a plane lying somewhere in it.
    m_jobImageSize = DocumentSize();
    m_jobOrigin = DataOffset();
}

void BlurRadial::ParamsToUI() const
{
    if (!m_propertyPanel)
        return;
    // A link only holds amounts that agree.
    if (m_isLinked && m_params.AmountDark != m_params.AmountLight)
        const_cast<BlurRadial*>(this)->m_isLinked = false;
    {
        // Blocking keeps the display of parameters from running the change slots. The inner scope
        // lifts these blocks before ShowCenter, which sets its own.
        const QSignalBlocker d(m_form->vAmountDark), l(m_form->vAmountLight), z(m_form->vZoom), s(m_form->vSpin),
            k(m_form->btnIsLinked);
        m_form->vAmountDark->setValue(m_params.AmountDark);
        m_form->vAmountLight->setValue(m_params.AmountLight);
        m_form->vZoom->setChecked(m_params.ZoomMode);
        // Both buttons are set because a checked radio button in an exclusive group ignores
        // setChecked(false): zoom goes off only when spin is switched on.
        m_form->vSpin->setChecked(!m_params.ZoomMode);
        m_form->btnIsLinked->setChecked(m_isLinked);
    }
    ShowCenter();
    ShowFixedBoxState();
}

void BlurRadial::PrepareOpacityBounds(RectT<int>& bounds)
{
    const SizeT<int> size = DocumentSize();
    const Nuvra::Detail::DPoint center = radialCentreInPixels(m_params.Center, size);
    // The reach is measured in the document, where the centre lies.
    const int m = ReachMargin(m_params, bounds.translated(DataOffset()), center);
    // The margin is a length, so it applies unchanged to the bounds in their own, untranslated
    // coordinates.
    bounds = RectT<int>(bounds.left - m, bounds.top - m, bounds.right + m, bounds.bottom + m);
}

void BlurRadial::Evaluate(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
    const DataStorage::tRegion<int>& region, int level)
{
    // The job values are copied to locals and captured by value, so the callback works with one
    // fixed set for each area it is given.
    const sParams params = m_jobParams;
    const SizeT<int> imageSize = m_jobImageSize;
    const PointT<int> origin = m_jobOrigin;
    BlurWithinStrokes(src, dst, region,
        [this, level, params, imageSize, origin](const DataStorage::PixelPlane& source, DataStorage::PixelPlane& target,
            const DataStorage::tRegion<int>& area) {
            BlurRadialCore(source, target, area, level, params, &progress(), imageSize, origin);
        });
}

} // namespace Nuvra::Document::Filters
