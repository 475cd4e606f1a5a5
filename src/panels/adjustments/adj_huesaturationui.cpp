/*
 * Turns slider, range and combo box input into the hue, saturation and lightness values of one
 * range of the adjustment, and previews the outcome as a strip of colours. The edited range is
 * picked by m_rangeIndex, where 0 is the Master entry, and the input slots and ParamsToUI both
 * work on that range. Values travel from the controls into params() and then out through
 * DefferedUpdate, which also leads to OnParamsUpdated, where the lookup table is rebuilt and the
 * result strip redrawn from it. Loading the controls goes the opposite way with their signals
 * blocked, so that showing a value does not count as editing it.
 */
#include "panels/adjustments/adj_huesaturationui.h"

#include "ui_adj_huesaturationui.h"

#include <QtGui/QPainter>

#include <cmath>
#include <numbers>

namespace Nuvra::Document {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr int StripWidth = 1025;
constexpr int StripHeight = 8;

QWidget* makePanel(const AdjustLayer* layer)
{
    return new Adj_HueSaturationUI(layer);
}

[[maybe_unused]] const bool installed = (Adjustment::SetPropertyUIFactory(eAdjustHueSaturation, &makePanel), true);

bool differs(float a, float b)
{
    return std::abs(a - b) > 1e-6f;
}

// The colour of the hue wheel at c degrees, as the saturation slider shows it.
QColor wheelColor(int value)
{
    // The slider's -180 to 180 becomes 0 to 360, so its left end is red and its middle cyan, in
    // step with the seven colours given to the hue slider. A value of -120 gives c = 60 and so
    // yellow (255, 255, 0).
    float c = float(value + 180);
    if (c > 360.0f)
        c = std::fmod(c, 360.0f);
    if (c <= 60.0f)
        return QColor(255, int(c / 60.0f * 255.0f), 0);
    if (c <= 120.0f)
        return QColor(int((1.0f - (c - 60.0f) / 60.0f) * 255.0f), 255, 0);
    if (c <= 180.0f)
        return QColor(0, 255, int((c - 120.0f) / 60.0f * 255.0f));
    if (c <= 240.0f)
        return QColor(0, int((1.0f - (c - 180.0f) / 60.0f) * 255.0f), 255);
    if (c <= 300.0f)
        return QColor(int((c - 240.0f) / 60.0f * 255.0f), 0, 255);
    return QColor(255, 0, int((1.0f - (c - 300.0f) / 60.0f) * 255.0f));
}

void setBlocked(GUI::Param* param, int value)
{
    // The controls hold whole numbers while the record holds floats. An unblocked setValue could
    // reach OnParamChanged and write the shortened number back over the finer one. The earlier
    // state is put back, so a caller that had already blocked the control keeps it blocked.
    const bool was = param->blockSignals(true);
    param->setValue(value);
    param->blockSignals(was);
}

} // namespace

Adj_HueSaturationUI::Adj_HueSaturationUI(const AdjustLayer* layer)
    : AdjustmentPanel(layer, std::make_unique<Adjustment_HueSaturation>())
    , m_ui(new Ui_Adj_HueSaturationUIClass)
{
}

Adj_HueSaturationUI::~Adj_HueSaturationUI()
{
    DisconnectControls();
    delete m_ui;
}

