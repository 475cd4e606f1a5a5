#include "app/actions/lentikoactionset.h"
#include "appapplication.h"

#include <QtTest/QSignalSpy>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace test_actionset {

using Nuvra::ActionWrapper;

struct RecentWindow : QWidget, Nuvra::RecentFilesMenuOwner
{
    QMenu* recentFilesMenu() override { return &recent; }
    QMenu recent;
};

struct Actions : Nuvra::Test::WithApplication
{
    Actions()
    {
        Nuvra::Test::appApplication()->switchLanguage("en");
        set.initActions();
    }
    RecentWindow window;
    Nuvra::LentikoActionSet set { &window, false };
};

// Enabled and visible state of every action of the set, in a fixed order.
QString stateOf(const Nuvra::LentikoActionSet& s)
{
    QString out;
    for (QAction* a : { (QAction*)s.m_openAction, (QAction*)s.m_saveAction, (QAction*)s.m_printAction,
             (QAction*)s.m_runAction, (QAction*)s.m_secondRunAction, (QAction*)s.m_cancelAction,
             (QAction*)s.m_helpAction, (QAction*)s.m_siteAction, (QAction*)s.m_aboutAction,
             (QAction*)s.m_preferencesAction, (QAction*)s.m_batchAction })
        out += QString(a->isEnabled() ? "E" : "d") + (a->isVisible() ? "V " : "h ");
    return out;
}

TEST(ActionSet, HoldingShowsCancelAloneAndReleasingRestores)
{
    Actions a;
    a.set.m_saveAction->setEnabled(false);
    const QString before = stateOf(a.set);
    a.set.setMenuEnabled(false);
    //                       open  save  print run   run2  cancel help  site  about prefs batch
    EXPECT_EQ(stateOf(a.set), "dV dV dV dh dh EV dV dV dV dV dV ");
    const QString held = stateOf(a.set);
    a.set.setMenuEnabled(true);
    EXPECT_EQ(stateOf(a.set), before);
    a.set.setRunMode(true);
    EXPECT_EQ(stateOf(a.set), held);
    a.set.setRunMode(false);
    EXPECT_EQ(stateOf(a.set), before);
}

TEST(ActionSet, ExplicitDecisionDuringAHoldWins)
{
    Actions a;
    a.set.m_saveAction->setEnabled(false);
    a.set.setMenuEnabled(false);
    a.set.m_saveAction->setEnabled(true);
    a.set.m_printAction->setVisible(false);
    a.set.setMenuEnabled(true);
    EXPECT_TRUE(a.set.m_saveAction->isEnabled());
    EXPECT_FALSE(a.set.m_printAction->isVisible());
    EXPECT_TRUE(a.set.m_openAction->isEnabled());
}

TEST(ActionSet, CancelAsksToCancelTheComputation)
{
    Actions a;
    QSignalSpy spy(&a.set, &Nuvra::ActionSet::cancelRequested);
    a.set.setRunMode(true);
    a.set.m_cancelAction->trigger();
    EXPECT_EQ(spy.size(), 1);
}

TEST(ActionSet, PreferencesItemForwardsOnlyToAnEnabledPreferences)
{
    Actions a;
    QSignalSpy spy(a.set.m_preferencesAction, &QAction::triggered);
    a.set.m_preferencesItem->trigger();
    EXPECT_EQ(spy.size(), 1);
    a.set.setMenuEnabled(false);
    EXPECT_TRUE(a.set.m_preferencesItem->isEnabled());
    EXPECT_TRUE(a.set.m_quitAction->isEnabled());
    a.set.m_preferencesItem->trigger();
    EXPECT_EQ(spy.size(), 1);
}

// The Help menu's Preferences item is a menu item like the others here: it follows the language too.
TEST(ActionSet, TextsFollowTheLanguageThePreferencesItemToo)
{
    Actions a;
    EXPECT_EQ(a.set.m_helpAction->text(), "NUVRA Lentiko &Help...");
    EXPECT_EQ(a.set.m_preferencesItem->text(), "Preferences...");
    Nuvra::Test::appApplication()->switchLanguage("de");
    EXPECT_EQ(a.set.m_openAction->text(), QString::fromUtf8("Ö&ffnen..."));
    EXPECT_EQ(a.set.m_fileMenu->title(), "Datei");
    EXPECT_EQ(a.set.m_preferencesItem->text(), "Einstellungen...");
    Nuvra::Test::appApplication()->switchLanguage("en");
}

// Quit, the File menu's last item, speaks each language switched to, whatever was before it.
TEST(ActionSet, QuitFollowsEveryLanguageSwitch)
{
    Actions a;
    const struct
    {
        const char* code;
        const char* quit;
    } cases[] = {
        { "de", "Beenden: NUVRA Lentiko" },
        { "jp", "終了: NUVRA Lentiko" },
        { "ru", "Выйти из NUVRA Lentiko" },
        { "fr", "Quitter NUVRA Lentiko" },
        { "es", "Salir de NUVRA Lentiko" },
        { "it", "Esci da NUVRA Lentiko" },
        { "pt", "Sair do NUVRA Lentiko" },
        { "en", "Quit NUVRA Lentiko" },
    };
    EXPECT_EQ(a.set.m_fileMenu->actions().last(), a.set.m_quitAction);
    for (const auto& c : cases) {
        Nuvra::Test::appApplication()->switchLanguage(c.code);
        EXPECT_EQ(a.set.m_fileMenu->actions().last()->text().toStdString(), c.quit) << c.code;
    }
}

TEST(ActionSet, RecentFilesFollowOpenWhenNotEmpty)
{
    Actions a;
    emit a.set.m_fileMenu->aboutToShow();
    EXPECT_TRUE(a.window.recent.isEnabled());
    a.window.recent.addAction("one.jpg");
    a.set.m_openAction->setEnabled(false);
    emit a.set.m_fileMenu->aboutToShow();
    EXPECT_FALSE(a.window.recent.isEnabled());
}

} // namespace test_actionset
