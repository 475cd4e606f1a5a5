/*
 * Checks the footer of a filter mode's panel and the list of tools such a mode offers. The footer
 * tests click the real child controls, found by object name, and count what arrives at the
 * footer's own signals or, after Connect, at the slots of a receiver. The tool tests may put a
 * mode's own entry in the holder first, let CreateToolDefs append the shared hand and zoom tools,
 * and then address the actions by their position in that list. In both fixtures the application is
 * the first member, so it exists before any widget, tool or action.
 */
#include "filters/framework/filterfooter.h"
#include "filters/framework/toolpaneldefinesholder.h"

#include "dataview/tools/movetool.h"
#include "dataview/tools/zoomtool.h"
#include "gui/toolpalette/toolpalette.h"
#include "support/guiapplication.h"
#include "support/testpaths.h"

#include <QtCore/QDir>
#include <QtCore/QTranslator>
#include <QtGui/QAction>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace test_filterfooter {

using namespace Nuvra::Document::Filters;
using Nuvra::Test::ensureGuiApplication;

// Records which of its slots the footer reached.
class FooterReceiver : public QObject
{
    Q_OBJECT

public:
    int accepted = 0;
    int rejected = 0;
    int defaults = 0;
    // Keeps the relayed states in order of arrival, so a single check from code must leave exactly
    // { true }.
    std::vector<bool> fixedBox;

public Q_SLOTS:
    // Connect gets these slots as SLOT() strings, which Qt resolves at run time. A renamed slot or
    // changed argument list still compiles and shows up only as a count that stays at 0.
    void CalcResultAndExit() { ++accepted; }
    void OnExitCanceled() { ++rejected; }
    void RestoreDefaults() { ++defaults; }
    void SetPreviewFixedBox(bool on) { fixedBox.push_back(on); }
};

struct FooterFixture : ::testing::Test
{
    // Members are initialised in declaration order, so this one has to stay above the footer: Qt
    // aborts when a QWidget is created without a QApplication.
    QApplication* app = ensureGuiApplication(); // before the widget
    QPushButton* standard(QDialogButtonBox::StandardButton which) { return buttonBox()->button(which); }
    // findChild matches the object name given in the form and returns null when nothing matches,
    // so renaming a control breaks these helpers at run time, not at compile time.
    QCheckBox* checkBox() { return footer.findChild<QCheckBox*>("cbPreviewFixedBox"); }
    QPushButton* defaultsButton() { return footer.findChild<QPushButton*>("bnRestoreDefaults"); }
    QDialogButtonBox* buttonBox() { return footer.findChild<QDialogButtonBox*>("buttonBox"); }
    FilterFooter footer;
};

TEST_F(FooterFixture, FormHasItsControlsAndTexts)
{
    ASSERT_NE(checkBox(), nullptr);
    ASSERT_NE(defaultsButton(), nullptr);
    ASSERT_NE(buttonBox(), nullptr);
    EXPECT_EQ(footer.objectName(), "FilterFooter");
    // The footer is neither shown nor placed in a layout here, so this is the size it has straight
    // after construction.
    EXPECT_EQ(footer.size(), QSize(474, 70));
    EXPECT_EQ(checkBox()->text(), "Preview Fixed Box");
    EXPECT_EQ(defaultsButton()->text(), "Restore Defaults");
    ASSERT_NE(standard(QDialogButtonBox::Ok), nullptr);
    ASSERT_NE(standard(QDialogButtonBox::Cancel), nullptr);
    // Saving an image does not create directories. mkpath also succeeds when the directory already
    // exists.
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    EXPECT_TRUE(footer.grab().save(Nuvra::Test::testPath("screenshots", u"/filter-footer.png")));
}

TEST_F(FooterFixture, ControlsAreRelayedUnderTheFootersOwnSignals)
{
    // The spies have to exist before the first click, because a QSignalSpy records only what is
    // emitted after its construction.
    QSignalSpy fixed(&footer, &FilterFooter::PreviewFixedBox);
    QSignalSpy defaults(&footer, &FilterFooter::DefaultsClicked);
    QSignalSpy accepted(&footer, &FilterFooter::Accepted);
    QSignalSpy rejected(&footer, &FilterFooter::Rejected);

    checkBox()->click();
    defaultsButton()->click();
    standard(QDialogButtonBox::Ok)->click();
    standard(QDialogButtonBox::Cancel)->click();
    // Setting the state from code is relayed too; the same state again is no change.
    footer.SetFixedBoxState(Qt::Unchecked);
    // The box is already unchecked by the call before, so nothing is emitted. Two relays remain in
    // total: true from the click and false from the first call.
    footer.SetFixedBoxState(Qt::Unchecked);

    ASSERT_EQ(fixed.count(), 2);
    EXPECT_TRUE(fixed[0][0].toBool());
    EXPECT_FALSE(fixed[1][0].toBool());
    EXPECT_EQ(defaults.count(), 1);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(rejected.count(), 1);
}

