// The Preferences dialog and the main window after it: what an empty store shows, stored values of
// the wrong type or out of range shown as their defaults or clamped and written back clamped,
// Default with Cancel or OK, and the window following a changed scale, theme, lock, hint place,
// preview size and stroke opacity at once.

#include "app/mainwindow/mainwindowfixture.h"

#include "app/mainwindow/optionsui.h"
#include "app/mainwindow/systemfiledialogs.h"
#include "dataview/tools/previewrecttool.h"
#include "filters/sharpen/lentiko.h"
#include "gui/common/commontext.h"
#include "gui/params/nuvraparam.h"
#include "gui/rollup/rollupbar.h"
#include "platform/applicationsettings.h"
#include "platform/appvars.h"
#include "platform/settingsstore.h"
#include "support/childrun.h"
#include "support/criticalcapture.h"
#include "support/loopgapmeter.h"
#include "support/specialfiles.h"

#include "support/testpaths.h"
#include "ui_lentiko.h"
#include "ui_optionsui.h"
#include "ui_pluginui.h"

#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace test_preferences {

using namespace Nuvra;

// Both clearStores() and storedValues() go through this list. A key that a test sets but that is
// missing here would stay in the store for the next test and would escape the comparison after
// Cancel. The choice of file dialogs is not listed because it lives in the maker-wide store and is
// handled beside the list.
const char* const AppKeys[]
    = { OptionsUI::StyleKey, OptionsUI::UIScaleKey, OptionsUI::InitZoomKey, OptionsUI::PreviewSizeKey,
          OptionsUI::PenAlphaKey, OptionsUI::RecentCountKey, OptionsUI::LockPanelKey, OptionsUI::ShowHintsKey };

Nuvra::Platform::SettingsStore& appStore()
{
    return Platform::ApplicationSettings::store();
}

// The program's maker-wide store: its writer puts its changes in the file on a thread of its own.
Platform::SettingsStore& makerStore()
{
    return Platform::UserSettings(AppVars::companyName());
}

// A snapshot of both stores, compared before and after a dialog is cancelled. Every key gets an
// entry even when nothing is stored for it, so a key that the dialog adds or removes shows up as a
// difference, just as a changed value does.
std::map<QString, QVariant> storedValues()
{
    std::map<QString, QVariant> values;
    for (const char* key : AppKeys)
        values[QString::fromLatin1(key)] = appStore().value(QLatin1String(key));
    // The "maker/" prefix exists only in this map and marks the entry as coming from the other
    // store; the value itself is read under SystemFileDialogKey.
    values[QStringLiteral("maker/SystemFileDialog")]
        = makerStore().value(QLatin1String(OptionsUI::SystemFileDialogKey));
    return values;
}

// Turns the three hint buttons into one word, the same words that ShowHintsKey stores, so the
// tables can compare directly. "none" is no stored word: it appears when no button is checked and
// so makes any such comparison fail.
QString hintsShown(const Ui_OptionsUIClass& f)
{
    return f.btnHintRight->isChecked() ? QStringLiteral("right")
        : f.btnHintLeft->isChecked()   ? QStringLiteral("left")
        : f.btnHintHide->isChecked()   ? QStringLiteral("hide")
                                       : QStringLiteral("none");
}

// Puts a shown main window over emptied stores. Tests either build an OptionsUI directly, to look
// at its controls, or go through runPreferences(), where the window itself opens the dialog and
// then applies the result.
class Preferences : public Nuvra::Test::ShownMainWindow
{
protected:
    void SetUp() override
    {
        ShownMainWindow::SetUp();
        // The window has already been built at this point, so clearing affects what later dialogs
        // read, not what this window read when it started. A test about the start itself has to
        // reset the window, fill the stores and call startAnew().
        clearStores();
    }
    void TearDown() override
    {
        // Language and style belong to the application, not to the window, so they would carry
        // over into the next test if they were not put back here along with the stores.
        clearStores();
        // GoogleTest calls TearDown() even after a fatal failure in SetUp(), so the application is
        // checked for before it is used.
        if (auto* app = NuvraApplication::instance())
            app->switchLanguage(QStringLiteral("en"));
        Style::StyleManager::applyStyle(Style::StyleManager::createStyle(QStringLiteral("NuvraStyle")));
        ShownMainWindow::TearDown();
    }
    // Keys are removed, not set to their defaults, so that the next reader has to take its own
    // path for a value that is not there.
    static void clearStores()
    {
        for (const char* key : AppKeys)
            appStore().remove(QLatin1String(key));
        makerStore().remove(QLatin1String(OptionsUI::SystemFileDialogKey));
    }
    // A new window on the stores as they are, as at the program's next start.
    bool startAnew(QSize size = QSize())
    {
        // The new window is constructed before the assignment destroys an old one. Callers that
        // need a true restart therefore reset `window` first; otherwise both would exist for a
        // moment and the old one would end after the new one had read its settings.
        window = std::make_unique<PluginUI>();
        // A freshly built window has not been through the base fixture's preparation, so the
        // dialog factory and silent mode are given to it again before it is shown.
        window->formatManager()->SetDialogFactory(dialogs);
        window->formatManager()->SetSilentMode(true);
        // A default QSize is -1 x -1 and so not valid, which leaves the window at the size it
        // chooses for itself.
        if (size.isValid())
            window->resize(size);
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }
    // Runs the Preferences command from its button; `act` works the dialog and closes it.
    bool runPreferences(const std::function<void(OptionsUI&)>& act)
    {
        // The dialog is modal, so click() below does not return until it is closed. The work is
        // done by a timer that fires within the dialog's own event loop, and it must be running
        // before the click. `act` has to close the dialog or the test hangs. The result is false
        // when no visible Preferences dialog was met.
        bool opened = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
            // Some ticks may come before the dialog is up, or while another modal widget is
            // active. These do nothing, and the next tick looks again 10 ms later.
            if (auto* dialog = qobject_cast<OptionsUI*>(QApplication::activeModalWidget());
                dialog && dialog->isVisible()) {
                // Stopped before `act` runs: if `act` spins the event loop, for example by
                // waiting, another tick would call it a second time on the same dialog.
                watch.stop();
                opened = true;
                act(*dialog);
            }
        });
        watch.start();
        window->form().btnOption->click();
        return opened;
    }
    void screenshot(QWidget* widget, const char* name) const
    {
        // The folder is created on demand. The pictures are there to be looked at; no check in
        // these tests reads them back.
        const QString folder = Nuvra::Test::testPath("screenshots");
        QDir().mkpath(folder);
        widget->grab().save(folder + QStringLiteral("/") + QLatin1String(name) + QStringLiteral(".png"));
    }
};

