/*
 * Drives the presets panel as its owner would and checks the list, the controls and what is
 * stored. Owner plays the filter mode: it gives the panel a settings store, an answer for
 * questions and callbacks that move one integer between a preset and the parameter. The panel is
 * either in the Selected state, with a preset shown, or in the Modified state, with an editable
 * name, and most tests step between the two. The fixture keeps the settings in a temporary file,
 * so a second Owner on a reopened store acts as the program after a restart.
 */
#include "filters/presets/presetsui.h"

#include "support/criticalcapture.h"
#include "support/isolatedhome.h"
#include "support/testpaths.h"
#include "ui_presetsui.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <gtest/gtest.h>

#include <memory>

namespace test_presetsui {

using Nuvra::BasePreset;
using Nuvra::PresetsUI;

// The key of the parameter inside a preset. Stored texts carry it as a decimal number, which the
// tests below insert with arg().
constexpr unsigned long Amount = Nuvra::presetCode("tAmt");
const QString Group = QStringLiteral("TestMode");

// The owner of a panel: one integer parameter and three built-in presets.
struct Owner
{
    int param = 0;
    int applied = 0;
    int questions = 0;
    // What the question callback returns: a button code, or 0 for a question closed without an
    // answer.
    int answer = QDialogButtonBox::Yes;
    // Declared before the panel so that it is destroyed after it, as the panel is given a bare
    // pointer to it.
    std::unique_ptr<Nuvra::TSettings<QSettings>> adaptor;
    std::unique_ptr<PresetsUI> ui;

    // Settings have to be set before Init, which reads the stored presets and applies the current
    // one. The callbacks capture `this`, so an Owner must not be moved once it has started.
    void start(QSettings& store)
    {
        ui = std::make_unique<PresetsUI>();
        adaptor = std::make_unique<Nuvra::TSettings<QSettings>>(&store);
        ui->setSettings(adaptor.get());
        // Answers at once in place of a dialog, so a test never waits for input, and counts how
        // often it was asked.
        ui->setQuestion([this](const QString&, const QString& title) {
            EXPECT_EQ(title, "Warning");
            ++questions;
            return answer;
        });
        ui->Init(
            Group,
            [this] {
                for (const auto& [name, value] : { std::pair { "Fast", 10 }, { "Slow", 20 }, { "Calm", 30 } }) {
                    BasePreset preset(QString::fromLatin1(name), 0);
                    preset.set(Amount, value);
                    ui->presets.append(preset);
                }
            },
            [this](int i) { (i < 0 ? ui->screenPreset : ui->presets[i]).set(Amount, param); },
            [this](int i) {
                param = (i < 0 ? ui->screenPreset : ui->presets[i]).get(Amount, 0);
                ++applied;
            });
    }
    void change(int value)
    {
        // The parameter is set before the panel is told, because the panel fetches the value
        // through the owner's callback.
        param = value;
        ui->my_optionValueChanged();
    }
    NuvraComboBox& combo() const { return *ui->form().comboPresets; }
    // A combo box has a line edit only while it is editable, so the Selected state gives an empty
    // text here.
    QString editText() const { return combo().lineEdit() ? combo().lineEdit()->text() : QString(); }
    // Needs the Modified state: without a line edit there is nothing to write to.
    void type(const QString& name) { combo().lineEdit()->setText(name); }
    void save() { ui->form().savePreset->click(); }
    // A click on a disabled button does nothing, so this has no effect where the panel forbids
    // deleting.
    void remove() { ui->form().deletePreset->click(); }
    QStringList names() const
    {
        QStringList out;
        for (const BasePreset& preset : ui->presets)
            out << preset.name;
        return out;
    }
    // The Selected state: the preset shown, not editable, Save and Reset off.
    void expectSelected(int index) const
    {
        EXPECT_EQ(ui->currentPreset, index);
        EXPECT_FALSE(ui->changed);
        EXPECT_EQ(combo().currentIndex(), index);
        EXPECT_FALSE(combo().isEditable());
        EXPECT_FALSE(ui->form().savePreset->isEnabled());
        EXPECT_FALSE(ui->form().resetParam->isEnabled());
        // The separator sits at index defaultPresetsCount, directly after the built-in presets.
        // With three of them, user presets start at index 4 and only those can be deleted.
        EXPECT_EQ(ui->form().deletePreset->isEnabled(), index > ui->defaultPresetsCount);
    }
    void expectModified() const
    {
        EXPECT_TRUE(ui->changed);
        EXPECT_TRUE(combo().isEditable());
        EXPECT_TRUE(ui->form().savePreset->isEnabled());
        EXPECT_TRUE(ui->form().resetParam->isEnabled());
        EXPECT_FALSE(ui->form().deletePreset->isEnabled());
    }
};

class PresetsUITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nuvra::Test::ensureIsolatedGuiApplication();
        ASSERT_TRUE(dir.isValid());
        reopen();
    }
    // A new store over the same file, as after a restart.
    QSettings& reopen()
    {
        // The new QSettings is constructed before the assignment destroys the old one, so the old
        // one is written out explicitly first.
        if (store)
            store->sync();
        store = std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        return *store;
    }
    void write(const QString& key, const QVariant& value)
    {
        store->setValue(Group + QStringLiteral("/Presets/") + key, value);
    }
    QVariant read(const QString& key) { return store->value(Group + QStringLiteral("/Presets/") + key); }

    // A user preset saved from the built-in Slow under `name`.
    void addUserPreset(const QString& name, int value)
    {
        // Starts from a built-in preset, so that the change makes the name editable and Save
        // appends under the typed name. It leaves the new preset selected.
        owner.ui->my_comboPresets_changed(1);
        owner.change(value);
        owner.type(name);
        owner.save();
    }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    // Declared last and so destroyed first, while the store its adaptor was given still exists.
    Owner owner;
};

