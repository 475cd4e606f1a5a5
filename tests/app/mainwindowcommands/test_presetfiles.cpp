// Preset files through the main window's buttons: an import switches to the file's mode, merges
// the checked presets as the dialog's options say (built-in names always renamed, "Replace"
// moving the replaced preset to the end, "Delete all before import"), and stores the list; an
// export offers exactly the mode's user presets.

#include "app/mainwindow/mainwindowfixture.h"

#include "filtercores/modes/presetsproxy.h"
#include "filtercores/presets/xpresetwriter.h"
#include "filters/presets/presetdlg.h"
#include "platform/applicationsettings.h"

#include "ui_pluginui.h"
#include "ui_presetdlg.h"

#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace test_presetfiles {

using namespace Nuvra;

// These are the numbers the mode combo box holds as item data, so switchMode finds a mode's row
// with findData and never takes the number for a row index.
constexpr int TiltShift = 2;
constexpr int MotionBlur = 4;

using Nuvra::Test::onNext;

// The caller must hold the returned timer until the command has run. Destroying a QTimer stops it,
// and the file dialog would then stay open unanswered.
std::unique_ptr<QTimer> answerFileDialog(const QString& path)
{
    return onNext<QFileDialog>([path](QFileDialog* dialog) {
        dialog->selectFile(path);
        // QFileDialog::accept is protected, so it is invoked by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

enum class OnClash { Rename, Replace };

struct ImportChoice
{
    OnClash clash = OnClash::Rename;
    bool deleteAll = false;
    // Compared with the whole item text, so a name must be spelled exactly as the dialog lists it.
    // An empty list leaves the dialog's check marks as they are.
    QStringList unchecked; // names left out
};

class PresetFiles : public Nuvra::Test::ShownMainWindow
{
protected:
    // The mode must be one whose filter is a PresetsProxy, since the result of the cast is
    // dereferenced directly.
    PresetsProxy& proxy(int mode) const { return *dynamic_cast<PresetsProxy*>(window->modeFilter(mode).get()); }
    // A reference to the filter's live list: changes made through it act on the window's own
    // presets.
    QList<BasePreset>& list(int mode) const { return proxy(mode).px_presets(); }
    int builtIn(int mode) const { return proxy(mode).px_defaultPresetsCount(); }
    QStringList userNames(int mode) const
    {
        QStringList names;
        // The list holds the built-in presets, then one separator with an empty name, then the
        // user presets. With 3 built-in presets the separator is at index 3 and the first user
        // preset at index 4, hence the + 1.
        for (qsizetype i = builtIn(mode) + 1; i < list(mode).size(); ++i)
            names << list(mode)[i].name;
        return names;
    }
    // A preset of the mode: its first built-in one under another name, one option changed.
    BasePreset preset(int mode, const QString& name, int marker) const
    {
        BasePreset p = list(mode).front();
        p.name = name;
        p.version = BasePreset::currentVer;
        // The marker tells presets of the same name apart, which shows whose options survived an
        // import.
        p.set(presetCode("sMAn"), marker);
        return p;
    }
    // Replaces everything behind the separator and keeps the built-in presets and the separator.
    // The separator must already be in the list, or the start of the erased range would lie past
    // its end.
    void setUserPresets(int mode, const QList<BasePreset>& presets) const
    {
        QList<BasePreset>& l = list(mode);
        l.erase(l.begin() + builtIn(mode) + 1, l.end());
        l.append(presets);
        // The list was edited behind the proxy's back, so the combo box entries have to be made
        // again to match it.
        proxy(mode).px_makeComboPresets();
    }
    QString writeFile(const QString& name, int mode, const QList<BasePreset>& presets) const
    {
        const QString path = dir.filePath(name);
        // The file object is destroyed on return, which flushes and closes the file before the
        // import reads it. WriteOnly truncates, so one name can serve several cases in turn.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        XPresetWriter writer;
        EXPECT_TRUE(writer.writeFile(&file, presets, 0, mode));
        return path;
    }
    void switchMode(int mode) const
    {
        const int index = window->form().modeCombo->findData(mode);
        window->form().modeCombo->setCurrentIndex(index);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the slot
        // is called by hand. Without this call only the combo box would change.
        window->my_modeCombo_activated(index);
    }
    // Runs the import command on the file and answers the preset dialog with the choice.
    bool import(const QString& path, const ImportChoice& choice)
    {
        // Stays false if the preset dialog never comes up, which lets the tests tell a missing
        // dialog from an import that changed nothing.
        bool answered = false;
        const auto file = answerFileDialog(path);
        const auto presets = onNext<PresetDlg>([&](PresetDlg* dialog) {
            Ui_PresetDlgClass& f = dialog->form();
            (choice.clash == OnClash::Rename ? f.btnRename : f.btnReplace)->setChecked(true);
            // Set in both directions, so the case's choice holds whatever state the dialog opens
            // with.
            f.chkDeleteAll->setChecked(choice.deleteAll);
            for (int i = 0; i < f.presetList->count(); ++i)
                if (choice.unchecked.contains(f.presetList->item(i)->text()))
                    f.presetList->item(i)->setCheckState(Qt::Unchecked);
            answered = true;
            f.btnOk->click();
        });
        // Both watchers must be in place before this click, because the two dialogs open and are
        // answered inside it. The answer is therefore settled when it returns.
        window->form().btnLoadPresets->click();
        return answered;
    }
    // Whether the settings store holds a preset text naming `name`.
    static bool stored(const QString& name)
    {
        // Searches the values of all keys, so it doesn't depend on where the list is kept. The
        // match is a prefix match: looking for "Drift" would also find a preset called "Drift 2".
        Nuvra::Platform::SettingsStore& store = Platform::ApplicationSettings::store();
        for (const QString& key : store.allKeys())
            if (store.value(key).toString().contains(QStringLiteral("name{=}") + name))
                return true;
        return false;
    }
};

TEST_F(PresetFiles, AMotionBlurFileImportedInTiltShiftGoesToMotionBlur)
{
    switchMode(TiltShift);
    ASSERT_EQ(window->currentMode(), TiltShift);
    // Starts from no user presets, so that the names expected below can come only from the file.
    setUserPresets(MotionBlur, {});
    const QList<BasePreset> tiltBefore = list(TiltShift);
    const QString path = writeFile(QStringLiteral("motion.lentiko"), MotionBlur,
        { preset(MotionBlur, QStringLiteral("Streak"), 1), preset(MotionBlur, QStringLiteral("Drift"), 2),
            preset(MotionBlur, QStringLiteral("Skipped"), 3) });

    ASSERT_TRUE(import(path, { OnClash::Rename, false, { QStringLiteral("Skipped") } }));
    EXPECT_EQ(window->currentMode(), MotionBlur);
    EXPECT_EQ(window->form().modeCombo->currentData().toInt(), MotionBlur);
    EXPECT_EQ(userNames(MotionBlur), (QStringList { QStringLiteral("Streak"), QStringLiteral("Drift") }));
    EXPECT_EQ(list(TiltShift).size(), tiltBefore.size());
    // The last imported preset is selected and the list is stored.
    EXPECT_EQ(proxy(MotionBlur).px_currentPreset(), list(MotionBlur).size() - 1);
    EXPECT_TRUE(stored(QStringLiteral("Drift")));
}

TEST_F(PresetFiles, ClashingNamesFollowTheChosenOption)
{
    switchMode(MotionBlur);
    const QString builtInName = list(MotionBlur).front().name;
    // An empty name would look like the separator and make the clash cases meaningless.
    ASSERT_FALSE(builtInName.isEmpty());
    const struct
    {
        const char* what;
        ImportChoice choice;
        QStringList users; // user presets before
        QStringList imported;
        QStringList expected; // user presets after
        // Presets already in the list carry marker 1 and imported ones 7. Under Replace "Kept"
        // must end with 7, the imported options. Under Rename it keeps 1, and the import arrives
        // beside it as "Kept (1)".
        int replacedMarker; // the marker the name "Kept" ends with, 0: not checked
    } cases[] = {
        { "Replace moves the replaced preset to the end", { OnClash::Replace, false, {} }, { "Kept", "Other" },
            { "Kept" }, { "Other", "Kept" }, 7 },
        { "Rename and Add keeps both", { OnClash::Rename, false, {} }, { "Kept", "Other" }, { "Kept" },
            { "Kept", "Other", "Kept (1)" }, 1 },
        { "a built-in name is renamed under Replace", { OnClash::Replace, false, {} }, { "Other" }, { builtInName },
            { "Other", builtInName + " (1)" }, 0 },
        { "a built-in name is renamed under Rename", { OnClash::Rename, false, {} }, {}, { builtInName },
            { builtInName + " (1)" }, 0 },
        { "Delete all before import", { OnClash::Replace, true, {} }, { "Kept", "Other" }, { "New" }, { "New" }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QList<BasePreset> users;
        for (const QString& name : c.users)
            users << preset(MotionBlur, name, 1);
        setUserPresets(MotionBlur, users);
        QList<BasePreset> imported;
        for (const QString& name : c.imported)
            imported << preset(MotionBlur, name, 7);
        ASSERT_TRUE(import(writeFile(QStringLiteral("clash.lentiko"), MotionBlur, imported), c.choice));
        EXPECT_EQ(userNames(MotionBlur), c.expected);
        EXPECT_EQ(list(MotionBlur).front().name, builtInName) << "the built-in presets stay";
        // The index just behind the built-in presets. "Delete all" too may remove only what
        // follows it.
        EXPECT_TRUE(list(MotionBlur)[builtIn(MotionBlur)].name.isEmpty()) << "the separator stays";
        if (c.replacedMarker) {
            for (const BasePreset& p : list(MotionBlur)) {
                if (p.name == QLatin1String("Kept")) {
                    EXPECT_EQ(p.get(presetCode("sMAn"), 0), c.replacedMarker);
                }
            }
        }
    }
}

TEST_F(PresetFiles, ExportOffersExactlyTheUserPresets)
{
    switchMode(MotionBlur);
    const struct
    {
        // The case without user presets checks that neither the built-in presets nor the separator
        // is offered.
        QStringList users;
    } cases[] = { { {} }, { { "One", "Two" } } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.users.join(QLatin1Char(',')).toStdString());
        QList<BasePreset> users;
        for (const QString& name : c.users)
            users << preset(MotionBlur, name, 1);
        setUserPresets(MotionBlur, users);
        QStringList offered;
        int mode = 0;
        bool opened = false;
        const auto watch = onNext<PresetDlg>([&](PresetDlg* dialog) {
            opened = true;
            // Turns the event loop once more, so that work still queued at the dialog's opening is
            // done before its list is read.
            QTest::qWait(20);
            mode = dialog->mode;
            for (int i = 0; i < dialog->form().presetList->count(); ++i)
                offered << dialog->form().presetList->item(i)->text();
            EXPECT_FALSE(dialog->importMode);
            dialog->reject();
        });
        window->form().btnSavePresets->click();
        // Without user presets the offered list is empty whether or not the dialog opened, so the
        // opening is checked on its own.
        EXPECT_TRUE(opened);
        EXPECT_EQ(mode, MotionBlur);
        EXPECT_EQ(offered, c.users);
    }
}

} // namespace test_presetfiles
