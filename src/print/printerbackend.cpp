/*
 * Answers each question by asking Qt afresh and keeps no printer list, so a name from
 * availablePrinters() may be gone when makePrinter() looks it up. The caller owns the printer it
 * gets and passes it to the dialogs, which change it in place. What lasts between calls is static:
 * the remembered name and the shared backend.
 */
#include "print/printerbackend.h"

#include "gui/common/screenfit.h"

#include <QtPrintSupport/QPageSetupDialog>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>
#include <QtWidgets/QMessageBox>

namespace Nuvra {

PrinterBackend::~PrinterBackend() = default;

QStringList PrinterBackend::availablePrinters() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString PrinterBackend::defaultPrinter() const
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    return info.isNull() ? QString() : info.printerName();
}

std::unique_ptr<QPrinter> PrinterBackend::makePrinter(const QString& name) const
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

QString PrinterBackend::nameOf(const QPrinter& printer) const
{
    return printer.printerName();
}

QList<int> PrinterBackend::supportedResolutions(const QPrinter& printer) const
{
    return printer.supportedResolutions();
}

bool PrinterBackend::supportsMultipleCopies(const QPrinter& printer) const
{
    return printer.supportsMultipleCopies();
}

bool PrinterBackend::runPageSetup(QPrinter& printer) const
{
    QPageSetupDialog dialog(&printer, nullptr);
    GUI::keepOnScreen(&dialog);
    return dialog.exec() == QDialog::Accepted;
}

bool PrinterBackend::runPrintDialog(QPrinter& printer) const
{
    QPrintDialog dialog(&printer, nullptr);
    GUI::keepOnScreen(&dialog);
    // Replaces the whole option set, so page ranges and selection are not offered.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    return dialog.exec() == QDialog::Accepted;
}

void PrinterBackend::warn(const QString& title, const QString& text) const
{
    QMessageBox::warning(nullptr, title, text, QMessageBox::Ok);
}

void PrinterBackend::notify(const QString& title, const QString& text) const
{
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok);
    // The box has no parent and open() returns at once, so it must live on the heap and delete
    // itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

QString& PrinterBackend::rememberedPrinter()
{
    // One string for all backends, handed out by reference so that callers assign to it directly.
    static QString name;
    return name;
}

std::shared_ptr<PrinterBackend> systemPrinterBackend()
{
    static const std::shared_ptr<PrinterBackend> backend = std::make_shared<PrinterBackend>();
    return backend;
}

} // namespace Nuvra
