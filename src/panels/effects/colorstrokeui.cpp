/*
 * Builds the stroke panel and moves its size, smoothness, border and position between the controls
 * and the parameters. The constructor sets ranges and fills the position list before connecting
 * anything; showFields writes parameters into the controls, and the change slots write them back.
 */
#include "panels/effects/colorstrokeui.h"

#include <QtGui/QIcon>

#include <algorithm>

namespace Nuvra::Document {

ColorStrokeUI::ColorStrokeUI(const LayerEffect::DataPointers& data, QWidget* parent)
    : EffectPanelT(data, parent, &Ui_ColorStrokeUIClass::satinColor)
{
    const char* context = "ColorStrokeUIClass";
    // Every opacity step is written at once; the deferred report stays unconnected.
    m_ui->slOpacity->setUsedDefferedValueChanged(true);
    label(m_ui->slOpacity, context, QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Opacity"), 0, 100);
    // The ranges of size, smooth and border are repeated in shown() and must be changed together.
    label(m_ui->slSize, context, QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Size"), 1, 200);
    label(m_ui->slSmooth, context, QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Smooth"), 0, 50);
    label(m_ui->slBorder, context, QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Border"), 1, 99);
    QComboBox* position = m_ui->cbPosition;
    // Each entry carries its enum value as item data, so the order of the rows is free.
    position->blockSignals(true);
    position->clear();
    position->addItem(QIcon(), QCoreApplication::translate("StrokeEffect", "Inner"), int(ColorStroke::Inner));
    position->addItem(QIcon(), QCoreApplication::translate("StrokeEffect", "Center"), int(ColorStroke::Center));
    position->addItem(QIcon(), QCoreApplication::translate("StrokeEffect", "Outer"), int(ColorStroke::Outer));
    position->blockSignals(false);
    connectCommon(this, false);
    connect(m_ui->slSize, &GUI::Param::valueChanged, this, &ColorStrokeUI::OnSizeChanged);
    connect(m_ui->slSmooth, &GUI::Param::valueChanged, this, &ColorStrokeUI::OnSmoothChanged);
    connect(m_ui->slBorder, &GUI::Param::valueChanged, this, &ColorStrokeUI::OnBorderChanged);
    connect(position, &QComboBox::currentIndexChanged, this, &ColorStrokeUI::OnPositionChanged);
}

void ColorStrokeUI::OnPositionChanged(int index)
{
    // An index of -1 means that no entry is selected, so there is no value to write.
    if (index >= 0)
        setField(&Params::position, m_ui->cbPosition->itemData(index).toInt());
}

void ColorStrokeUI::showFields(const Params& p)
{
    m_ui->slSize->setValue(p.size);
    m_ui->slSmooth->setValue(p.smooth);
    m_ui->slBorder->setValue(p.border);
    m_ui->cbPosition->setCurrentIndex(m_ui->cbPosition->findData(p.position));
}

// Limits the values to what the sliders can display: a size of 500 becomes 200 and a border of 0
// becomes 1. It works on a copy, so the caller's parameters stay as they are.
ColorStrokeUI::Params ColorStrokeUI::shown(Params p) const
{
    p.size = std::clamp(p.size, 1, 200);
    p.smooth = std::clamp(p.smooth, 0, 50);
    p.border = std::clamp(p.border, 1, 99);
    return p;
}

} // namespace Nuvra::Document
