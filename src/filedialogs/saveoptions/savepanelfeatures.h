#pragma once

// What every save-option panel does with its feature check boxes (transparency, profile, EXIF,
// layers). A box mirrors the record: it is enabled only when the data has the feature, checked
// by the used bit, and carries the warning icon while the save would lose the feature. Showing
// the record never emits `clicked`, so the stored used bit of an absent feature survives.

#include "base/types.h"
#include "formats/formatfeatures.h"

#include <QtCore/QString>

class QCheckBox;

namespace Nuvra::Document::FileFormat {

class FileSaveOptionsBase;

namespace SavePanel {

// The icon of a feature the save will lose.
constexpr const char* WarningIconPath = ":/png/Warning.png";

// True where a panel may be made: in a widget application, on its thread. A record made elsewhere
// (a worker's publishing save) goes without a panel.
bool CanCreatePanels();

// Sets the box from the record's present, used and lost bits.
void ShowFeature(QCheckBox* box, const FileSaveOptionsBase& options, eBaseCaps feature, eLostFeatures lost);

// The user checked or unchecked a feature box: used and lost bits and the icon follow.
void ApplyFeatureClick(
    QCheckBox* box, FileSaveOptionsBase& options, eBaseCaps feature, eLostFeatures lost, bool checked);

// The warning icon on or off.
void SetWarning(QCheckBox* box, bool warn);

// The data's colour form as the labels of the TIFF, PSD and native panels show it: the colour
// space, the bits per sample and "(Alpha)" when the data has transparency ("RGB 16 (Alpha)").
QString ColorFormText(DataStorage::ColorSpace space, int bitsPerSample, bool alpha);

} // namespace SavePanel

} // namespace Nuvra::Document::FileFormat
