// The main window's on-image tools: the six definitions, activating each tool in the modes with
// a palette of their own and in those with the local tool panel, the pen options carried into the
// stroke map, the checked pen kept active when it is installed again, and the pens' context panel.

#include "mainwindowfixture.h"

#include "platform/applicationsettings.h"

#include <QtCore/QSettings>

#include "dataview/imagewindow.h"
#include "dataview/tools/pentool.h"
#include "filters/focus/tiltshift.h"
#include "filters/sharpen/lentiko.h"
#include "gui/params/powerparam.h"
#include "gui/toolpalette/toolpalette.h"

#include "support/testpaths.h"
#include "ui_pluginui.h"

#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>
#include <gtest/gtest.h>

namespace test_pluginuitools {

using namespace Nuvra;

// Upper bound in milliseconds, two minutes, for the wait in openFixture. The wait ends as soon as
// loadFinished arrives, so the long bound costs time only when a load does not finish.
constexpr int LoadTimeoutMs = 120000;
// The pen ids are held as plain ints so that they can share arrays and lookups with PluginUI's
// hand, zoom and crop ids; pen() casts back to the enum where toolParams() needs it.
constexpr int RedPen = DataUtils::RedPen;
constexpr int BluePen = DataUtils::BluePen;
constexpr int ErasePen = DataUtils::ErasePen;

// Gives each test its own window and temporary directory. The helpers act on the window through
// its controls and actions, then read the outcome from three places that have to agree: the tool
// definitions (what is checked), the main view (which tool is installed) and the stored pen
// settings.
class MainWindowTools : public ::testing::Test
{
protected:
    // The application has to exist before any widget, and the stored settings are removed before
    // the window is constructed. A failed ASSERT here skips the test body, while TearDown still
    // runs and then resets an empty pointer, which does nothing.
    void SetUp() override
    {
        Nuvra::Test::mainWindowApplication();
        ASSERT_TRUE(dir.isValid());
        // Every window starts with the pens' built-in settings, whatever an earlier one stored.
        Platform::ApplicationSettings::store().remove(QLatin1String(DataUtils::SettingsGroup));
        window = std::make_unique<PluginUI>();
        window->formatManager()->SetSilentMode(true);
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Destroys the window before the fixture's other members go. A test may have reset it already,
    // as WindowClosesWithThePanelOpen does; the second reset then has no effect.
    void TearDown() override { window.reset(); }

    // Writes a 64 x 48 single-colour PNG and loads it into the window. Gives false when the file
    // can't be saved or the load does not finish in time, else the flag that loadFinished carries.
    // It reports by return value because gtest's ASSERT macros work only in functions returning
    // void.
    bool openFixture()
    {
        QImage image(64, 48, QImage::Format_RGB888);
        image.fill(QColor(90, 140, 200));
        const QString path = dir.filePath(QStringLiteral("fixture.png"));
        if (!image.save(path))
            return false;
        // The spy has to be connected before loadImage, since a load that finishes inside the call
        // would emit the signal unseen. For the same reason isEmpty is tested first: wait() looks
        // for a further emission and would run into the timeout if the signal had already come.
        QSignalSpy finished(window.get(), &PluginUI::loadFinished);
        window->loadImage(path);
        if (finished.isEmpty() && !finished.wait(LoadTimeoutMs))
            return false;
        return finished.first().first().toBool();
    }

    // The mode as the mode combo chooses it; in modes 4 and 5 the local tool panel is shown.
    void setMode(int mode)
    {
        QComboBox* combo = ui().modeCombo;
        // Changing the index from code does not emit activated(), which Qt reserves for the user's
        // choice, so the slot is called by hand on the next line. A mode missing from the combo
        // gives index -1 and is caught by the ASSERT, which leaves this helper but not the calling
        // test.
        combo->setCurrentIndex(combo->findData(mode));
        window->my_modeCombo_activated(combo->currentIndex());
        ASSERT_EQ(window->currentMode(), mode);
        QWidget* panel = window->localToolPanel();
        if (mode != 4 && mode != 5) {
            panel->hide();
            return;
        }
        QLayout* layout = ui().toolsPanel->layout();
        // The panel goes into the layout once; a later switch between modes 4 and 5 finds it there
        // and just shows it. The cast relies on toolsPanel having a box layout, because
        // insertWidget at a position belongs to QBoxLayout.
        if (layout->indexOf(panel) < 0)
            static_cast<QBoxLayout*>(layout)->insertWidget(0, panel);
        panel->show();
    }

    Ui::PluginUIClass& ui() const { return window->form(); }
    const StrokeTools::s_toolDef& def(int id) const { return window->toolDefs().at(id); }
    QToolButton* panelButton(const char* name) const
    {
        return window->localToolPanel()->findChild<QToolButton*>(QString::fromLatin1(name));
    }
    // A user's click on the tool: its button in the local tool panel, else its action.
    void clickTool(int id)
    {
        const StrokeTools::s_toolDef& tool = def(id);
        // Hand and zoom are defined by a button, the pens and crop by an action, so this branch
        // serves the first two.
        if (tool.button) {
            static_cast<QToolButton*>(tool.button)->click();
            return;
        }
        // A pen is clicked through the panel button that carries its action, but only while the
        // panel is visible. In mode 1 the panel is hidden, the loop finds no match, and the action
        // is triggered directly.
        for (QToolButton* button : window->localToolPanel()->findChildren<QToolButton*>()) {
            if (button->defaultAction() == tool.action && window->localToolPanel()->isVisible()) {
                button->click();
                return;
            }
        }
        tool.action->trigger();
    }
    // Checks the tool as the user does: a click, after a click that unchecks it when it is checked.
    void selectTool(int id)
    {
        // A click toggles, so a single click on a tool still checked from an earlier mode would
        // switch it off instead of selecting it.
        if (isChecked(id))
            clickTool(id);
        clickTool(id);
    }
    // A definition has either an action or a button, so both pointers are tested before use and
    // one checked control is enough.
    bool isChecked(int id) const
    {
        const StrokeTools::s_toolDef& tool = def(id);
        return (tool.action && tool.action->isChecked()) || (tool.button && tool.button->isChecked());
    }
    DataView::AbstractTool* currentTool() const { return ui().mainView->Tool(); }
    DataView::PenTool* penTool() const { return window->dataUtils().m_PenTool; }
    // Refers to the window's stored settings themselves, not to a copy. Tests read results here
    // and also write through it to preset a value without passing through any control.
    sPenSettings& pen(int id) const { return *window->dataUtils().toolParams(DataUtils::eToolType(id)); }
    // An edit of the pen size in the control's spin box, finished as the user finishes it.
    void editPenSize(int size) const
    {
        ui().toolsPenSize->spinBox()->setValue(size);
        ui().toolsPenSize->ParamBoxEndEditing();
    }
    // The erase mode by what it leaves alone (the item's data).
    void chooseEraseMode(int mode) const
    {
        QComboBox* combo = ui().comboEraseMode;
        // Looking the item up by its data keeps this independent of item order and language. The
        // constants name what is kept and the texts what is erased: EraseKeepBlue selects "only
        // red strokes", at index 1. Choosing the item that is already current emits no change
        // signal.
        combo->setCurrentIndex(combo->findData(mode));
    }

    // Removed from disk together with the fixture image when the fixture is destroyed. It is
    // declared before the window, so it outlives the window.
    QTemporaryDir dir;
    std::unique_ptr<PluginUI> window;
};

TEST_F(MainWindowTools, DefinitionsNameTheSixToolsByIdWithTheirOptions)
{
    struct Expected
    {
        int id;
        DataView::AbstractTool* tool;
        bool action;
        bool button;
        bool stroke;
        std::vector<std::tuple<QObject*, int, int, int>> params; // control, default, minimum, maximum
    };
    // The three pens share one PenTool object and one size control, and differ in range and
    // default: 20 within 1 to 300 for the red and blue pens, 100 within 1 to 1000 for the eraser.
    // The erase mode is a list index, so its minimum and maximum stay 0. Crop has no tool object
    // because it is a command.
    const Expected table[] = {
        { RedPen, penTool(), true, false, true, { { ui().toolsPenSize, 20, 1, 300 } } },
        { BluePen, penTool(), true, false, true, { { ui().toolsPenSize, 20, 1, 300 } } },
        { ErasePen, penTool(), true, false, true,
            { { ui().toolsPenSize, 100, 1, 1000 }, { ui().comboEraseMode, 0, 0, 0 } } },
        { PluginUI::CropToolId, nullptr, true, false, false, {} },
        { PluginUI::HandToolId, &window->moveTool(), false, true, false, {} },
        { PluginUI::ZoomToolId, &window->zoomTool(), false, true, false, {} },
    };
    // Together with the lookups by id below, the equal count rules out a definition that the table
    // doesn't list.
    ASSERT_EQ(window->toolDefs().size(), std::size(table));
    for (const Expected& expected : table) {
        SCOPED_TRACE(expected.id);
        const StrokeTools::s_toolDef& tool = def(expected.id);
        EXPECT_EQ(int(tool.id), expected.id);
        EXPECT_EQ(tool.tool, expected.tool);
        EXPECT_EQ(tool.action != nullptr, expected.action);
        EXPECT_EQ(tool.button != nullptr, expected.button);
        EXPECT_EQ(tool.strokeTool, expected.stroke);
        EXPECT_NE(tool.name, nullptr);
        EXPECT_NE(tool.hint, nullptr);
        // Fatal on purpose: the loop indexes expected.params by the size of tool.params, so a
        // difference in length would read past the end.
        ASSERT_EQ(tool.params.size(), expected.params.size());
        for (std::size_t i = 0; i < tool.params.size(); ++i) {
            const auto& [control, value, minimum, maximum] = expected.params[i];
            EXPECT_EQ(tool.params[i].object, control);
            EXPECT_EQ(tool.params[i].widget, control);
            // Default and current value are both compared with the same number, which holds
            // because SetUp removed the stored settings before this window was built.
            EXPECT_EQ(tool.params[i].defaultValue.toInt(), value);
            EXPECT_EQ(tool.params[i].value.toInt(), value);
            EXPECT_EQ(tool.params[i].minimum, minimum);
            EXPECT_EQ(tool.params[i].maximum, maximum);
        }
        // Crop also has an action but is left out here, as it must not be checkable; that is
        // tested after the loop.
        if (tool.action && expected.stroke) {
            EXPECT_TRUE(tool.action->isCheckable());
            EXPECT_FALSE(tool.action->isChecked());
            EXPECT_EQ(tool.action->data().toInt(), -1);
        }
    }
    EXPECT_FALSE(window->cropAction()->isCheckable());
    EXPECT_TRUE(window->cropAction()->isEnabled()) << "the crop command starts crop mode";
}

TEST_F(MainWindowTools, LocalToolPanelHoldsTheToolButtonsInOrder)
{
    QWidget* panel = window->localToolPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parentWidget(), ui().toolsPanel);
    EXPECT_TRUE(panel->isHidden()) << "the mode switch decides when it shows";
    // The names don't follow the pens' colours throughout: btnPenBlur carries the blue pen's
    // action and btnPenRed the red one's. line_44 is a plain widget in the layout and not a tool
    // button, so the button checks below don't meet it.
    const char* order[]
        = { "btnPenBlur", "btnPenRed", "btnPenErase", "btnCropTool", "line_44", "btnHandTool", "btnZoomTool" };
    QLayout* layout = panel->layout();
    // Fatal, because the loop takes widget() from each item and compares it with order[i]; a
    // different count would run past the array.
    ASSERT_EQ(layout->count(), int(std::size(order)));
    for (int i = 0; i < layout->count(); ++i)
        EXPECT_EQ(layout->itemAt(i)->widget()->objectName(), QString::fromLatin1(order[i])) << i;
    const std::pair<const char*, QAction*> actions[]
        = { { "btnPenBlur", def(BluePen).action }, { "btnPenRed", def(RedPen).action },
              { "btnPenErase", def(ErasePen).action }, { "btnCropTool", window->cropAction() } };
    for (const auto& [name, action] : actions)
        EXPECT_EQ(panelButton(name)->defaultAction(), action) << name;
    for (QToolButton* button : panel->findChildren<QToolButton*>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_GE(button->minimumWidth(), PluginUI::ToolButtonSide);
        EXPECT_GE(button->minimumHeight(), PluginUI::ToolButtonSide);
        // Hand and zoom take the style's icons at the skin's own size.
        if (button->defaultAction()) {
            EXPECT_EQ(button->iconSize(), QSize(PluginUI::ToolIconSide, PluginUI::ToolIconSide));
        }
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        EXPECT_TRUE(button->autoRaise());
        EXPECT_EQ(button->isCheckable(), button->objectName() != QLatin1String("btnCropTool"));
    }
    // The pen options live in hidden controls that only the context panel shows.
    EXPECT_TRUE(ui().grpToolsOption->isHidden());
    EXPECT_TRUE(ui().toolsProtectRed->isHidden());
    EXPECT_TRUE(ui().toolsProtectBlue->isHidden());
    EXPECT_TRUE(ui().widgetInnerCtrl->isHidden());
    // The item data must keep its meaning whatever language the texts are shown in, since
    // chooseEraseMode and the stored protection flags depend on it.
    const int data[] = { PluginUI::EraseAll, PluginUI::EraseKeepBlue, PluginUI::EraseKeepRed };
    ASSERT_EQ(ui().comboEraseMode->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ui().comboEraseMode->itemData(i).toInt(), data[i]) << "item " << i << " after the language";
}

// Goes through modes 4 and 5 with all five tools, then mode 1 with the pens alone. Exclusive
// checking is verified only in modes 4 and 5, where the local tool panel holds all five.
TEST_F(MainWindowTools, ActivatingEachToolInstallsItAndKeepsOnePanelToolChecked)
{
    ASSERT_TRUE(openFixture());
    const int ids[] = { RedPen, BluePen, ErasePen, PluginUI::HandToolId, PluginUI::ZoomToolId };
    for (const int mode : { 4, 5, 1 }) {
        setMode(mode);
        for (const int id : ids) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", tool " << id);
            // The sharpening mode's own palette holds its hand and zoom.
            if (mode == 1 && !def(id).strokeTool)
                continue;
            selectTool(id);
            EXPECT_TRUE(isChecked(id));
            EXPECT_EQ(currentTool(), def(id).tool);
            // The pens install the same PenTool, so the view's current tool can't tell red from
            // blue from eraser; the stored tool type does.
            if (def(id).strokeTool) {
                EXPECT_EQ(window->dataUtils().toolType(), id);
            }
            if (mode == 1)
                continue;
            // Of the five tools exactly the one just selected may be checked. After red and then
            // blue, for example, red has to be off again although only blue was clicked.
            for (const int other : ids)
                EXPECT_EQ(isChecked(other), other == id) << "tool " << other;
        }
    }
}

