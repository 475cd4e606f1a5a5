/*
 * Sets up the color overlay panel: an opacity slider from 0 to 100, with the common controls
 * connected last, using the deferred opacity report.
 */
#include "panels/effects/coloroverlayui.h"

namespace Nuvra::Document {

ColorOverlayUI::ColorOverlayUI(const LayerEffect::DataPointers& data, QWidget* parent)
    : EffectPanelT(data, parent, &Ui_ColorOverlayUIClass::overlayColor)
{
    label(m_ui->slOpacity, "ColorOverlayUIClass", QT_TRANSLATE_NOOP("ColorOverlayUIClass", "Opacity"), 0, 100);
    m_ui->slOpacity->setUsedDefferedValueChanged(true);
    setSendsChanges(false);
    connectCommon(this, true);
}

} // namespace Nuvra::Document
