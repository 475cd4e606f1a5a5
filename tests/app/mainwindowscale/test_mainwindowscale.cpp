// The main window on a 2560 x 1440 screen at the offered scales 100 % to 250 %, started at a scale
// or changed to it live (in Preferences, or by the style as when its bound is fitted to the screen
// again), some with the print panel opened before the change, and on the same screen at a device
// pixel ratio of 2 and 2.5 (each such case runs the program again with QT_SCALE_FACTOR): the right
// panel is as wide as its panels ask or 270 px times the scale, whichever is larger, and its panels
// ask no more than their 100 % width times the scale; every tool button is its 100 % size times the
// scale; the icons the widgets draw themselves are, in device pixels, their size at 100 % on a
// screen of ratio 1 times the scale and the ratio; a live change gives what a start at that scale
// gives; and the print panel keeps its controls apart and every text whole. The loop keeps turning
// meanwhile, and the screen is pictured in each case.

#include "app/mainwindow/mainwindowfixture.h"

#include "app/mainwindow/optionsui.h"
#include "crop/croptoolui.h"
#include "platform/applicationsettings.h"
#include "print/printfiltercommon.h"

#include "support/childrun.h"
#include "support/clippedtexts.h"
#include "support/framedwindow.h"
#include "support/pdfprinters.h"
#include "support/testpaths.h"
#include "ui_optionsui.h"
#include "ui_pluginui.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <string>