TEST_F(Preferences, AnEmptyStoreShowsTheDefaults)
{
    // The dialog is built but never shown. Its constructor alone fills the controls from the
    // stores, which is what this test examines.
    OptionsUI dialog(window.get());
    const Ui_OptionsUIClass& f = dialog.form();
    // With no style stored, the dialog offers the style the application is running with, so the
    // expectation is read from there and not written as a fixed name.
    EXPECT_EQ(f.themeCombo->currentData().toString(), QApplication::style()->objectName());
    EXPECT_EQ(f.scaleCombo->currentIndex(), 0);
    EXPECT_EQ(f.scaleCombo->currentData().toDouble(), 0.0);
    EXPECT_TRUE(f.btnZoomFit->isChecked());
    EXPECT_FALSE(f.btnZoom100->isChecked());
    EXPECT_EQ(f.previewSize->intValue(), 500);
    // The store holds opacity as a fraction and the dialog shows it as a whole percent, so the
    // default 0.6 appears as 60, in the slider and the spin box alike.
    EXPECT_EQ(f.sliderOpacity->value(), 60);
    EXPECT_EQ(f.spinBoxOpacity->value(), 60);
    // isHidden() tells whether the widget itself was hidden. isVisible() would be false for every
    // control here, because the dialog has not been shown.
    EXPECT_TRUE(f.widgetOpacity->isHidden());
    EXPECT_EQ(f.sboxRecent->value(), 10);
    EXPECT_FALSE(f.chkSystemDlg->isChecked());
    EXPECT_TRUE(f.chkLockTopPanel->isChecked());
    EXPECT_EQ(hintsShown(f), QStringLiteral("right"));
    EXPECT_EQ(f.langCombo->currentData().toString(), NuvraApplication::instance()->currentLanguage());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Preferences"));
    // A frame with a title bar, to move it by, and no button to close it.
    EXPECT_EQ(dialog.windowFlags(), GUI::DialogWindowFlags);
    EXPECT_TRUE(f.btnOk->isDefault());
}

