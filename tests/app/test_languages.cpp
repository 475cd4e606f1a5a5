#include "appapplication.h"
#include "platform/appvars.h"

#include <QtCore/QSettings>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QComboBox>

#include <gtest/gtest.h>

namespace test_languages {

using Nuvra::NuvraApplication;

// Every case starts from German, so that each switch is a change.
void startFromGerman(NuvraApplication* app)
{
    app->switchLanguage("de");
    ASSERT_EQ(app->currentLanguage(), "de");
}

TEST(Languages, SwitchLanguageTable)
{
    NuvraApplication* app = Nuvra::Test::appApplication();
    struct Case
    {
        const char* given;
        const char* loaded;
    };
    const Case cases[] = {
        { "3", "es" }, { "0", "en" }, { "7", "jp" }, { "9", "en" }, { "SP", "es" }, { "zz", "en" }, { "FR", "fr" },
        { "e", "en" }, // a fragment of the list is no language
        { "n d", "en" }, { "ja", "en" }, // Japanese is "jp" to the program
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        startFromGerman(app);
        QSignalSpy spy(app, &NuvraApplication::languageChanged);
        app->switchLanguage(c.given);
        EXPECT_EQ(app->currentLanguage(), c.loaded);
        EXPECT_EQ(app->settings().value("LangNo").toString(), c.loaded);
        ASSERT_EQ(spy.size(), 1);
        EXPECT_EQ(spy.at(0).at(0).toString(), c.loaded);
    }
}

TEST(Languages, SameCodeChangesNothingOtherCaseReloads)
{
    NuvraApplication* app = Nuvra::Test::appApplication();
    startFromGerman(app);
    QSignalSpy spy(app, &NuvraApplication::languageChanged);
    app->switchLanguage("de");
    EXPECT_EQ(spy.size(), 0);
    app->switchLanguage("DE");
    EXPECT_EQ(spy.size(), 1);
    EXPECT_EQ(app->currentLanguage(), "de");
}

// Every language loads its own texts, and Qt's own where a catalogue exists.
TEST(Languages, EveryLanguageLoads)
{
    NuvraApplication* app = Nuvra::Test::appApplication();
    struct Case
    {
        const char* code;
        const char* help; // "&Help" in the menu context
        bool qtCatalogue;
    };
    const Case cases[] = {
        { "en", "&Help", false },
        { "de", "&Hilfe", true },
        { "fr", "&Aide", true },
        { "es", "Ay&uda", true },
        { "it", "&Aiuto", false },
        { "pt", "A&juda", true },
        { "jp", "ヘルプ(&H)", true },
        { "ru", "&Справка", true },
    };
    QStringList cancelTexts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        app->switchLanguage("zz");
        QSignalSpy spy(app, &NuvraApplication::languageChanged);
        app->switchLanguage(c.code);
        EXPECT_EQ(spy.size(), c.code == QLatin1String("en") ? 0 : 1);
        EXPECT_EQ(QCoreApplication::translate("MacMenu", "&Help"), QString::fromUtf8(c.help));
        const QString qtCancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        EXPECT_EQ(qtCancel != QLatin1String("Cancel"), c.qtCatalogue) << qPrintable(qtCancel);
    }
    app->switchLanguage("en");
    EXPECT_EQ(QCoreApplication::translate("MacMenu", "&help..."), "&Help...");
    EXPECT_EQ(QCoreApplication::translate("MacMenu", "Batch processing..."), "Batch Processing...");
}

TEST(Languages, ComboListsTheLanguagesInItsOwnOrder)
{
    NuvraApplication* app = Nuvra::Test::appApplication();
    app->switchLanguage("pt");
    QComboBox box;
    box.addItem("old");
    app->fillLangList(&box);
    QStringList names;
    for (int i = 0; i < box.count(); ++i)
        names << box.itemText(i);
    EXPECT_EQ(
        names, QString::fromUtf8("English Deutsch Français Español Italiano Português 日本語 Русский").split(' '));
    EXPECT_EQ(box.currentData().toString(), "pt");
}

TEST(Languages, ProductUrlFollowsTheLanguage)
{
    NuvraApplication* app = Nuvra::Test::appApplication();
    app->switchLanguage("de");
    EXPECT_TRUE(Nuvra::AppVars::productUrl().endsWith("/de/lentiko/index.php?ref=btn"));
    EXPECT_EQ(
        Nuvra::AppVars::productUrlFor("https://x.example/a?b=1", "fr"), "https://x.example/a?b=1/fr/lentiko/index.php");
}

} // namespace test_languages
