/*
 * Ties the controls of one form to one BMP save record. The constructor has the record work out
 * its lost features before the form is filled, since the alpha box takes its warning icon from
 * them. After that the click slots copy the boxes into the record, and the flip and compression
 * slots clear each other both there and on the form.
 */
#include "filedialogs/saveoptions/saveoptionsbmp.h"

#include "filedialogs/saveoptions/savepanelfeatures.h"
#include "formats/bmp/filesaveoptionsbmp.h"

#include "ui_saveoptionsbmp.h"

namespace Nuvra::Document::FileFormat {

SaveOptionsBMP::SaveOptionsBMP(FileSaveOptionsBMP* options)
    : options(options)
    , ui(std::make_unique<Ui_SaveOptionsBMPClass>())
{
    ui->setupUi(this);
    options->OptionsToLostFeatures();
    SavePanel::ShowFeature(ui->chAlpha, *options, CapAlpha, LostAlpha);
    // BMP keeps no profile: the box only tells that the format has none.
    ui->chProfile->setEnabled(false);
    ui->chCompress->setEnabled(options->compressionAllowed);
    ui->chCompress->setChecked(options->compressionAllowed && options->compress);
    ui->chFlip->setChecked(options->flipped);
    // compressionAllowed also decides the colour name: "Gray 8" when it is set, "RGB 8" otherwise.
    QString text = QLatin1String(options->compressionAllowed ? "Gray 8" : "RGB 8");
    if (options->presentFeatures.testFlag(CapAlpha))
        text += QLatin1String(" (Alpha)");
    ui->label->setText(text);
}

SaveOptionsBMP::~SaveOptionsBMP() = default;

void SaveOptionsBMP::on_chAlpha_clicked(bool checked)
{
    SavePanel::ApplyFeatureClick(ui->chAlpha, *options, CapAlpha, LostAlpha, checked);
    options->UpdateBitDepth();
    emit Attention(int(options->lostFeatures));
}

void SaveOptionsBMP::on_chProfile_clicked(bool checked)
{
    options->SetUsedProfile(checked);
}

void SaveOptionsBMP::on_chFlip_clicked(bool checked)
{
    options->flipped = checked;
    // setChecked does not emit clicked, so on_chCompress_clicked will not run; the record's
    // compress has to be cleared here along with the box.
    if (checked && ui->chCompress->isChecked()) {
        options->compress = false;
        ui->chCompress->setChecked(false);
    }
}

void SaveOptionsBMP::on_chCompress_clicked(bool checked)
{
    options->compress = checked;
    if (checked && ui->chFlip->isChecked()) {
        options->flipped = false;
        ui->chFlip->setChecked(false);
    }
}

} // namespace Nuvra::Document::FileFormat
