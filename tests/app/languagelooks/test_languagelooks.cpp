// The publishing dialog, the crop panel and the emboss panel in German and Japanese, with the
// language switched as the program switches it: no text a person reads there is left in English
// (each text is compared with the same widget's text in English), and each is written to a
// screenshot under the build folder. In all eight languages no text is wider than its room.

#include "app/appapplication.h"
#include "crop/croptoolui.h"
#include "panels/effects/effectpanelfixture.h"
#include "publish/twitterstandin.h"

#include "support/clippedtexts.h"
#include "support/testpaths.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtGui/QTextDocumentFragment>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace test_languagelooks {

using Nuvra::NuvraApplication;

// A text as a person reads it: rich text without its markup.
std::string plain(const QString& text)
{
    const QString shown = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    return shown.simplified().toStdString();
}

// The widget's place below the top widget: object names, or class and position where there is none.
std::string placeOf(const QWidget* widget, const QWidget* top)
{
    std::string place;
    for (const QObject* o = widget; o && o != top; o = o->parent()) {
        QString step = o->objectName();
        if (step.isEmpty() && o->parent())
            step = QString::fromLatin1(o->metaObject()->className()) + QLatin1Char('#')
                + QString::number(o->parent()->children().indexOf(const_cast<QObject*>(o)));
        place = step.toStdString() + "/" + place;
    }
    return place;
}

// Every text of the top widget and of its children that a person can see, by place; the window
// title of a dialog (an embedded panel's is never shown).
std::map<std::string, std::string> shownTexts(QWidget* top)
{
    std::map<std::string, std::string> texts;
    const auto add = [&](const std::string& place, const QString& text) {
        if (!text.isEmpty())
            texts[place] = plain(text);
    };
    if (qobject_cast<QDialog*>(top))
        add("window title", top->windowTitle());
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    for (QWidget* w : widgets) {
        if (w != top && !w->isVisibleTo(top))
            continue;
        const std::string place = placeOf(w, top);
        add(place + " tool tip", w->toolTip());
        add(place + " status tip", w->statusTip());
        if (auto* label = qobject_cast<QLabel*>(w))
            add(place, label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(place, button->text());
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            add(place, group->title());
        else if (auto* edit = qobject_cast<QTextEdit*>(w))
            add(place, edit->toPlainText());
        else if (auto* line = qobject_cast<QLineEdit*>(w))
            add(place + " placeholder", line->placeholderText());
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                add(place + "[" + std::to_string(i) + "]", combo->itemText(i));
    }
    return texts;
}

// Texts that read the same in English and in the language, and why.
struct SameText
{
    const char* language; // "" for every language
    const char* text;
    const char* reason;
};
const SameText SameTexts[] = {
    { "", "OK", "the button's word in every language" },
    { "de", "Normal", "the same word in German" },
    { "de", "Original", "the same word in German" },
    { "", "8.5:11 (Letter)", "the crop ratios keep their paper names" },
    { "", "11:17 (Tabloid)", "the crop ratios keep their paper names" },
    { "", "8.5:14 (Legal)", "the crop ratios keep their paper names" },
};

bool readsTheSame(const std::string& language, const std::string& text)
{
    for (const SameText& same : SameTexts)
        if ((!*same.language || language == same.language) && text == same.text)
            return true;
    // Numbers and sizes ("2850 x 1900") are no words.
    return !QString::fromStdString(text).contains(QRegularExpression(QStringLiteral("\\p{L}{2,}")));
}

// One of the three places, made afresh in the current language and brought to the look a person
// sees; done() ends what make() started.
struct Place
{
    const char* name;
    std::function<QWidget*()> make;
    std::function<void()> done;
};

class LanguageLooks : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Nuvra::Test::appApplication(); }

    static void switchTo(const char* language)
    {
        NuvraApplication* app = Nuvra::Test::appApplication();
        app->switchLanguage(QString::fromLatin1(language));
        ASSERT_EQ(app->currentLanguage(), QString::fromLatin1(language));
    }

    // The place's texts in English, then in each language: none the same but those that read so;
    // a screenshot of each language.
    static void check(const Place& place)
    {
        switchTo("en");
        const std::map<std::string, std::string> english = shownTexts(place.make());
        place.done();
        ASSERT_FALSE(english.empty()) << place.name;
        for (const char* language : { "de", "jp" }) {
            SCOPED_TRACE(language);
            switchTo(language);
            QWidget* widget = place.make();
            const std::map<std::string, std::string> shown = shownTexts(widget);
            for (const auto& [where, text] : shown) {
                const auto in = english.find(where);
                if (in != english.end() && in->second == text) {
                    EXPECT_TRUE(readsTheSame(language, text))
                        << place.name << ": " << where << " reads \"" << text << "\" as in English";
                }
            }
            QDir().mkpath(Nuvra::Test::testPath("screenshots"));
            const QString file = Nuvra::Test::testPath("screenshots", u"/")
                + QStringLiteral("%1-%2.png").arg(QLatin1String(place.name), QLatin1String(language));
            EXPECT_TRUE(widget->grab().save(file)) << file.toStdString();
            place.done();
        }
        // In every language each text has the room it needs.
        for (const char* language : { "en", "de", "fr", "es", "ru", "it", "pt", "jp" }) {
            switchTo(language);
            for (const Nuvra::Test::ClippedText& c : Nuvra::Test::clippedTexts(place.make()))
                ADD_FAILURE() << language << ": " << place.name << ": " << c.where << ": \"" << c.text << "\" needs "
                              << c.needs << " px, gets " << c.gets;
            place.done();
        }
        switchTo("en");
    }
};

