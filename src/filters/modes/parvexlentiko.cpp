/*
 * Sharpens a rectangle and then mixes the result with the unprocessed image wherever strokes limit
 * it. RunCore divides the progress between the two steps, calls MixStrokes second, and tracks in
 * m_resultStrokeMixed whether stroke-mixed pixels remain in the result plane. That flag decides
 * how the next run treats the last result. On the GUI side, a stroke edit discards a finished full
 * result through stackChanged.
 */
#include "filters/modes/parvexlentiko.h"

#include "base/progressdata.h"
#include "base/region.h"
#include "dataview/imagewindow.h"
#include "filtercores/modes/strokeuse.h"
#include "platform/applicationsettings.h"
#include "workspace/workspace.h"

#include <QtCore/QSettings>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGroupBox>

namespace Nuvra::Document::Filters {

using DataStorage::PixelPlane;
using DataStorage::ProgressData;
using DataStorage::RectT;

namespace {

// A null progress record counts as not cancelled.
bool cancelled(const ProgressData* progress)
{
    return progress && progress->isCanceled();
}

// The next step's share of the current sub-range, unless the record ignores sub-ranges.
void nextShare(ProgressData* progress, double share)
{
    if (progress && !progress->isFlat())
        progress->setShare(share);
}

} // namespace

ParvexLentiko::ParvexLentiko(StrokeTools& utils)
    : dataUtils(utils)
{
    // Before the panel exists, so that it is built without its own Run button and OK/Cancel box.
    setModeControl(WrapperControls);
    connect(&dataUtils, &DataUtils::UndoRedoChanged, this, &ParvexLentiko::stackChanged);
}

ParvexLentiko::~ParvexLentiko() = default;

void ParvexLentiko::OnConnectImageWindow()
{
    Lentiko::OnConnectImageWindow();
    dataUtils.OnConnect(ImageWindow());
}

void ParvexLentiko::OnDisconnectImageWindow()
{
    dataUtils.OnDisconnect(ImageWindow());
    Lentiko::OnDisconnectImageWindow();
}

QWidget* ParvexLentiko::MakePropertyUI() const
{
    if (m_propertyPanel)
        return m_propertyPanel;
    QWidget* panel = Lentiko::MakePropertyUI();
    QGroupBox* defocus = dataUtils.m_DefocusBox;
    QWidget* block = panel ? panel->findChild<QWidget*>(QLatin1String(PresetBlockName)) : nullptr;
    QWidget* parent = block ? block->parentWidget() : nullptr;
    auto* layout = parent ? qobject_cast<QBoxLayout*>(parent->layout()) : nullptr;
    const int index = layout ? layout->indexOf(block) : -1;
    // The defocus group takes the preset block's index and pushes the block down: with the block
    // at 2, the group lands at 2 and the block moves to 3. If the group, the block or a box layout
    // is missing, the panel is returned without this insertion.
    if (defocus && index >= 0) {
        defocus->setFlat(true);
        layout->insertWidget(index, defocus, 0, Qt::Alignment());
    }
    return panel;
}

bool ParvexLentiko::RunCore(RectT<int> rect, ProgressData* progress)
{
    DataStorage::ProgressDataIsolation isolation(progress);
    const StrokeUse use = strokeUse(dataUtils, false);
    // Stroke maps that need building leave 0.7 of the progress to the sharpening, a uniform map
    // leaves 0.99, and without strokes the sharpening gets all of it.
    const double mixShare = !use.used ? 0.0 : (use.uniform ? UniformMixShare : StrokeMixShare);
    nextShare(progress, 1.0 - mixShare);
    if (!Lentiko::RunCore(rect, progress) || cancelled(progress))
        return false;
    if (use.used) {
        nextShare(progress, mixShare);
        if (!MixStrokes(rect, progress))
            return false;
        m_resultStrokeMixed = true;
    } else if (m_resultStrokeMixed && rect.contains(SourceRect())) {
        // A run without strokes over a 500 by 500 corner of a larger image does not get here, so
        // the flag stays set and the mix record below is zeroed again.
        m_resultStrokeMixed = false;
    }
    if (m_resultStrokeMixed) {
        // The next run mixes its rectangle from the cache again before any strokes go in.
        rwResultOptions().mix.Darken = 0;
        rwResultOptions().mix.Lighten = 0;
    }
    return true;
}

bool ParvexLentiko::MixStrokes(RectT<int> rect, ProgressData* progress)
{
    const DataStorage::DataPyramid& source = sourcePyramid();
    // A pyramid without levels gives an empty plane, which clips the rectangle to nothing. Having
    // nothing to mix counts as success, so RunCore carries on.
    const PixelPlane unprocessed = source.levelCount() > 0 ? PixelPlane(source) : PixelPlane();
    rect &= RectT<int>(unprocessed.size());
    if (rect.isEmpty())
        return true;
    return dataUtils.mixByMap(DataStorage::tRegion<int>(rect), unprocessed, rwResultPlane(), false, progress)
        && !cancelled(progress);
}

void ParvexLentiko::stackChanged()
{
    // Only a computed full result can become stale, so strokes drawn before the first run change
    // nothing here.
    if (!isDocumentOpen() || !hasFullResult())
        return;
    clearFullResult();
    if (DataView::ImageWindow* window = ImageWindow())
        window->SetMouseAutoSwitchTabs(false);
}

void ParvexLentiko::px_savePresets()
{
    ISettings& store = Platform::ApplicationSettings::store();
    // The group has to be open while savePresets() runs and closed afterwards, since the store is
    // shared by the application.
    store.beginGroup(QLatin1String(SettingsGroup));
    savePresets();
    store.endGroup();
}

} // namespace Nuvra::Document::Filters
