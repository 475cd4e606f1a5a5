/*
 * Runs the print panel end to end against PDF files. SetUp() shows a host widget with the image
 * window and navigator, open() builds the panel on a PdfPrinters backend and connects a picture to
 * it, and print() starts a job and waits for its end signal. The job's output is then found
 * through fileOf(), turned back into pixels by renderPage(), and measured with inkBox() and
 * psnr(). posterImageRect() derives the expected place of the image from the panel's own
 * parameters, so it has to be given the parameters the sheet was printed with.
 */
#pragma once

// What the print panel tests share: printers that write PDF files into a test folder (with dialogs
// that answer at once and messages that are only recorded), a smooth photo-like image, the image
// window with its navigator and the panel connected to them, and the PDF oracles from
// poppler-utils and ImageMagick, whose absence fails the test.

#include "print/printfiltercommon.h"

#include "ui_printfiltercore.h"

#include "datastorage/qimage/qimagebridge.h"
#include "dataview/assistant.h"
#include "dataview/dataviewfixture.h"
#include "dataview/imagewindow.h"
#include "dataview/navigator.h"
#include "support/testpaths.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace test_printpanel {

using namespace Nuvra;
using Nuvra::Detail::DPoint;
using Nuvra::Detail::DRect;
using Nuvra::Detail::IRect;
using DSize = Nuvra::Detail::SizeT<double>;

// The public fields are the test's controls and records. makePrinter() reads the settings at each
// call, so a change made later does not reach a printer that already exists. The records are
// mutable because the overridden methods that fill them are const.
class PdfPrinters : public PrinterBackend
{
public:
    QStringList names { QStringLiteral("Office"), QStringLiteral("Plotter") };
    QString defaultName = QStringLiteral("Plotter");
    QString folder;
    QList<int> resolutions { 300, 600 };
    bool multipleCopies = true;
    int resolution = 300;
    QPageSize pageSize { QPageSize::A4 };
    // 18 points are a quarter of an inch, which is 75 dots at the default 300 dpi.
    QMarginsF marginsPt { 18, 18, 18, 18 };
    bool dialogAccepts = true;
    std::function<void(QPrinter&)> dialogChange;
    mutable QStringList warnings;
    mutable QStringList notes;
    mutable int pageSetups = 0;

    // 72 dpi with margins in points: Qt keeps a page layout in whole points, so only there are
    // margins of any whole number of dots exact.
    void atWholePoints(const QMarginsF& margins)
    {
        // Both fields change together, so that the one resolution offered is also the one the
        // printers are made with.
        resolution = 72;
        resolutions = { 72 };
        marginsPt = margins;
    }
    // The path depends on the printer's name alone, so a second job on the same printer writes to
    // the same file. A test that checks whether a job left a file has to remove the earlier one
    // first.
    QString fileOf(const QString& name) const { return folder + QLatin1Char('/') + name + QStringLiteral(".pdf"); }

    QStringList availablePrinters() const override { return names; }
    QString defaultPrinter() const override { return defaultName; }
    std::unique_ptr<QPrinter> makePrinter(const QString& name) const override
    {
        // An unknown name yields no printer, so defaultName has to be one of names if the default
        // printer is to open.
        if (!names.contains(name))
            return nullptr;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(fileOf(name));
        printer->setResolution(resolution);
        printer->setPageSize(pageSize);
        printer->setPageMargins(marginsPt, QPageLayout::Point);
        // Entries stay after their printer is gone. The pointer serves as a key and is not
        // dereferenced, and a new printer at a reused address overwrites the old name here.
        made[printer.get()] = name;
        return printer;
    }
    QString nameOf(const QPrinter& printer) const override
    {
        const auto it = made.find(&printer);
        return it == made.end() ? QString() : it->second;
    }
    QList<int> supportedResolutions(const QPrinter&) const override { return resolutions; }
    bool supportsMultipleCopies(const QPrinter&) const override { return multipleCopies; }
    bool runPageSetup(QPrinter& printer) const override
    {
        ++pageSetups;
        // The change is applied before the answer is given, so it reaches the printer even when
        // dialogAccepts is false.
        if (dialogChange)
            dialogChange(printer);
        return dialogAccepts;
    }
    // The print dialog shares the page setup's behaviour, so it also counts in pageSetups.
    bool runPrintDialog(QPrinter& printer) const override { return runPageSetup(printer); }
    void warn(const QString&, const QString& text) const override { warnings << text; }
    void notify(const QString&, const QString& text) const override { notes << text; }

private:
    mutable std::map<const QPrinter*, QString> made;
};

// A smooth picture: a colour gradient with a slow wave, so that scaled versions compare well.
inline QImage smoothPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Red and green stay below 220 and blue between 60 and 180. Every pixel is therefore
            // under the 235 limit of inkBox(), and the whole picture counts as ink.
            const int r = int(40 + 180.0 * x / w);
            const int g = int(30 + 190.0 * y / h);
            const int b = int(120 + 60 * std::sin(6.28 * (x + y) / double(w + h)));
            image.setPixel(x, y, qRgba(r, g, b, 255));
        }
    return image;
}

