#include "gui/color/gradientcontextui.h"

#include "base/settings.h"
#include "gui/base/stylelink.h"
#include "gui/color/colorpalette.h"
#include "gui/color/colorwidget.h"
#include "gui/color/recentcolors.h"
#include "platform/applicationsettings.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>

#include <cmath>

namespace Nuvra::GUI {

namespace {

using Nuvra::DataStorage::ColorExchange;

const char* const TextContext = "GradientEditor";

QSpinBox* makeSpin(QWidget* parent, int low, int high)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(low, high);
    spin->setSingleStep(1);
    spin->setMinimumWidth(50);
    spin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return spin;
}

// The value of a colour as plain RGB, the way the stops keep it.
ColorExchange rgbOf(const ColorExchange& c)
{
    return ColorExchange(c.GetQColor(nullptr));
}

template <class W, class F> void writeBlocked(W* widget, F write)
{
    const bool was = widget->blockSignals(true);
    write(widget);
    widget->blockSignals(was);
}

} // namespace

GradientContextUI::GradientContextUI(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(180, 110);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 2, 3, 2);
    outer->setSpacing(2);

    m_palette = new ColorPalette(this);
    outer->addWidget(m_palette);
    connect(m_palette, &ColorPalette::colorSelected, this, &GradientContextUI::OnColorSelected);
    connect(m_palette, &ColorPalette::colorFinished, this, &GradientContextUI::OnColorFinished);

    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    m_colorCheck = new QCheckBox(this);
    grid->addWidget(m_colorCheck, 0, 0);
    auto* colours = new QHBoxLayout;
    m_well = new ColorWidget(this);
    m_well->setMinimumSize(30, 30);
    m_well->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_well->clickMode = ColorWidget::ClickOpensDialog;
    connect(m_well, &ColorWidget::colorSelected, this, &GradientContextUI::OnColorFinished);
    colours->addWidget(m_well);
    m_recent = new RecentColors(RecentColors::DefaultCount, this);
    m_recent->setMinimumSize(83, 15);
    m_recent->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_recent, &RecentColors::ColorSelected, this, &GradientContextUI::OnColorFinished);
    colours->addWidget(m_recent);
    grid->addLayout(colours, 0, 1);

    m_opacityCheck = new QCheckBox(this);
    grid->addWidget(m_opacityCheck, 1, 0);
    m_opacitySpin = makeSpin(this, 0, 100);
    grid->addWidget(m_opacitySpin, 1, 1);

    m_positionLabel = new QLabel(this);
    grid->addWidget(m_positionLabel, 2, 0);
    m_positionSpin = makeSpin(this, 1, 99);
    grid->addWidget(m_positionSpin, 2, 1);

    connect(m_colorCheck, &QCheckBox::toggled, this, &GradientContextUI::OnParamsChanged);
    connect(m_opacityCheck, &QCheckBox::toggled, this, &GradientContextUI::OnParamsChanged);
    connect(m_opacitySpin, &QSpinBox::valueChanged, this, &GradientContextUI::OnParamsChanged);
    connect(m_positionSpin, &QSpinBox::valueChanged, this, &GradientContextUI::OnParamsChanged);

    Retranslate();
    StyleLink::connectLanguageChanged(this, SLOT(Retranslate()));
}

void GradientContextUI::PointToUI()
{
    writeBlocked(m_positionSpin, [this](QSpinBox* s) { endStop ? s->setRange(0, 100) : s->setRange(1, 99); });
    writeBlocked(m_colorCheck, [this](QCheckBox* c) { c->setChecked(point.colorEnabled); });
    writeBlocked(m_opacityCheck, [this](QCheckBox* c) { c->setChecked(point.opacityEnabled); });
    writeBlocked(m_well, [this](ColorWidget* w) { w->setColor(point.color); });
    writeBlocked(m_opacitySpin, [this](QSpinBox* s) { s->setValue(point.opacity); });
    writeBlocked(
        m_positionSpin, [this](QSpinBox* s) { s->setValue(int(std::lround(double(point.position) * 100.0))); });
    UpdateEnabled();
}

void GradientContextUI::UpdateEnabled()
{
    const bool inner = !endStop;
    m_colorCheck->setEnabled(inner);
    m_opacityCheck->setEnabled(inner);
    m_positionSpin->setEnabled(inner);
    m_positionLabel->setEnabled(inner);
    m_well->setEnabled(point.colorEnabled);
    m_palette->setEnabled(point.colorEnabled);
    m_opacitySpin->setEnabled(point.opacityEnabled);
}

void GradientContextUI::OnParamsChanged()
{
    point.colorEnabled = m_colorCheck->isChecked();
    point.opacityEnabled = m_opacityCheck->isChecked();
    point.color = rgbOf(m_well->color());
    point.opacity = m_opacitySpin->value();
    if (!endStop)
        point.position = float(m_positionSpin->value()) / 100.0f;
    UpdateEnabled();
    emit ParamsChanged();
}

void GradientContextUI::OnColorSelected(ColorExchange c)
{
    point.color = rgbOf(c);
    m_well->setColor(c);
}

void GradientContextUI::OnColorFinished(ColorExchange c)
{
    OnColorSelected(c);
    m_recent->PushColor(c);
    emit ParamsChanged();
}

void GradientContextUI::Retranslate()
{
    m_colorCheck->setText(QCoreApplication::translate(TextContext, "Color"));
    m_opacityCheck->setText(QCoreApplication::translate(TextContext, "Opacity"));
    m_positionLabel->setText(QCoreApplication::translate(TextContext, "Position"));
    if (layout()) {
        layout()->invalidate();
        layout()->activate();
    }
}

void GradientContextUI::showEvent(QShowEvent* event)
{
    ISettings& settings = Platform::ApplicationSettings::store();
    m_recent->Load(settings);
    StyleLink::setFakeDisabled(m_colorCheck, 1);
    StyleLink::setFakeDisabled(m_opacityCheck, 1);
    QWidget::showEvent(event);
}

void GradientContextUI::hideEvent(QHideEvent* event)
{
    ISettings& settings = Platform::ApplicationSettings::store();
    m_recent->Save(settings);
    StyleLink::setFakeDisabled(m_colorCheck, -1);
    StyleLink::setFakeDisabled(m_opacityCheck, -1);
    QWidget::hideEvent(event);
}

} // namespace Nuvra::GUI
