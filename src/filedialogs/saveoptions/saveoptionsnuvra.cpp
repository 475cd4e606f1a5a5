/*
 * Shows a native-format save record on a form and passes box clicks on to it. The constructor
 * refreshes the record's lost features before ShowFeature reads them for the icons. Each slot
 * updates the record first and emits afterwards, so Attention carries the new state.
 */
#include "filedialogs/saveoptions/saveoptionsnuvra.h"

#include "filedialogs/saveoptions/savepanelfeatures.h"
#include "formats/nuvra/filesaveoptionsnuvra.h"

#include "ui_saveoptionsnuvra.h"

namespace Nuvra::Document::FileFormat {

SaveOptionsNuvra::SaveOptionsNuvra(FileSaveOptionsNuvra* options)
    : options(options)
    , ui(std::make_unique<Ui_SaveOptionsNuvraClass>())
{
    ui->setupUi(this);
    options->OptionsToLostFeatures();
    SavePanel::ShowFeature(ui->chProfile, *options, CapProfile, LostProfile);
    SavePanel::ShowFeature(ui->chExif, *options, CapExif, LostExif);
    ui->label->setText(SavePanel::ColorFormText(
        options->colorSpace, options->bitsPerSample, options->presentFeatures.testFlag(CapAlpha)));
}

// Defaulted here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares that class.
SaveOptionsNuvra::~SaveOptionsNuvra() = default;

void SaveOptionsNuvra::on_chProfile_clicked(bool checked)
{
    SavePanel::ApplyFeatureClick(ui->chProfile, *options, CapProfile, LostProfile, checked);
    emit Attention(int(options->lostFeatures));
}

void SaveOptionsNuvra::on_chExif_clicked(bool checked)
{
    SavePanel::ApplyFeatureClick(ui->chExif, *options, CapExif, LostExif, checked);
    emit Attention(int(options->lostFeatures));
}

} // namespace Nuvra::Document::FileFormat