TEST_F(MainWindowTools, UncheckingTheCheckedToolLeavesTheWindowWithoutATool)
{
    ASSERT_TRUE(openFixture());
    setMode(4);
    // One tool with an action and one with a button, so that both branches of clickTool are
    // covered.
    for (const int id : { RedPen, PluginUI::HandToolId }) {
        SCOPED_TRACE(id);
        clickTool(id);
        ASSERT_NE(currentTool(), nullptr);
        clickTool(id);
        EXPECT_FALSE(isChecked(id));
        EXPECT_EQ(currentTool(), nullptr);
    }
}

// No image is opened here, so the view has no use for a tool, yet the pen's options must still be
// loaded. The size 640 is written straight into the settings and has to show up in the size
// control and in the pen tool. It lies above the other pens' maximum of 300, so the control must
// have taken the eraser's range as well.
TEST_F(MainWindowTools, PenWithoutDocumentIsCheckedAndLoadedButNotInstalled)
{
    setMode(4);
    pen(ErasePen).size = 640;
    clickTool(ErasePen);
    EXPECT_TRUE(isChecked(ErasePen));
    EXPECT_EQ(currentTool(), nullptr);
    EXPECT_EQ(window->dataUtils().toolType(), DataUtils::ErasePen);
    EXPECT_EQ(ui().toolsPenSize->intValue(), 640);
    EXPECT_EQ(penTool()->PenSize(), 640);
}

