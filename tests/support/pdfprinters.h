#pragma once

// A printer back end with one printer, "Proof", that writes a PDF file into a folder; its dialogs
// are never run, so that window tests can reach the print panel without a print system.

#include "print/printerbackend.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtPrintSupport/QPrinter>

#include <memory>

namespace Nuvra::Test {

class PdfPrinters : public PrinterBackend
{
public:
    QString folder;
    QStringList availablePrinters() const override { return { QStringLiteral("Proof") }; }
    QString defaultPrinter() const override { return QStringLiteral("Proof"); }
    std::unique_ptr<QPrinter> makePrinter(const QString& name) const override
    {
        if (name != QLatin1String("Proof"))
            return nullptr;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(folder + QStringLiteral("/proof.pdf"));
        printer->setResolution(300);
        return printer;
    }
    QString nameOf(const QPrinter&) const override { return QStringLiteral("Proof"); }
    QList<int> supportedResolutions(const QPrinter&) const override { return { 300 }; }
    bool supportsMultipleCopies(const QPrinter&) const override { return true; }
    bool runPageSetup(QPrinter&) const override { return false; }
    bool runPrintDialog(QPrinter&) const override { return false; }
    void warn(const QString&, const QString&) const override { }
    void notify(const QString&, const QString&) const override { }
};

} // namespace Nuvra::Test
