// The print panel's controls and the preview over the image window: the form built once, units,
// scale and size, the copies grid, fit mode and positions, the poster's arrangement, the sheet and
// its lines, and everything the image window gets back when the panel closes.

#include "printpanelfixture.h"

#include "gpu/fastviewport.h"

namespace test_printpanel {

// Drives the panel through its form widgets and slots, then checks the outcome in params(), in the
// widgets themselves and in the image window around them. The fake printer's page, margins and
// resolution are set before open(), which puts a picture of the given pixel size and ppi into the
// panel. Tests that loop over cases drop the filter before each open() and call OnDisconnect()
// after it, so that no widget value or window state passes from one case to the next.
TEST_F(PrintPanelTest, ThePanelIsBuiltOnceWithItsCancelAndHeader)
{
    makeFilter();
    QWidget* first = filter->MakePropertyUI(true, true);
    // The flags count only when the form is built: this second call asks for no header and no
    // cancel button, yet gets the same widget with both still shown.
    QWidget* again = filter->MakePropertyUI(false, false);
    EXPECT_EQ(first, again);
    EXPECT_FALSE(form().headerWidget->isHidden());
    EXPECT_FALSE(form().btnCancel->isHidden());
    QSignalSpy closed(filter.get(), &PrintFilterCore::CloseClicked);
    form().btnCancel->click();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(form().buttonSpacerRight, nullptr);

    // Seeing the other layout takes a core of its own. Without the cancel button the form gets a
    // spacer on the right, which is null in the form above.
    PrintFilterCore plain(nullptr, printers);
    plain.MakePropertyUI(false, false);
    EXPECT_TRUE(plain.Form()->btnCancel->isHidden());
    EXPECT_TRUE(plain.Form()->headerWidget->isHidden());
    EXPECT_NE(plain.Form()->buttonSpacerRight, nullptr);
}

TEST_F(PrintPanelTest, UnitsShowLengthsWithTheirDecimalsAndTakeThemBackAsShown)
{
    open(600, 400, 100);
    filter->OnSpinBoxSpaceChanged(0.254); // 0.1 inch in centimetres
    // 0.19685 inch is 5 mm to within a thousandth of a millimetre, so the box has to show exactly
    // 5.0 once the unit changes.
    filter->OnFrameSizeChanged(0.19685 * 2.54);
    ASSERT_NEAR(params().spacing, 0.1, 1e-9);
    const int mm = form().comboSizeUnits->findData(int(PrintFilterCore::Millimeters));
    form().comboSizeUnits->setCurrentIndex(mm);
    // Qt sends a combo's activated signal for a user's choice only, not for setCurrentIndex, so
    // the slot is called by hand.
    filter->OnComboSizeUnitsActivated(mm);
    EXPECT_EQ(filter->Unit(), PrintFilterCore::Millimeters);
    EXPECT_EQ(form().spinFrame->decimals(), 1);
    EXPECT_EQ(form().spinFrame->suffix(), " mm");
    EXPECT_DOUBLE_EQ(form().spinFrame->value(), 5.0);
    EXPECT_DOUBLE_EQ(form().spinSpace->value(), 2.5);
    // The shown value wins over the exact one: 0.1 inch is 2.54 mm, the box rounds that to 2.5,
    // and the spacing becomes 2.5 / 25.4 = 0.0984 inch.
    EXPECT_NEAR(params().spacing, 2.5 / 25.4, 1e-12);
    EXPECT_NEAR(form().spinBoxWidth->value(), 6 * 25.4, 0.05);
    EXPECT_EQ(form().spinBoxWidth->decimals(), 1);

    // A language change keeps the unit and the items' data.
    filter->Retranslate();
    EXPECT_EQ(form().comboSizeUnits->currentIndex(), mm);
    // The item data has to stay 0, 1, 2 in order, since the unit is looked up by data and not by
    // its translated text.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(form().comboSizeUnits->itemData(i).toInt(), i);
    EXPECT_EQ(form().spinFrame->suffix(), " mm");
}

TEST_F(PrintPanelTest, ScaleWidthAndHeightKeepEachOtherInStep)
{
    open(600, 400, 100);
    // At 100 ppi the picture is 6 x 4 inches, so half of it is 3 x 2 inches, shown in centimetres
    // as 7.62 and 5.08. The tolerance is half of the second decimal.
    form().spinBoxScale->setValue(50);
    EXPECT_DOUBLE_EQ(params().scale, 0.5);
    EXPECT_NEAR(form().spinBoxWidth->value(), 3 * 2.54, 0.005);
    EXPECT_NEAR(form().spinBoxHeight->value(), 2 * 2.54, 0.005);
    // Four inches is the full height again, so one edit of the height must bring both the factor
    // and the percentage back to the whole size.
    form().spinBoxHeight->setValue(2.54 * 4);
    EXPECT_NEAR(params().scale, 1.0, 1e-9);
    EXPECT_NEAR(form().spinBoxScale->value(), 100, 1e-9);
    // A value of 0 is ignored.
    form().spinBoxWidth->setValue(0);
    EXPECT_NEAR(params().scale, 1.0, 1e-9);
}

TEST_F(PrintPanelTest, TheCopiesGridFollowsTheImageOnThePage)
{
    // Letter with quarter-inch margins: a page of 8 x 10.5 inches; a picture of the page's aspect.
    printers->pageSize = QPageSize(QPageSize::Letter);
    struct Case
    {
        const char* name;
        int across;
        int down;
        int copies;
        int expectedAcross;
        int expectedDown;
    };
    // The grid grows only when it has too few cells. 3 x 1 holds three, so six copies need a
    // second row; 2 x 2 holds four, so three copies leave it alone with one cell empty.
    const Case cases[] = {
        { "3 x 1 raised to 6", 3, 1, 6, 3, 2 },
        { "1 x 1 raised to 4", 1, 1, 4, 2, 2 },
        { "enough cells already", 2, 2, 3, 2, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        filter.reset();
        open(160, 210, 100);
        form().spinHor->setValue(c.across);
        form().spinVert->setValue(c.down);
        // The copies go in last because this is the edit that may raise the grid set just before.
        form().spinCopies->setValue(c.copies);
        EXPECT_EQ(params().copies, c.copies);
        EXPECT_EQ(params().copiesHor, c.expectedAcross);
        EXPECT_EQ(params().copiesVert, c.expectedDown);
        EXPECT_EQ(form().spinHor->value(), c.expectedAcross);
        EXPECT_EQ(form().spinVert->value(), c.expectedDown);
        filter->OnDisconnect();
    }
}

TEST_F(PrintPanelTest, FitModeAndPositionsReturnToTheLastGridPosition)
{
    open(600, 400, 100);
    EXPECT_EQ(params().placement, tPrintParams::Center);
    // Picks a position other than the initial Center, so that the return at the end can't be
    // mistaken for a reset.
    form().btnMove_7->click();
    EXPECT_EQ(params().placement, tPrintParams::BottomLeft);
    form().checkFit->setChecked(true);
    EXPECT_EQ(params().placement, tPrintParams::FitToPage);
    // Fit mode works out the size itself: it ticks this box and locks scale and width, while the
    // number of poster pages stays open to the user.
    EXPECT_TRUE(form().checkAllocate->isChecked());
    EXPECT_FALSE(form().spinBoxScale->isEnabled());
    EXPECT_FALSE(form().spinBoxWidth->isEnabled());
    EXPECT_TRUE(form().spinBoxPosterPages->isEnabled());
    // Dragging the picture leaves fit mode for a free offset. That offset is not what fit mode
    // returns to later: switching fit on and off ends at BottomLeft, the last button pressed.
    filter->OnUserMove(DPoint(1, 1));
    EXPECT_EQ(params().placement, tPrintParams::CustomOffset);
    form().checkFit->setChecked(true);
    form().checkFit->setChecked(false);
    EXPECT_EQ(params().placement, tPrintParams::BottomLeft);
    EXPECT_TRUE(form().btnMove_7->isChecked());
}

TEST_F(PrintPanelTest, AnImageLargerThanThePrintableAreaStartsInFitMode)
{
    // 8 x 10.5 printable inches; 2400 x 1800 pixels are 8 x 6 inches at 300 ppi, 12 x 9 at 200.
    printers->pageSize = QPageSize(QPageSize::Letter);
    struct Case
    {
        double ppi;
        tPrintParams::moveMode placement;
    };
    // Both cases use the same pixels. At 300 ppi the picture is exactly as wide as the page, which
    // still counts as fitting; at 200 its 12 inches exceed the 8.
    for (const Case& c : { Case { 300, tPrintParams::Center }, Case { 200, tPrintParams::FitToPage } }) {
        SCOPED_TRACE(c.ppi);
        filter.reset();
        open(2400, 1800, c.ppi);
        // The page is in printer dots: 8 x 300 and 10.5 x 300.
        ASSERT_EQ(params().page.width(), 2400);
        ASSERT_EQ(params().page.height(), 3150);
        EXPECT_EQ(params().placement, c.placement);
        EXPECT_EQ(form().checkFit->isChecked(), c.placement == tPrintParams::FitToPage);
        filter->OnDisconnect();
    }
}

TEST_F(PrintPanelTest, TheSheetMeasuresThePaperInPreviewPixels)
{
    printers->pageSize = QPageSize(QPageSize::Letter);
    printers->resolution = 600;
    makeFilter();
    // The preview resolution is set before the panel opens, so the first sheet is already measured
    // with it. 8.5 x 11 inches at 72 give 612 x 792, whatever the printer's 600 dpi.
    filter->SetPreviewDpi(DPoint(72, 72));
    open(300, 200, 100);
    EXPECT_EQ(filter->PagePyramid().size(), Nuvra::Detail::ISize(612, 792));
    // The sheet is fitted into the view, being larger than it.
    EXPECT_LT(window->ImageZoom(), 1.0);
}

TEST_F(PrintPanelTest, FourFittedSheetsOfAWideImageGoTwoByTwo)
{
    // Sheets of 8 x 8 usable inches, an image of 20 x 10 inches.
    printers->pageSize = QPageSize(QSizeF(8.5, 8.5), QPageSize::Inch);
    open(2000, 1000, 100);
    form().tabPrintMode->setCurrentIndex(1);
    ASSERT_EQ(params().placement, tPrintParams::FitToPage);
    // Four sheets in a row offer 32 x 8 inches and two by two offer 16 x 16. Either way the 20 x
    // 10 picture fits at 0.8, limited by height in the row and by width in the square, so the
    // scale alone doesn't decide and the test pins the square.
    form().spinBoxPosterPages->setValue(4);
    EXPECT_EQ(params().posterColumns, 2);
    EXPECT_EQ(params().posterRows, 2);
    EXPECT_EQ(params().posterPages, 4);
}

TEST_F(PrintPanelTest, APosterDrawsDashedLinesBetweenItsSheets)
{
    open(600, 400, 100);
    form().tabPrintMode->setCurrentIndex(1);
    // Three times 6 x 4 inches is 18 x 12 inches, which takes three sheets across and two down.
    form().spinBoxScale->setValue(300);
    ASSERT_EQ(params().posterColumns, 3);
    ASSERT_EQ(params().posterRows, 2);
    // Turns printer dots into preview pixels.
    const double k = filter->PreviewDpi().x / params().resolution;
    const double pw = params().paper.width() * k;
    const double ph = params().paper.height() * k;
    // Each line is two points in a row, its ends. The upright lines between columns come first,
    // left to right, then the level one between the rows: 2 + 1 lines, six points. The comparison
    // goes by index, so this order matters.
    const std::vector<DPoint> expected { DPoint(pw, 0), DPoint(pw, 2 * ph), DPoint(2 * pw, 0), DPoint(2 * pw, 2 * ph),
        DPoint(0, ph), DPoint(3 * pw, ph) };
    const std::vector<DPoint>& lines = filter->PosterLines();
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NEAR(lines[i].x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR(lines[i].y, expected[i].y, 1e-9) << i;
    }
    EXPECT_TRUE(filter->PosterLinesDecoration().IsVisible());
    // The dashed lines take the place of the single page's frame.
    EXPECT_FALSE(filter->PageFrameDecoration().IsVisible());
    EXPECT_EQ(filter->PagePyramid().size().width, int(3 * pw));
    settle();
    const QString shot = screenshot(host.get(), "print_poster_preview");
    EXPECT_FALSE(QImage(shot).isNull());
}

TEST_F(PrintPanelTest, ClosingThePanelGivesTheWindowBackItsState)
{
    DataView::Assistant& assistant = *window->GetAssistantRW();
    assistant.SetGuidelines({ DataView::Guideline { 40.0, 1 }, DataView::Guideline { 70.0, 2 } });
    Nuvra::Test::PyramidKeeper keeper;
    keeper.add(window->MasterViewport(), pyramidOf(smoothPicture(500, 400)));
    settle();
    // A pivot and zoom picked on purpose, so that a restored view differs from a freshly fitted
    // one.
    window->SetImagePivotZoom(DPoint(120, 90), 1.5, false);
    settle();
    struct NoTool : DataView::AbstractTool
    {
        void UpdateCursor(DataView::eCursorUpdateMode) override { }
    } tool;
    window->SetTool(&tool);
    const DPoint pivot = window->ImagePivot();
    const double zoom = window->ImageZoom();

    open(600, 400, 150);
    EXPECT_EQ(window->Tool(), &filter->PlacementTool());
    EXPECT_TRUE(assistant.GetGuidelines().empty());
    EXPECT_EQ(assistant.GetRulersDPI(), filter->PreviewDpi());
    settle();
    // As the main window shows it: at its natural height.
    QWidget* panel = filter->Panel();
    panel->setFixedHeight(panel->sizeHint().height());
    panel->resize(panel->width(), panel->sizeHint().height());
    screenshot(panel, "print_panel");

    filter->OnDisconnect();
    settle();
    EXPECT_EQ(window->Tool(), &tool);
    ASSERT_EQ(assistant.GetGuidelines().size(), 2u);
    EXPECT_EQ(assistant.GetGuidelines()[1].position, 70.0);
    // The rulers end at the 150 ppi handed to open(), no longer at the preview's resolution.
    EXPECT_EQ(assistant.GetRulersDPI(), DPoint(150, 150));
    EXPECT_NEAR(window->ImagePivot().x, pivot.x, 1e-6);
    EXPECT_NEAR(window->ImagePivot().y, pivot.y, 1e-6);
    EXPECT_DOUBLE_EQ(window->ImageZoom(), zoom);
    // The sheet's levels are released and the viewport is cut off from the pyramid, which belongs
    // to the filter and goes away with it.
    EXPECT_EQ(filter->PagePyramid().levelCount(), 0);
    EXPECT_FALSE(window->MasterViewport()->IsConnected(&filter->PagePyramid()));
    // The tool is a local of this test and the window outlives it, so the window must let go of
    // the pointer first.
    window->SetTool(nullptr);
    keeper.clear();
}

TEST_F(PrintPanelTest, LabelsWidenTheMarginsOnceAndNeverNarrowThem)
{
    printers->atWholePoints(QMarginsF(0, 0, 0, 0));
    open(600, 400, 100);
    const IRect paper = params().paper;
    form().checkCutLines->setChecked(true);
    // Labels need an eighth of an inch on every side, 9 dots at 72 dpi. The printer's own margins
    // are 0 here, so all four sides move in.
    EXPECT_EQ(params().page, IRect(9, 9, paper.right - 9, paper.bottom - 9));
    form().checkCutLines->setChecked(false);
    EXPECT_EQ(params().page, IRect(9, 9, paper.right - 9, paper.bottom - 9));
    // Margins already wider stay.
    filter->OnPageChanged(IRect(20, 20, paper.right - 20, paper.bottom - 20));
    form().checkPageNumbers->setChecked(true);
    // 20 dots already exceed the 9 that labels need, so the page is left as it is.
    EXPECT_EQ(params().page, IRect(20, 20, paper.right - 20, paper.bottom - 20));
    form().btnMargins->click();
    EXPECT_EQ(params().page, params().defaultPage);
}

} // namespace test_printpanel