TEST_F(MainWindowTools, EachPenComesBackWithItsOwnRangeSizeAndEraseMode)
{
    ASSERT_TRUE(openFixture());
    setMode(4);
    struct Step
    {
        int id;
        int size; // edited after activation, 0: none
        int expectedMaximum;
        int expectedSize;
        bool eraseRow;
    };
    // Red is set to 35 and the eraser to 700; blue, never edited, must still show its default 20,
    // which proves that sizes don't leak through the shared control. Returning to red and the
    // eraser then gives 35 and 700 again. No step repeats the tool before it, since a second click
    // would uncheck it.
    const Step steps[] = {
        { RedPen, 35, 300, 35, false },
        { ErasePen, 700, 1000, 700, true },
        { BluePen, 0, 300, 20, false },
        { RedPen, 0, 300, 35, false },
        { ErasePen, 0, 1000, 700, true },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "tool " << step.id << " size " << step.size);
        clickTool(step.id);
        if (step.size)
            editPenSize(step.size);
        int minimum = 0;
        int maximum = 0;
        int threshold = 0;
        ui().toolsPenSize->getRange(minimum, maximum, threshold);
        EXPECT_EQ(minimum, 1);
        EXPECT_EQ(maximum, step.expectedMaximum);
        EXPECT_EQ(ui().toolsPenSize->intValue(), step.expectedSize);
        EXPECT_EQ(pen(step.id).size, step.expectedSize);
        EXPECT_EQ(penTool()->PenSize(), step.expectedSize) << "the edit reaches the pen tool";
        EXPECT_EQ(!ui().toolsEraseMode->isHidden(), step.eraseRow);
    }
}