namespace test_mainwindowscale {

using namespace Nuvra;
using Nuvra::Test::LoopGapMeter;
using Style::StyleManager;

constexpr QSize Desktop(2560, 1440);
constexpr int OpenTimeoutMs = 600000;
constexpr qint64 LongestGapMs = 100;
// The right panel's least width at 100 %.
constexpr int LeastPanelWidth = 270;
// How far a size may stray from its 100 % value times the scale: the style rounds each scaled
// metric down, and a font's text widths at another pixel size differ by their hinting.
constexpr double SizeSlack = 0.1;
// How far a drawn icon's ink may stray besides: its antialiased edges, in device pixels.
constexpr int InkEdgeSlack = 2;
// How much a pixel must differ from the button's corner to count as ink, in any channel.
constexpr int InkContrast = 64;
// A case at another pixel ratio runs in a program of its own, started afresh.
constexpr int RatioCaseTimeoutMs = 1200000;
// The buttons whose icons the widgets draw themselves: the navigator's zoom-out and zoom-in, the
// view-layout, swap and background buttons at the foot of the tool column.
constexpr const char* DrawnIconButtons[]
    = { "ZoomButtonOut", "ZoomButtonIn", "SplitModeButton", "SplitSwapButton", "SplitColourButton" };
// The drawn icons' ink at 100 % on a screen of ratio 1, as a case at another ratio gets it from the
// program that started it ("name=width,...").
constexpr const char* DesignInkVariable = "NUVRA_TEST_DRAWN_INK";

Nuvra::Platform::SettingsStore& store()
{
    return Platform::ApplicationSettings::store();
}

struct ScaleCase
{
    const char* name;
    // "UIScale" in the store when the window opens.
    double start;
    // A scale chosen in Preferences once the window is up.
    std::optional<double> live;
    // The print panel opened and closed before the live change.
    bool printBefore = false;
    // The screen's device pixel ratio.
    double ratio = 1.0;
    // The live scale set by the style itself, as when its bound is fitted again to the screen once
    // the window is framed, rather than chosen in Preferences.
    bool byStyle = false;
};

void PrintTo(const ScaleCase& c, std::ostream* out)
{
    *out << c.name;
}

double screenRatio()
{
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

// What a case measures of the window at its final scale.
struct Figures
{
    int rightPanel = 0;
    // What the widest panel of the right column asks.
    int panelsNeed = 0;
    // Each shown tool button by its place.
    std::map<std::string, QSize> buttons;
    // The width of each drawn icon's ink as its button shows it on its screen, in device pixels.
    std::map<std::string, int> drawnInk;
};

// A tool button's place: the named widgets above it and its own name, icon or tip.
std::string buttonKey(const QToolButton* button, const QWidget* top)
{
    std::string key;
    for (const QWidget* up = button->parentWidget(); up && up != top; up = up->parentWidget())
        if (!up->objectName().isEmpty())
            key = up->objectName().toStdString() + "/" + key;
    QString own = button->objectName();
    if (own.isEmpty())
        own = button->property("nuvraIcon").toString();
    if (own.isEmpty())
        own = button->toolTip();
    return key + own.toStdString();
}

std::map<std::string, QSize> toolButtons(const QWidget& window)
{
    std::map<std::string, QSize> buttons;
    for (const QToolButton* button : window.findChildren<QToolButton*>()) {
        if (!button->isVisibleTo(&window) || button->window() != &window)
            continue;
        std::string key = buttonKey(button, &window);
        for (int i = 2; buttons.count(key); ++i)
            key = buttonKey(button, &window) + "#" + std::to_string(i);
        buttons[key] = button->size();
    }
    return buttons;
}

// The width of what differs from the picture's top left pixel, in the picture's own pixels.
int inkWidth(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb ground = image.pixel(0, 0);
    const auto differs = [ground](QRgb p) {
        return std::abs(qRed(p) - qRed(ground)) > InkContrast || std::abs(qGreen(p) - qGreen(ground)) > InkContrast
            || std::abs(qBlue(p) - qBlue(ground)) > InkContrast || std::abs(qAlpha(p) - qAlpha(ground)) > InkContrast;
    };
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (differs(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < left ? 0 : right - left + 1;
}

// The drawn icons' ink as each button shows it on its screen: grab() paints at the screen's ratio.
void measureDrawnInk(const QWidget& window, Figures& figures)
{
    for (const char* name : DrawnIconButtons) {
        auto* button = window.findChild<QToolButton*>(QLatin1String(name));
        if (button && button->isVisibleTo(&window))
            figures.drawnInk[name] = inkWidth(button->grab().toImage());
    }
}

QString inkText(const std::map<std::string, int>& ink)
{
    QStringList items;
    for (const auto& [name, width] : ink)
        items << QStringLiteral("%1=%2").arg(QString::fromStdString(name)).arg(width);
    return items.join(QLatin1Char(','));
}

std::map<std::string, int> inkFrom(const QString& text)
{
    std::map<std::string, int> ink;
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        ink[item.section(QLatin1Char('='), 0, 0).toStdString()] = item.section(QLatin1Char('='), 1).toInt();
    return ink;
}

int horizontalMargins(const QWidget* widget)
{
    const QLayout* layout = widget ? widget->layout() : nullptr;
    return layout ? layout->contentsMargins().left() + layout->contentsMargins().right() : 0;
}

// Drops what the layouts of `widget` measured last (a widget that is not shown keeps it), without
// laying them out: that would set the minimum size of a panel that is nobody's child.
void dropMeasures(QLayout* layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout* nested = layout->itemAt(i)->layout())
            dropMeasures(nested);
        else
            layout->itemAt(i)->invalidate();
    }
    layout->invalidate();
}

void dropMeasures(QWidget* widget)
{
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        dropMeasures(child);
    if (QLayout* layout = widget->layout())
        dropMeasures(layout);
    // The layout around it keeps its size hints until it says they changed.
    widget->updateGeometry();
}

// What the widest panel of the right column asks, with the margins of the page it sits on, each
// measured afresh.
int panelsNeed(const PluginUI& window)
{
    const Ui::PluginUIClass& f = window.form();
    const auto needs = [](QWidget* panel) {
        dropMeasures(panel);
        return std::max(panel->minimumSizeHint().width(), panel->minimumWidth());
    };
    int need = 0;
    for (int mode = PluginUI::FirstMode; mode <= PluginUI::ModeCount; ++mode)
        if (const auto& filter = window.modeFilter(mode))
            if (QWidget* panel = filter->MakePropertyUI())
                need = std::max(need, needs(panel) + horizontalMargins(f.pageParams));
    if (window.cropPanel())
        need = std::max(need, needs(window.cropPanel()) + horizontalMargins(f.pageCrop));
    if (window.printFilter() && f.stackedParams->indexOf(window.printFilter()->Panel()) >= 0)
        need = std::max(need, needs(window.printFilter()->Panel()));
    return need;
}

// The width the column gives its panels: the scroll area's inside less a vertical scroll bar and
// its contents' margins.
int panelRoom(const PluginUI& window)
{
    const Ui::PluginUIClass& f = window.form();
    const QScrollArea* area = f.scrollArea;
    return area->width() - 2 * area->frameWidth()
        - area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area) - horizontalMargins(area->widget());
}

// The controls of `panel` that lie on top of one another, and its tab pages that show nothing.
QStringList overlaps(QWidget* panel)
{
    const auto isControl = [](const QWidget* w) {
        return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w)
            || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)
            || qobject_cast<const QSlider*>(w)
            || (qobject_cast<const QLineEdit*>(w) && !w->parentWidget()->inherits("QAbstractSpinBox")
                && !qobject_cast<const QComboBox*>(w->parentWidget()));
    };
    QList<const QWidget*> controls;
    for (const QWidget* w : panel->findChildren<QWidget*>())
        if (w->isVisibleTo(panel) && isControl(w))
            controls << w;
    QStringList found;
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const QRect a(controls[i]->mapTo(panel, QPoint(0, 0)), controls[i]->size());
        if (a.isEmpty())
            found << QStringLiteral("%1 has no room")
                         .arg(QString::fromStdString(Nuvra::Test::widgetPlace(controls[i], panel)));
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i]))
                continue;
            const QRect b(controls[j]->mapTo(panel, QPoint(0, 0)), controls[j]->size());
            if (a.intersects(b))
                found << QStringLiteral("%1 %2 on %3 %4")
                             .arg(QString::fromStdString(Nuvra::Test::widgetPlace(controls[i], panel)),
                                 Nuvra::Test::rectText(a),
                                 QString::fromStdString(Nuvra::Test::widgetPlace(controls[j], panel)),
                                 Nuvra::Test::rectText(b));
        }
    }
    for (const QTabWidget* tabs : panel->findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(panel))
            continue;
        for (int i = 0; i < tabs->count(); ++i) {
            const QWidget* page = tabs->widget(i);
            bool shows = false;
            for (const QWidget* w : page->findChildren<QWidget*>())
                shows = shows
                    || (isControl(w) && !w->isHidden()
                        && page->rect().contains(QRect(w->mapTo(page, QPoint(0, 0)), w->size())));
            if (!shows || page->height() < page->minimumSizeHint().height())
                found << QStringLiteral("tab %1 shows %2 in %3 px of %4")
                             .arg(tabs->tabText(i), shows ? QStringLiteral("part") : QStringLiteral("nothing"))
                             .arg(page->height())
                             .arg(page->minimumSizeHint().height());
        }
    }
    return found;
}