TEST_F(PresetsUITest, FirstStartAppliesTheFirstBuiltInPreset)
{
    owner.start(*store);
    // The empty name is the separator. It is an entry of the list too, which keeps list indexes
    // equal to combo box rows.
    EXPECT_EQ(owner.names(), QStringList({ "Fast", "Slow", "Calm", "" }));
    EXPECT_EQ(owner.ui->defaultPresetsCount, 3);
    EXPECT_EQ(owner.combo().count(), 4);
    EXPECT_EQ(owner.param, 10);
    owner.expectSelected(0);
}

TEST_F(PresetsUITest, ChangingABuiltInPresetOffersANumberedNameAndSaveAppends)
{
    owner.start(*store);
    owner.ui->my_comboPresets_changed(1);
    owner.change(25);
    owner.expectModified();
    EXPECT_EQ(owner.combo().currentIndex(), -1);
    // Changing a built-in preset leaves none selected; lastDefaultPreset remembers which one it
    // was.
    EXPECT_EQ(owner.ui->currentPreset, -1);
    EXPECT_EQ(owner.ui->lastDefaultPreset, 1);
    EXPECT_EQ(owner.editText(), "Slow (1)");

    owner.save();
    EXPECT_EQ(owner.names(), QStringList({ "Fast", "Slow", "Calm", "", "Slow (1)" }));
    EXPECT_EQ(owner.ui->presets[4].get(Amount, 0), 25);
    owner.expectSelected(4);

    // The next change of Slow offers the next free number, and lands after the first.
    owner.ui->my_comboPresets_changed(1);
    owner.change(26);
    EXPECT_EQ(owner.editText(), "Slow (2)");
    owner.save();
    EXPECT_EQ(owner.names().mid(4), QStringList({ "Slow (1)", "Slow (2)" }));
    EXPECT_EQ(owner.questions, 0);
    // Counts user presets only, without the built-in ones and the separator, and is there before
    // Down is called.
    EXPECT_EQ(read(QStringLiteral("UserPresetCount")).toInt(), 2) << "Save writes the store";
}

TEST_F(PresetsUITest, SavingUnderABuiltInNameAddsANumberedPresetWithoutAQuestion)
{
    owner.start(*store);
    owner.change(11);
    owner.type(QStringLiteral("Fast"));
    owner.save();
    EXPECT_EQ(owner.names().mid(4), QStringList({ "Fast (1)" }));
    EXPECT_EQ(owner.questions, 0);
}

