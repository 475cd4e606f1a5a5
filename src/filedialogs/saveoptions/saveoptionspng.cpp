/*
 * Shows a PNG save record on a form and stores the user's choices in it. The constructor refreshes
 * the lost features, then fills the boxes, the compression level and the label. Alpha and profile
 * clicks go through SavePanel and end in Attention; the other controls only set their own field.
 */
#include "filedialogs/saveoptions/saveoptionspng.h"

#include "filedialogs/saveoptions/savepanelfeatures.h"
#include "formats/png/filesaveoptionspng.h"

#include "ui_saveoptionspng.h"

#include <algorithm>

namespace Nuvra::Document::FileFormat {

namespace {

// Grey and RGB have separate alpha types, so the suffix comes from the colour type alone:
// ColorTypeGrayAlpha at depth 16 gives "Gray 16 (Alpha)". Types not listed read as RGB.
QString colorFormText(const FileSaveOptionsPNG& options)
{
    const QString depth = QString::number(options.bitDepth);
    switch (options.colorType) {
    case FileSaveOptionsPNG::ColorTypeGray:
        return QLatin1String("Gray ") + depth;
    case FileSaveOptionsPNG::ColorTypePalette:
        return QLatin1String("Palette ") + depth;
    case FileSaveOptionsPNG::ColorTypeGrayAlpha:
        return QLatin1String("Gray ") + depth + QLatin1String(" (Alpha)");
    case FileSaveOptionsPNG::ColorTypeRGBAlpha:
        return QLatin1String("RGB ") + depth + QLatin1String(" (Alpha)");
    default:
        return QLatin1String("RGB ") + depth;
    }
}

} // namespace

SaveOptionsPNG::SaveOptionsPNG(FileSaveOptionsPNG* options)
    : options(options)
    , ui(std::make_unique<Ui_SaveOptionsPNGClass>())
{
    ui->setupUi(this);
    options->OptionsToLostFeatures();
    SavePanel::ShowFeature(ui->chAlpha, *options, CapAlpha, LostAlpha);
    SavePanel::ShowFeature(ui->chProfile, *options, CapProfile, LostProfile);
    ui->chInterlaced->setChecked(options->interlaced);
    ui->chResolution->setChecked(options->resolution);
    // The box's valueChanged is live here, so a value that changes the box also goes back into the
    // record through on_spinBoxCompr_valueChanged.
    ui->spinBoxCompr->setValue(std::clamp(options->compression, 0, FileSaveOptionsPNG::MaxCompression));
    ui->label->setText(colorFormText(*options));
}

SaveOptionsPNG::~SaveOptionsPNG() = default;

void SaveOptionsPNG::on_chAlpha_clicked(bool checked)
{
    SavePanel::ApplyFeatureClick(ui->chAlpha, *options, CapAlpha, LostAlpha, checked);
    // Has to follow ApplyFeatureClick, so that the colour type is worked out from the new alpha
    // choice.
    options->UpdateColorType();
    emit Attention(int(options->lostFeatures));
}

void SaveOptionsPNG::on_chProfile_clicked(bool checked)
{
    SavePanel::ApplyFeatureClick(ui->chProfile, *options, CapProfile, LostProfile, checked);
    emit Attention(int(options->lostFeatures));
}

void SaveOptionsPNG::on_chInterlaced_clicked(bool checked)
{
    options->interlaced = checked;
}

void SaveOptionsPNG::on_chResolution_clicked(bool checked)
{
    options->resolution = checked;
}

void SaveOptionsPNG::on_spinBoxCompr_valueChanged(int value)
{
    options->compression = std::clamp(value, 0, FileSaveOptionsPNG::MaxCompression);
}

} // namespace Nuvra::Document::FileFormat