// Each stored value, what the dialog shows for it and what OK writes back.
TEST_F(Preferences, StoredValuesAreShownCheckedAndWrittenBackClamped)
{
    using Check = std::function<void(const Ui_OptionsUIClass&)>;
    // One row for each stored value. Opacity shows the arithmetic: 0.1 is 10 percent, is raised to
    // the least allowed 20 and goes back as 0.2; 0.554 becomes 55 and returns as 0.55; 0.825 is
    // 82.5 percent, rounds up to 83 and returns as 0.83. Hint words are matched exactly, so
    // "Right" and an empty string both count as "hide".
    const struct
    {
        const char* key;
        QVariant stored;
        Check shown;
        QVariant written;
        // A number out of range is clamped silently, and an unknown hint word or style name is
        // replaced silently. Only a value that cannot be read as the key's type, such as "many"
        // for a count or "2" for a switch, leaves a critical message.
        bool reported; // a value of the wrong type is reported
    } cases[] = {
        { OptionsUI::PenAlphaKey, 0.1, [](auto& f) { EXPECT_EQ(f.sliderOpacity->value(), 20); }, 0.2, false },
        { OptionsUI::PenAlphaKey, 0.554, [](auto& f) { EXPECT_EQ(f.spinBoxOpacity->value(), 55); }, 0.55, false },
        { OptionsUI::PenAlphaKey, 0.825, [](auto& f) { EXPECT_EQ(f.sliderOpacity->value(), 83); }, 0.83, false },
        { OptionsUI::PenAlphaKey, QStringLiteral("thick"), [](auto& f) { EXPECT_EQ(f.sliderOpacity->value(), 60); },
            0.6, true },
        { OptionsUI::PenAlphaKey, QStringLiteral("nan"), [](auto& f) { EXPECT_EQ(f.sliderOpacity->value(), 60); }, 0.6,
            true },
        { OptionsUI::RecentCountKey, 50, [](auto& f) { EXPECT_EQ(f.sboxRecent->value(), 30); }, 30, false },
        { OptionsUI::RecentCountKey, 7, [](auto& f) { EXPECT_EQ(f.sboxRecent->value(), 7); }, 7, false },
        { OptionsUI::RecentCountKey, -3, [](auto& f) { EXPECT_EQ(f.sboxRecent->value(), 5); }, 5, false },
        { OptionsUI::RecentCountKey, QStringLiteral("many"), [](auto& f) { EXPECT_EQ(f.sboxRecent->value(), 10); }, 10,
            true },
        { OptionsUI::ShowHintsKey, QStringLiteral("hide"), [](auto& f) { EXPECT_EQ(hintsShown(f), "hide"); },
            QStringLiteral("hide"), false },
        { OptionsUI::ShowHintsKey, QStringLiteral("Right"), [](auto& f) { EXPECT_EQ(hintsShown(f), "hide"); },
            QStringLiteral("hide"), false },
        { OptionsUI::ShowHintsKey, QString(), [](auto& f) { EXPECT_EQ(hintsShown(f), "hide"); }, QStringLiteral("hide"),
            false },
        { OptionsUI::ShowHintsKey, QStringLiteral("left"), [](auto& f) { EXPECT_EQ(hintsShown(f), "left"); },
            QStringLiteral("left"), false },
        { OptionsUI::ShowHintsKey, QStringLiteral("right"), [](auto& f) { EXPECT_EQ(hintsShown(f), "right"); },
            QStringLiteral("right"), false },
        { OptionsUI::PreviewSizeKey, 5000, [](auto& f) { EXPECT_EQ(f.previewSize->intValue(), 1000); }, 1000, false },
        { OptionsUI::PreviewSizeKey, 100, [](auto& f) { EXPECT_EQ(f.previewSize->intValue(), 200); }, 200, false },
        { OptionsUI::PreviewSizeKey, QStringLiteral("big"), [](auto& f) { EXPECT_EQ(f.previewSize->intValue(), 500); },
            500, true },
        { OptionsUI::InitZoomKey, true, [](auto& f) { EXPECT_TRUE(f.btnZoom100->isChecked()); }, true, false },
        { OptionsUI::InitZoomKey, QStringLiteral("perhaps"), [](auto& f) { EXPECT_TRUE(f.btnZoomFit->isChecked()); },
            false, true },
        { OptionsUI::LockPanelKey, false, [](auto& f) { EXPECT_FALSE(f.chkLockTopPanel->isChecked()); }, false, false },
        { OptionsUI::LockPanelKey, QStringLiteral("2"), [](auto& f) { EXPECT_TRUE(f.chkLockTopPanel->isChecked()); },
            true, true },
        { OptionsUI::UIScaleKey, QStringLiteral("large"), [](auto& f) { EXPECT_EQ(f.scaleCombo->currentIndex(), 0); },
            0.0, true },
        { OptionsUI::UIScaleKey, 1.5, [](auto& f) { EXPECT_EQ(f.scaleCombo->currentData().toDouble(), 1.5); }, 1.5,
            false },
        { OptionsUI::StyleKey, QStringLiteral("NoSuchLook"),
            [](auto& f) { EXPECT_EQ(f.themeCombo->currentData().toString(), QStringLiteral("NuvraStyle")); },
            QStringLiteral("NuvraStyle"), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << c.stored.toString().toStdString());
        clearStores();
        appStore().setValue(QLatin1String(c.key), c.stored);
        // The capture has to exist before the dialog does, since the stored values are read, and
        // bad ones reported, while the dialog is being constructed.
        Nuvra::Test::CriticalCapture critical;
        OptionsUI dialog(window.get());
        c.shown(dialog.form());
        EXPECT_EQ(!critical.messages().isEmpty(), c.reported)
            << critical.messages().join(QLatin1Char('\n')).toStdString();
        // The button works without the dialog being executed: its handler writes the settings and
        // sets the result, so both can be checked right after the click.
        dialog.form().btnOk->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const QVariant written = appStore().value(QLatin1String(c.key));
        // A fraction rebuilt from a whole percent may differ in its last bits, so doubles are
        // compared with a tolerance. Other values are compared as text, which makes it irrelevant
        // whether the store hands back a bool or the word "true".
        if (c.written.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(written.toDouble(), c.written.toDouble());
        else
            EXPECT_EQ(written.toString(), c.written.toString());
        // Accepting the row with 1.5 really rescales the running application, so the style is
        // applied again with scale 0 before the next row. The key is compared as a std::string
        // because comparing two char pointers would compare addresses.
        if (c.key == std::string(OptionsUI::UIScaleKey))
            Style::StyleManager::applyStyle(Style::StyleManager::createStyle(QStringLiteral("NuvraStyle")), 0);
    }

    // An unknown style name shows the style the program runs with, not the first of the list.
    clearStores();
    // In the table the running style was NuvraStyle, which is also the default, so that row could
    // not tell the two fallbacks apart. With DarkStyle running, they give different answers.
    Style::StyleManager::applyStyle(Style::StyleManager::createStyle(QStringLiteral("DarkStyle")));
    appStore().setValue(QLatin1String(OptionsUI::StyleKey), QStringLiteral("NoSuchLook"));
    OptionsUI dialog(window.get());
    EXPECT_EQ(dialog.form().themeCombo->currentData().toString(), QStringLiteral("DarkStyle"));
    dialog.form().btnOk->click();
    EXPECT_EQ(appStore().value(QLatin1String(OptionsUI::StyleKey)).toString(), QStringLiteral("DarkStyle"));
    EXPECT_EQ(QApplication::style()->objectName(), QStringLiteral("DarkStyle"));
}

// Cancel is tried first because it must leave everything as it was: the OK pass then starts from
// the same stored values, language and style, which the checks at the top of the loop confirm.
TEST_F(Preferences, DefaultThenCancelStoresNothingDefaultThenOkStoresTheDefaults)
{
    NuvraApplication& app = *NuvraApplication::instance();
    app.switchLanguage(QStringLiteral("de"));
    Style::StyleManager::applyStyle(Style::StyleManager::createStyle(QStringLiteral("DarkStyle")));
    // Each value differs from its default, so that Default has something to change in every one of
    // these controls. The scale is left out and stays unstored until OK.
    const std::map<QString, QVariant> set = {
        { OptionsUI::StyleKey, QStringLiteral("DarkStyle") },
        { OptionsUI::InitZoomKey, true },
        { OptionsUI::PreviewSizeKey, 800 },
        { OptionsUI::PenAlphaKey, 0.3 },
        { OptionsUI::RecentCountKey, 20 },
        { OptionsUI::LockPanelKey, false },
        { OptionsUI::ShowHintsKey, QStringLiteral("left") },
    };
    for (const auto& [key, value] : set)
        appStore().setValue(key, value);
    makerStore().setValue(QLatin1String(OptionsUI::SystemFileDialogKey), true);
    // Taken after both stores are filled. It also records that the scale has no value, so Cancel
    // would fail the comparison if it wrote one.
    const std::map<QString, QVariant> before = storedValues();

    for (const bool ok : { false, true }) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        OptionsUI dialog(window.get());
        Ui_OptionsUIClass& f = dialog.form();
        EXPECT_EQ(f.themeCombo->currentData().toString(), QStringLiteral("DarkStyle"));
        EXPECT_EQ(f.langCombo->currentData().toString(), QStringLiteral("de"));
        // Default is judged first by the controls alone. Whether it reached the stores, the
        // language or the style is judged after the dialog has been closed.
        f.btnReset->click();
        EXPECT_EQ(f.langCombo->currentData().toString(), QStringLiteral("en"));
        EXPECT_EQ(f.themeCombo->currentData().toString(), QStringLiteral("NuvraStyle"));
        EXPECT_EQ(f.scaleCombo->currentIndex(), 0);
        EXPECT_TRUE(f.btnZoomFit->isChecked());
        EXPECT_EQ(f.previewSize->intValue(), 500);
        EXPECT_EQ(f.spinBoxOpacity->value(), 60);
        EXPECT_EQ(f.sboxRecent->value(), 10);
        EXPECT_FALSE(f.chkSystemDlg->isChecked());
        EXPECT_TRUE(f.chkLockTopPanel->isChecked());
        EXPECT_EQ(hintsShown(f), QStringLiteral("right"));
        (ok ? f.btnOk : f.btnCancel)->click();
        // The OK pass is checked after the loop, since by then it is the last thing that happened.
        if (!ok) {
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            EXPECT_EQ(storedValues(), before);
            EXPECT_EQ(app.currentLanguage(), QStringLiteral("de"));
            EXPECT_EQ(QApplication::style()->objectName(), QStringLiteral("DarkStyle"));
        }
    }
    // OK switches the language and style of the running program as well as storing them; no
    // restart is needed.
    EXPECT_EQ(app.currentLanguage(), QStringLiteral("en"));
    EXPECT_EQ(QApplication::style()->objectName(), QStringLiteral("NuvraStyle"));
    const std::map<QString, QVariant> after = storedValues();
    EXPECT_EQ(after.at(OptionsUI::StyleKey).toString(), QStringLiteral("NuvraStyle"));
    EXPECT_EQ(after.at(OptionsUI::UIScaleKey).toDouble(), 0.0);
    EXPECT_EQ(after.at(OptionsUI::InitZoomKey).toBool(), false);
    EXPECT_EQ(after.at(OptionsUI::PreviewSizeKey).toInt(), 500);
    EXPECT_DOUBLE_EQ(after.at(OptionsUI::PenAlphaKey).toDouble(), 0.6);
    EXPECT_EQ(after.at(OptionsUI::RecentCountKey).toInt(), 10);
    EXPECT_EQ(after.at(OptionsUI::LockPanelKey).toBool(), true);
    EXPECT_EQ(after.at(OptionsUI::ShowHintsKey).toString(), QStringLiteral("right"));
    EXPECT_EQ(after.at(QStringLiteral("maker/SystemFileDialog")).toBool(), false);
}

