#pragma once

// The TIFF panel of the save dialog: compression (JPEG with its quality only for 8-bit samples
// without a written alpha channel), byte order, pixel order and the transparency, profile and
// EXIF/IPTC boxes. The division of the file is worked out by the record, so its controls stay
// hidden. While JPEG is chosen the pixels are interleaved and strips hold a multiple of 16 rows,
// the height of a JPEG block row with vertical subsampling.
//
// Every control writes into the record at once; only the feature boxes report the lost features
// through Attention. The panel keeps a plain pointer to its record: the record outlives it or
// deletes it.

#include <QtWidgets/QWidget>

#include <memory>

class Ui_SaveOptionsTiffClass;

namespace Nuvra::Document::FileFormat {

class FileSaveOptionsTiff;

class SaveOptionsTiff : public QWidget
{
    Q_OBJECT

public:
    explicit SaveOptionsTiff(FileSaveOptionsTiff* options);
    ~SaveOptionsTiff() override;

signals:
    void Attention(int lost);

private slots:
    void on_chAlpha_clicked(bool checked);
    void on_chProfile_clicked(bool checked);
    void on_chExif_clicked(bool checked);
    void on_chLayers_clicked(bool checked);
    void on_spinBoxQ_valueChanged(int value);
    void on_spinBoxRPS_valueChanged(int value);
    void on_spinBoxWd_valueChanged(int value);
    void on_spinBoxHg_valueChanged(int value);
    void OnCompression(bool on);
    void OnCompressionJpeg(bool on);
    void OnDivisionChanged(bool on);
    void OnEndianChanged(bool on);
    void OnPlanarChanged(bool on);

private:
    void connectChoices();
    void showRecord();
    void checkCompression();

    FileSaveOptionsTiff* options;
    std::unique_ptr<Ui_SaveOptionsTiffClass> ui;
};

} // namespace Nuvra::Document::FileFormat
