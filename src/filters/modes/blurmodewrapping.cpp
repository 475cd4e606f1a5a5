/*
 * Limits a blur to the user's strokes for one evaluation, and builds the presets panel around a
 * blur's own panel; the two functions share no state.
 */
#include "filters/modes/blurmodewrapping.h"

#include "filtercores/modes/strokeuse.h"
#include "filters/framework/filterfooter.h"

#include <QtWidgets/QBoxLayout>

namespace Nuvra::Document::Filters {

bool evaluateByStrokes(DataUtils& utils, DataStorage::ProgressData& progress, const DataStorage::PixelPlane& source,
    DataStorage::PixelPlane& result, const DataStorage::tRegion<int>& region, int level, const BlurEvaluation& evaluate)
{
    DataStorage::ProgressDataIsolation isolation(&progress);
    if (!strokeUse(utils, true).used) {
        // With no strokes in use the blur writes straight into `result` at the caller's level, and
        // there is no failure to report.
        evaluate(source, result, region, level);
        return true;
    }
    // The blur modes never reduce their previews: the stroke map has the level-0 size.
    return utils.mixByMap(region, source, result, true, &progress,
        [&evaluate](const DataStorage::PixelPlane& s, DataStorage::PixelPlane& d, const DataStorage::tRegion<int>& r) {
            evaluate(s, d, r, 0);
        });
}

void wrapInPresetsPanel(PresetsUI& panel, QWidget* blurPanel, const QString& group, PresetsUI::FillDefaults fill,
    PresetsUI::PresetOperation store, PresetsUI::PresetOperation apply)
{
    // findChild searches the whole widget tree below the panel, and an explicitly hidden footer
    // stays hidden when its parent is shown.
    if (auto* footer = blurPanel ? blurPanel->findChild<FilterFooter*>() : nullptr)
        footer->hide();
    panel.Init(group, std::move(fill), std::move(store), std::move(apply));
    // Inserting at index 0 puts the blur panel above the preset controls and makes it a child of
    // `panel`, which then deletes it. Without a box layout the blur panel is not inserted.
    if (auto* layout = qobject_cast<QBoxLayout*>(panel.layout()); layout && blurPanel)
        layout->insertWidget(0, blurPanel, 0, Qt::Alignment());
}

} // namespace Nuvra::Document::Filters
