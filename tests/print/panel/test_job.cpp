// The print job into PDF files, read back with poppler and compared with ImageMagick: a poster's
// sheets in their order with their labels, one copy centred on A4 at its printed size, copies in
// their grid, crop marks where the layout puts them; and the job's behaviour around cancellation,
// printers that cannot be opened, second requests, closing, and a window that keeps turning.

#include "printpanelfixture.h"
#include "support/loopgapmeter.h"

namespace test_printpanel {

namespace {

// The printed image's place on the paper in dots, for the page layout.
std::vector<QRect> copyRects(const tPrintParams& p)
{
    const double res = p.resolution;
    const double f = p.frame ? p.frameWidth : 0.0;
    const double s = GetActualScale(p);
    const double w = s * p.imageSize.width;
    const double h = s * p.imageSize.height;
    const DPoint O = CalculateOffset(p, DotsToInches(p.page, p.resolution), GetTotalPrintGridSize(p, DSize(w, h)));
    std::vector<QRect> rects;
    for (int i = 0; i < p.copies; ++i) {
        const double x = ((i % p.copiesHor) * (w + p.spacing + 2 * f) + O.x + f) * res;
        const double y = ((i / p.copiesHor) * (h + p.spacing + 2 * f) + O.y + f) * res;
        rects.push_back(QRect(QPoint(int(x), int(y)), QPoint(int(w * res + x) - 1, int(h * res + y) - 1)));
    }
    return rects;
}

} // namespace

TEST_F(PrintPanelTest, APosterPrintsItsSheetsInOrderWithTheirLabels)
{
    open(600, 400, 100);
    form().tabPrintMode->setCurrentIndex(1);
    form().spinBoxScale->setValue(300);
    form().checkPageNumbers->setChecked(true);
    ASSERT_EQ(params().posterColumns, 3);
    ASSERT_EQ(params().posterRows, 2);
    ASSERT_TRUE(print());
    const QString pdf = printers->fileOf("Plotter");
    ASSERT_EQ(pdfPages(pdf), 6);
    // The labels are pictures, not text: each sheet's label, found as the ink outside the image,
    // is compared with the label pictures of all six sheets and must match its own best.
    std::vector<QImage> labels;
    for (int i = 0; i < 6; ++i)
        labels.push_back(labelPicture(QStringLiteral(" (%1; %2)").arg(i % 3 + 1).arg(i / 3 + 1)));
    for (int page = 1; page <= 6; ++page) {
        SCOPED_TRACE(page);
        const QImage sheet = renderPage(pdf, page, params().resolution, output.path());
        ASSERT_FALSE(sheet.isNull());
        const QImage label = labelOf(sheet, posterImageRect(params(), (page - 1) % 3, (page - 1) / 3));
        ASSERT_FALSE(label.isNull());
        int best = -1;
        double bestScore = 0;
        for (int i = 0; i < 6; ++i) {
            const double score = psnr(
                label, labels[std::size_t(i)].scaled(label.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            if (score > bestScore) {
                bestScore = score;
                best = i;
            }
        }
        EXPECT_EQ(best, page - 1);
    }
}

TEST_F(PrintPanelTest, OneCopyIsCentredOnA4AtItsPrintedSize)
{
    open(600, 400, 100);
    ASSERT_EQ(params().placement, tPrintParams::Center);
    ASSERT_TRUE(print());
    const QString pdf = printers->fileOf("Plotter");
    ASSERT_EQ(pdfPages(pdf), 1);
    const QImage page = renderPage(pdf, 1, 300, output.path());
    ASSERT_FALSE(page.isNull());
    const QRect expected = copyRects(params()).front();
    const QRect ink = inkBox(page);
    EXPECT_NEAR(ink.left(), expected.left(), 1);
    EXPECT_NEAR(ink.top(), expected.top(), 1);
    EXPECT_NEAR(ink.right(), expected.right(), 1);
    EXPECT_NEAR(ink.bottom(), expected.bottom(), 1);
    // Centred on the paper within a dot (the margins are even).
    EXPECT_NEAR(ink.left() + ink.right(), page.width() - 1, 2);
    EXPECT_NEAR(ink.top() + ink.bottom(), page.height() - 1, 2);

    // The printed pixels against the source scaled to the printed size by ImageMagick.
    const QString source = output.filePath("source.png");
    const QString reference = output.filePath("reference.png");
    ASSERT_TRUE(picture.save(source));
    runTool(QStringLiteral("convert"),
        { source, QStringLiteral("-resize"), QStringLiteral("%1x%2!").arg(ink.width()).arg(ink.height()), reference },
        "imagemagick");
    const QImage scaled = QImage(reference).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(scaled.size(), ink.size());
    // One dot in from the edges, where both sides blend with the paper.
    const QRect inner = QRect(QPoint(1, 1), ink.size() - QSize(2, 2));
    EXPECT_GE(psnr(page.copy(inner.translated(ink.topLeft())), scaled.copy(inner)), 35.0);
}

TEST_F(PrintPanelTest, ThreeCopiesTwoARowSitWhereTheLayoutPutsThem)
{
    open(300, 200, 100);
    filter->OnSpinBoxSpaceChanged(1.27);
    form().spinHor->setValue(2);
    form().spinCopies->setValue(3);
    ASSERT_EQ(params().copiesHor, 2);
    ASSERT_EQ(params().copies, 3);
    ASSERT_TRUE(print());
    const QImage page = renderPage(printers->fileOf("Plotter"), 1, 300, output.path());
    ASSERT_FALSE(page.isNull());
    const std::vector<QRect> expected = copyRects(params());
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(expected[2].left(), expected[0].left()); // left-aligned in the second row
    for (const QRect& r : expected) {
        const QRect ink = inkBox(page, r.adjusted(-20, -20, 20, 20));
        EXPECT_NEAR(ink.left(), r.left(), 1);
        EXPECT_NEAR(ink.top(), r.top(), 1);
        EXPECT_NEAR(ink.right(), r.right(), 1);
        EXPECT_NEAR(ink.bottom(), r.bottom(), 1);
    }
    // The fourth cell stays empty.
    const QRect fourth = expected[1].translated(0, expected[2].top() - expected[0].top());
    EXPECT_TRUE(inkBox(page, fourth).isNull());
}

TEST_F(PrintPanelTest, CropMarksLieWhereTheLayoutPutsThem)
{
    open(600, 400, 100);
    form().tabPrintMode->setCurrentIndex(1);
    form().spinBoxScale->setValue(300);
    form().checkCutLines->setChecked(true);
    ASSERT_TRUE(print());
    const tPrintParams& p = params();
    const double res = p.resolution;
    const double s = GetActualScale(p);
    const DSize size(s * p.imageSize.width, s * p.imageSize.height);
    const DPoint O = CalculateOffset(p, DotsToInches(p.page, p.resolution), GetTotalPrintGridSize(p, size));
    const sPosterData d
        = GetPosterData(p, 0, 0, GetPosterPageSize(p, false), GetPosterPageSize(p, true), size, O, true);
    auto dots = [&](const DRect& r) { return DRect(r.left * res, r.top * res, r.right * res, r.bottom * res); };
    std::vector<DPoint> marks;
    GetCutLines(marks, dots(d.framed), dots(d.marks), DPoint(0.04 * res, 0.04 * res));
    ASSERT_FALSE(marks.empty());
    const QImage page = renderPage(printers->fileOf("Plotter"), 1, 300, output.path());
    ASSERT_FALSE(page.isNull());
    for (std::size_t i = 0; i + 1 < marks.size(); i += 2) {
        const QPoint mid(int((marks[i].x + marks[i + 1].x) / 2), int((marks[i].y + marks[i + 1].y) / 2));
        const QRect around(mid - QPoint(1, 1), QSize(3, 3));
        EXPECT_FALSE(inkBox(page, around).isNull()) << "mark " << i / 2 << " at " << mid.x() << ", " << mid.y();
    }
}

TEST_F(PrintPanelTest, ACancelledJobPrintsNothing)
{
    open(3000, 2000, 100);
    form().tabPrintMode->setCurrentIndex(1);
    form().spinBoxScale->setValue(100);
    QSignalSpy finished(filter.get(), &PrintFilterCore::JobFinished);
    filter->OnPrintClicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return filter->JobRunning(); }, 20000));
    // While it runs no printer can be replaced or reconfigured under it.
    EXPECT_FALSE(form().cbPrinters->isEnabled());
    EXPECT_FALSE(form().cbResolutions->isEnabled());
    EXPECT_FALSE(form().btnSetup->isEnabled());
    EXPECT_FALSE(form().btnPrintDlg->isEnabled());
    const IRect page = params().page;
    filter->OnPageChanged(IRect(page.left + 50, page.top, page.right, page.bottom));
    EXPECT_EQ(params().page, page);
    filter->OnDisconnect();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.front().front().toBool());
    EXPECT_FALSE(QFile::exists(printers->fileOf("Plotter")));
    EXPECT_TRUE(form().cbPrinters->isEnabled());
}