class MainWindowScale : public ::testing::TestWithParam<ScaleCase>
{
protected:
    static void SetUpTestSuite()
    {
        Nuvra::Test::mainWindowApplication();
        ASSERT_TRUE(photoDir().isValid());
        ASSERT_TRUE(Nuvra::Test::gradientImage(1200, 800).save(photoPath()));
    }
    void SetUp() override
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_EQ(screen->geometry().size() * screen->devicePixelRatio(), Desktop)
            << "the server of NUVRA_DESKTOP (scripts/test-display.sh)";
    }
    void TearDown() override
    {
        for (const char* key : { "geometry", "currentUserMode", OptionsUI::UIScaleKey })
            store().remove(QLatin1String(key));
    }

    static QTemporaryDir& photoDir()
    {
        static QTemporaryDir dir;
        return dir;
    }
    static QString photoPath() { return photoDir().filePath(QStringLiteral("photo.png")); }

    // A window as the program makes it at `scale`, not shown yet.
    static std::unique_ptr<PluginUI> makeAt(double scale)
    {
        store().remove(QStringLiteral("geometry"));
        store().setValue(QLatin1String(OptionsUI::UIScaleKey), scale);
        StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("NuvraStyle")));
        auto window = std::make_unique<PluginUI>();
        auto printers = std::make_shared<Nuvra::Test::PdfPrinters>();
        printers->folder = photoDir().path();
        window->setPrinterBackend(printers);
        window->formatManager()->SetSilentMode(true);
        return window;
    }
    // Shows the window and loads the photo; the longest gap of the loop while it loads goes to `gap`.
    static void showWithPhoto(PluginUI& window, qint64* gap = nullptr)
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        LoopGapMeter meter;
        QSignalSpy finished(&window, &PluginUI::loadFinished);
        window.loadImage(photoPath());
        ASSERT_TRUE(!finished.isEmpty() || finished.wait(OpenTimeoutMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.form().mainView->BaseImageExist(); }, OpenTimeoutMs));
        if (gap)
            *gap = meter.longestMs();
        ASSERT_TRUE(Nuvra::Test::settleFramed(window));
    }

    // Presses Print and waits for the print panel; the longest gap of the loop until it is there
    // goes to `gap`.
    static void openPrint(PluginUI& window, qint64* gap = nullptr)
    {
        LoopGapMeter meter;
        window.form().btnPrint->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.inPrintMode(); }, OpenTimeoutMs));
        if (gap)
            *gap = meter.longestMs();
        QTest::qWait(100);
    }
    static void closePrint(PluginUI& window)
    {
        Q_EMIT window.printFilter()->CloseClicked();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.inPrintMode(); }, OpenTimeoutMs));
        QTest::qWait(100);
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
        QTest::qWait(200);
        ASSERT_TRUE(Nuvra::Test::settleFramed(window));
    }

    static Figures measure(const PluginUI& window)
    {
        Figures figures { window.form().frameRight->width(), panelsNeed(window), toolButtons(window), {} };
        measureDrawnInk(window, figures);
        return figures;
    }

    // Runs this case in the program started again with the screen at the case's pixel ratio, with
    // the drawn icons' ink at 100 % and ratio 1 when this program has it.
    static void runAtRatio(const ScaleCase& c)
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(c.ratio));
        if (screenRatio() == 1.0)
            environment.insert(QLatin1String(DesignInkVariable), inkText(startedAt(1.0).drawnInk));
        const Nuvra::Test::ChildRun run = Nuvra::Test::runOwnCase(
            QStringLiteral("%1.%2").arg(QLatin1String(info->test_suite_name()), QLatin1String(info->name())),
            environment, RatioCaseTimeoutMs);
        std::fwrite(run.out.constData(), 1, size_t(run.out.size()), stdout);
        std::fwrite(run.err.constData(), 1, size_t(run.err.size()), stderr);
        ASSERT_TRUE(run.finished) << "the case at a pixel ratio of " << c.ratio << " did not end";
        EXPECT_EQ(run.exitCode, 0) << "at a pixel ratio of " << c.ratio;
        EXPECT_TRUE(run.out.contains("[  PASSED  ] 1 test")) << "the case did not run at a pixel ratio of " << c.ratio;
    }

    // The figures of a window opened at `scale`, measured once.
    static const Figures& startedAt(double scale)
    {
        static std::map<double, Figures> known;
        if (!known.count(scale)) {
            const std::unique_ptr<PluginUI> window = makeAt(scale);
            showWithPhoto(*window);
            known[scale] = measure(*window);
        }
        return known[scale];
    }
};