TEST_F(Preferences, TheWindowFollowsScaleAndThemeAtOnce)
{
    Ui::PluginUIClass& ui = window->form();
    // The starting scale decides which other one is chosen, so the change is always a real one:
    // from 1.5 the test goes to 1.25, from anything else to 1.5.
    const double native = Style::StyleManager::StyleScale();
    // One that the screen holds the window at (its 1280 x 1024 takes no larger than 150 %).
    const double scale = native == 1.5 ? 1.25 : 1.5;
    // A scale change applies the style anew at that scale; the panel is resized after a zero delay.
    ASSERT_TRUE(runPreferences([&](OptionsUI& dialog) {
        QComboBox* combo = dialog.form().scaleCombo;
        // findData() looks for an equal value. Both 1.25 and 1.5 are exact in binary, so comparing
        // doubles for equality is reliable here.
        combo->setCurrentIndex(combo->findData(scale));
        dialog.form().btnOk->click();
    }));
    EXPECT_DOUBLE_EQ(Style::StyleManager::StyleScale(), scale);
    // The column is resized by a call with zero delay, which runs only when the event loop does.
    // Checking its width without this wait would measure the old one.
    QTest::qWait(20);
    // The column is at least 270 units wide, scaled: 405 pixels at 1.5, and 338 at 1.25, where
    // 337.5 is rounded up.
    EXPECT_GE(ui.frameRight->width(), int(std::lround(270 * scale)));
    // Equal limits mean the column has a fixed width, which is why the later comparison can use
    // minimumWidth() alone.
    EXPECT_EQ(ui.frameRight->minimumWidth(), ui.frameRight->maximumWidth());
    const int width = ui.frameRight->minimumWidth();

    // A theme change keeps the scale and leaves the panel's width alone; the window takes the new
    // style's colours for its own lines.
    const QColor lightLines = ui.line_2->palette().color(QPalette::Midlight);
    ASSERT_TRUE(runPreferences([&](OptionsUI& dialog) {
        QComboBox* combo = dialog.form().themeCombo;
        combo->setCurrentIndex(combo->findData(QStringLiteral("DarkStyle")));
        dialog.form().btnOk->click();
    }));
    EXPECT_EQ(QApplication::style()->objectName(), QStringLiteral("DarkStyle"));
    const QColor darkLines = QApplication::style()->standardPalette().color(QPalette::Active, QPalette::Midlight);
    // If both styles had the same colour for these lines, the next check would pass even when the
    // window had kept the old palette.
    ASSERT_NE(darkLines, lightLines);
    EXPECT_EQ(ui.line_2->palette().color(QPalette::Midlight), darkLines);
    EXPECT_DOUBLE_EQ(Style::StyleManager::StyleScale(), scale);
    // The same wait as after the scale change, so that a delayed resize, if the theme caused one,
    // would have happened before the width is compared.
    QTest::qWait(20);
    EXPECT_EQ(ui.frameRight->minimumWidth(), width);

    // Cancel changes nothing.
    ASSERT_TRUE(runPreferences([&](OptionsUI& dialog) {
        QComboBox* combo = dialog.form().themeCombo;
        combo->setCurrentIndex(combo->findData(QStringLiteral("NuvraStyle")));
        dialog.form().btnCancel->click();
    }));
    EXPECT_EQ(QApplication::style()->objectName(), QStringLiteral("DarkStyle"));
}

