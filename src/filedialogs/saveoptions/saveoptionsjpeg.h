#pragma once

// The JPEG panel of the save dialog: the data's colour form, the profile and EXIF/IPTC boxes and
// the quality. Every control writes into the record at once, so the record always holds what the
// panel shows; only the feature boxes report the lost features through Attention.
//
// The panel keeps a plain pointer to its record: the record outlives it or deletes it.

#include <QtWidgets/QWidget>

#include <memory>

class Ui_SaveOptionsJpegClass;

namespace Nuvra::Document::FileFormat {

class FileSaveOptionsJpeg;

class SaveOptionsJpeg : public QWidget
{
    Q_OBJECT

public:
    explicit SaveOptionsJpeg(FileSaveOptionsJpeg* options);
    ~SaveOptionsJpeg() override;

signals:
    void Attention(int lost);

private slots:
    void on_chProfile_clicked(bool checked);
    void on_chExif_clicked(bool checked);
    void on_spinBoxQ_valueChanged(int value);

private:
    FileSaveOptionsJpeg* options;
    std::unique_ptr<Ui_SaveOptionsJpegClass> ui;
};

} // namespace Nuvra::Document::FileFormat
