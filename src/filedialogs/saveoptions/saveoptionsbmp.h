#pragma once

// The BMP panel of the save dialog: the data's colour form, transparency, run-length compression
// (grey data only) and top-down row order. Compressed rows and top-down rows exclude each other,
// as BMP allows run-length coding only bottom-up. Every control writes into the record at once;
// only the transparency box reports the lost features through Attention.
//
// The panel keeps a plain pointer to its record: the record outlives it or deletes it.

#include <QtWidgets/QWidget>

#include <memory>

class Ui_SaveOptionsBMPClass;

namespace Nuvra::Document::FileFormat {

class FileSaveOptionsBMP;

class SaveOptionsBMP : public QWidget
{
    Q_OBJECT

public:
    explicit SaveOptionsBMP(FileSaveOptionsBMP* options);
    ~SaveOptionsBMP() override;

signals:
    void Attention(int lost);

private slots:
    void on_chAlpha_clicked(bool checked);
    void on_chProfile_clicked(bool checked);
    void on_chFlip_clicked(bool checked);
    void on_chCompress_clicked(bool checked);

private:
    FileSaveOptionsBMP* options;
    std::unique_ptr<Ui_SaveOptionsBMPClass> ui;
};

} // namespace Nuvra::Document::FileFormat