TEST_F(Preferences, LockHintsPreviewSizeOpacityAndFileDialogsApplyAtOnce)
{
    Ui::PluginUIClass& ui = window->form();
    // The filter belongs to the window; this is a plain pointer to it and is good only while that
    // window lives. The cast gives null if mode 1 holds another kind of filter, and the test then
    // stops.
    auto* lentiko = dynamic_cast<Document::Filters::Lentiko*>(window->modeFilter(1).get());
    ASSERT_NE(lentiko, nullptr);
    EXPECT_FALSE(ui.topRollup->isRollupEnabled()) << "locked at start";
    // The rows run in order on the same window, so each starts from what the one before left. The
    // lock is released, stays released, and is set again; the hints go left, hidden and then
    // right.
    const struct
    {
        bool lock;
        // The dialog exists only while runPreferences() runs, so the table cannot hold a button. A
        // pointer to member names the button, and the lambda applies it to the form of the dialog
        // that is open.
        QRadioButton* Ui_OptionsUIClass::*hints;
        int previewSize;
        int opacity;
        bool systemDialogs;
        // The window's own number for the place: 0 is right, 1 is left and 2 is hidden.
        int hintsPosition;
    } cases[] = {
        { false, &Ui_OptionsUIClass::btnHintLeft, 700, 40, true, 1 },
        { false, &Ui_OptionsUIClass::btnHintHide, 700, 40, false, 2 },
        { true, &Ui_OptionsUIClass::btnHintRight, 300, 90, false, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lock << " " << c.hintsPosition);
        ASSERT_TRUE(runPreferences([&](OptionsUI& dialog) {
            Ui_OptionsUIClass& f = dialog.form();
            f.chkLockTopPanel->setChecked(c.lock);
            (f.*c.hints)->setChecked(true);
            f.previewSize->setIntValue(c.previewSize);
            f.spinBoxOpacity->setValue(c.opacity);
            f.chkSystemDlg->setChecked(c.systemDialogs);
            f.btnOk->click();
        }));
        EXPECT_EQ(ui.topRollup->isRollupEnabled(), !c.lock);
        EXPECT_EQ(window->hintsPosition(), c.hintsPosition);
        // Each place has a text and a line of its own, shown together: the first pair for the
        // right, the second for the left. When hints are hidden, neither pair may show.
        // isVisibleTo() asks about the widget within the window, whatever the state of the window
        // itself.
        EXPECT_EQ(ui.PLtextInfo->isVisibleTo(window.get()), c.hintsPosition == 0);
        EXPECT_EQ(ui.line_3->isVisibleTo(window.get()), c.hintsPosition == 0);
        EXPECT_EQ(ui.PLtextInfo_2->isVisibleTo(window.get()), c.hintsPosition == 1);
        EXPECT_EQ(ui.line_4->isVisibleTo(window.get()), c.hintsPosition == 1);
        using Document::Filters::Lentiko;
        // The value is held by the filter and by the control on its panel; both are checked
        // because one could follow the dialog without the other.
        EXPECT_EQ(lentiko->getParamValue(Lentiko::ParamPreviewSize).toInt(), c.previewSize);
        EXPECT_EQ(lentiko->form()->previewSize->intValue(), c.previewSize);
        // The dialog's percent reaches the drawing data as a fraction: 40 becomes 0.4.
        EXPECT_DOUBLE_EQ(window->dataUtils().m_StrokeOpacity, c.opacity * 0.01);
        // The choice in force and the stored one are checked separately.
        EXPECT_EQ(systemFileDialogsChosen(), c.systemDialogs);
        EXPECT_EQ(makerStore().value(QLatin1String(OptionsUI::SystemFileDialogKey)).toBool(), c.systemDialogs);
    }
}