TEST_F(MainWindowTools, EraseModeSetsTheEraserProtection)
{
    setMode(4);
    clickTool(ErasePen);
    struct Case
    {
        const char* text;
        int mode;
        bool redProtect;
        bool blueProtect;
    };
    // Starts with an item other than "all strokes", because that one is current in a new window
    // and choosing it would change nothing. The first case comes back at the end so that the part
    // after the loop starts from blueProtect set and redProtect clear.
    const Case cases[] = {
        { "only red strokes", PluginUI::EraseKeepBlue, false, true },
        { "only blue strokes", PluginUI::EraseKeepRed, true, false },
        { "all strokes", PluginUI::EraseAll, false, false },
        { "only red strokes", PluginUI::EraseKeepBlue, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        chooseEraseMode(c.mode);
        EXPECT_EQ(ui().comboEraseMode->currentText(), QString::fromLatin1(c.text));
        EXPECT_EQ(pen(ErasePen).redProtect, c.redProtect);
        EXPECT_EQ(pen(ErasePen).blueProtect, c.blueProtect);
    }
    // Away to a pen and back: the row hides, then shows the item that matches the stored flags.
    clickTool(BluePen);
    EXPECT_TRUE(ui().toolsEraseMode->isHidden());
    // Moves the combo to "all strokes" behind the window's back, so the shown item and the stored
    // flags disagree. Activating the eraser must then rebuild the item from the flags. With
    // signals on, the change could reach the settings and spoil the check.
    ui().comboEraseMode->blockSignals(true);
    ui().comboEraseMode->setCurrentIndex(0);
    ui().comboEraseMode->blockSignals(false);
    clickTool(ErasePen);
    EXPECT_FALSE(ui().toolsEraseMode->isHidden());
    EXPECT_EQ(ui().comboEraseMode->currentText(), QStringLiteral("only red strokes"));
    EXPECT_TRUE(pen(ErasePen).blueProtect);
}

TEST_F(MainWindowTools, PenSizeEditKeepsTheRedPensStoredProtection)
{
    // Set directly in the settings, as the protection boxes are hidden and no visible control
    // shows this flag for the red pen.
    pen(RedPen).blueProtect = true;
    setMode(4);
    clickTool(RedPen);
    editPenSize(42);
    EXPECT_EQ(pen(RedPen).size, 42);
    EXPECT_TRUE(pen(RedPen).blueProtect) << "a size edit is no change of the protection";
}

TEST_F(MainWindowTools, ReactivatedPenStaysCheckedAndInstalled)
{
    // A new image or a re-attached filter (an applied crop) installs the checked pen again: it
    // stays checked and the window keeps a tool, where triggering its checkable action again
    // would uncheck it and leave the window without one.
    ASSERT_TRUE(openFixture());
    for (const int mode : { 4, 1 }) {
        SCOPED_TRACE(mode);
        setMode(mode);
        // In the second pass the blue pen can still be checked from mode 4, which is why
        // selectTool is used here and not a single click.
        selectTool(BluePen);
        ui().mainView->SetTool(nullptr); // the filter was detached and attached again
        window->reactivateCheckedTool();
        EXPECT_TRUE(isChecked(BluePen));
        EXPECT_EQ(currentTool(), penTool());
        EXPECT_EQ(window->dataUtils().toolType(), DataUtils::BluePen);
        // The first call found the view without a tool, this one finds the pen installed; both
        // must end in the same state.
        window->reactivateCheckedTool();
        EXPECT_TRUE(isChecked(BluePen)) << "twice in a row";
        EXPECT_EQ(currentTool(), penTool());
    }
}

TEST_F(MainWindowTools, PalettesGetThePensAndTheCropCommand)
{
    auto* lentiko = new Document::Filters::Lentiko;
    // The SmartPtr keeps the filter for the length of the test, while the raw pointer serves for
    // the call that makes its palette.
    SmartPtr<Document::WorkSpaceFilter> keepLentiko(lentiko);
    auto* tiltShift = new Document::Filters::TiltShift(false, false);
    SmartPtr<Document::WorkSpaceFilter> keepTiltShift(tiltShift);
    auto* sharpening = qobject_cast<GUI::ToolPalette*>(lentiko->MakeToolPalette());
    auto* blur = qobject_cast<GUI::ToolPalette*>(tiltShift->MakeToolPalette());
    ASSERT_NE(sharpening, nullptr);
    ASSERT_NE(blur, nullptr);
    // The actions are noted before makeToolPalette changes the palettes, so the checks below can
    // tell added entries from existing ones.
    const QList<QAction*> sharpeningBefore = sharpening->actions();
    const QList<QAction*> blurBefore = blur->actions();
    // The second argument is the position of the insertion: 1 leaves the palette's first action in
    // front. The third decides about the pens: with it the palette grows by four actions, three
    // pens and crop, without it by crop alone.
    window->makeToolPalette(sharpening, 1, true);
    window->makeToolPalette(blur, 1, false);

    const QList<QAction*> withPens
        = { sharpeningBefore[0], def(BluePen).action, def(RedPen).action, def(ErasePen).action, window->cropAction() };
    EXPECT_EQ(sharpening->actions().mid(0, withPens.size()), withPens);
    EXPECT_EQ(sharpening->actions().size(), sharpeningBefore.size() + 4);
    const QList<QAction*> withoutPens = { blurBefore[0], window->cropAction() };
    EXPECT_EQ(blur->actions().mid(0, withoutPens.size()), withoutPens);
    EXPECT_EQ(blur->actions().size(), blurBefore.size() + 1);
    for (GUI::ToolPalette* palette : { sharpening, blur }) {
        EXPECT_FALSE(palette->isMovable());
        for (QToolButton* button : palette->findChildren<QToolButton*>())
            EXPECT_GE(button->minimumWidth(), PluginUI::ToolButtonSide);
    }
    for (const auto& [palette, name] :
        { std::pair { sharpening, "toolpalette-mode1.png" }, std::pair { blur, "toolpalette-mode2.png" } }) {
        palette->adjustSize();
        palette->grab().save(Nuvra::Test::testPath("screenshots", u"/") + QLatin1String(name));
    }
    // The palettes hold the window's actions; they go before the window does.
    delete sharpening;
    delete blur;
}

TEST_F(MainWindowTools, LocalToolPanelScreenshot)
{
    ASSERT_TRUE(openFixture());
    for (const int mode : { 4, 5 }) {
        setMode(mode);
        // The red pen's text depends on the mode, so the definitions are translated again after
        // the switch: "Blur Area" in modes 4 and 5, "Background Area" in mode 1.
        window->retranslateToolDefs();
        selectTool(RedPen);
        EXPECT_EQ(def(RedPen).action->text(), QStringLiteral("Blur Area")) << "the blur modes' name";
        EXPECT_EQ(panelButton("btnPenRed")->toolTip(), QStringLiteral("Blur Area"));
        // Lets the event loop run so that pending layout and paint events are handled before the
        // pictures are taken.
        QTest::qWait(100);
        ui().toolsPanel->grab().save(Nuvra::Test::testPath("screenshots", u"/localtoolpanel-mode%1.png").arg(mode));
        window->grab().save(Nuvra::Test::testPath("screenshots", u"/mainwindow-localtools-mode%1.png").arg(mode));
    }
    setMode(1);
    window->retranslateToolDefs();
    EXPECT_EQ(def(RedPen).action->text(), QStringLiteral("Background Area")) << "the sharpening mode's name";
    EXPECT_EQ(def(PluginUI::HandToolId).button->toolTip(), QStringLiteral("Hand"));
}

// The context panel.

class ContextPanel : public MainWindowTools
{
protected:
    // Activates the tool only if needed, since clicking a checked one would uncheck it and no
    // panel would open. The result is null when the window opened none, and callers test for that.
    QWidget* openPanel(int id)
    {
        if (!isChecked(id))
            clickTool(id);
        window->ExecContextUI();
        QWidget* panel = window->contextUI();
        if (panel) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(panel));
        }
        return panel;
    }
    void closeWith(QWidget* panel, Qt::Key key)
    {
        // The window forgets the panel at once, but the widget itself may be deleted later from
        // the event loop. The QPointer turns null on deletion, and the loop allows up to 100 waits
        // of 10 ms, about a second.
        QPointer<QWidget> guard(panel);
        QTest::keyClick(panel, key);
        EXPECT_EQ(window->contextUI(), nullptr);
        for (int i = 0; i < 100 && guard; ++i)
            QTest::qWait(10);
        EXPECT_TRUE(guard.isNull()) << "the panel is deleted once closed";
    }
    // The panel has its own size control and erase combo, separate from those in ui(). Both
    // lookups rely on there being at most one of the kind in the panel; modeCopy gives null for
    // the red and blue pens.
    PowerParam* sizeCopy(QWidget* panel) const { return panel->findChild<PowerParam*>(); }
    QComboBox* modeCopy(QWidget* panel) const { return panel->findChild<QComboBox*>(); }
};