TEST_F(PresetsUITest, OverwritingAUserPresetAsksFirst)
{
    owner.start(*store);
    addUserPreset(QStringLiteral("Mine"), 40);
    owner.change(41); // a change of a user preset keeps it selected and shows its name
    EXPECT_EQ(owner.ui->currentPreset, 4);
    EXPECT_EQ(owner.editText(), "Mine");

    owner.answer = QDialogButtonBox::No;
    owner.save();
    EXPECT_EQ(owner.questions, 1);
    EXPECT_EQ(owner.names().size(), 5);
    EXPECT_EQ(owner.ui->presets[4].get(Amount, 0), 40);
    // The refused name is left selected in the line edit, so typing replaces it.
    EXPECT_EQ(owner.combo().lineEdit()->selectedText(), "Mine");
    owner.expectModified();

    owner.answer = QDialogButtonBox::Yes;
    owner.save();
    EXPECT_EQ(owner.names().size(), 5);
    EXPECT_EQ(owner.ui->presets[4].get(Amount, 0), 41);
    owner.expectSelected(4);
}

TEST_F(PresetsUITest, EmptyNameOrEnterStoresNothing)
{
    owner.start(*store);
    owner.change(12);
    owner.type(QString());
    owner.save();
    EXPECT_EQ(owner.names().size(), 4);
    owner.expectModified();

    // Enter in the line edit neither inserts nor selects a row, even for an existing name.
    owner.type(QString());
    // Real key events are needed here, because setting the text would not reach the handling of
    // Enter. An editable QComboBox by default inserts the typed text as a new row on Enter.
    QTest::keyClicks(owner.combo().lineEdit(), QStringLiteral("Calm"));
    QTest::keyClick(owner.combo().lineEdit(), Qt::Key_Return);
    EXPECT_EQ(owner.combo().count(), 4);
    EXPECT_EQ(owner.combo().currentIndex(), -1);
}

TEST_F(PresetsUITest, DeletingTheLastUserPresetSelectsTheLastBuiltInOne)
{
    owner.start(*store);
    addUserPreset(QStringLiteral("A"), 40);
    addUserPreset(QStringLiteral("B"), 50);

    // Closing the question without an answer keeps the preset.
    owner.answer = 0;
    owner.remove();
    EXPECT_EQ(owner.names().size(), 6);

    owner.answer = QDialogButtonBox::Yes;
    // A is at index 4 and B at 5. Removing A moves B to index 4, where it becomes the selected
    // preset.
    owner.ui->my_comboPresets_changed(4);
    owner.remove();
    EXPECT_EQ(owner.names().mid(4), QStringList({ "B" }));
    owner.expectSelected(4);
    EXPECT_EQ(owner.param, 50) << "the neighbour that took its place is applied";

    owner.remove();
    EXPECT_EQ(owner.names(), QStringList({ "Fast", "Slow", "Calm", "" }));
    // With no user preset left, index 4 is past the end and 3 is the separator, so the selection
    // goes back to 2, Calm, with the value 30.
    owner.expectSelected(2);
    EXPECT_EQ(owner.param, 30);

    // Built-in presets are never deleted.
    owner.remove();
    EXPECT_EQ(owner.names().size(), 4);
    // The three questions are the unanswered one and the two deletions; the last click asked
    // nothing.
    EXPECT_EQ(owner.questions, 3);
}

TEST_F(PresetsUITest, ResetReappliesTheBuiltInPresetThatWasChanged)
{
    owner.start(*store);
    owner.ui->my_comboPresets_changed(2);
    owner.change(99);
    // No preset is selected after the change, so Reset goes by the remembered built-in one: index
    // 2, with the value 30.
    owner.ui->form().resetParam->click();
    EXPECT_EQ(owner.param, 30);
    owner.expectSelected(2);
}

TEST_F(PresetsUITest, StateSurvivesARestart)
{
    owner.start(*store);
    // The name contains the marks that separate fields and values in a stored preset, so it
    // survives only if they are escaped.
    addUserPreset(QStringLiteral("a{;}b{=}c;version=1.0;"), 40);
    owner.ui->my_comboPresets_changed(0);
    owner.change(33);
    owner.type(QStringLiteral("Typed"));
    // Stores the unfinished state: the changed value 33, the typed name and the built-in preset it
    // came from.
    owner.ui->Down();

    Owner again;
    again.start(reopen());
    EXPECT_EQ(again.names(), QStringList({ "Fast", "Slow", "Calm", "", "a{;}b{=}c;version=1.0;" }));
    EXPECT_EQ(again.ui->presets[4].get(Amount, 0), 40);
    EXPECT_EQ(again.param, 33) << "the screen parameters are applied";
    again.expectModified();
    EXPECT_EQ(again.editText(), "Typed");
    EXPECT_EQ(again.ui->lastDefaultPreset, 0);

    // And a selected user preset comes back selected.
    again.ui->my_comboPresets_changed(4);
    again.ui->Down();
    Owner third;
    third.start(reopen());
    third.expectSelected(4);
    EXPECT_EQ(third.param, 40);
}