// The stored preference is what the sharpening panel shows, at start as after OK; its slider offers
// the preference's range.
TEST_F(Preferences, ThePreviewSizePreferenceReachesTheSharpeningPanel)
{
    using Document::Filters::Lentiko;
    const struct
    {
        const char* name;
        // An invalid QVariant stands for a key that is not stored at all.
        QVariant stored;
        int shown;
    } cases[] = {
        { "fresh start", QVariant(), OptionsUI::DefaultPreviewSize },
        { "stored 800", 800, 800 },
        { "stored beyond the range", 5000, OptionsUI::MaxPreviewSize },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters. The old window goes first, so that whatever it stores at its end is
        // cleared too; then the value is set; only then is a window built that reads it.
        window.reset();
        clearStores();
        if (c.stored.isValid())
            appStore().setValue(QLatin1String(OptionsUI::PreviewSizeKey), c.stored);
        ASSERT_TRUE(startAnew());
        auto* lentiko = dynamic_cast<Lentiko*>(window->modeFilter(1).get());
        ASSERT_NE(lentiko, nullptr);
        NuvraParam* box = lentiko->form()->previewSize;
        EXPECT_EQ(box->spinBox()->minimum(), OptionsUI::MinPreviewSize);
        EXPECT_EQ(box->spinBox()->maximum(), OptionsUI::MaxPreviewSize);
        // Checked before any dialog has been opened, so the value can only have come from the
        // start. A stored 5000 must already be cut to the maximum here, not first by OK.
        EXPECT_EQ(lentiko->getParamValue(Lentiko::ParamPreviewSize).toInt(), c.shown) << "at start";
        EXPECT_EQ(box->intValue(), c.shown) << "at start";
        int offered = 0;
        ASSERT_TRUE(runPreferences([&](OptionsUI& dialog) {
            offered = dialog.form().previewSize->intValue();
            // OK with nothing changed must leave the panel and the filter at the value they had.
            dialog.form().btnOk->click();
        }));
        EXPECT_EQ(offered, c.shown);
        EXPECT_EQ(lentiko->getParamValue(Lentiko::ParamPreviewSize).toInt(), c.shown) << "after OK";
        EXPECT_EQ(box->intValue(), c.shown) << "after OK";
    }

    // The preview box on a photo larger than it, in German and Japanese.
    const QString photo = dir.filePath(QStringLiteral("large.png"));
    // At 1200 x 1000 the photo is larger than 800 in both directions, so its edges do not limit
    // the preview box.
    ASSERT_TRUE(Nuvra::Test::gradientImage(1200, 1000).save(photo));
    for (const char* language : { "de", "jp" }) {
        SCOPED_TRACE(language);
        window.reset();
        clearStores();
        appStore().setValue(QLatin1String(OptionsUI::PreviewSizeKey), 800);
        // Switched before the window is built, so the window starts in that language. TearDown()
        // returns to English.
        NuvraApplication::instance()->switchLanguage(QString::fromLatin1(language));
        ASSERT_TRUE(startAnew(QSize(1000, 700)));
        ASSERT_TRUE(open(photo));
        auto* lentiko = dynamic_cast<Lentiko*>(window->modeFilter(1).get());
        ASSERT_NE(lentiko, nullptr);
        // The box has no width until the preview tool has placed it, which happens some time after
        // the photo is opened.
        ASSERT_TRUE(QTest::qWaitFor([&] { return lentiko->previewTool()->EffectRect().width() > 0; }, 60000));
        EXPECT_EQ(lentiko->previewTool()->EffectRect().width(), 800);
        EXPECT_EQ(lentiko->previewTool()->EffectRect().height(), 800);
        QTest::qWait(100);
        screenshot(window.get(), language == std::string("de") ? "preview-size-800-de" : "preview-size-800-jp");
    }
}

// The start after a restart (PreviewSizeIsOneSetting): a program of its own on the same settings,
// which tells what the sharpening panel, its filter and Preferences show, and takes their
// pictures when asked to.
class PreviewSizeAfterRestart : public Preferences
{
protected:
    // Goes past Preferences::SetUp() on purpose: that would clear the stores, and with them the
    // very values the first program left for this one to read. TearDown() skips the clearing for
    // the same reason.
    void SetUp() override { ShownMainWindow::SetUp(); }
    void TearDown() override { ShownMainWindow::TearDown(); }
};

// Both sides of the restart use this: the second program prints it before its values, and the
// first one searches for it in the output.
constexpr const char* ReportPrefix = "preview size shown: ";
// Holds the beginning of the picture names. When it is unset or empty, the report takes no
// pictures.
constexpr const char* ScreenshotVariable = "NUVRA_TEST_RESTART_SCREENSHOT";

