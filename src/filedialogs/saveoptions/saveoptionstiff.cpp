/*
 * Shows a TIFF save record on a form and keeps the choices that depend on each other consistent.
 * The constructor connects the radio buttons before it shows the record, so that filling the form
 * runs the same slots as a user's choice. Checking JPEG settles the pixel order and the strip
 * limits; checking another compression lifts those limits again. The alpha box decides whether
 * JPEG may be chosen at all and moves the choice to Deflate when it may not.
 */
#include "filedialogs/saveoptions/saveoptionstiff.h"

#include "filedialogs/saveoptions/savepanelfeatures.h"
#include "formats/tiff/filesaveoptionstiff.h"

#include "ui_saveoptionstiff.h"

#include <QtCore/QSignalBlocker>

#include <algorithm>

namespace Nuvra::Document::FileFormat {

namespace {

using Tiff = FileSaveOptionsTiff;

// The two byte-order marks that open a TIFF file, "MM" and "II". Both bytes of each are equal, so
// the value reads the same in either order.
constexpr unsigned short BigEndianOrder = 0x4D4D;
constexpr unsigned short LittleEndianOrder = 0x4949;
// Values of the TIFF PlanarConfiguration tag: samples stored pixel by pixel, or one plane per
// channel.
constexpr unsigned short Interleaved = 1;
constexpr unsigned short PerChannel = 2;

} // namespace

SaveOptionsTiff::SaveOptionsTiff(FileSaveOptionsTiff* options)
    : options(options)
    , ui(std::make_unique<Ui_SaveOptionsTiffClass>())
{
    ui->setupUi(this);
    // The record bounds the rows per strip; the box must not cut a valid value first.
    ui->spinBoxRPS->setMaximum(int(Tiff::MaxRowsPerStrip));
    ui->groupBox_7->hide();
    // Must come before showRecord: checking the JPEG button there relies on OnCompressionJpeg
    // being connected.
    connectChoices();
    showRecord();
}

SaveOptionsTiff::~SaveOptionsTiff() = default;

// The other slots, named on_<control>_<signal>, are connected by name in setupUi; these have names
// of their own and need explicit connections.
void SaveOptionsTiff::connectChoices()
{
    for (QRadioButton* button : { ui->radioButtonNone, ui->radioButtonLZW, ui->radioButtonPB, ui->radioButtonDeflate })
        connect(button, &QRadioButton::toggled, this, &SaveOptionsTiff::OnCompression);
    connect(ui->radioButtonJPEG, &QRadioButton::toggled, this, &SaveOptionsTiff::OnCompressionJpeg);
    connect(ui->radioButtonMM, &QRadioButton::toggled, this, &SaveOptionsTiff::OnEndianChanged);
    connect(ui->radioButtonII, &QRadioButton::toggled, this, &SaveOptionsTiff::OnEndianChanged);
    connect(ui->radioButtonContig, &QRadioButton::toggled, this, &SaveOptionsTiff::OnPlanarChanged);
    connect(ui->radioButtonPlanar, &QRadioButton::toggled, this, &SaveOptionsTiff::OnPlanarChanged);
}

// The order matters. The lost features come first because ShowFeature reads them. Compression
// comes after the pixel order, the rows box and the strip button, because OnCompressionJpeg may
// override all three.
void SaveOptionsTiff::showRecord()
{
    options->OptionsToLostFeatures();
    SavePanel::ShowFeature(ui->chAlpha, *options, CapAlpha, LostAlpha);
    SavePanel::ShowFeature(ui->chProfile, *options, CapProfile, LostProfile);
    SavePanel::ShowFeature(ui->chExif, *options, CapExif, LostExif);
    ui->chLayers->hide();

    (options->byteOrder == BigEndianOrder ? ui->radioButtonMM : ui->radioButtonII)->setChecked(true);
    (options->planarConfig == Interleaved ? ui->radioButtonContig : ui->radioButtonPlanar)->setChecked(true);

    const unsigned enabled = options->enabledCompressions;
    ui->radioButtonNone->setEnabled(enabled & Tiff::EnableNone);
    ui->radioButtonLZW->setEnabled(enabled & Tiff::EnableLZW);
    ui->radioButtonPB->setEnabled(enabled & Tiff::EnablePackBits);
    ui->radioButtonDeflate->setEnabled(enabled & Tiff::EnableDeflate);
    ui->radioButtonJPEG->setEnabled(enabled & Tiff::EnableJpeg);

    // Signals are not blocked here, so a quality above MaxQuality can be written back to the
    // record as the bounded value.
    ui->spinBoxQ->setValue(int(std::min(options->jpegQuality, Tiff::MaxQuality)));
    {
        // The division boxes show the record's values without storing them back bounded.
        const QSignalBlocker rows(ui->spinBoxRPS), width(ui->spinBoxWd), height(ui->spinBoxHg);
        ui->spinBoxRPS->setValue(int(std::min(options->rowsPerStrip, Tiff::MaxRowsPerStrip)));
        ui->spinBoxWd->setValue(int(std::clamp(options->tileWidth, Tiff::MinTileSide, Tiff::MaxTileSide)));
        ui->spinBoxHg->setValue(int(std::clamp(options->tileHeight, Tiff::MinTileSide, Tiff::MaxTileSide)));
    }
    ui->radioButtonW->setEnabled(options->wholeImageAllowed);
    ui->radioButtonS->setEnabled(options->stripsAllowed);

    checkCompression();
    ui->LabelCS->setText(SavePanel::ColorFormText(
        options->colorSpace, options->bitsPerSample, options->presentFeatures.testFlag(CapAlpha)));
}

// Checking a button runs its slot, so JPEG also settles the pixel order and the strip height.
void SaveOptionsTiff::checkCompression()
{
    // setChecked works on disabled buttons too, so the enable bit has to be tested here. A record
    // asking for JPEG with EnableJpeg clear ends on "None", as does one with a compression not
    // listed.
    const unsigned enabled = options->enabledCompressions;
    QRadioButton* button = ui->radioButtonNone;
    switch (options->compression) {
    case Tiff::CompressionLZW:
        button = enabled & Tiff::EnableLZW ? ui->radioButtonLZW : button;
        break;
    case Tiff::CompressionPackBits:
        button = enabled & Tiff::EnablePackBits ? ui->radioButtonPB : button;
        break;
    case Tiff::CompressionDeflate:
        button = enabled & Tiff::EnableDeflate ? ui->radioButtonDeflate : button;
        break;
    case Tiff::CompressionJpeg:
        button = enabled & Tiff::EnableJpeg ? ui->radioButtonJPEG : button;
        break;
    default:
        break;
    }
    button->setChecked(true);
    // The form starts on "None": a record whose compression falls back to it must say so too.
    if (button == ui->radioButtonNone)
        options->compression = Tiff::CompressionNone;
}

// Serves four buttons. A change of choice toggles one button off and another on; only the "on"
// call acts, and isChecked tells which button it was. JPEG is absent here because it has its own
// slot.
void SaveOptionsTiff::OnCompression(bool on)
{
    if (!on)
        return;
    if (ui->radioButtonNone->isChecked())
        options->compression = Tiff::CompressionNone;
    else if (ui->radioButtonLZW->isChecked())
        options->compression = Tiff::CompressionLZW;
    else if (ui->radioButtonPB->isChecked())
        options->compression = Tiff::CompressionPackBits;
    else if (ui->radioButtonDeflate->isChecked())
        options->compression = Tiff::CompressionDeflate;
}

// The "off" branch leaves the compression field alone, since the button that replaces JPEG stores
// it through OnCompression.
void SaveOptionsTiff::OnCompressionJpeg(bool on)
{
    if (on) {
        options->compression = Tiff::CompressionJpeg;
        // Set directly because checking radioButtonContig emits nothing when it is already
        // checked.
        options->planarConfig = Interleaved;
        ui->radioButtonContig->setChecked(true);
        ui->radioButtonPlanar->setEnabled(false);
        options->minRowsPerStrip = Tiff::JpegRowsPerStrip;
        // When even one JPEG step exceeds the record's maximum, strips are ruled out. Otherwise
        // the maximum is at least the new minimum, as std::clamp below requires.
        if (options->maxRowsPerStrip < Tiff::JpegRowsPerStrip) {
            ui->radioButtonS->setEnabled(false);
        } else {
            ui->radioButtonS->setEnabled(options->stripsAllowed);
            const unsigned step = Tiff::JpegRowsPerStrip;
            // Rounds to the nearest multiple of the step, halves upwards. With a step of 16, 100
            // rows give 108 / 16 = 6, so 96, and 24 rows give 32. 5 rows give 0, which the clamp
            // raises to 16.
            unsigned rows = (options->rowsPerStrip + step / 2) / step * step;
            rows = std::clamp(rows, options->minRowsPerStrip, options->maxRowsPerStrip);
            options->rowsPerStrip = rows;
            // Runs on_spinBoxRPS_valueChanged if the box changes; the new limits are already in
            // the record, so the slot keeps this value.
            ui->spinBoxRPS->setValue(int(rows));
        }
        ui->spinBoxRPS->setSingleStep(int(Tiff::JpegRowsPerStrip));
        ui->spinBoxRPS->setMinimum(int(Tiff::JpegRowsPerStrip));
    } else {
        // Gives the user the choice of planes back but does not restore the earlier one: pixels
        // stay interleaved and the rows keep their rounded height.
        ui->radioButtonPlanar->setEnabled(true);
        options->minRowsPerStrip = 1;
        ui->spinBoxRPS->setMinimum(1);
        ui->spinBoxRPS->setSingleStep(1);
        ui->radioButtonS->setEnabled(options->stripsAllowed);
    }
}

void SaveOptionsTiff::OnDivisionChanged(bool on)
{
    if (!on)
        return;
    const QRadioButton* buttons[] = { ui->radioButtonW, ui->radioButtonS, ui->radioButtonT };
    for (unsigned division = 0; division < std::size(buttons); ++division) {
        if (buttons[division]->isChecked()) {
            options->division = division;
            ui->stackedWidget->setCurrentIndex(int(division));
            return;
        }
    }
}

// Both buttons of the pair lead here, and ignoring the "off" call means one write per change.
void SaveOptionsTiff::OnEndianChanged(bool on)
{
    if (on)
        options->byteOrder = ui->radioButtonMM->isChecked() ? BigEndianOrder : LittleEndianOrder;
}

void SaveOptionsTiff::OnPlanarChanged(bool on)
{
    if (on)
        options->planarConfig = ui->radioButtonContig->isChecked() ? Interleaved : PerChannel;
}

// JPEG is offered only while no alpha is written and samples have 8 bits. With 16-bit samples,
// unchecking alpha leaves the enabled set as it was.
void SaveOptionsTiff::on_chAlpha_clicked(bool checked)
{
    SavePanel::ApplyFeatureClick(ui->chAlpha, *options, CapAlpha, LostAlpha, checked);
    const unsigned char withoutJpeg = Tiff::EnableNone | Tiff::EnableLZW | Tiff::EnablePackBits | Tiff::EnableDeflate;
    if (checked) {
        options->enabledCompressions = withoutJpeg;
        ui->radioButtonJPEG->setEnabled(false);
        // Checking Deflate runs both compression slots: one lifts the JPEG limits, the other
        // stores the new compression. Unchecking alpha later does not bring JPEG back as the
        // choice.
        if (options->compression == Tiff::CompressionJpeg)
            ui->radioButtonDeflate->setChecked(true);
    } else if (options->bitsPerSample == 8) {
        options->enabledCompressions = withoutJpeg | Tiff::EnableJpeg;
        ui->radioButtonJPEG->setEnabled(true);
    }
    emit Attention(int(options->lostFeatures));
}

void SaveOptionsTiff::on_chProfile_clicked(bool checked)
{
    SavePanel::ApplyFeatureClick(ui->chProfile, *options, CapProfile, LostProfile, checked);
    emit Attention(int(options->lostFeatures));
}

void SaveOptionsTiff::on_chExif_clicked(bool checked)
{
    SavePanel::ApplyFeatureClick(ui->chExif, *options, CapExif, LostExif, checked);
    emit Attention(int(options->lostFeatures));
}

void SaveOptionsTiff::on_chLayers_clicked(bool checked)
{
    SavePanel::ApplyFeatureClick(ui->chLayers, *options, CapLayers, LostLayers, checked);
    emit Attention(int(options->lostFeatures));
}

void SaveOptionsTiff::on_spinBoxQ_valueChanged(int value)
{
    options->jpegQuality = unsigned(std::clamp(value, 0, int(Tiff::MaxQuality)));
}

void SaveOptionsTiff::on_spinBoxRPS_valueChanged(int value)
{
    // A negative value counts as 0, as the cast would otherwise make it huge. With limits 16 and
    // 64, 5 becomes 16 and 100 becomes 64. std::clamp is not used because its bounds must be in
    // order, and under JPEG the minimum can exceed a small maxRowsPerStrip.
    const unsigned rows = unsigned(std::max(value, 0));
    options->rowsPerStrip
        = rows < options->minRowsPerStrip ? options->minRowsPerStrip : std::min(rows, options->maxRowsPerStrip);
}

// Not run while showRecord fills the box, so a stored width outside the limits stays in the record
// until the user changes it.
void SaveOptionsTiff::on_spinBoxWd_valueChanged(int value)
{
    options->tileWidth = unsigned(std::clamp(value, int(Tiff::MinTileSide), int(Tiff::MaxTileSide)));
}

void SaveOptionsTiff::on_spinBoxHg_valueChanged(int value)
{
    options->tileHeight = unsigned(std::clamp(value, int(Tiff::MinTileSide), int(Tiff::MaxTileSide)));
}

} // namespace Nuvra::Document::FileFormat