TEST_F(ContextPanel, OpensOnlyForThePensAndTheEraser)
{
    ASSERT_TRUE(openFixture());
    setMode(4);
    for (const int id : { PluginUI::HandToolId, PluginUI::ZoomToolId }) {
        clickTool(id);
        window->ExecContextUI();
        EXPECT_EQ(window->contextUI(), nullptr) << id;
    }
    // Zoom is still checked from the last pass of the loop, so this click switches it off.
    clickTool(PluginUI::ZoomToolId); // unchecked: no tool at all
    EXPECT_EQ(window->MakeContextUI(), nullptr);

    struct Case
    {
        int id;
        int rows; // size, erase mode
    };
    for (const Case c : { Case { RedPen, 1 }, Case { BluePen, 1 }, Case { ErasePen, 2 } }) {
        SCOPED_TRACE(c.id);
        QWidget* panel = openPanel(c.id);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->parentWidget(), ui().mainView);
        EXPECT_TRUE(panel->windowFlags() & Qt::Popup);
        EXPECT_GE(panel->width(), PluginUI::ContextPanelMinimumWidth);
        EXPECT_EQ(panel->findChildren<PowerParam*>().size(), 1);
        EXPECT_EQ(sizeCopy(panel)->getText(), QStringLiteral("Size"));
        // The size row has no combo, so the eraser's two rows give one combo box and a pen's
        // single row gives none.
        EXPECT_EQ(panel->findChildren<QComboBox*>().size(), c.rows - 1);
        if (c.rows == 2) {
            EXPECT_EQ(modeCopy(panel)->parentWidget()->findChild<QLabel*>()->text(), QStringLiteral("Erase:"));
            const QStringList items
                = { modeCopy(panel)->itemText(0), modeCopy(panel)->itemText(1), modeCopy(panel)->itemText(2) };
            EXPECT_EQ(items, QStringList({ "all strokes", "only red strokes", "only blue strokes" }));
        }
        EXPECT_NE(panel->findChild<QPushButton*>(), nullptr);
        EXPECT_EQ(window->MakeContextUI(), panel) << "the open panel is returned unchanged";
        if (c.id == ErasePen)
            panel->grab().save(Nuvra::Test::testPath("screenshots", u"/contextpanel-eraser.png"));
        // The panel has to be gone before the next case, which opens and examines one for another
        // tool.
        closeWith(panel, Qt::Key_Return);
    }
}

