// The main window on a small screen with a window manager's frame around it (NUVRA_DESKTOP:
// 1366 x 768 and 1280 x 720): at the automatic scale, at a large scale stored from another screen,
// at one chosen in Preferences while the window is up, and maximised, the window's frame lies inside
// the screen's available area and every control can be reached: each tool button and scroll bar
// outside the scrolled panels, the image window, the tool column and the right panel whole on the
// screen, no two tool buttons on top of each other. The interface runs at the largest scale up to
// the one asked for at which the window's minimum fits, and Preferences names that scale on the
// choice it limits. In English, German and Japanese, with a picture of the whole screen of each.

#include "app/mainwindow/mainwindowfixture.h"

#include "app/mainwindow/optionsui.h"
#include "platform/applicationsettings.h"
#include "style/stylecombos.h"

#include "support/framedwindow.h"
#include "support/testpaths.h"
#include "ui_optionsui.h"
#include "ui_pluginui.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

namespace test_mainwindowfit {

using namespace Nuvra;
using Style::StyleManager;

constexpr int SettleMs = Nuvra::Test::FrameSettleMs;
constexpr int QuietMs = Nuvra::Test::FrameQuietMs;
using Nuvra::Test::framedGeometry;
using Nuvra::Test::rectText;
using Nuvra::Test::settleFramed;
constexpr int OpenTimeoutMs = 600000;
// The main window's minimum size as designed, before any scale.
constexpr QSize DesignMinimum(770, 500);

Nuvra::Platform::SettingsStore& store()
{
    return Platform::ApplicationSettings::store();
}

// The part of `widget` that its window shows, in global coordinates: its rectangle clipped by each
// of its ancestors'.
QRect shownPart(const QWidget* widget)
{
    QRect shown(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    for (const QWidget* up = widget->parentWidget(); up; up = up->isWindow() ? nullptr : up->parentWidget())
        shown &= QRect(up->mapToGlobal(QPoint(0, 0)), up->size());
    return shown;
}

// Inside the viewport of a scrolled panel, where scrolling reaches it.
bool scrolled(const QWidget* widget)
{
    for (const QWidget* up = widget->parentWidget(); up && !up->isWindow(); up = up->parentWidget())
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(up->parentWidget());
            area && area->viewport() == up)
            return true;
    return false;
}

// The largest scale up to `asked` at which the design minimum with `frame` fits `available`: the
// scale asked for itself, else the largest offered below it, else the smaller of it and 1.
double largestFitting(double asked, const QMargins& frame, const QRect& available)
{
    const auto fits = [&](double s) {
        return int(DesignMinimum.width() * s) + frame.left() + frame.right() <= available.width()
            && int(DesignMinimum.height() * s) + frame.top() + frame.bottom() <= available.height();
    };
    if (fits(asked))
        return asked;
    double best = std::min(asked, 1.0);
    for (double s : StyleManager::OfferedScales)
        if (s < asked && fits(s))
            best = s;
    return best;
}

struct FitCase
{
    const char* name;
    // "UIScale" in the store when the window opens (none: Auto).
    std::optional<double> stored;
    // A scale chosen in Preferences once the window is up.
    std::optional<double> chosen;
    bool maximised = false;
};

void PrintTo(const FitCase& c, std::ostream* out)
{
    *out << c.name;
}

class MainWindowFit : public ::testing::TestWithParam<std::tuple<FitCase, const char*>>
{
protected:
    static void SetUpTestSuite()
    {
        Nuvra::Test::mainWindowApplication();
        ASSERT_TRUE(photoDir().isValid());
        // Larger than the image window at 100 %, so that both its scroll bars show.
        ASSERT_TRUE(Nuvra::Test::gradientImage(2400, 1600).save(photoPath()));
    }
    void SetUp() override
    {
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        ASSERT_TRUE(screen == QSize(1366, 768) || screen == QSize(1280, 720))
            << "the server of NUVRA_DESKTOP (scripts/test-display.sh)";
        const FitCase& c = std::get<0>(GetParam());
        store().remove(QStringLiteral("geometry"));
        store().remove(QStringLiteral("currentUserMode"));
        store().setValue(QStringLiteral("InitZoom"), true);
        if (c.stored)
            store().setValue(QLatin1String(OptionsUI::UIScaleKey), *c.stored);
        else
            store().remove(QLatin1String(OptionsUI::UIScaleKey));
        // As the program starts: the style at the stored scale, before the window.
        StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("NuvraStyle")));
        NuvraApplication::instance()->switchLanguage(QString::fromLatin1(std::get<1>(GetParam())));
    }
    void TearDown() override
    {
        NuvraApplication::instance()->switchLanguage(QStringLiteral("en"));
        for (const char* key : { "geometry", "currentUserMode", "InitZoom", OptionsUI::UIScaleKey })
            store().remove(QLatin1String(key));
    }

    static QTemporaryDir& photoDir()
    {
        static QTemporaryDir dir;
        return dir;
    }
    static QString photoPath() { return photoDir().filePath(QStringLiteral("photo.png")); }

    static bool open(PluginUI& window)
    {
        QSignalSpy finished(&window, &PluginUI::loadFinished);
        window.loadImage(photoPath());
        if (finished.isEmpty() && !finished.wait(OpenTimeoutMs))
            return false;
        return finished.first().first().toBool()
            && QTest::qWaitFor([&] { return window.form().mainView->BaseImageExist(); }, OpenTimeoutMs);
    }

    // Chooses `scale` in Preferences and presses OK.
    static void choose(PluginUI& window, double scale)
    {
        bool pressed = false;
        const auto watch = Nuvra::Test::onNext<OptionsUI>([&](OptionsUI* dialog) {
            QComboBox* combo = dialog->form().scaleCombo;
            combo->setCurrentIndex(combo->findData(scale));
            pressed = combo->currentData().toDouble() == scale;
            dialog->form().btnOk->click();
        });
        window.showOption();
        ASSERT_TRUE(pressed) << "no item " << scale << " in the scale chooser";
    }
};

