#pragma once

// The PNG panel of the save dialog: the data's colour form, the transparency and profile boxes,
// interlacing, the pixel density and the deflate level. Every control writes into the record at
// once; unchecking transparency also recomputes the record's colour type. Only the feature boxes
// report the lost features through Attention.
//
// The panel keeps a plain pointer to its record: the record outlives it or deletes it.

#include <QtWidgets/QWidget>

#include <memory>

class Ui_SaveOptionsPNGClass;

namespace Nuvra::Document::FileFormat {

class FileSaveOptionsPNG;

class SaveOptionsPNG : public QWidget
{
    Q_OBJECT

public:
    explicit SaveOptionsPNG(FileSaveOptionsPNG* options);
    ~SaveOptionsPNG() override;

signals:
    void Attention(int lost);

private slots:
    void on_chAlpha_clicked(bool checked);
    void on_chProfile_clicked(bool checked);
    void on_chInterlaced_clicked(bool checked);
    void on_chResolution_clicked(bool checked);
    void on_spinBoxCompr_valueChanged(int value);

private:
    FileSaveOptionsPNG* options;
    std::unique_ptr<Ui_SaveOptionsPNGClass> ui;
};

} // namespace Nuvra::Document::FileFormat
