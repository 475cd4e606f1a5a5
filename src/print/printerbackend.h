#pragma once

// Where the print panel finds its printers and shows its dialogs and messages. The panel asks
// only by name, so a printer list that changed since the panel was filled can never make it pick
// another printer by a stale index. The default answers come from the operating system's
// printers through Qt's printer classes; tests put in printers that write PDF files and dialogs
// that answer at once. GUI thread only.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class QPrinter;

namespace Nuvra {

class PrinterBackend
{
public:
    PrinterBackend() = default;
    PrinterBackend(const PrinterBackend&) = delete;
    PrinterBackend& operator=(const PrinterBackend&) = delete;
    virtual ~PrinterBackend();

    // The printers' names in the system's order.
    virtual QStringList availablePrinters() const;
    // The system's default printer, empty when there is none.
    virtual QString defaultPrinter() const;
    // A printer in the high-resolution mode for that name; null when the name is unknown.
    virtual std::unique_ptr<QPrinter> makePrinter(const QString& name) const;
    // The name the printer goes by in the list.
    virtual QString nameOf(const QPrinter& printer) const;
    virtual QList<int> supportedResolutions(const QPrinter& printer) const;
    virtual bool supportsMultipleCopies(const QPrinter& printer) const;

    // The system's page setup and print dialogs on the printer; true when accepted.
    virtual bool runPageSetup(QPrinter& printer) const;
    virtual bool runPrintDialog(QPrinter& printer) const;

    // A warning that the user must acknowledge (modal), and one shown without waiting.
    virtual void warn(const QString& title, const QString& text) const;
    virtual void notify(const QString& title, const QString& text) const;

    // The name of the printer last chosen in this run; empty at start-up, never saved.
    static QString& rememberedPrinter();
};

// The backend the panel uses unless it is given another.
std::shared_ptr<PrinterBackend> systemPrinterBackend();

} // namespace Nuvra
