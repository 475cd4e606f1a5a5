// The Preferences command: the dialog applies the language and the style itself; the window then
// follows whatever else changed.

#include "app/mainwindow/optionsui.h"
#include "app/mainwindow/pluginui.h"

#include "dataview/imagewindow.h"
#include "filters/sharpen/lentiko.h"
#include "gpu/fastviewport.h"
#include "gui/rollup/rollupbar.h"
#include "platform/applicationsettings.h"

#include "ui_pluginui.h"

#include <QtCore/QSettings>

namespace Nuvra {

// The sharpening panel's slider offers what Preferences offers, so the stored value reaches it whole.
static_assert(OptionsUI::MinPreviewSize == Document::Filters::Lentiko::PreviewSizeMin
    && OptionsUI::MaxPreviewSize == Document::Filters::Lentiko::PreviewSizeMax
    && OptionsUI::PreviewSizeStep == Document::Filters::Lentiko::PreviewSizeStep);

// Pushes the stored size into the first mode's filter. If that filter is absent or of another
// type, the cast gives null and nothing happens.
void PluginUI::applyPreviewSizeSetting()
{
    // A stored number outside the range becomes the nearest bound, so the panel's slider can show
    // it.
    const int previewSize = std::clamp(OptionsUI::readInt(Platform::ApplicationSettings::store(),
                                           OptionsUI::PreviewSizeKey, OptionsUI::DefaultPreviewSize),
        OptionsUI::MinPreviewSize, OptionsUI::MaxPreviewSize);
    if (auto* lentiko = dynamic_cast<Document::Filters::Lentiko*>(modeFilter(FirstMode).get()))
        if (lentiko->getParamValue(Document::Filters::Lentiko::ParamPreviewSize).toInt() != previewSize)
            lentiko->setParamValue(Document::Filters::Lentiko::ParamPreviewSize, previewSize);
}

// The opposite direction to applyPreviewSizeSetting: a size chosen on the panel goes under the
// same key, so the next accepted Preferences dialog does not put an older size back. The filter
// must already exist, and each call adds another connection.
void PluginUI::keepPanelPreviewSize()
{
    if (auto* lentiko = dynamic_cast<Document::Filters::Lentiko*>(modeFilter(FirstMode).get()))
        connect(lentiko, &Document::Filters::Lentiko::previewSizeChosen, this, [](int size) {
            Platform::ApplicationSettings::store().setValue(QLatin1String(OptionsUI::PreviewSizeKey), size);
        });
}

void PluginUI::showOption()
{
    const ISettings& store = Platform::ApplicationSettings::store();
    // Both reads of a key share one fallback, so a key that stays missing compares equal and
    // triggers no restyling.
    const QString unknown = QStringLiteral("Unknown");
    const bool lockedBefore = OptionsUI::readBool(store, OptionsUI::LockPanelKey, true);
    const QString styleBefore = OptionsUI::readString(store, OptionsUI::StyleKey, unknown);
    const double scaleBefore = OptionsUI::readDouble(store, OptionsUI::UIScaleKey, 0.0);
    {
        // The block destroys the dialog before the window restyles itself.
        OptionsUI dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }

    const double scale = OptionsUI::readDouble(store, OptionsUI::UIScaleKey, 0.0);
    if (OptionsUI::readString(store, OptionsUI::StyleKey, unknown) != styleBefore || scale != scaleBefore)
        OnStyleChanged();

    applyPreviewSizeSetting();

    // The bounds are percentages but the stored value is a fraction: a bound of 50 would be
    // compared as 0.5.
    const double opacity = std::clamp(OptionsUI::readDouble(store, OptionsUI::PenAlphaKey, OptionsUI::DefaultPenAlpha),
        OptionsUI::MinOpacity * 0.01, OptionsUI::MaxOpacity * 0.01);
    if (opacity != m_dataUtils.m_StrokeOpacity) {
        m_dataUtils.m_StrokeOpacity = opacity;
        // The new opacity is kept in m_dataUtils either way; the viewport is told only if it
        // already shows a non-empty stroke pyramid.
        GPU::FastViewport* slave = ui->mainView->SlaveViewport();
        if (m_dataUtils.m_Strokes.levelCount() > 0 && slave && slave->IsConnected(&m_dataUtils.m_Strokes))
            slave->SetOpacity(&m_dataUtils.m_Strokes, float(opacity), true);
    }

    const bool locked = OptionsUI::readBool(store, OptionsUI::LockPanelKey, true);
    // Locked means the panel cannot be rolled up, hence the negation.
    if (locked != lockedBefore)
        ui->topRollup->setEnableRollup(!locked);
    applyHintsSetting();
}

} // namespace Nuvra