void Adj_HueSaturationUI::SetupUI(bool withGroup)
{
    m_ui->setupUi(this);
    if (withGroup)
        WrapWithGroup(this, eAdjustHueSaturation, "1OnRestoreDefaults()");
    m_ui->cbMode->clear();
    m_ui->cbMode->setIconSize(QSize(0, 0));
    // The item data carries the range index, and OnComboBoxChanged and ParamsToUI go by that data.
    // The items start without text, so retranslateForm has to run after this loop to name them.
    for (int i = 0; i < Adjustment_HueSaturation::RangeCount; ++i)
        m_ui->cbMode->addItem(QString(), i);
    retranslateForm();
    for (QLabel* label : { m_ui->lblOriginColors, m_ui->lblResultColors }) {
        label->setMinimumWidth(150);
        label->setMaximumHeight(StripHeight);
        label->setScaledContents(true);
    }
    const QColor hues[] = { Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta, Qt::red };
    m_ui->paramHue->setRange(-180, 180);
    m_ui->paramHue->setColors(hues, 7);
    m_ui->paramSaturation->setRange(-100, 100);
    m_ui->paramSaturation->set2Colors(Qt::darkGray, Qt::red);
    m_ui->paramLightness->setRange(-100, 100);
    m_ui->paramLightness->set2Colors(Qt::black, Qt::white);

    QPixmap strip(StripWidth, StripHeight);
    {
        // The inner scope ends the painter before the pixmap is handed to the labels.
        QPainter painter(&strip);
        for (int x = 0; x < StripWidth; ++x) {
            QColor c;
            c.setHslF(float(x) / float(StripWidth), 1.0f, 0.5f, 1.0f);
            painter.setPen(c);
            painter.drawLine(x, 0, x, StripHeight);
        }
    }
    m_ui->lblOriginColors->setPixmap(strip);
    m_ui->lblResultColors->setPixmap(strip);

    // Connected after the controls are filled, so that setting them up does not call the slots.
    connect(m_ui->cbMode, &QComboBox::currentIndexChanged, this, &Adj_HueSaturationUI::OnComboBoxChanged);
    for (GUI::Param* p : { m_ui->paramHue, m_ui->paramSaturation, m_ui->paramLightness })
        connect(p, &GUI::Param::valueChanged, this, &Adj_HueSaturationUI::OnParamChanged);
    // Queued, so the slot runs from the event loop after the slider has returned, and reads the
    // positions the slider holds by then.
    connect(m_ui->rangeSelector, &GUI::HueSaturationSlider::defferedValueChanged, this,
        &Adj_HueSaturationUI::OnRangeChanged, Qt::QueuedConnection);
}

void Adj_HueSaturationUI::StartExtra()
{
    // Opens on the first range that has an effect, so the user sees the values at work. With all
    // of them at zero the panel opens on Master.
    m_rangeIndex = 0;
    for (int i = 0; i < Adjustment_HueSaturation::RangeCount; ++i) {
        const auto& r = params().ranges[size_t(i)];
        if (std::abs(r.hue) > 1e-6f || std::abs(r.saturation) > 1e-6f || std::abs(r.lightness) > 1e-6f) {
            m_rangeIndex = i;
            break;
        }
    }
    ParamsToUI();
    connect(this, &AdjustmentPanel::DefferedUpdate, this, &Adj_HueSaturationUI::OnParamsUpdated);
}

void Adj_HueSaturationUI::ParamsToUI()
{
    const auto& r = params().ranges[size_t(m_rangeIndex)];
    // Radians to whole degrees, cut toward zero: a hue of Pi / 2 shows as 90.
    setBlocked(m_ui->paramHue, int(double(r.hue) / Pi * 180.0));
    setBlocked(m_ui->paramSaturation, int(r.saturation * 100.0f));
    setBlocked(m_ui->paramLightness, int(r.lightness * 100.0f));
    {
        const bool was = m_ui->rangeSelector->blockSignals(true);
        // Master has no limits to drag, so the selector is turned off for it. For the other ranges
        // the stored angles from -Pi to Pi are mapped to 0 to 1, with angle 0 at 0.5;
        // OnRangeChanged does the reverse.
        if (m_rangeIndex != 0) {
            std::array<float, 4> positions;
            for (size_t k = 0; k < 4; ++k)
                positions[k] = std::clamp(float(double(r.positions[k]) / (2.0 * Pi) + 0.5), 0.0f, 1.0f);
            m_ui->rangeSelector->setPositions(positions);
            m_ui->rangeSelector->turnOn();
        } else {
            m_ui->rangeSelector->turnOff();
        }
        m_ui->rangeSelector->blockSignals(was);
    }
    const bool was = m_ui->cbMode->blockSignals(true);
    m_ui->cbMode->setCurrentIndex(m_ui->cbMode->findData(m_rangeIndex));
    m_ui->cbMode->blockSignals(was);
}

void Adj_HueSaturationUI::retranslateForm()
{
    m_ui->retranslateUi(this);
    static const char* const names[] = { QT_TRANSLATE_NOOP("Adj_HueSaturation", "Master"),
        QT_TRANSLATE_NOOP("Adj_HueSaturation", "Reds"), QT_TRANSLATE_NOOP("Adj_HueSaturation", "Yellows"),
        QT_TRANSLATE_NOOP("Adj_HueSaturation", "Greens"), QT_TRANSLATE_NOOP("Adj_HueSaturation", "Cyans"),
        QT_TRANSLATE_NOOP("Adj_HueSaturation", "Blues"), QT_TRANSLATE_NOOP("Adj_HueSaturation", "Magentas") };
    const bool was = m_ui->cbMode->blockSignals(true);
    for (int i = 0; i < m_ui->cbMode->count() && i < 7; ++i)
        m_ui->cbMode->setItemText(i, QCoreApplication::translate("Adj_HueSaturation", names[i]));
    m_ui->cbMode->blockSignals(was);
    m_ui->paramHue->setText(QCoreApplication::translate("Adj_HueSaturation", "Hue"));
    m_ui->paramSaturation->setText(QCoreApplication::translate("Adj_HueSaturation", "Saturation"));
    m_ui->paramLightness->setText(QCoreApplication::translate("Adj_HueSaturation", "Lighness"));
}