TEST_F(FooterFixture, ConnectWithoutFixedBoxSlotHidesTheCheckBoxAndLeavesDefaultsUnconnected)
{
    FooterReceiver receiver;
    // The slots go in the order accept, cancel, defaults, fixed box. The last two are null here,
    // so neither control may reach the receiver.
    footer.Connect(&receiver, SLOT(CalcResultAndExit()), SLOT(OnExitCanceled()), nullptr, nullptr);
    // isHidden() reports an explicit hide. isVisible() would be false for all the controls, since
    // the footer itself is never shown.
    EXPECT_TRUE(checkBox()->isHidden());

    standard(QDialogButtonBox::Ok)->click();
    standard(QDialogButtonBox::Cancel)->click();
    defaultsButton()->click();
    // click() also works on a hidden button as long as it is enabled, so a connection made by
    // mistake would fill receiver.fixedBox.
    checkBox()->click();
    EXPECT_EQ(receiver.accepted, 1);
    EXPECT_EQ(receiver.rejected, 1);
    EXPECT_EQ(receiver.defaults, 0);
    EXPECT_TRUE(receiver.fixedBox.empty());
}

TEST_F(FooterFixture, ConnectAllSlots)
{
    FooterReceiver receiver;
    footer.Connect(&receiver, SLOT(CalcResultAndExit()), SLOT(OnExitCanceled()), SLOT(RestoreDefaults()),
        SLOT(SetPreviewFixedBox(bool)));
    EXPECT_FALSE(checkBox()->isHidden());
    defaultsButton()->click();
    // A change from unchecked to checked made in code reaches the receiver like a click does, and
    // gives the single true below.
    footer.SetFixedBoxState(Qt::Checked);
    EXPECT_EQ(receiver.defaults, 1);
    EXPECT_EQ(receiver.fixedBox, std::vector<bool>({ true }));
}

TEST_F(FooterFixture, SimpleModeHidesCheckBoxAndButtonsAndBringsThemBack)
{
    footer.SetSimpleMode(true);
    EXPECT_TRUE(checkBox()->isHidden());
    EXPECT_TRUE(buttonBox()->isHidden());
    EXPECT_FALSE(defaultsButton()->isHidden());
    footer.SetSimpleMode(false);
    EXPECT_FALSE(checkBox()->isHidden());
    EXPECT_FALSE(buttonBox()->isHidden());
}

// Answers every lookup with "context|source", so a test sees which context a text came from.
class ContextTranslator : public QTranslator
{
public:
    // Qt asks an installed translator for each text it translates. Context "UndoRedo" with source
    // "Hand Tool" gives "UndoRedo|Hand Tool".
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        return QString::fromLatin1(context) + '|' + QString::fromLatin1(source);
    }
    // No translation file is loaded, so the base class would call itself empty, and
    // installTranslator() returns false for an empty translator.
    bool isEmpty() const override { return false; }
};

struct ToolPanelFixture : ::testing::Test
{
    QApplication* app = ensureGuiApplication();
    // A mode's own markup tool, added before the shared ones.
    void addModeTool()
    {
        // Only the entry is filled in. The action gets its text, hint, id and checkable state from
        // CreateToolDefs, so this has to run before that call.
        sToolPanelEntry entry;
        entry.tool = &modeTool;
        entry.action = new QAction(&owner);
        entry.text = "Focus Tool";
        entry.hint = "HINT_FocusTool";
        entry.data = ModeToolId;
        holder.m_toolDefs.push_back(entry);
    }
    // Takes a position in the list, not a tool id. at() throws on a position past the end.
    QAction* action(int index) const { return holder.ToolDefs().at(size_t(index)).action; }

    // The ids 7, 11 and 12 lie outside the list positions 0 to 3, so code that mixes up an id and
    // an index fails these tests.
    static constexpr int ModeToolId = 7;
    static constexpr int HandId = 11;
    static constexpr int ZoomId = 12;

    struct Holder : ToolPanelDefinesHolder
    {
        using ToolPanelDefinesHolder::m_toolDefs;
    };
    // Members are destroyed from the bottom up: the holder goes first, then the mode's tool, then
    // this owner with its actions. The holder's entries therefore do not outlive what they point
    // to.
    QObject owner;
    Nuvra::DataView::MoveTool modeTool;
    Holder holder;
};

TEST_F(ToolPanelFixture, SharedToolsAloneNeedNoSeparator)
{
    holder.CreateToolDefs(HandId, ZoomId, "BlurTools", &owner);
    ASSERT_EQ(holder.ToolDefs().size(), 2u);
    EXPECT_EQ(holder.HandToolIndex(), 0);
    EXPECT_EQ(holder.ZoomToolIndex(), 1);
    EXPECT_EQ(holder.ToolDefs()[0].tool, holder.HandTool());
    EXPECT_EQ(holder.ToolDefs()[1].tool, holder.ZoomTool());
    EXPECT_EQ(action(0)->data().toInt(), HandId);
    EXPECT_EQ(action(1)->data().toInt(), ZoomId);
    EXPECT_TRUE(action(0)->isCheckable());
    EXPECT_EQ(action(0)->parent(), &owner);
}

