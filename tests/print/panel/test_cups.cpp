// A poster printed through the system's printers: a local CUPS scheduler with a cups-pdf queue,
// set up by the test's script, receives the job, and the PDF it writes is read back with poppler.
// Where CUPS cannot run, the test fails with the script's reason.

#include "printpanelfixture.h"
#include "support/testpaths.h"

#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtPrintSupport/QPrinterInfo>

namespace test_printpanel {

TEST_F(PrintPanelTest, APosterReachesACupsQueueAsItsSheets)
{
    const QString queue = QStringLiteral("nuvra-test-pdf");
    QProcess setup;
    setup.start(Nuvra::Test::testPath("cups-setup"), { queue });
    ASSERT_TRUE(setup.waitForFinished(60000));
    ASSERT_EQ(setup.exitCode(), 0) << "CUPS could not be set up: " << setup.readAllStandardError().toStdString();
    const QString folder = QString::fromLocal8Bit(setup.readAllStandardOutput()).trimmed();
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().contains(queue))
        << "Qt's printer list lacks the queue: " << QPrinterInfo::availablePrinterNames().join(", ").toStdString();

    // The system's printers, with the queue as the one last chosen.
    PrinterBackend::rememberedPrinter() = queue;
    filter = std::make_unique<PrintFilterCommon>(nullptr, systemPrinterBackend());
    filter->SetPreviewDpi(DPoint(40, 40));
    filter->MakePropertyUI(true, true);
    ASSERT_NE(filter->Printer(), nullptr);
    ASSERT_EQ(filter->Printer()->printerName(), queue);
    const QString title = QStringLiteral("nuvra-poster-%1").arg(QCoreApplication::applicationPid());
    filter->Printer()->setDocName(title);

    picture = smoothPicture(600, 400);
    pictures.push_back(pyramidOf(picture));
    window->GetAssistantRW()->SetRulersDPI(DPoint(100, 100));
    filter->OnConnect(*pictures.back(), window, navigator);
    filter->ParamsToUI();
    form().tabPrintMode->setCurrentIndex(1);
    form().spinBoxScale->setValue(300);
    form().checkPageNumbers->setChecked(true);
    const int sheets = params().posterColumns * params().posterRows;
    ASSERT_GT(sheets, 1);
    ASSERT_TRUE(print());

    // cups-pdf names its file after the job's title.
    QString pdf;
    QElapsedTimer clock;
    clock.start();
    while (pdf.isEmpty() && clock.elapsed() < 60000) {
        QDirIterator it(folder, { title + QStringLiteral("*.pdf") }, QDir::Files);
        if (it.hasNext())
            pdf = it.next();
        else
            QTest::qWait(100);
    }
    ASSERT_FALSE(pdf.isEmpty()) << "no file from the queue in " << folder.toStdString();
    QTest::qWait(500); // the backend may still be writing it
    EXPECT_EQ(pdfPages(pdf), sheets);
    // The second sheet carries the label of the second column's first sheet.
    // Rendered at 150 dpi: the queue's printer may work at a resolution far above that.
    const double k = 150.0 / params().resolution;
    const QRect image = posterImageRect(params(), 1, 0);
    const QRect scaled(QPoint(int(image.left() * k), int(image.top() * k)),
        QPoint(int(image.right() * k) + 1, int(image.bottom() * k) + 1));
    const QImage label = labelOf(renderPage(pdf, 2, 150, output.path()), scaled);
    ASSERT_FALSE(label.isNull());
    const auto match = [&](const QString& text) {
        return psnr(label, labelPicture(text).scaled(label.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    };
    EXPECT_GT(match(" (2; 1)"), match(" (1; 2)"));
    EXPECT_GT(match(" (2; 1)"), match(" (3; 1)"));
    QFile::remove(pdf);
}

} // namespace test_printpanel
