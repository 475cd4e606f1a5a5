// The main window as it first looks: every icon stands out from what it is drawn on in each
// built-in style, and the first window fits its panel on the screen.

#include "app/mainwindow/mainwindowfixture.h"

#include "dataview/imagewindow.h"
#include "platform/applicationsettings.h"
#include "support/iconcontrast.h"
#include "workspace/workspace.h"
#include "workspace/workspacefilter.h"

#include "support/testpaths.h"
#include "ui_pluginui.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtGui/QCursor>
#include <QtGui/QScreen>
#include <QtGui/QTextDocument>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>
#include <gtest/gtest.h>

#include <string>

namespace test_mainwindowlooks {

using namespace Nuvra;

constexpr int LoadTimeoutMs = 120000;

class Looks : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        Nuvra::Test::mainWindowApplication();
        Style::StyleManager::applyStyle(Style::StyleManager::createStyle(QString::fromLatin1(GetParam())));
        ASSERT_TRUE(dir.isValid());
        window = std::make_unique<PluginUI>();
        window->formatManager()->SetSilentMode(true);
        window->resize(1100, 760);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        Style::StyleManager::applyStyle(Style::StyleManager::createStyle(QStringLiteral("NuvraStyle")));
    }
    bool load()
    {
        const QString path = dir.filePath(QStringLiteral("photo.png"));
        if (!Nuvra::Test::gradientImage(200, 150).save(path))
            return false;
        QSignalSpy finished(window.get(), &PluginUI::loadFinished);
        window->loadImage(path);
        if (finished.isEmpty() && !finished.wait(LoadTimeoutMs))
            return false;
        return QTest::qWaitFor(
            [&] { return window->workSpace().Filter().get() == window->modeFilter(window->currentMode()).get(); },
            LoadTimeoutMs);
    }
    void switchTo(int mode)
    {
        QComboBox* combo = window->form().modeCombo;
        const int index = combo->findData(mode);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    QTemporaryDir dir;
    std::unique_ptr<PluginUI> window;
};

// Every enabled button with an icon, in each mode's palette: the top bar, the tool palettes, the
// split buttons, the navigator's zoom buttons and the panels' own.
TEST_P(Looks, EveryIconStandsOutFromWhatItIsDrawnOn)
{
    const QString look = QString::fromLatin1(GetParam());
    // No button is hovered while it is measured.
    QCursor::setPos(window->screen()->geometry().bottomRight());
    ASSERT_TRUE(load());
    for (int mode : { 1, 2, 3, 4 }) {
        switchTo(mode);
        QTest::qWait(300);
        QDir().mkpath(Nuvra::Test::testPath("screenshots"));
        window->grab().save(Nuvra::Test::testPath("screenshots", u"/looks-%1-mode%2.png").arg(look).arg(mode));
        int measured = 0;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || !button->isEnabled() || button->icon().isNull() || button->iconSize().isEmpty()
                || button->window() != window.get())
                continue;
            // Only what the user can see: not a button that another widget covers.
            QWidget* seen = window->childAt(button->mapTo(window.get(), button->rect().center()));
            if (seen != button && !button->isAncestorOf(seen))
                continue;
            const Nuvra::Test::IconContrast contrast = Nuvra::Test::measureIconContrast(window.get(), button);
            const std::string name = button->objectName().isEmpty()
                ? (button->toolTip().isEmpty() ? button->metaObject()->className() : button->toolTip().toStdString())
                : button->objectName().toStdString();
            EXPECT_GT(contrast.pixels, 0) << look.toStdString() << " mode " << mode << ": " << name;
            EXPECT_GE(contrast.distance, Nuvra::Test::LeastIconContrast)
                << look.toStdString() << " mode " << mode << ": " << name << " icon "
                << qPrintable(contrast.icon.name()) << " on " << qPrintable(contrast.background.name());
            ++measured;
        }
        EXPECT_GT(measured, 0) << "mode " << mode;
    }
}

INSTANTIATE_TEST_SUITE_P(BuiltInStyles, Looks, ::testing::Values("NuvraStyle", "DarkStyle", "NuvraOldStyle"));

// The first window (no stored geometry) shows its right column whole: the mode's panel down to the
// presets' buttons and the start text, as far as the screen allows.
TEST(FirstWindow, FitsItsPanelOnTheScreen)
{
    Nuvra::Test::mainWindowApplication();
    for (int mode : { 1, 2, 4 }) {
        SCOPED_TRACE(mode);
        // A first start: the window closed before kept its geometry.
        Platform::ApplicationSettings::store().remove(QStringLiteral("geometry"));
        Platform::ApplicationSettings::store().setValue(QStringLiteral("currentUserMode"), mode);
        PluginUI window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const Ui::PluginUIClass& ui = window.form();
        QWidget* panel = window.modeFilter(mode)->MakePropertyUI();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ui.pageParams->layout()->itemAt(1)->widget() == panel; }));
        // The pointer over the image, whose hint is the start text: no other hint takes its place.
        QCursor::setPos(ui.mainView->mapToGlobal(ui.mainView->rect().center()));
        QTextDocument start;
        start.setHtml(ui.mainView->statusTip());
        EXPECT_TRUE(QTest::qWaitFor([&] { return ui.PLtextInfo->toPlainText() == start.toPlainText(); }))
            << "the start text is shown";
        QTest::qWait(200);
        window.grab().save(Nuvra::Test::testPath("screenshots", u"/first-window-mode%1.png").arg(mode));

        const QRect available = window.screen()->availableGeometry();
        EXPECT_TRUE(available.contains(window.frameGeometry()))
            << "on the screen: " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
            << window.frameGeometry().width() << "x" << window.frameGeometry().height();
        const bool wholeScreen = window.frameGeometry().height() >= available.height();
        const int hidden
            = ui.scrollArea->verticalScrollBar()->maximum() + ui.PLtextInfo->verticalScrollBar()->maximum();
        EXPECT_TRUE(hidden == 0 || wholeScreen) << "the column hides " << hidden << " pixels in a window of "
                                                << window.height() << " on a screen of " << available.height();
        if (hidden == 0) {
            // The presets' last button lies inside what the column shows.
            auto* reset = panel->findChild<QWidget*>(QStringLiteral("resetParam"));
            ASSERT_TRUE(reset);
            const QRect shown(
                ui.scrollArea->viewport()->mapTo(&window, QPoint(0, 0)), ui.scrollArea->viewport()->size());
            EXPECT_TRUE(shown.contains(QRect(reset->mapTo(&window, QPoint(0, 0)), reset->size())));
        }
    }
    Platform::ApplicationSettings::store().remove(QStringLiteral("currentUserMode"));
    Platform::ApplicationSettings::store().remove(QStringLiteral("geometry"));
}

} // namespace test_mainwindowlooks
