#pragma once

// The PSD and PSB panel of the save dialog: the data's colour form and the transparency, profile,
// EXIF/IPTC and layers boxes. Each box writes into the record at once and reports the record's lost
// features through Attention; dropping the layers flattens the document into one image.
//
// The panel keeps a plain pointer to its record: the record outlives it or deletes it.

#include <QtWidgets/QWidget>

#include <memory>

class Ui_SaveOptionsPSDClass;

namespace Nuvra::Document::FileFormat {

class FileSaveOptionsPSD;

class SaveOptionsPSD : public QWidget
{
    Q_OBJECT

public:
    explicit SaveOptionsPSD(FileSaveOptionsPSD* options);
    ~SaveOptionsPSD() override;

signals:
    void Attention(int lost);

private slots:
    void on_chAlpha_clicked(bool checked);
    void on_chProfile_clicked(bool checked);
    void on_chExif_clicked(bool checked);
    void on_chLayers_clicked(bool checked);

private:
    FileSaveOptionsPSD* options;
    std::unique_ptr<Ui_SaveOptionsPSDClass> ui;
};

} // namespace Nuvra::Document::FileFormat