TEST_F(ContextPanel, EscapeRestoresAndEnterKeepsTheEraserOptions)
{
    setMode(4);
    clickTool(ErasePen);
    struct Close
    {
        const char* name;
        std::function<void(QWidget*)> close;
        bool kept;
    };
    // The first two ways must restore the options from before the panel was opened, the other
    // three must keep the edited ones.
    const Close closes[] = {
        { "Escape", [](QWidget* panel) { QTest::keyClick(panel, Qt::Key_Escape); }, false },
        { "Control+period", [](QWidget* panel) { QTest::keyClick(panel, Qt::Key_Period, Qt::ControlModifier); },
            false },
        { "Enter", [](QWidget* panel) { QTest::keyClick(panel, Qt::Key_Enter); }, true },
        { "Return", [](QWidget* panel) { QTest::keyClick(panel, Qt::Key_Return); }, true },
        { "closed by a click elsewhere", [](QWidget* panel) { panel->close(); }, true },
    };
    for (const Close& c : closes) {
        SCOPED_TRACE(c.name);
        // Sets the starting state anew in each pass, as a way of closing that keeps the edits
        // leaves 480 and item 1 behind. Before the panel opens: size 250, item 2, redProtect.
        // Edited in the panel: size 480, item 1, blueProtect. All the values differ, so the checks
        // at the end show for each one whether it was kept or restored.
        editPenSize(250);
        chooseEraseMode(PluginUI::EraseKeepRed);
        QPointer<QWidget> panel = openPanel(ErasePen);
        ASSERT_FALSE(panel.isNull());
        sizeCopy(panel)->setValue(480);
        modeCopy(panel)->setCurrentIndex(1); // only red strokes
        // The pen changes while the panel is open.
        EXPECT_EQ(ui().toolsPenSize->intValue(), 480);
        EXPECT_EQ(ui().comboEraseMode->currentIndex(), 1);
        EXPECT_TRUE(pen(ErasePen).blueProtect);
        EXPECT_FALSE(pen(ErasePen).redProtect);
        c.close(panel);
        EXPECT_EQ(window->contextUI(), nullptr);
        for (int i = 0; i < 100 && panel; ++i)
            QTest::qWait(10);
        EXPECT_TRUE(panel.isNull());
        EXPECT_EQ(pen(ErasePen).size, c.kept ? 480 : 250);
        EXPECT_EQ(penTool()->PenSize(), c.kept ? 480 : 250);
        EXPECT_EQ(pen(ErasePen).blueProtect, c.kept);
        EXPECT_EQ(pen(ErasePen).redProtect, !c.kept);
        EXPECT_EQ(ui().comboEraseMode->currentIndex(), c.kept ? 1 : 2);
    }
}

