/*
 * Shows a JPEG save record on a form and writes the user's changes back to it. The constructor
 * first brings the record's lost features up to date, because the feature boxes draw their warning
 * icons from them. The two box slots then change the record through SavePanel before they emit its
 * new lost set, while the quality slot emits nothing.
 */
#include "filedialogs/saveoptions/saveoptionsjpeg.h"

#include "filedialogs/saveoptions/savepanelfeatures.h"
#include "formats/jpeg/filesaveoptionsjpeg.h"

#include "ui_saveoptionsjpeg.h"

#include <algorithm>

namespace Nuvra::Document::FileFormat {

namespace {

// A colour code other than grey or CMYK reads as RGB. The alpha suffix follows the data, not the
// save: grey data with transparency gives "Gray 8 (Alpha)".
QString colorFormText(const FileSaveOptionsJpeg& options)
{
    QString text = options.colorCode == FileSaveOptionsJpeg::ColorCodeGray ? QStringLiteral("Gray 8")
        : options.colorCode == FileSaveOptionsJpeg::ColorCodeCMYK          ? QStringLiteral("CMYK 8")
                                                                           : QStringLiteral("RGB 8");
    if (options.presentFeatures.testFlag(CapAlpha))
        text += QLatin1String(" (Alpha)");
    return text;
}

} // namespace

SaveOptionsJpeg::SaveOptionsJpeg(FileSaveOptionsJpeg* options)
    : options(options)
    , ui(std::make_unique<Ui_SaveOptionsJpegClass>())
{
    ui->setupUi(this);
    options->OptionsToLostFeatures();
    SavePanel::ShowFeature(ui->chProfile, *options, CapProfile, LostProfile);
    SavePanel::ShowFeature(ui->chExif, *options, CapExif, LostExif);
    // The minimum is taken while the value is still unsigned, so a huge quality cannot turn
    // negative in the cast to int.
    ui->spinBoxQ->setValue(int(std::min(options->quality, FileSaveOptionsJpeg::MaxQuality)));
    ui->lbColorSpace->setText(colorFormText(*options));
}

SaveOptionsJpeg::~SaveOptionsJpeg() = default;

void SaveOptionsJpeg::on_chProfile_clicked(bool checked)
{
    SavePanel::ApplyFeatureClick(ui->chProfile, *options, CapProfile, LostProfile, checked);
    emit Attention(int(options->lostFeatures));
}

void SaveOptionsJpeg::on_chExif_clicked(bool checked)
{
    SavePanel::ApplyFeatureClick(ui->chExif, *options, CapExif, LostExif, checked);
    emit Attention(int(options->lostFeatures));
}

void SaveOptionsJpeg::on_spinBoxQ_valueChanged(int value)
{
    options->quality = unsigned(std::clamp(value, 0, int(FileSaveOptionsJpeg::MaxQuality)));
}

} // namespace Nuvra::Document::FileFormat