// GoogleTest leaves out a case whose name starts with DISABLED_ unless told otherwise, so an
// ordinary run passes over it. The test below asks for it by name in a second process.
TEST_F(PreviewSizeAfterRestart, DISABLED_Report)
{
    using Document::Filters::Lentiko;
    auto* lentiko = dynamic_cast<Lentiko*>(window->modeFilter(1).get());
    ASSERT_NE(lentiko, nullptr);
    // Panel and filter are read before anything is resized, switched or opened, so the report
    // tells what the start itself produced.
    const int panel = lentiko->form()->previewSize->intValue();
    const int filter = lentiko->getParamValue(Lentiko::ParamPreviewSize).toInt();
    const QString screenshots = qEnvironmentVariable(ScreenshotVariable);
    if (!screenshots.isEmpty()) {
        // The window as it starts, and the panel with its own controls, where the slider shows.
        window->resize(1280, 720);
        QTest::qWait(200);
        screenshot(window.get(), qPrintable(screenshots + QStringLiteral("-window")));
        lentiko->setModeControl(Lentiko::OwnControls);
        QTest::qWait(100);
        screenshot(lentiko->MakePropertyUI(), qPrintable(screenshots + QStringLiteral("-panel")));
        lentiko->setModeControl(Lentiko::WrapperControls);
    }
    int offered = -1;
    ASSERT_TRUE(runPreferences([&](OptionsUI& dialog) {
        offered = dialog.form().previewSize->intValue();
        if (!screenshots.isEmpty())
            screenshot(&dialog, qPrintable(screenshots + QStringLiteral("-preferences")));
        // Cancel, so that reporting the settings does not also write them.
        dialog.form().btnCancel->click();
    }));
    // The other process compares this line word for word, so its format and the expected text
    // there must change together.
    std::printf("%spanel=%d filter=%d preferences=%d\n", ReportPrefix, panel, filter, offered);
    // Output to a pipe is buffered; flushing sends the line at once, even if the process should
    // end badly afterwards.
    std::fflush(stdout);
}