TEST_F(PrintPanelTest, APrinterThatCannotBeOpenedStopsTheJobWithAMessage)
{
    printers->folder = output.filePath("missing/folder");
    open(300, 200, 100);
    EXPECT_FALSE(print());
    ASSERT_EQ(printers->notes.size(), 1);
    EXPECT_TRUE(printers->notes.front().contains("Plotter"));
}

TEST_F(PrintPanelTest, ASecondRequestClosingOrDestroyingDuringAJobNeverBlocksTheWindow)
{
    struct Case
    {
        const char* name;
        int action; // 0 print again, 1 close the panel, 2 destroy the panel
    };
    for (const Case c : { Case { "print again", 0 }, Case { "close", 1 }, Case { "destroy", 2 } }) {
        SCOPED_TRACE(c.name);
        filter.reset();
        QFile::remove(printers->fileOf("Plotter"));
        open(3000, 2000, 100);
        form().tabPrintMode->setCurrentIndex(1);
        form().spinBoxScale->setValue(100);
        std::vector<bool> results;
        QObject::connect(
            filter.get(), &PrintFilterCore::JobFinished, [&](bool printed) { results.push_back(printed); });
        // The new sheet's first paint is over before the job's window is measured.
        QTest::qWait(500);
        Nuvra::Test::LoopGapMeter gaps;
        filter->OnPrintClicked();
        ASSERT_TRUE(QTest::qWaitFor([&] { return filter->JobRunning(); }, 20000));
        if (c.action == 0) {
            filter->OnPrintClicked();
            ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 2; }, 120000));
        } else if (c.action == 1) {
            filter->OnDisconnect();
        } else {
            filter.reset();
        }
        QTest::qWait(30);
        EXPECT_LT(gaps.longestMs(), Nuvra::Test::LoopGapMeter::limitMs(100));
        if (c.action == 0) {
            EXPECT_FALSE(results[0]);
            EXPECT_TRUE(results[1]);
            EXPECT_EQ(pdfPages(printers->fileOf("Plotter")), params().posterColumns * params().posterRows);
        } else {
            EXPECT_EQ(results, std::vector<bool> { false });
            EXPECT_FALSE(QFile::exists(printers->fileOf("Plotter")));
        }
    }
}