TEST_P(MainWindowFit, EveryControlIsOnTheScreen)
{
    const FitCase& c = std::get<0>(GetParam());
    const QString language = QString::fromLatin1(std::get<1>(GetParam()));
    PluginUI window;
    if (c.maximised)
        window.showMaximized();
    else
        window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(open(window));
    ASSERT_TRUE(settleFramed(window));
    if (c.chosen) {
        ASSERT_NO_FATAL_FAILURE(choose(window, *c.chosen));
        QTest::qWait(200);
        ASSERT_TRUE(settleFramed(window));
    }
    QTest::qWait(QuietMs);

    const QRect available = window.screen()->availableGeometry();
    const QMargins frame = window.windowHandle()->frameMargins();
    ASSERT_GT(frame.top(), 0) << "no window manager frames the window";
    EXPECT_TRUE(available.contains(framedGeometry(window)))
        << "frame " << rectText(framedGeometry(window)).toStdString() << " on " << rectText(available).toStdString()
        << " at scale " << StyleManager::StyleScale();

    const double asked = c.chosen ? *c.chosen : c.stored ? *c.stored : StyleManager::NativeScale();
    const double expected = largestFitting(asked, frame, available);
    EXPECT_EQ(StyleManager::StyleScale(), expected) << "asked " << asked << ", frame top " << frame.top();
    EXPECT_EQ(
        window.minimumSize(), QSize(int(DesignMinimum.width() * expected), int(DesignMinimum.height() * expected)));

    // Whole on the screen: the widget's shown part is all of it and lies in the available area.
    QStringList off;
    const auto check = [&](const QWidget* w, const QString& what) {
        const QRect whole(w->mapToGlobal(QPoint(0, 0)), w->size());
        if (shownPart(w) != whole || !available.contains(whole))
            off << QStringLiteral("%1 at %2, shown %3").arg(what, rectText(whole), rectText(shownPart(w)));
    };
    const Ui::PluginUIClass& f = window.form();
    for (const QWidget* w : { static_cast<QWidget*>(f.mainView), static_cast<QWidget*>(f.toolsPanel),
             static_cast<QWidget*>(f.frameRight), static_cast<QWidget*>(f.scrollArea) })
        check(w, w->objectName());
    const QList<QToolButton*> buttons = window.findChildren<QToolButton*>();
    QList<const QToolButton*> placed;
    for (const QToolButton* b : buttons) {
        if (!b->isVisibleTo(&window) || scrolled(b))
            continue;
        const QString name = b->objectName().isEmpty() ? b->toolTip() : b->objectName();
        check(b, QStringLiteral("tool button ") + name);
        const QRect at(b->mapToGlobal(QPoint(0, 0)), b->size());
        for (const QToolButton* other : std::as_const(placed))
            if (at.intersects(QRect(other->mapToGlobal(QPoint(0, 0)), other->size())) && !b->isAncestorOf(other)
                && !other->isAncestorOf(b))
                off << QStringLiteral("tool button %1 on top of %2").arg(name, other->objectName());
        placed << b;
    }
    EXPECT_GE(placed.size(), 20) << "the top bar's and the tool column's buttons";
    int bars = 0;
    for (const QScrollBar* bar : window.findChildren<QScrollBar*>()) {
        if (!bar->isVisibleTo(&window) || scrolled(bar))
            continue;
        check(bar, QStringLiteral("scroll bar of ") + bar->parentWidget()->objectName());
        if (f.mainView->isAncestorOf(bar))
            ++bars;
    }
    EXPECT_EQ(bars, 2) << "the image window's two scroll bars at 100 %";
    EXPECT_EQ(off.join(QStringLiteral("; ")).toStdString(), "") << "on " << rectText(available).toStdString();

    // Every text at the running scale: a widget without a font of its own has the application's
    // size, whatever scale it was made at.
    QStringList unscaled;
    const int fontSize = QApplication::font().pixelSize();
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        bool ownFont = false;
        for (const QWidget* up = w; up && !ownFont; up = up->isWindow() ? nullptr : up->parentWidget())
            ownFont = up->testAttribute(Qt::WA_SetFont);
        if (!ownFont && w->font().pixelSize() != fontSize)
            unscaled << QStringLiteral("%1 %2 px").arg(w->objectName()).arg(w->font().pixelSize());
    }
    EXPECT_EQ(unscaled.join(QStringLiteral(", ")).toStdString(), "") << "the application font is " << fontSize << " px";

    const QSize size = window.screen()->geometry().size();
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    const QString picture = Nuvra::Test::testPath("screenshots", u"/mainwindowfit-")
        + QStringLiteral("%1x%2-%3-%4")
              .arg(size.width())
              .arg(size.height())
              .arg(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')), language);
    EXPECT_TRUE(window.screen()->grabWindow(0).save(picture + QStringLiteral(".png")));

    // Preferences names the scale shown on the choice that this screen limits, and on no other.
    {
        OptionsUI preferences(&window);
        QComboBox* combo = preferences.form().scaleCombo;
        const int item = combo->findData(c.chosen ? *c.chosen : c.stored ? *c.stored : 0.0);
        ASSERT_GE(item, 0);
        const QString tip = combo->itemData(item, Qt::ToolTipRole).toString();
        if (expected < asked)
            EXPECT_TRUE(tip.contains(Style::scaleText(expected))) << tip.toStdString();
        else
            EXPECT_EQ(tip.toStdString(), "");
        EXPECT_EQ(combo->toolTip(), tip) << "the chooser's own tip is its current item's";
        if (!tip.isEmpty()) {
            preferences.show();
            ASSERT_TRUE(settleFramed(preferences));
            QToolTip::showText(combo->mapToGlobal(combo->rect().center()), tip, combo);
            ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, SettleMs));
            QTest::qWait(QuietMs);
            EXPECT_TRUE(window.screen()->grabWindow(0).save(picture + QStringLiteral("-preferences.png")));
            QToolTip::hideText();
        }
    }
}

const FitCase Cases[] = {
    { "auto", std::nullopt, std::nullopt },
    { "auto maximised", std::nullopt, std::nullopt, true },
    { "250 stored", 2.5, std::nullopt },
    { "250 chosen live", std::nullopt, 2.5 },
    { "300 chosen live maximised", std::nullopt, 3.0, true },
};

INSTANTIATE_TEST_SUITE_P(Scales, MainWindowFit,
    ::testing::Combine(::testing::ValuesIn(Cases), ::testing::Values("en", "de", "jp")),
    [](const ::testing::TestParamInfo<std::tuple<FitCase, const char*>>& info) {
        std::string name = std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

} // namespace test_mainwindowfit