TEST_P(MainWindowScale, ThePanelAndTheButtonsFollowTheScale)
{
    const ScaleCase& c = GetParam();
    if (c.ratio != screenRatio()) {
        ASSERT_NO_FATAL_FAILURE(runAtRatio(c));
        return;
    }
    ASSERT_TRUE(c.ratio == 1.0 || qEnvironmentVariableIsSet(DesignInkVariable))
        << "a case at a pixel ratio of " << c.ratio << " needs the drawn icons' ink at ratio 1 (" << DesignInkVariable
        << ")";
    const double scale = c.live.value_or(c.start);
    const Figures& design = startedAt(1.0);
    const Figures& started = startedAt(scale);

    // The loop keeps turning while the photo loads and while the print panel waits for the result;
    // the window's first show and a change of scale are its own work, done once.
    qint64 loadGap = 0;
    const std::unique_ptr<PluginUI> window = makeAt(c.start);
    ASSERT_NO_FATAL_FAILURE(showWithPhoto(*window, &loadGap));
    if (c.printBefore) {
        ASSERT_NO_FATAL_FAILURE(openPrint(*window));
        ASSERT_NO_FATAL_FAILURE(closePrint(*window));
    }
    if (c.live && c.byStyle) {
        StyleManager::applyScale(*c.live);
        QTest::qWait(200);
        ASSERT_TRUE(Nuvra::Test::settleFramed(*window));
    } else if (c.live) {
        ASSERT_NO_FATAL_FAILURE(choose(*window, *c.live));
    }
    QTest::qWait(Nuvra::Test::FrameQuietMs);
    ASSERT_EQ(StyleManager::StyleScale(), scale);
    const Figures now = measure(*window);
    const Ui::PluginUIClass& f = window->form();

    std::printf("%s: right panel %d (panels ask %d, %.0f at 100 %% times the scale, least %ld)\n", c.name,
        now.rightPanel, now.panelsNeed, design.panelsNeed * scale, std::lround(LeastPanelWidth * scale));
    const int least = int(std::lround(LeastPanelWidth * scale));
    const int chrome = now.rightPanel - panelRoom(*window);
    EXPECT_EQ(now.rightPanel, std::max(least, now.panelsNeed + chrome)) << "the panels ask " << now.panelsNeed;
    EXPECT_LE(now.panelsNeed, int(std::ceil(design.panelsNeed * scale * (1 + SizeSlack))))
        << "at 100 % they ask " << design.panelsNeed;
    EXPECT_EQ(now.rightPanel, started.rightPanel) << "after a start at this scale";

    QStringList unscaled;
    for (const auto& [key, size] : now.buttons) {
        const auto at100 = design.buttons.find(key);
        if (at100 == design.buttons.end())
            continue;
        const QSize low = at100->second * (scale * (1 - SizeSlack));
        const QSize high = at100->second * (scale * (1 + SizeSlack));
        if (size.width() < low.width() || size.height() < low.height() || size.width() > high.width()
            || size.height() > high.height())
            unscaled << QStringLiteral("%1 %2x%3 (%4x%5 at 100 %)")
                            .arg(QString::fromStdString(key))
                            .arg(size.width())
                            .arg(size.height())
                            .arg(at100->second.width())
                            .arg(at100->second.height());
        const auto atStart = started.buttons.find(key);
        if (atStart != started.buttons.end() && atStart->second != size)
            unscaled << QStringLiteral("%1 %2x%3, %4x%5 after a start")
                            .arg(QString::fromStdString(key))
                            .arg(size.width())
                            .arg(size.height())
                            .arg(atStart->second.width())
                            .arg(atStart->second.height());
    }
    EXPECT_GE(now.buttons.size(), 20u) << "the top bar's, the tool column's and the navigator's buttons";
    EXPECT_EQ(unscaled.join(QStringLiteral("; ")).toStdString(), "") << "at " << scale;

    // The drawn icons in device pixels: their ink at 100 % on a screen of ratio 1 times the scale and
    // the screen's ratio.
    const std::map<std::string, int> designInk
        = c.ratio == 1.0 ? design.drawnInk : inkFrom(qEnvironmentVariable(DesignInkVariable));
    QStringList undrawn;
    for (const auto& [key, ink] : now.drawnInk) {
        const int at100 = designInk.count(key) ? designInk.at(key) : 0;
        const double expected = at100 * scale * c.ratio;
        std::printf("%s: %s ink %d device px, %d at 100 %% and ratio 1\n", c.name, key.c_str(), ink, at100);
        if (std::abs(ink - expected) > expected * SizeSlack + InkEdgeSlack)
            undrawn << QStringLiteral("%1 %2 device px (%3 at 100 % and ratio 1)")
                           .arg(QString::fromStdString(key))
                           .arg(ink)
                           .arg(at100);
    }
    EXPECT_EQ(now.drawnInk.size(), std::size(DrawnIconButtons));
    EXPECT_EQ(undrawn.join(QStringLiteral("; ")).toStdString(), "")
        << "at " << scale << " and a pixel ratio of " << c.ratio;

    const QString picture = Nuvra::Test::testPath("screenshots", u"/mainwindowscale-")
        + QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-'));
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    EXPECT_TRUE(window->screen()->grabWindow(0).save(picture + QStringLiteral(".png")));

    // The print panel, opened now: after a change, again.
    qint64 printGap = 0;
    ASSERT_NO_FATAL_FAILURE(openPrint(*window, &printGap));
    QWidget* panel = window->printFilter()->Panel();
    EXPECT_EQ(f.frameRight->width(), std::max(least, panelsNeed(*window) + chrome)) << "with the print panel";
    QStringList faults = overlaps(panel);
    for (const Nuvra::Test::ClippedText& t : Nuvra::Test::clippedTexts(panel))
        faults << QStringLiteral("%1: \"%2\" needs %3 px, gets %4")
                      .arg(QString::fromStdString(t.where), QString::fromStdString(t.text))
                      .arg(t.needs)
                      .arg(t.gets);
    if (panel->height() < panel->minimumSizeHint().height())
        faults << QStringLiteral("the panel is %1 px high, needs %2")
                      .arg(panel->height())
                      .arg(panel->minimumSizeHint().height());
    EXPECT_EQ(faults.join(QStringLiteral("; ")).toStdString(), "");
    EXPECT_TRUE(window->screen()->grabWindow(0).save(picture + QStringLiteral("-print.png")));
    ASSERT_NO_FATAL_FAILURE(closePrint(*window));

    const qint64 longest = std::max(loadGap, printGap);
    RecordProperty("longest_loop_gap_ms", static_cast<int>(longest));
    std::printf("%s: longest event-loop gap %lld ms loading, %lld ms opening the print panel\n", c.name,
        static_cast<long long>(loadGap), static_cast<long long>(printGap));
    if (LoopGapMeter::Comparable) {
        EXPECT_LT(longest, LoopGapMeter::limitMs(LongestGapMs));
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, MainWindowScale,
    ::testing::Values(ScaleCase { "100 at start", 1.0, std::nullopt, false },
        ScaleCase { "150 at start", 1.5, std::nullopt, false }, ScaleCase { "200 at start", 2.0, std::nullopt, false },
        ScaleCase { "250 at start", 2.5, std::nullopt, false }, ScaleCase { "150 to 250 live", 1.5, 2.5, false },
        ScaleCase { "250 to 100 live", 2.5, 1.0, false }, ScaleCase { "100 to 200 live", 1.0, 2.0, false },
        ScaleCase { "200 to 150 live", 2.0, 1.5, false },
        ScaleCase { "125 to 100 live after printing", 1.25, 1.0, true },
        ScaleCase { "100 to 250 live after printing", 1.0, 2.5, true },
        ScaleCase { "250 to 150 live after printing", 2.5, 1.5, true },
        ScaleCase { "125 to 150 by the style", 1.25, 1.5, false, 1.0, true },
        ScaleCase { "200 to 100 by the style", 2.0, 1.0, false, 1.0, true },
        ScaleCase { "100 at ratio 2", 1.0, std::nullopt, false, 2.0 },
        ScaleCase { "125 at ratio 2", 1.25, std::nullopt, false, 2.0 },
        ScaleCase { "100 at ratio 2.5", 1.0, std::nullopt, false, 2.5 }),
    [](const ::testing::TestParamInfo<ScaleCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

} // namespace test_mainwindowscale