TEST_F(PrintPanelTest, TheAnimationPlaysInTheCornerAndEndsAfterItsFrames)
{
    open(300, 200, 100);
    EXPECT_FALSE(filter->Animation().IsVisible());
    filter->OnPrintClicked();
    EXPECT_TRUE(filter->Animation().IsVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !filter->Animation().IsVisible(); }, 10000));
    EXPECT_EQ(filter->AnimationStep(), PrintFilterCore::AnimationTicks);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !filter->JobRunning(); }, 20000));
}

} // namespace test_printpanel

namespace test_printpanel {

TEST_F(PrintPanelTest, APosterOfAnImageWithUnequalResolutionsContinuesOnItsSecondRow)
{
    // 300 x 200 pixels at 100 x 50 pixels per inch: 3 x 4 inches, printed 9 x 12 on 2 x 2 sheets.
    makeFilter();
    picture = smoothPicture(300, 200);
    pictures.push_back(pyramidOf(picture));
    window->GetAssistantRW()->SetRulersDPI(DPoint(100, 50));
    filter->OnConnect(*pictures.back(), window, navigator);
    filter->ParamsToUI();
    form().tabPrintMode->setCurrentIndex(1);
    filter->SetMode(tPrintParams::TopLeft);
    form().spinBoxScale->setValue(300);
    ASSERT_EQ(params().posterColumns, 2);
    ASSERT_EQ(params().posterRows, 2);
    ASSERT_TRUE(print());
    const QString pdf = printers->fileOf("Plotter");
    ASSERT_EQ(pdfPages(pdf), 4);
    // The first sheet of the second row goes on from the very top of its printable area; a
    // vertical extent taken at the horizontal resolution would leave a white band there.
    const QImage sheet = renderPage(pdf, 3, params().resolution, output.path());
    const QRect ink = inkBox(sheet);
    ASSERT_FALSE(ink.isNull());
    EXPECT_LE(ink.top(), params().defaultPage.top + 2);
    // Its colours are those of the picture's lower half: the green ramp runs down the picture.
    const QRgb top = sheet.pixel(ink.left() + 5, ink.top() + 2);
    EXPECT_GT(qGreen(top), 30 + 190 * 0.4);
}

} // namespace test_printpanel
