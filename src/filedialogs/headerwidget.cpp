/*
 * Keeps a number, a slider and two buttons on one thumbnail size, held in `m_value`. Setters and
 * buttons change `m_value` and push it out with Update(); a drag of the slider comes back the
 * other way through OnSliderChanged().
 */
#include "filedialogs/headerwidget.h"

#include "style/styleicons.h"

#include "ui_headerwidget.h"

#include <algorithm>

namespace Nuvra::Document::FileFormat {

HeaderWidget::HeaderWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui_HeaderWidgetClass)
{
    ui->setupUi(this);
    Update();
    Style::setStyleIcon(ui->buttonPlus, "skin/palette-button-plus", Style::nuvraShapeNone);
    Style::setStyleIcon(ui->buttonMinus, "skin/palette-button-minus", Style::nuvraShapeNone);
    connect(ui->buttonPlus, &QToolButton::clicked, this, &HeaderWidget::OnPlus);
    connect(ui->buttonMinus, &QToolButton::clicked, this, &HeaderWidget::OnMinus);
    // Connected after Update(), so the initial value is not announced. Queued calls to one
    // receiver run in order, so `m_value` and the label are updated before valueChanged goes out.
    connect(ui->slider, &QSlider::valueChanged, this, &HeaderWidget::OnSliderChanged, Qt::QueuedConnection);
    connect(ui->slider, &QSlider::valueChanged, this, &HeaderWidget::valueChanged, Qt::QueuedConnection);
}

HeaderWidget::~HeaderWidget()
{
    delete ui;
}

int HeaderWidget::clamped(int value) const
{
    return std::clamp(value, ui->slider->minimum(), ui->slider->maximum());
}

void HeaderWidget::Update()
{
    ui->slider->setValue(m_value);
    ui->label->setText(QString::number(m_value));
}

void HeaderWidget::SetRange(int minimum, int maximum)
{
    if (maximum < minimum)
        return;
    ui->slider->setRange(std::max(minimum, RangeFloor), std::min(maximum, RangeCeiling));
    // Must follow setRange(), whose new limits clamped() reads: 96 becomes 64 under SetRange(16,
    // 64).
    m_value = clamped(m_value);
    Update();
}

void HeaderWidget::SetValue(int value)
{
    m_value = clamped(value);
    Update();
}

void HeaderWidget::OnPlus(bool)
{
    m_value = std::min(m_value + ui->slider->singleStep(), ui->slider->maximum());
    Update();
}

void HeaderWidget::OnMinus(bool)
{
    m_value = std::max(m_value - ui->slider->singleStep(), ui->slider->minimum());
    Update();
}

void HeaderWidget::OnSliderChanged(int value)
{
    // Update() is not called here: this value arrives late, and if the slider has moved from 100
    // to 120 meanwhile, it would be pulled back to 100.
    m_value = clamped(value);
    ui->label->setText(QString::number(m_value));
}

int HeaderWidget::GetValue() const
{
    return ui->slider->value();
}

} // namespace Nuvra::Document::FileFormat