void Adj_HueSaturationUI::CopyParams(const Adjustment& from, Adjustment& to) const
{
    static_cast<Adjustment_HueSaturation&>(to).params = static_cast<const Adjustment_HueSaturation&>(from).params;
}

void Adj_HueSaturationUI::OnParamChanged(int value)
{
    Adjustment_HueSaturation::sRange& r = range();
    if (sender() == m_ui->paramHue) {
        // The saturation slider takes the new hue's colour before the check for an unchanged
        // value, so it is recoloured even when the record already holds this hue.
        m_ui->paramSaturation->set2Colors(Qt::darkGray, wheelColor(value));
        const float h = float(std::clamp(double(value) * Pi / 180.0, -3.14159274, 3.14159274));
        // An unchanged value ends here, which spares an update and a rebuild of the table.
        if (!differs(r.hue, h))
            return;
        r.hue = h;
    } else if (sender() == m_ui->paramSaturation || sender() == m_ui->paramLightness) {
        const float v = std::clamp(float(value) / 100.0f, -1.0f, 1.0f);
        float& target = sender() == m_ui->paramSaturation ? r.saturation : r.lightness;
        if (!differs(target, v))
            return;
        target = v;
    } else {
        return;
    }
    emit DefferedUpdate();
}

void Adj_HueSaturationUI::OnComboBoxChanged(int index)
{
    // With no item selected the data is invalid and converts to 0, which is Master; the clamp
    // keeps the index within the ranges array.
    m_rangeIndex = std::clamp(m_ui->cbMode->itemData(index).toInt(), 0, Adjustment_HueSaturation::RangeCount - 1);
    ParamsToUI();
}

void Adj_HueSaturationUI::OnRangeChanged()
{
    if (m_rangeIndex == 0)
        return;
    const std::array<float, 4>& p = m_ui->rangeSelector->positions();
    // A slider position of 0.75 becomes 0.75 * 2 * Pi - Pi = Pi / 2.
    for (size_t k = 0; k < 4; ++k)
        range().positions[k] = float(double(p[k]) * 2.0 * Pi - Pi);
    emit DefferedUpdate();
}

void Adj_HueSaturationUI::OnParamsUpdated()
{
    // The table is kept while the parameters stay the same. The null check lets the first update
    // through even when the parameters equal those m_table started with, since no strip has been
    // drawn yet.
    if (m_table.params == params() && !m_result.isNull())
        return;
    m_table.params = params();
    Create(m_table);
    UpdateColorsImage();
}

void Adj_HueSaturationUI::UpdateColorsImage()
{
    QImage image(StripWidth, StripHeight, QImage::Format_ARGB32);
    QPainter painter(&image);
    for (int i = 0; i < StripWidth; ++i) {
        const Adjustment_HueSaturation::sDelta& d = m_table.table[size_t(i)];
        // The table gives a shift in radians for the hue at i / 1024. With i = 896 and a shift of
        // Pi / 2 the sum is 0.875 + 0.25 = 1.125, which wraps to 0.125.
        float hue = float(double(d.hue) / (2.0 * Pi) + double(i) / 1024.0);
        if (hue > 1.0f)
            hue -= 1.0f;
        if (hue < 0.0f)
            hue += 1.0f;
        // The strip starts from full saturation, so a positive change is cut off at 1 and just a
        // negative one shows: -1 gives about 0.29. Lightness starts from the middle, so -1 gives
        // black and 1 gives white.
        const float s = std::clamp(1.0f + d.saturation * 0.70710677f, 0.0f, 1.0f);
        const float l = std::clamp(0.5f + d.lightness * 0.5f, 0.0f, 1.0f);
        QColor c;
        c.setHslF(hue, s, l, 1.0f);
        painter.setPen(c);
        painter.drawLine(i, 0, i, StripHeight);
    }
    // Painting has to end before the image is shared with m_result and turned into a pixmap.
    painter.end();
    m_result = image;
    m_ui->lblResultColors->setPixmap(QPixmap::fromImage(image));
}

} // namespace Nuvra::Document
