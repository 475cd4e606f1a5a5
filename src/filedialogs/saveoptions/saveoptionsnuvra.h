#pragma once

// The native format's panel of the save dialog: the data's colour form and the profile and
// EXIF/IPTC boxes, the only features this format can drop. Each box writes into the record at once
// and reports the record's lost features through Attention.
//
// The panel keeps a plain pointer to its record: the record outlives it or deletes it.

#include <QtWidgets/QWidget>

#include <memory>

class Ui_SaveOptionsNuvraClass;

namespace Nuvra::Document::FileFormat {

class FileSaveOptionsNuvra;

class SaveOptionsNuvra : public QWidget
{
    Q_OBJECT

public:
    explicit SaveOptionsNuvra(FileSaveOptionsNuvra* options);
    ~SaveOptionsNuvra() override;

signals:
    void Attention(int lost);

private slots:
    void on_chProfile_clicked(bool checked);
    void on_chExif_clicked(bool checked);

private:
    FileSaveOptionsNuvra* options;
    std::unique_ptr<Ui_SaveOptionsNuvraClass> ui;
};

} // namespace Nuvra::Document::FileFormat
