#pragma once

// The small panel of the gradient editor for one stop: its colour (spectrum, well and recent
// colours), its opacity and its position. The editor writes point and endStop, calls PointToUI,
// and reads point back on ParamsChanged(). End stops keep their position and switches.

#include "datastorage/color/colorexchange.h"
#include "datastorage/gradient/gradientdata.h"

#include <QtWidgets/QWidget>

class QCheckBox;
class QLabel;
class QSpinBox;

namespace Nuvra::GUI {

class ColorPalette;
class ColorWidget;
class RecentColors;

class GradientContextUI : public QWidget
{
    Q_OBJECT

public:
    explicit GradientContextUI(QWidget* parent = nullptr);

    // Shows point and endStop in the controls, reporting nothing.
    void PointToUI();

    Nuvra::DataStorage::GradientPoint point;
    bool endStop = false;

    QCheckBox* ColorCheck() const noexcept { return m_colorCheck; }
    ColorPalette* Palette() const noexcept { return m_palette; }
    ColorWidget* Well() const noexcept { return m_well; }
    RecentColors* Recent() const noexcept { return m_recent; }
    QCheckBox* OpacityCheck() const noexcept { return m_opacityCheck; }
    QSpinBox* OpacitySpin() const noexcept { return m_opacitySpin; }
    QSpinBox* PositionSpin() const noexcept { return m_positionSpin; }
    QLabel* PositionLabel() const noexcept { return m_positionLabel; }

signals:
    void ParamsChanged();

protected slots:
    void OnParamsChanged();
    void OnColorSelected(Nuvra::DataStorage::ColorExchange c);
    void OnColorFinished(Nuvra::DataStorage::ColorExchange c);
    void Retranslate();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void UpdateEnabled();

    QCheckBox* m_colorCheck = nullptr;
    ColorPalette* m_palette = nullptr;
    ColorWidget* m_well = nullptr;
    RecentColors* m_recent = nullptr;
    QCheckBox* m_opacityCheck = nullptr;
    QSpinBox* m_opacitySpin = nullptr;
    QSpinBox* m_positionSpin = nullptr;
    QLabel* m_positionLabel = nullptr;
};

} // namespace Nuvra::GUI
