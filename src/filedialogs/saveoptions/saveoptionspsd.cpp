/*
 * Shows a PSD save record on a form with four feature boxes. The constructor has the record
 * compute its lost features, which ShowFeature then reads for the warning icons. The four slots
 * share one pattern: ApplyFeatureClick changes the used and lost bits, then Attention sends the
 * whole lost set, not just the bit that changed.
 */
#include "filedialogs/saveoptions/saveoptionspsd.h"

#include "filedialogs/saveoptions/savepanelfeatures.h"
#include "formats/psd/filesaveoptionspsd.h"

#include "ui_saveoptionspsd.h"

namespace Nuvra::Document::FileFormat {

SaveOptionsPSD::SaveOptionsPSD(FileSaveOptionsPSD* options)
    : options(options)
    , ui(std::make_unique<Ui_SaveOptionsPSDClass>())
{
    ui->setupUi(this);
    options->OptionsToLostFeatures();
    SavePanel::ShowFeature(ui->chAlpha, *options, CapAlpha, LostAlpha);
    SavePanel::ShowFeature(ui->chProfile, *options, CapProfile, LostProfile);
    SavePanel::ShowFeature(ui->chExif, *options, CapExif, LostExif);
    SavePanel::ShowFeature(ui->chLayers, *options, CapLayers, LostLayers);
    // The label describes the data, so it depends on the present bit and stays right when the user
    // unchecks alpha.
    ui->label->setText(SavePanel::ColorFormText(
        options->colorSpace, options->bitsPerSample, options->presentFeatures.testFlag(CapAlpha)));
}

// Needs the complete Ui class, which only this source file includes.
SaveOptionsPSD::~SaveOptionsPSD() = default;

void SaveOptionsPSD::on_chAlpha_clicked(bool checked)
{
    SavePanel::ApplyFeatureClick(ui->chAlpha, *options, CapAlpha, LostAlpha, checked);
    emit Attention(int(options->lostFeatures));
}

void SaveOptionsPSD::on_chProfile_clicked(bool checked)
{
    SavePanel::ApplyFeatureClick(ui->chProfile, *options, CapProfile, LostProfile, checked);
    emit Attention(int(options->lostFeatures));
}

void SaveOptionsPSD::on_chExif_clicked(bool checked)
{
    SavePanel::ApplyFeatureClick(ui->chExif, *options, CapExif, LostExif, checked);
    emit Attention(int(options->lostFeatures));
}

void SaveOptionsPSD::on_chLayers_clicked(bool checked)
{
    SavePanel::ApplyFeatureClick(ui->chLayers, *options, CapLayers, LostLayers, checked);
    emit Attention(int(options->lostFeatures));
}

} // namespace Nuvra::Document::FileFormat