TEST_F(ToolPanelFixture, ModeToolThenSeparatorThenHandAndZoom)
{
    addModeTool();
    holder.CreateToolDefs(HandId, ZoomId, "BlurTools", &owner);
    const auto& defs = holder.ToolDefs();
    ASSERT_EQ(defs.size(), 4u);
    EXPECT_EQ(defs[0].tool, &modeTool);
    // A separator has an entry of its own with a null tool, so code that walks the list must
    // expect null there.
    EXPECT_EQ(defs[1].tool, nullptr);
    EXPECT_TRUE(defs[1].action->isSeparator());
    EXPECT_EQ(holder.HandToolIndex(), 2);
    EXPECT_EQ(holder.ZoomToolIndex(), 3);
    EXPECT_TRUE(action(0)->isCheckable());
    EXPECT_EQ(action(0)->data().toInt(), ModeToolId);

    // The palette is made without a parent, so the caller has to delete it.
    std::unique_ptr<Nuvra::GUI::ToolPalette> palette(holder.MakeToolPaletteFromDefs("BlurPalette"));
    EXPECT_EQ(palette->identifier(), "BlurPalette");
    EXPECT_EQ(palette->parent(), nullptr);
    const QList<QAction*> actions = palette->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[1]->isSeparator());
    const QList<QToolButton*> buttons = palette->findChildren<QToolButton*>();
    EXPECT_EQ(buttons.size(), 3); // a separator is no button
    for (QToolButton* button : buttons) {
        EXPECT_GE(button->minimumWidth(), ToolPanelDefinesHolder::ToolButtonSide);
        EXPECT_GE(button->minimumHeight(), ToolPanelDefinesHolder::ToolButtonSide);
        EXPECT_EQ(button->property("nuvraShape").toByteArray(), "ToolType");
    }
    palette->adjustSize();
    EXPECT_TRUE(palette->grab().save(Nuvra::Test::testPath("screenshots", u"/filter-tool-palette.png")));
}

TEST_F(ToolPanelFixture, TextsComeFromTheModesContextOrTheSharedOnes)
{
    ContextTranslator translator;
    QCoreApplication::installTranslator(&translator);
    addModeTool();
    holder.CreateToolDefs(HandId, ZoomId, "BlurTools", &owner);
    EXPECT_EQ(action(0)->text(), "BlurTools|Focus Tool");
    EXPECT_EQ(action(0)->statusTip(), "BlurTools|HINT_FocusTool");
    EXPECT_EQ(action(2)->text(), "UndoRedo|Hand Tool");
    EXPECT_EQ(action(2)->statusTip(), "DocumentTools|HINT_HandTool");
    EXPECT_EQ(action(3)->text(), "UndoRedo|Zoom Tool");
    QCoreApplication::removeTranslator(&translator);

    // Removing the translator does not change texts already set. This call looks them up again,
    // and without a translator Qt returns the source text itself.
    holder.RetranslateToolPanel();
    EXPECT_EQ(action(0)->text(), "Focus Tool");
    EXPECT_EQ(action(3)->statusTip(), "HINT_ZoomTool");
}

TEST_F(ToolPanelFixture, CheckingFromCodeEmitsNothing)
{
    addModeTool();
    holder.CreateToolDefs(HandId, ZoomId, "BlurTools", &owner);
    QSignalSpy toggled(action(2), &QAction::toggled);
    // Takes the tool's id, 11, and finds the action at position 2.
    holder.SetCheckedTool(HandId);
    EXPECT_TRUE(action(2)->isChecked());
    EXPECT_FALSE(action(0)->isChecked());

    // An id no entry has leaves every action off, and the caller's own blocking is kept.
    action(3)->blockSignals(true);
    // 999 matches none of 7, 11 and 12, so the hand action checked above has to go off as well.
    holder.SetCheckedTool(999);
    // Restoring the previous blocking state keeps this true, where a plain blockSignals(false)
    // afterwards would lose it.
    EXPECT_TRUE(action(3)->signalsBlocked());
    for (const sToolPanelEntry& entry : holder.ToolDefs())
        EXPECT_FALSE(entry.action->isChecked());
    EXPECT_EQ(toggled.count(), 0);
}

TEST_F(ToolPanelFixture, ToolByActionUnchecksTheOthers)
{
    addModeTool();
    holder.CreateToolDefs(HandId, ZoomId, "BlurTools", &owner);
    // Two actions can be on at once, so the lookup itself has to clear the others.
    action(0)->setChecked(true);
    action(3)->setChecked(true);
    EXPECT_EQ(holder.GetToolByAction(action(3)), holder.ZoomTool());
    EXPECT_FALSE(action(0)->isChecked());
    EXPECT_TRUE(action(3)->isChecked());

    QAction foreign;
    // Something must be on again before the lookups that find nothing, or the loop below would
    // pass without any unchecking.
    action(0)->setChecked(true);
    EXPECT_EQ(holder.GetToolByAction(&foreign), nullptr);
    EXPECT_EQ(holder.GetToolByAction(nullptr), nullptr);
    for (const sToolPanelEntry& entry : holder.ToolDefs())
        EXPECT_FALSE(entry.action->isChecked());
}

} // namespace test_filterfooter

#include "test_filterfooter.moc"