TEST_F(ContextPanel, DefaultSetsThePenDefaultsAndEscapeUndoesThem)
{
    setMode(4);
    struct Case
    {
        int id;
        int size;
        int defaultSize;
    };
    for (const Case c : { Case { RedPen, 150, 20 }, Case { ErasePen, 900, 100 } }) {
        SCOPED_TRACE(c.id);
        clickTool(c.id);
        editPenSize(c.size);
        if (c.id == ErasePen)
            chooseEraseMode(PluginUI::EraseKeepBlue);
        // Return comes first and keeps the defaults, Escape comes second and must bring the edited
        // values back. For the eraser: 900 becomes 100 and stays 100 after Return, is set to 900
        // again, becomes 100 once more, and is 900 after Escape.
        for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Escape }) {
            QWidget* panel = openPanel(c.id);
            ASSERT_NE(panel, nullptr);
            panel->findChild<QPushButton*>()->click();
            panel->findChild<QPushButton*>()->click(); // any number of times
            EXPECT_EQ(pen(c.id).size, c.defaultSize);
            EXPECT_EQ(sizeCopy(panel)->intValue(), c.defaultSize);
            EXPECT_FALSE(pen(c.id).blueProtect);
            if (c.id == ErasePen) {
                EXPECT_EQ(modeCopy(panel)->currentIndex(), 0) << "all strokes";
            }
            if (key == Qt::Key_Escape) {
                closeWith(panel, key);
                EXPECT_EQ(pen(c.id).size, c.size);
                continue;
            }
            closeWith(panel, key);
            EXPECT_EQ(pen(c.id).size, c.defaultSize);
            // After Return the defaults are stored, so the edited values are put back; otherwise
            // the Escape pass would have nothing to tell apart. Since Escape is last, the check
            // after the loop sees the restored erase mode.
            editPenSize(c.size);
            if (c.id == ErasePen)
                chooseEraseMode(PluginUI::EraseKeepBlue);
        }
        if (c.id == ErasePen) {
            EXPECT_TRUE(pen(ErasePen).blueProtect) << "Escape after Default restores the mode from before";
        }
    }
}