// Colour noise: a picture whose printed file stays about as large as its pixels.
inline QImage noisyPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The unsigned products wrap around by definition, so the noise is the same on every
            // run. The top three bytes become red, green and blue; the lowest byte is unused.
            const unsigned v = (unsigned(x) * 73856093u ^ unsigned(y) * 19349663u) * 2654435761u;
            row[x] = qRgba(int(v >> 24), int(v >> 16) & 255, int(v >> 8) & 255, 255);
        }
    }
    return image;
}

inline std::unique_ptr<DataStorage::DataPyramid> pyramidOf(const QImage& image)
{
    auto pyramid = std::make_unique<DataStorage::DataPyramid>();
    DataStorage::QImage2DataStorage(*pyramid, image, false, true);
    return pyramid;
}

// Runs an oracle tool; a missing tool fails the test with its package's name.
inline QByteArray runTool(const QString& tool, const QStringList& args, const char* package)
{
    const QString path = QStandardPaths::findExecutable(tool);
    // The function returns a value, so a fatal assertion cannot be used here. The failure is
    // recorded and the caller goes on with empty output.
    EXPECT_FALSE(path.isEmpty()) << tool.toStdString() << " is missing: install " << package;
    if (path.isEmpty())
        return {};
    QProcess process;
    process.start(path, args);
    EXPECT_TRUE(process.waitForFinished(120000)) << tool.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << tool.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

inline int pdfPages(const QString& pdf)
{
    const QByteArray info = runTool(QStringLiteral("pdfinfo"), { pdf }, "poppler-utils");
    // A line such as "Pages:   6" loses its first six characters and is trimmed to 6. Empty output
    // from a failed tool ends in -1.
    for (const QByteArray& line : info.split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// Pages count from 1. The same number as first and last page limits the output to that page, and
// the final "-" sends it to standard output.
inline QString pdfPageText(const QString& pdf, int page)
{
    return QString::fromUtf8(runTool(QStringLiteral("pdftotext"),
        { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf,
            QStringLiteral("-") },
        "poppler-utils"));
}

// One page rendered at `dpi` by poppler.
inline QImage renderPage(const QString& pdf, int page, int dpi, const QString& folder)
{
    // With -singlefile the tool adds no page number, so each call writes render.ppm anew. The
    // image is loaded before returning, and later calls do not disturb it.
    const QString base = folder + QStringLiteral("/render");
    runTool(QStringLiteral("pdftoppm"),
        { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
            QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-singlefile"), pdf, base },
        "poppler-utils");
    return QImage(base + QStringLiteral(".ppm")).convertToFormat(QImage::Format_RGB32);
}

// The bounding box of the pixels that are clearly not white within `area`.
inline QRect inkBox(const QImage& image, QRect area = QRect())
{
    // This test comes before the intersection: a null area means the whole image, whereas an area
    // lying outside the image becomes empty below and gives a null result.
    if (area.isNull())
        area = image.rect();
    area &= image.rect();
    // The box starts inside out, so the first ink pixel sets all four sides. For columns 0 to 9,
    // left starts at 10 and right at -1; if no ink is found, right stays below left. The rows are
    // read as QRgb, which needs a 32-bit image.
    int left = area.right() + 1, top = area.bottom() + 1, right = area.left() - 1, bottom = area.top() - 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            if (qRed(row[x]) < 235 || qGreen(row[x]) < 235 || qBlue(row[x]) < 235) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    return right < left ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Both images must have the same size and not be empty, as the loops follow the first one. A
// difference of 10 in every channel gives a mean square of 100 and about 28.1 dB; identical images
// get 99 instead of a division by zero.
inline double psnr(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const double dr = qRed(p) - qRed(q), dg = qGreen(p) - qGreen(q), db = qBlue(p) - qBlue(q);
            sum += dr * dr + dg * dg + db * db;
        }
    const double mse = sum / (3.0 * a.width() * a.height());
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// The framed image on one poster sheet, paper dots (the sheet prints from the default page's corner).
inline QRect posterImageRect(const tPrintParams& p, int column, int row)
{
    const double res = p.resolution;
    const double s = GetActualScale(p);
    const DSize size(s * p.imageSize.width, s * p.imageSize.height);
    // The layout works in inches. The offset and the poster data must both come from the same
    // scaled size, or the rectangle would not match the sheet.
    const DPoint O = CalculateOffset(p, DotsToInches(p.page, p.resolution), GetTotalPrintGridSize(p, size));
    const sPosterData d
        = GetPosterData(p, column, row, GetPosterPageSize(p, false), GetPosterPageSize(p, true), size, O, true);
    // QRect includes its right and bottom dots, hence the -1: an image from dot 100 to dot 400
    // covers 100 to 399.
    return QRect(QPoint(int(d.framed.left * res), int(d.framed.top * res)),
        QPoint(int(d.framed.right * res) - 1, int(d.framed.bottom * res) - 1));
}

// The ink of a sheet outside its image, cut out.
inline QImage labelOf(QImage sheet, const QRect& image)
{
    QPainter blank(&sheet);
    // The sheet is a by-value copy, so the caller's image stays intact. Three extra dots remove
    // the blended edge of the image, which would otherwise count as ink. Anything else on the
    // sheet, crop marks included, becomes part of the result.
    blank.fillRect(image.adjusted(-3, -3, 3, 3), Qt::white);
    blank.end();
    const QRect ink = inkBox(sheet);
    // QImage::copy() takes a null rectangle as the whole image, so a sheet without a label is
    // answered separately with a null image.
    return ink.isNull() ? QImage() : sheet.copy(ink);
}

// A label as the layout draws it, cut to its ink, on white.
inline QImage labelPicture(const QString& text)
{
    QImage label;
    EXPECT_TRUE(ConstructPageNumberImage(label, 60, text, DRect(), DPoint()));
    QImage flat(label.size(), QImage::Format_RGB32);
    // inkBox() ignores alpha, so transparent parts of the label need a white ground to count as
    // paper.
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, label);
    painter.end();
    return flat.copy(inkBox(flat));
}

class PrintPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::gpuApplication();
        // The remembered name outlives a single test, so it is cleared before a panel can pick it
        // up.
        PrinterBackend::rememberedPrinter().clear();
        printers = std::make_shared<PdfPrinters>();
        printers->folder = output.path();
        host = std::make_unique<QWidget>();
        window = new DataView::ImageWindow(host.get());
        navigator = new DataView::Navigator(host.get());
        window->setGeometry(0, 0, 640, 600);
        navigator->setGeometry(650, 0, 200, 200);
        window->SetNavigator(navigator);
        host->resize(860, 620);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    void TearDown() override
    {
        // The panel goes first, while the window, navigator and pictures it was given still exist.
        // It may be null here, when a test never built it or destroyed it itself.
        if (filter && filter->WorkspaceConnected())
            filter->OnDisconnect();
        filter.reset();
        pictures.clear();
        host.reset();
    }
    void settle()
    {
        // Several short rounds let events that were posted while handling others be processed too.
        for (int i = 0; i < 5; ++i)
            QTest::qWait(5);
    }
    // The panel built, its picture of w x h pixels at `ppi` connected as the main window connects it.
    void open(int w, int h, double ppi) { open(smoothPicture(w, h), ppi); }
    void open(const QImage& image, double ppi)
    {
        makeFilter();
        picture = image;
        pictures.push_back(pyramidOf(picture));
        window->GetAssistantRW()->SetRulersDPI(DPoint(ppi, ppi));
        filter->OnConnect(*pictures.back(), window, navigator);
        filter->ParamsToUI();
        settle();
    }
    void makeFilter()
    {
        // An existing panel is kept, so open() can connect another picture to it; after
        // filter.reset() a new one is built.
        if (!filter) {
            filter = std::make_unique<PrintFilterCommon>(nullptr, printers);
            filter->SetPreviewDpi(DPoint(40, 40));
            filter->MakePropertyUI(true, true);
        }
    }
    // The panel has to exist before form() or params() is called, as both dereference filter.
    Ui_PrintFilterCore& form() const { return *filter->Form(); }
    const tPrintParams& params() const { return filter->Params(); }
    // Prints and waits for the job's end; true when it printed to its end.
    bool print()
    {
        // The spy is created before the click, so it also catches a job that ends inside
        // OnPrintClicked(). wait() notices later signals only, which is why the count is checked
        // as well.
        QSignalSpy finished(filter.get(), &PrintFilterCore::JobFinished);
        filter->OnPrintClicked();
        EXPECT_TRUE(finished.wait(120000) || finished.count() > 0);
        return finished.count() == 1 && finished.front().front().toBool();
    }
    QString screenshot(QWidget* widget, const QString& name) const
    {
        QDir().mkpath(Nuvra::Test::testPath("screenshots"));
        const QString path = Nuvra::Test::testPath("screenshots", u"/") + name + QStringLiteral(".png");
        widget->grab().save(path);
        return path;
    }

    // Declared first and so destroyed last, the folder outlives the printers and the panel that
    // write into it.
    QTemporaryDir output;
    std::shared_ptr<PdfPrinters> printers;
    std::unique_ptr<QWidget> host;
    DataView::ImageWindow* window = nullptr;
    DataView::Navigator* navigator = nullptr;
    std::unique_ptr<PrintFilterCommon> filter;
    QImage picture;
    // Pictures connected earlier stay alive until TearDown(). The vector may move its pointers as
    // it grows, but the pyramids keep their addresses.
    std::vector<std::unique_ptr<DataStorage::DataPyramid>> pictures;
};

} // namespace test_printpanel