// Shown off screen, so that the layouts give every control its size.
void showAside(QWidget* widget)
{
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->show();
    widget->resize(widget->sizeHint().expandedTo(widget->minimumSizeHint()));
    QCoreApplication::processEvents();
}

TEST_F(LanguageLooks, TheEmbossPanel)
{
    std::unique_ptr<test_effectpanel_support::Panel> panel;
    check({ "emboss-panel",
        [&] {
            panel = std::make_unique<test_effectpanel_support::Panel>(
                test_effectpanel_support::Panel::open<Nuvra::Document::Emboss>());
            showAside(panel->ui.get());
            return panel->ui.get();
        },
        [&] {
            panel->ui->accept(false);
            panel.reset();
        } });
}

// A crop panel over a 3000 x 2000 image, showing the size it shows when cropping starts on a
// frame of 95% of the image.
std::unique_ptr<Nuvra::CropToolUI> cropPanel()
{
    auto panel = std::make_unique<Nuvra::CropToolUI>(nullptr);
    panel->cropAspectInit(Nuvra::SizeT<int>(3000, 2000), 0);
    EXPECT_TRUE(QMetaObject::invokeMethod(
        panel.get(), "cropZoomChanged", Q_ARG(QPointF, QPointF(0.95, 0.95)), Q_ARG(bool, false)));
    showAside(panel.get());
    return panel;
}

TEST_F(LanguageLooks, TheCropPanel)
{
    std::unique_ptr<Nuvra::CropToolUI> panel;
    check({ "crop-panel",
        [&] {
            panel = cropPanel();
            return panel.get();
        },
        [&] { panel.reset(); } });
}

// The main window makes the crop panel once: a switch of language translates it again, to the
// texts of a panel made in that language.
TEST_F(LanguageLooks, TheCropPanelFollowsASwitch)
{
    switchTo("en");
    const std::unique_ptr<Nuvra::CropToolUI> panel = cropPanel();
    for (const char* language : { "de", "jp", "en" }) {
        SCOPED_TRACE(language);
        switchTo(language);
        EXPECT_EQ(shownTexts(panel.get()), shownTexts(cropPanel().get()));
    }
}

// A Twitter publisher signed in against the loopback stand-in, ready to upload.
TEST_F(LanguageLooks, ThePublishingDialog)
{
    using Nuvra::Publish::TwitterPublisher;
    using test_twitter_support::TwitterStandIn;
    std::unique_ptr<TwitterStandIn> service;
    std::unique_ptr<test_publish_support::StandInBrowser> browser;
    std::unique_ptr<TwitterPublisher> dialog;
    check({ "publish-dialog",
        [&] {
            service = std::make_unique<TwitterStandIn>();
            browser = std::make_unique<test_publish_support::StandInBrowser>();
            dialog = std::make_unique<TwitterPublisher>();
            dialog->RemoveSettingValue(QStringLiteral("Twitter"), QString());
            dialog->SetDataSource({}, test_publish_support::testPhoto());
            dialog->setAttribute(Qt::WA_DontShowOnScreen);
            dialog->show();
            EXPECT_EQ(test_twitter_support::waitForRest(*dialog), TwitterPublisher::Ready)
                << dialog->ErrorText().toStdString();
            QCoreApplication::processEvents();
            return dialog.get();
        },
        [&] {
            dialog.reset();
            browser.reset();
            service.reset();
        } });
}

} // namespace test_languagelooks