// One setting, one value: a preview size set on the sharpening panel is the preference, kept as a
// change in Preferences is kept. The panel, its filter and Preferences show the last change, and
// so does a new program on the same settings.
TEST_F(Preferences, ThePreviewSizeIsOneSettingOnThePanelAndInPreferences)
{
    using Document::Filters::Lentiko;
    enum Where { OnThePanel, InPreferences };
    // The panel takes changes while a photo is open.
    const QString photo = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(Nuvra::Test::gradientImage(320, 240).save(photo));
    const struct
    {
        const char* name;
        // Made in this order; the last one decides what is shown. Two rows make the same kind of
        // changes in opposite orders, so neither place can win merely by being that place.
        std::vector<std::pair<Where, int>> changes;
        int shown;
        // Rows that leave this out get null, and their restart takes no pictures. Only the first
        // row asks for them.
        const char* screenshots = nullptr;
    } cases[] = {
        { "on the panel", { { OnThePanel, 450 } }, 450, "preview-size-restart" },
        { "in Preferences", { { InPreferences, 700 } }, 700 },
        { "on the panel after Preferences", { { InPreferences, 800 }, { OnThePanel, 350 } }, 350 },
        { "in Preferences after the panel", { { OnThePanel, 350 }, { InPreferences, 800 } }, 800 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        clearStores();
        ASSERT_TRUE(startAnew());
        auto* lentiko = dynamic_cast<Lentiko*>(window->modeFilter(1).get());
        ASSERT_NE(lentiko, nullptr);
        ASSERT_TRUE(open(photo));
        NuvraParam* box = lentiko->form()->previewSize;
        for (const auto& [where, size] : c.changes) {
            if (where == OnThePanel) {
                // The slider is among the panel's own controls, which the mode's wrapper hides.
                lentiko->setModeControl(Lentiko::OwnControls);
                // Setting a value from code would work on a hidden or disabled control too. This
                // makes sure that a user could have reached it.
                ASSERT_TRUE(box->isVisibleTo(window.get()) && box->isEnabledTo(window.get()));
                // Typed and confirmed as the user would: a programmatic set reports nothing.
                box->spinBox()->setValue(size);
                emit box->spinBox()->editingFinished();
                lentiko->setModeControl(Lentiko::WrapperControls);
            } else {
                // `size` comes from a structured binding, which C++17 does not let a lambda
                // capture directly. The initialiser makes an ordinary copy that it can hold.
                ASSERT_TRUE(runPreferences([size = size](OptionsUI& dialog) {
                    dialog.form().previewSize->setIntValue(size);
                    dialog.form().btnOk->click();
                }));
            }
        }
        int offered = -1;
        ASSERT_TRUE(runPreferences([&](OptionsUI& dialog) {
            offered = dialog.form().previewSize->intValue();
            // The dialog is opened only to read its value; Cancel keeps this look from becoming
            // another change.
            dialog.form().btnCancel->click();
        }));
        EXPECT_EQ(box->intValue(), c.shown) << "on the panel";
        EXPECT_EQ(lentiko->getParamValue(Lentiko::ParamPreviewSize).toInt(), c.shown) << "in the filter";
        EXPECT_EQ(offered, c.shown) << "in Preferences";

        // The restart: this window ends as at the program's end, its settings reach the file,
        // and a new program starts on them.
        window.reset();
        // The second program knows only what is in the file. A write still waiting in this process
        // would make it start on an older value.
        if (auto* store = dynamic_cast<Platform::SettingsStore*>(&appStore()))
            store->waitForWrites();
        else
            appStore().sync();
        // A copy of this process's environment. The variables added to it reach the second program
        // and leave this one as it is.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(Nuvra::Test::KeepHomeVariable), QStringLiteral("1"));
        if (c.screenshots)
            environment.insert(QLatin1String(ScreenshotVariable), QLatin1String(c.screenshots));
        const Nuvra::Test::ChildRun child
            = Nuvra::Test::runOwnCase(QStringLiteral("PreviewSizeAfterRestart.DISABLED_Report"), environment,
                int(Nuvra::Test::LoopGapMeter::limitMs(120000)));
        // The exit code and output say something only about a process that ended, so a hang stops
        // the case here.
        ASSERT_TRUE(child.finished) << "the second start hangs";
        const QString out = QString::fromUtf8(child.out);
        EXPECT_EQ(child.exitCode, 0) << out.toStdString() << child.err.toStdString();
        // The output also carries GoogleTest's own lines, so the report is searched for and not
        // expected at the beginning.
        const qsizetype at = out.indexOf(QLatin1String(ReportPrefix));
        ASSERT_GE(at, 0) << out.toStdString();
        const qsizetype from = at + qsizetype(std::strlen(ReportPrefix));
        // Takes the text between the prefix and the end of its line. arg() fills every %1 with the
        // same number, so for 450 the line must read "panel=450 filter=450 preferences=450": all
        // three agree, or the test fails.
        EXPECT_EQ(out.mid(from, out.indexOf(QLatin1Char('\n'), from) - from).toStdString(),
            QStringLiteral("panel=%1 filter=%1 preferences=%1").arg(c.shown).toStdString())
            << "after the restart";
    }
}

TEST_F(Preferences, ScreenshotsInEnglishAndRussian)
{
    NuvraApplication& app = *NuvraApplication::instance();
    for (const char* language : { "en", "ru" }) {
        SCOPED_TRACE(language);
        // The language is set before the dialog is built, so its texts are created in it from the
        // start.
        app.switchLanguage(QString::fromLatin1(language));
        OptionsUI dialog(window.get());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::qWait(50);
        if (std::string(language) == "ru") {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Настройки"));
            EXPECT_EQ(dialog.form().btnCancel->text(), QStringLiteral("Отмена"));
        }
        // The least width holds for both languages, although their texts differ in length.
        EXPECT_EQ(dialog.size().width() >= 420, true);
        screenshot(&dialog, (std::string("preferences_") + language).c_str());
        // Closes the dialog without storing anything, before the next language is set.
        dialog.reject();
    }
}

// A node put at the maker-wide file while Preferences is open: OK keeps the choice for the run and
// leaves the node and what a link leads to as they were, and the file dialogs that ask for the
// choice read it from the store, never from the file's name (a named pipe there would hold them).
TEST_F(Preferences, OkOverANodePutAtTheMakersFileLeavesItAsItWas)
{
    enum Node { LinkToAFileOutside, NamedPipe };
    const struct
    {
        const char* name;
        Node node;
        // Part of the message that the store must report for this kind of node; it gives the
        // reason the file was not written.
        const char* line;
    } cases[] = {
        { "a link to a file outside the settings folder", LinkToAFileOutside,
            "was not written: it is a link, which is not followed; it is left as it was" },
        { "a named pipe", NamedPipe, "was not written: it is no regular file; it is left as it was" },
    };
    // A temporary folder of its own, so that the link leads out of the settings folder.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString victim = elsewhere.filePath("victim.txt");
    const QByteArray victimText = "The user's own text.\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::SettingsStore& store = makerStore();
        const QString file = store.filePath();
        ASSERT_FALSE(file.isEmpty());
        // Writing false first does two things: it creates a regular file for the node to replace,
        // and it makes the later true a real change that has to be written.
        store.setValue(QLatin1String(OptionsUI::SystemFileDialogKey), false);
        store.waitForWrites();
        ASSERT_TRUE(QFileInfo(file).isFile());
        {
            // Written anew for each node. The enclosing block closes the file, so its text is on
            // disk before a link can lead to it.
            QFile text(victim);
            ASSERT_TRUE(text.open(QIODevice::WriteOnly));
            ASSERT_EQ(text.write(victimText), victimText.size());
        }
        // Begun before the dialog is opened, because the message comes only when the store tries
        // to write after OK.
        Nuvra::Test::CriticalCapture critical;
        ASSERT_TRUE(runPreferences([&](OptionsUI& dialog) {
            // The file is exchanged while the dialog is open, so the dialog was opened over a
            // regular file and only the writing that follows OK meets the node.
            ASSERT_TRUE(QFile::remove(file));
            if (c.node == LinkToAFileOutside)
                ASSERT_TRUE(QFile::link(victim, file));
            else
                ASSERT_TRUE(Nuvra::Test::makeFifo(file));
            dialog.form().chkSystemDlg->setChecked(true);
            dialog.form().btnOk->click();
        }));
        // Asked before waiting for the writer: the answer must come from the store's value in
        // memory and not depend on the file being written or readable.
        EXPECT_TRUE(systemFileDialogsChosen()) << "the choice holds for the run";
        // The writing is tried on the store's own thread. Until it has finished, the message may
        // not be there yet, and an unchanged target would prove nothing.
        store.waitForWrites();
        QFile text(victim);
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        EXPECT_EQ(text.readAll(), victimText) << "the link's target is unchanged";
        // isSymLink() looks at the node and not at what it leads to, so a link replaced by a
        // regular file would be noticed.
        EXPECT_EQ(QFileInfo(file).isSymLink(), c.node == LinkToAFileOutside) << "the node is left as it was";
        EXPECT_TRUE(critical.contains(QLatin1String(c.line))) << critical.messages().join('\n').toStdString();
        Nuvra::Test::releaseFifos({ file });
        // The node has to go before the next round, which writes the store again and requires a
        // regular file under this name.
        ASSERT_TRUE(QFile::remove(file));
    }
}

} // namespace test_preferences