struct StoredIndexCase
{
    const char* what;
    int stored;
    int selected; // -1: the Modified state
};

TEST_F(PresetsUITest, StoredCurrentIndexIsBroughtIntoTheList)
{
    // Without user presets the list has indexes 0 to 3, so 4 is the first one past the end. An
    // index that cannot be selected falls back to 0, while a negative one is kept as the Modified
    // state.
    const StoredIndexCase cases[] = {
        { "list length", 4, 0 },
        { "far beyond", 1 << 30, 0 },
        { "the separator", 3, 0 },
        { "a built-in preset", 2, 2 },
        { "negative: modified", -1, -1 },
    };
    for (const StoredIndexCase& c : cases) {
        store->clear();
        write(QStringLiteral("UserCurrentPreset"), c.stored);
        // There are built-in presets 0 to 2, so 77 is brought down to 2, whichever preset is
        // selected.
        write(QStringLiteral("UserLastdefPreset"), 77);
        Owner o;
        o.start(*store);
        SCOPED_TRACE(c.what);
        if (c.selected < 0)
            o.expectModified();
        else
            o.expectSelected(c.selected);
        EXPECT_EQ(o.ui->lastDefaultPreset, 2) << "a stored built-in index is kept among the built-in presets";
    }
}

TEST_F(PresetsUITest, UnreadableStoredPresetsAreSkippedAndTheRestSurvive)
{
    write(QStringLiteral("UserPresetCount"), 4);
    write(QStringLiteral("UserPreset1"), QStringLiteral("name{=}A{;}version{=}1.1{;}%1{=}1").arg(Amount));
    // This text has no name and value pair, the next one has an empty name, and the screen preset
    // begins with a good pair but ends in a bad one.
    write(QStringLiteral("UserPreset2"), QStringLiteral("garbage"));
    write(QStringLiteral("UserPreset3"), QStringLiteral("name{=}{;}version{=}1.1"));
    write(QStringLiteral("UserPreset4"), QStringLiteral("name{=}D{;}version{=}1.1{;}%1{=}4").arg(Amount));
    write(QStringLiteral("UserScreenPreset"), QStringLiteral("name{=}S{;}version{=}1.1{;}1{=}2{;}bad"));
    // Has to exist before start, as the messages come while Init reads the store.
    Nuvra::Test::MessageCapture<QtCriticalMsg> critical;
    owner.start(*store);
    EXPECT_EQ(owner.names().mid(4), QStringList({ "A", "D" }));
    EXPECT_EQ(critical.messages().size(), 2u);
    EXPECT_EQ(owner.ui->screenPreset.name, "Default") << "a screen preset that fails half-way is not taken";
    owner.ui->savePresets();
    // Saving closes the gaps: D was read from entry 4 and is written as entry 2, and the count
    // drops from 4 to 2.
    EXPECT_EQ(read(QStringLiteral("UserPresetCount")).toInt(), 2);
    EXPECT_EQ(read(QStringLiteral("UserPreset2")).toString(),
        QStringLiteral("name{=}D{;}version{=}1.1{;}%1{=}4").arg(Amount));
}

TEST_F(PresetsUITest, AStoredCountBeyondTheEntriesReadsOnlyWhatIsThere)
{
    // The largest int, with just one entry behind it. Reading has to go by the entries present,
    // and the start must not fail or fill the list with empty presets.
    write(QStringLiteral("UserPresetCount"), 2147483647);
    write(QStringLiteral("UserPreset1"), QStringLiteral("name{=}A{;}version{=}1.1"));
    Nuvra::Test::MessageCapture<QtCriticalMsg> critical;
    owner.start(*store);
    EXPECT_EQ(owner.names().mid(4), QStringList({ "A" }));
}

TEST_F(PresetsUITest, Screenshot)
{
    owner.start(*store);
    addUserPreset(QStringLiteral("My streaks"), 40);
    // Puts a user preset into the Modified state, so the picture shows its name being editable
    // with Save and Reset enabled.
    owner.change(41);
    owner.ui->resize(owner.ui->sizeHint().expandedTo(QSize(250, 72)));
    owner.ui->show();
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    EXPECT_TRUE(owner.ui->grab().save(Nuvra::Test::testPath("screenshots", u"/presets-panel.png")));
}

} // namespace test_presetsui
