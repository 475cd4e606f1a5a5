// The panel's printer: which one is chosen, by name, its resolutions and copies, a resolution
// change that keeps the default margins in inches, the page setup's turn of the default page, and
// printers that vanish from the system's list.

#include "printpanelfixture.h"

namespace test_printpanel {

// Exercises the core against a fake backend whose names, resolutions, margins and page dialog each
// test sets before the core reads them. The choice of printer flows from the backend's list and
// the remembered name into the combos and params(). The remembered name is shared by all cores, so
// a test that depends on it writes it first or follows it from one core to the next. Combo slots
// are called directly, because Qt sends activated for a user's choice only.
TEST_F(PrintPanelTest, ThePrinterIsTheRememberedOneElseTheDefaultElseTheFirst)
{
    struct Case
    {
        const char* name;
        QStringList names;
        QString defaultName;
        QString remembered;
        QString expected;
    };
    const Case cases[] = {
        { "the default printer", { "Office", "Plotter" }, "Plotter", "", "Plotter" },
        { "no default: the first", { "Office", "Plotter" }, "", "", "Office" },
        { "the remembered one before the default", { "Office", "Plotter" }, "Plotter", "Office", "Office" },
        { "a remembered one that is gone: the default", { "Office", "Plotter" }, "Plotter", "Gone", "Plotter" },
        { "none at all", {}, "", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printers->names = c.names;
        printers->defaultName = c.defaultName;
        // The backend is shared by the cases, so a warning from an earlier one would otherwise be
        // counted here.
        printers->warnings.clear();
        // Written in each case, even when empty, because the core of the case before has stored
        // its own choice here.
        PrinterBackend::rememberedPrinter() = c.remembered;
        PrintFilterCore core(nullptr, printers);
        QWidget* panel = core.MakePropertyUI(false, false);
        // With an empty list the core has no printer at all, so the pointer is checked before its
        // name is asked for.
        EXPECT_EQ(core.Printer() ? printers->nameOf(*core.Printer()) : QString(), c.expected);
        EXPECT_EQ(core.Form()->cbPrinters->currentText(), c.expected);
        EXPECT_EQ(core.Form()->cbPrinters->count(), c.names.size());
        if (c.expected.isEmpty()) {
            EXPECT_EQ(printers->warnings, QStringList { "No printer found" });
            EXPECT_FALSE(core.Form()->paramsWidget->isEnabled());
            EXPECT_FALSE(core.Form()->btnPrint->isEnabled());
            // The print dialog button stays usable without a printer, while the parameters and the
            // print button are locked.
            EXPECT_TRUE(core.Form()->btnPrintDlg->isEnabled());
        } else {
            EXPECT_TRUE(printers->warnings.isEmpty());
            // Both branches come to the expected name: a printer chosen as a fallback is
            // remembered too. In the fourth case "Gone" is replaced by "Plotter".
            EXPECT_EQ(PrinterBackend::rememberedPrinter(), c.remembered == c.expected ? c.remembered : c.expected);
            EXPECT_TRUE(panel->findChild<QWidget*>("paramsWidget")->isEnabled());
        }
    }
}

TEST_F(PrintPanelTest, ResolutionsListTheirDotsAndCopiesFollowThePrinter)
{
    struct Case
    {
        const char* name;
        QList<int> resolutions;
        bool copies;
        QStringList items;
        QString current;
    };
    // The fake printer stands at 300 dpi. The second list lacks that value, so the combo falls
    // back to its first entry, 600 dpi, and the empty list leaves the combo without any text.
    const Case cases[] = {
        { "the current one selected", { 150, 300, 600 }, true, { "150 dpi", "300 dpi", "600 dpi" }, "300 dpi" },
        { "the current one missing: the first", { 600, 1200 }, false, { "600 dpi", "1200 dpi" }, "600 dpi" },
        { "none", {}, true, {}, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printers->resolutions = c.resolutions;
        printers->multipleCopies = c.copies;
        filter.reset();
        open(300, 200, 100);
        QStringList items;
        for (int i = 0; i < form().cbResolutions->count(); ++i)
            items << form().cbResolutions->itemText(i);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(form().cbResolutions->currentText(), c.current);
        // The box for copies is open only when the printer reports that it can make several copies
        // itself.
        EXPECT_EQ(form().spinPageCopies->isEnabled(), c.copies);
        // The printer keeps its resolution when the list lacks it.
        EXPECT_EQ(filter->Printer()->resolution(), 300);
        filter->OnDisconnect();
    }
}

TEST_F(PrintPanelTest, AHigherResolutionKeepsTheDefaultMarginsInInches)
{
    open(300, 200, 100);
    ASSERT_EQ(params().resolution, 300);
    const IRect paper = params().paper;
    // 75 dots at 300 dpi are a quarter of an inch.
    EXPECT_EQ(params().defaultPage, IRect(75, 75, paper.right - 75, paper.bottom - 75));
    form().cbResolutions->setCurrentIndex(1);
    filter->OnComboResolutionActivated(1);
    EXPECT_EQ(params().resolution, 600);
    const IRect bigger = params().paper;
    // The paper is rounded to whole dots at each resolution, so twice the old width may be off by
    // a dot or two.
    EXPECT_NEAR(bigger.width(), 2 * paper.width(), 2);
    // The same quarter inch is now 150 dots. Keeping the 75 would have halved the margins.
    EXPECT_EQ(params().defaultPage, IRect(150, 150, bigger.right - 150, bigger.bottom - 150));
}

TEST_F(PrintPanelTest, PageSetupToLandscapeTurnsTheDefaultMargins)
{
    // Margins of 10, 20, 30 and 40 dots at 72 dpi, where Qt's whole points are whole dots.
    printers->atWholePoints(QMarginsF(10, 20, 30, 40));
    open(300, 200, 100);
    const IRect P = params().paper;
    ASSERT_EQ(params().defaultPage, IRect(10, 20, P.right - 30, P.bottom - 40));
    // Stands in for what the user does in the page setup dialog: the callback changes the printer,
    // and the core has to read the new layout back.
    printers->dialogChange = [](QPrinter& p) { p.setPageOrientation(QPageLayout::Landscape); };
    filter->OnPageSetupClicked();
    const IRect L = params().paper;
    EXPECT_EQ(params().orientation, 1);
    EXPECT_EQ(L.width(), P.height());
    const IRect& D = params().defaultPage;
    // The margins turn a quarter counter-clockwise with the sheet: left 10, top 20, right 30,
    // bottom 40 become left 20, top 30, right 40, bottom 10. The old top is now on the left and
    // the old right on top.
    EXPECT_EQ(D.left - L.left, 20);
    EXPECT_EQ(D.top - L.top, 30);
    EXPECT_EQ(L.right - D.right, 40);
    EXPECT_EQ(L.bottom - D.bottom, 10);
    EXPECT_TRUE(form().radioAlbum->isChecked());
    EXPECT_TRUE(form().labelOrient->isChecked());

    // A cancelled dialog changes nothing.
    printers->dialogAccepts = false;
    printers->dialogChange = [](QPrinter& p) { p.setPageOrientation(QPageLayout::Portrait); };
    filter->OnPageSetupClicked();
    EXPECT_EQ(params().orientation, 1);
}

TEST_F(PrintPanelTest, TheOrientationButtonsTurnDefaultPageAndMarginsWithThePaper)
{
    printers->atWholePoints(QMarginsF(10, 20, 30, 40));
    open(300, 200, 100);
    const IRect P = params().paper;
    form().radioAlbum->click();
    EXPECT_EQ(params().orientation, 1);
    const IRect L = params().paper;
    ASSERT_EQ(L.width(), P.height());
    // The same quarter turn as through the page setup: 20, 30, 40, 10 from left round to bottom.
    const IRect expected(20, 30, L.right - 40, L.bottom - 10);
    EXPECT_EQ(params().defaultPage, expected);
    // The page in use turns along with the default one, not just the default.
    EXPECT_EQ(params().page, expected);
    // A second click changes nothing; portrait turns it back.
    form().radioAlbum->click();
    EXPECT_EQ(params().defaultPage, expected);
    form().radioPortrait->click();
    EXPECT_EQ(params().orientation, 0);
    // Turning back undoes the first turn exactly, so the margins don't drift with repeated clicks.
    EXPECT_EQ(params().defaultPage, IRect(10, 20, P.right - 30, P.bottom - 40));
    EXPECT_EQ(params().page, params().defaultPage);
}

TEST_F(PrintPanelTest, APrinterIsTakenByItsNameNeverByAStaleIndex)
{
    open(300, 200, 100);
    ASSERT_EQ(form().cbPrinters->currentText(), "Plotter");
    // The system's list changes after the combo was filled: "Office" is gone, "Plotter" moved up.
    printers->names = QStringList { "Plotter", "Archive" };
    // Entry 0 of the combo still reads "Office", which the system no longer has. The core keeps
    // "Plotter", puts the combo back on it and tells the user once.
    filter->OnComboPrinterActivated(0);
    EXPECT_EQ(printers->nameOf(*filter->Printer()), "Plotter");
    EXPECT_EQ(form().cbPrinters->currentText(), "Plotter");
    EXPECT_EQ(printers->notes.size(), 1);
    EXPECT_EQ(PrinterBackend::rememberedPrinter(), "Plotter");

    printers->names = QStringList { "Archive", "Office", "Plotter" };
    // The combo's entry 0 is still "Office", while the system's list now starts with "Archive".
    // Going by the index would pick the wrong printer; going by the name finds "Office" in second
    // place.
    filter->OnComboPrinterActivated(0);
    EXPECT_EQ(printers->nameOf(*filter->Printer()), "Office");
    EXPECT_EQ(PrinterBackend::rememberedPrinter(), "Office");
    EXPECT_EQ(params().defaultPage, params().page);

    // A second panel in the same run finds the remembered printer again.
    PrintFilterCore second(nullptr, printers);
    // No form is built for this core: the printer is already chosen in the constructor.
    EXPECT_EQ(printers->nameOf(*second.Printer()), "Office");
}

TEST_F(PrintPanelTest, WithLabelsOnAPrinterChangeKeepsAnEighthInchInsideTheDefaultPage)
{
    // At 72 dpi an eighth of an inch is 9 dots.
    printers->atWholePoints(QMarginsF(0, 0, 0, 0));
    open(300, 200, 100);
    form().tabPrintMode->setCurrentIndex(1);
    form().checkPageNumbers->setChecked(true);
    EXPECT_EQ(params().page, IRect(9, 9, params().paper.right - 9, params().paper.bottom - 9));
    // The new printer brings its own default page, which has no margins here. The labels are still
    // on, so their 9 dots must be applied again to the page in use.
    filter->OnComboPrinterActivated(0);
    ASSERT_EQ(printers->nameOf(*filter->Printer()), "Office");
    // The eighth of an inch goes into the page only; the default page stays the whole paper, as
    // the printer gives it.
    EXPECT_EQ(params().defaultPage, params().paper);
    EXPECT_EQ(params().page, IRect(9, 9, params().paper.right - 9, params().paper.bottom - 9));
}

TEST_F(PrintPanelTest, JobCopiesFollowTheirBox)
{
    open(300, 200, 100);
    // No slot is called here: the change of the box's value has to reach the core by itself.
    form().spinPageCopies->setValue(3);
    EXPECT_EQ(filter->JobCopies(), 3);
}

} // namespace test_printpanel