// Needs no window, as the position is computed from the arguments alone. On the second screen the
// right edge is 1920 + 1920 - 1 = 3839, so a wanted x of 3800 becomes 3839 - 200 - 1 = 3638.
TEST(ContextPanelPosition, OpensAtThePointerAndStaysOnTheScreen)
{
    const QRect screen(0, 0, 1920, 1080); // right 1919, bottom 1079
    const QSize size(200, 90);
    struct Case
    {
        const char* name;
        QPoint wanted;
        QPoint expected;
    };
    // The largest allowed corner is x = 1919 - 200 - 1 = 1718 and y = 1079 - 90 - 1 = 988. Each
    // axis is limited by itself: (1800, 400) changes only in x. The last case sits exactly on both
    // limits and must stay unmoved.
    const Case cases[] = {
        { "inside", { 500, 400 }, { 500, 400 } },
        { "near the right edge", { 1800, 400 }, { 1919 - 200 - 1, 400 } },
        { "near the bottom edge", { 500, 1050 }, { 500, 1079 - 90 - 1 } },
        { "in the corner", { 1910, 1070 }, { 1718, 988 } },
        { "just fits", { 1718, 988 }, { 1718, 988 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PluginUI::contextPanelPosition(c.wanted, size, screen), c.expected) << c.name;
    // A second screen to the right: its own area counts.
    EXPECT_EQ(PluginUI::contextPanelPosition({ 3800, 100 }, size, QRect(1920, 0, 1920, 1080)), QPoint(3638, 100));
}

TEST_F(ContextPanel, WindowClosesWithThePanelOpen)
{
    setMode(4);
    QPointer<QWidget> panel = openPanel(ErasePen);
    ASSERT_FALSE(panel.isNull());
    // Leaves an edit in progress, so the window is destroyed with a changed value in an open
    // panel.
    sizeCopy(panel)->setValue(333);
    // The panel is a child of the main view and must go with the window. The QPointer then reads
    // null without touching the deleted widget.
    window.reset();
    EXPECT_TRUE(panel.isNull());
}

} // namespace test_pluginuitools
