/*
 * Checks how an interface scale is chosen and how it reaches widget sizes, layouts and fonts.
 * Scales come from the screen's DPI or from the caller, may be lowered by a registered bound, and
 * are then applied to widgets from their design sizes, which are recorded in dynamic properties so
 * that repeated changes do not add up. The style, the scale and the bounds are held by
 * StyleManager for the whole application. Tests that call applyStyle therefore finish by putting
 * NuvraStyle back at 1.0, and later tests rely on that.
 */
#include "style/stylemanager.h"
#include "style/widgetutilities.h"

#include "styleapplication.h"

#include <QtGui/QScreen>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace test_stylescaling {

using Nuvra::Style::StyleManager;

// As a maximum this value means that there is no limit. It has to come through scaling unchanged,
// and it is also the cap for scaled maximums.
constexpr int Unbounded = StyleManager::MaxWidgetSize;

TEST(InterfaceScaling, SnapsTheNativeScale)
{
    // The results fit DPI / 72 taken to the nearest step: 96 gives 1.33 and goes to 1.5, 120 gives
    // 1.67 and also goes to 1.5, and 60 gives 0.83 and goes to 0.75. Values far outside the range,
    // including 0, end at the two limits.
    const std::pair<double, double> cases[] = { { 72, 1.0 }, { 96, 1.5 }, { 120, 1.5 }, { 144, 2.0 }, { 60, 0.75 },
        { 54, 0.75 }, { 108, 1.5 }, { 0, StyleManager::MinInterfaceScale }, { 1e9, StyleManager::MaxInterfaceScale } };
    for (const auto& [dpi, scale] : cases)
        EXPECT_EQ(StyleManager::NativeScaleForDpi(dpi), scale) << dpi;
    Nuvra::Test::styleApplication();
    EXPECT_EQ(StyleManager::NativeScale(),
        StyleManager::NativeScaleForDpi(QGuiApplication::primaryScreen()->logicalDotsPerInchX()));
}

TEST(InterfaceScaling, ScalesWidgetSizesFromTheDesignNeverCompounding)
{
    Nuvra::Test::styleApplication();
    struct Case
    {
        const char* name;
        QSize minimum;
        QSize maximum;
        double scale;
        QSize expectedMinimum;
        QSize expectedMaximum;
    };
    // Width and height are treated separately, so one side can stay unbounded while the other goes
    // from 100 to 150. Products are cut off and not rounded: 15 * 1.25 = 18.75 gives 18.
    const Case cases[] = {
        { "truncated", QSize(15, 15), QSize(Unbounded, Unbounded), 1.25, QSize(18, 18), QSize(Unbounded, Unbounded) },
        { "zero minimum kept", QSize(0, 0), QSize(Unbounded, Unbounded), 2.0, QSize(0, 0),
            QSize(Unbounded, Unbounded) },
        { "one bounded maximum", QSize(0, 0), QSize(100, Unbounded), 1.5, QSize(0, 0), QSize(150, Unbounded) },
        { "300 %", QSize(10, 7), QSize(40, 30), 3.0, QSize(30, 21), QSize(120, 90) },
        { "capped at Qt's limit", QSize(0, 0), QSize(Unbounded - 1, 10), 3.0, QSize(0, 0), QSize(Unbounded, 30) },
    };
    for (const Case& c : cases) {
        QWidget w;
        w.setMinimumSize(c.minimum);
        w.setMaximumSize(c.maximum);
        StyleManager::RescaleWidget(&w, c.scale, false);
        EXPECT_EQ(w.minimumSize(), c.expectedMinimum) << c.name;
        EXPECT_EQ(w.maximumSize(), c.expectedMaximum) << c.name;
        // The property exists only where there was a minimum to record; a minimum of zero leaves
        // no trace on the widget.
        EXPECT_EQ(w.property("MinSizeScaled").isValid(), c.minimum != QSize(0, 0)) << c.name;
        // Every scale from 100 % to 300 % in turn, then back to the design.
        for (double s : { 1.5, 2.0, 2.5, 3.0, 1.75 })
            StyleManager::RescaleWidget(&w, s, false);
        // The design sizes can only come back exactly if they were recorded. Working back from the
        // last scaled size would lose pixels: 15 * 1.75 is cut to 26, and 26 / 1.75 is cut to 14.
        StyleManager::RescaleWidget(&w, 1.0, false);
        EXPECT_EQ(w.minimumSize(), c.minimum) << c.name;
        EXPECT_EQ(w.maximumSize(), c.maximum) << c.name;
    }
}

TEST(InterfaceScaling, ScalesLayoutsAndHonoursConstraintsAndMarks)
{
    Nuvra::Test::styleApplication();
    QWidget w;
    w.setMinimumSize(10, 10);
    w.setMaximumSize(100, 100);
    auto* box = new QHBoxLayout(&w);
    box->setContentsMargins(2, 3, 4, 5);
    box->setSpacing(0);
    box->setSizeConstraint(QLayout::SetMinAndMaxSize);
    auto* grid = new QGridLayout;
    box->addLayout(grid);
    // Sets both directions at once, so it has to come before the horizontal spacing; the other way
    // round it would wipe out the 6. The vertical spacing is left without a value of its own.
    grid->setSpacing(-1);
    grid->setHorizontalSpacing(6);
    grid->setRowMinimumHeight(1, 10);
    grid->setColumnMinimumWidth(0, 7);
    auto* child = new QLabel(&w);
    child->setMinimumSize(8, 8);
    grid->addWidget(child, 0, 0);
    auto* marked = new QLabel(&w);
    marked->setMinimumSize(8, 8);
    StyleManager::SetIgnoreScaling(marked, true, false);

    // With no vertical spacing of its own, the grid reports one taken from its surroundings. It is
    // read before the rescale so that the recorded design value has something to be compared with.
    const int verticalBefore = grid->verticalSpacing();
    StyleManager::RescaleWidget(&w, 1.5, true);
    // The layout's constraint keeps the widget's own sizes, not the layout's values.
    EXPECT_EQ(w.minimumSize(), QSize(10, 10));
    EXPECT_EQ(w.maximumSize(), QSize(100, 100));
    // The margins 2, 3, 4 and 5 become 3, 4.5, 6 and 7.5 at 1.5 and are cut to whole pixels.
    EXPECT_EQ(box->contentsMargins(), QMargins(3, 4, 6, 7));
    EXPECT_EQ(box->spacing(), 0);
    EXPECT_FALSE(box->property("SpacingScaled").isValid());
    EXPECT_EQ(grid->property("VSpacingScaled").toInt(), verticalBefore);
    EXPECT_EQ(grid->horizontalSpacing(), 9);
    EXPECT_EQ(grid->rowMinimumHeight(1), 15);
    EXPECT_EQ(grid->columnMinimumWidth(0), 10);
    EXPECT_EQ(child->minimumSize(), QSize(12, 12));
    EXPECT_EQ(marked->minimumSize(), QSize(8, 8));

    // A recorded row list that no longer matches the grid leaves the rows alone.
    grid->addWidget(new QLabel(&w), 5, 0);
    StyleManager::RescaleWidget(&w, 2.0, true);
    // The new label in row 5 makes the grid six rows high, while the record was taken with two.
    // Row 1 therefore stays at 15 instead of going to 20, but the horizontal spacing still follows
    // (6 * 2 = 12).
    EXPECT_EQ(grid->rowMinimumHeight(1), 15);
    EXPECT_EQ(grid->horizontalSpacing(), 12);
    StyleManager::RescaleWidget(&w, 1.0, true);
    EXPECT_EQ(box->contentsMargins(), QMargins(2, 3, 4, 5));
    EXPECT_EQ(child->minimumSize(), QSize(8, 8));

    // A form layout records its spacings too; marking a tree recursively protects all of it.
    QWidget f;
    auto* form = new QFormLayout(&f);
    form->setHorizontalSpacing(4);
    form->setVerticalSpacing(2);
    StyleManager::RescaleWidget(&f, 2.0, true);
    EXPECT_EQ(form->horizontalSpacing(), 8);
    EXPECT_EQ(form->verticalSpacing(), 4);
    QWidget tree;
    auto* treeLayout = new QHBoxLayout(&tree);
    treeLayout->setContentsMargins(5, 5, 5, 5);
    auto* leaf = new QLabel(&tree);
    leaf->setMinimumSize(5, 5);
    treeLayout->addWidget(leaf);
    StyleManager::SetIgnoreScaling(&tree, true, true);
    StyleManager::RescaleWidget(&tree, 2.0, true);
    EXPECT_EQ(treeLayout->contentsMargins(), QMargins(5, 5, 5, 5));
    EXPECT_EQ(leaf->minimumSize(), QSize(5, 5));
    StyleManager::SetIgnoreScaling(&tree, false, true);
    // Taking the mark away removes the property altogether; a stored false would still count as
    // valid here.
    EXPECT_FALSE(leaf->property("IgnoreScale").isValid());
}

TEST(InterfaceScaling, ApplyScaleRepolishesAndRescalesLiveWindows)
{
    auto* app = Nuvra::Test::styleApplication();
    StyleManager::applyStyle(StyleManager::createStyle("NuvraStyle"), 1.0);
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* button = new QPushButton(QStringLiteral("OK"), &window);
    button->setMinimumSize(15, 15);
    layout->addWidget(button);
    window.show();
    // The pointer is kept to show that applyScale changes the installed style in place and does
    // not put a new one in its place.
    const QStyle* style = QApplication::style();
    for (double scale : { 1.25, 2.0, 3.0, 1.0 }) {
        StyleManager::applyScale(scale);
        EXPECT_EQ(QApplication::style(), style);
        EXPECT_EQ(StyleManager::StyleScale(), scale);
        EXPECT_EQ(app->scale, scale);
        // Each step starts from the design size of 15. After 1.25 has given 18, scale 2 must give
        // 30 and not 36, and the last step returns to 15.
        EXPECT_EQ(button->minimumSize(), QSize(int(15 * scale), int(15 * scale)));
        EXPECT_EQ(QApplication::font().pixelSize(), int(12 * scale));
        EXPECT_TRUE(button->testAttribute(Qt::WA_Hover));
    }
    // A widget made later is scaled when the style first polishes it.
    StyleManager::applyScale(2.0);
    QPushButton late(QStringLiteral("Late"));
    late.setMinimumSize(10, 10);
    late.ensurePolished();
    EXPECT_EQ(late.minimumSize(), QSize(20, 20));
    StyleManager::applyScale(1.0);
    // This button was never shown and has no parent, yet applyScale still has to find it and bring
    // it back to its design size.
    EXPECT_EQ(late.minimumSize(), QSize(10, 10));

    // Under the old style the style has no scale and the per-widget rescale does nothing.
    StyleManager::applyStyle(StyleManager::createStyle("NuvraOldStyle"), 2.0);
    QWidget plain;
    plain.setMinimumSize(10, 10);
    // This overload takes no scale from the caller. Had the 2.0 passed to applyStyle been used,
    // the minimum would now be 20 by 20.
    StyleManager::RescaleWidget(&plain, true);
    EXPECT_EQ(plain.minimumSize(), QSize(10, 10));
    StyleManager::applyStyle(StyleManager::createStyle("NuvraStyle"), 1.0);
}

// A bound lets a scale through where it fits and otherwise gives the largest offered scale below
// it that fits, or the smaller of it and 1; it lasts as long as its owner.
TEST(InterfaceScaling, ABoundGivesTheLargestScaleThatFits)
{
    Nuvra::Test::styleApplication();
    StyleManager::applyStyle(StyleManager::createStyle("NuvraStyle"), 1.0);
    struct Case
    {
        const char* name;
        double largestFitting; // every scale up to it fits; 0: none does
        double asked;
        double given;
    };
    const Case cases[] = {
        { "fits as asked", 2.0, 1.5, 1.5 },
        { "an unoffered scale that fits", 2.0, 1.1, 1.1 },
        { "down to an offered scale", 1.6, 2.5, 1.5 },
        { "down to a quarter step", 1.3, 3.0, 1.25 },
        { "nothing fits: 1", 0, 2.5, 1.0 },
        { "nothing fits: a scale below 1 stays", 0, 0.75, 0.75 },
    };
    for (const Case& c : cases) {
        auto owner = std::make_unique<QObject>();
        // The predicate is asked whether a candidate scale fits. It refers to the current row,
        // which is valid because the owner, and the bound with it, ends within the same pass of
        // the loop.
        StyleManager::setScaleFit(owner.get(), [&c](double s) { return s <= c.largestFitting; });
        EXPECT_EQ(StyleManager::fittingScale(c.asked), c.given) << c.name;
        // Asking for 0 means asking for the native scale, and the bound applies to that as well.
        EXPECT_EQ(StyleManager::fittingScale(0), StyleManager::fittingScale(StyleManager::NativeScale())) << c.name;
        owner.reset();
        EXPECT_EQ(StyleManager::fittingScale(c.asked), c.asked) << c.name << ": the bound outlived its owner";
    }

    // applyScale keeps what was asked for; a refit follows a changed bound and its end.
    auto owner = std::make_unique<QObject>();
    double largest = 1.6;
    StyleManager::setScaleFit(owner.get(), [&largest](double s) { return s <= largest; });
    StyleManager::applyScale(2.5);
    EXPECT_EQ(StyleManager::StyleScale(), 1.5);
    EXPECT_EQ(StyleManager::requestedScale(), 2.5);
    largest = 2.0;
    // Changing the variable alone tells the manager nothing, so the refit asks the bound again. It
    // starts from the requested 2.5 and not from the 1.5 in use, which is how the scale can rise
    // to 2.0.
    StyleManager::refitScale();
    EXPECT_EQ(StyleManager::StyleScale(), 2.0);
    owner.reset();
    StyleManager::refitScale();
    EXPECT_EQ(StyleManager::StyleScale(), 2.5);

    // A window made at one scale and not shown yet takes the font of the next, also within a
    // style sheet that was polished under the first.
    QWidget hidden;
    auto* sheet = new QFrame(&hidden);
    // The rule sets only the weight, so the label's font size still has to come from the scale.
    sheet->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    auto* label = new QLabel(QStringLiteral("Blur"), sheet);
    // Polishes the window and its children without showing them, so their fonts are already
    // settled at 2.5, the scale left by the last refit, when the next one is applied.
    hidden.ensurePolished();
    for (const QWidget* w : { &hidden, static_cast<QWidget*>(label) })
        EXPECT_EQ(w->font().pixelSize(), int(StyleManager::BaseFontPixelSize * 2.5));
    StyleManager::applyScale(1.25);
    for (const QWidget* w : { &hidden, static_cast<QWidget*>(sheet), static_cast<QWidget*>(label) })
        EXPECT_EQ(w->font().pixelSize(), int(StyleManager::BaseFontPixelSize * 1.25)) << w->metaObject()->className();
    StyleManager::applyStyle(StyleManager::createStyle("NuvraStyle"), 1.0);
}

TEST(InterfaceScaling, ForcesANewLayoutPass)
{
    Nuvra::Test::styleApplication();
    QWidget w;
    auto* outer = new QHBoxLayout(&w);
    auto* inner = new QHBoxLayout;
    outer->addLayout(inner);
    auto* label = new QLabel(QStringLiteral("a"), &w);
    inner->addWidget(label);
    w.show();
    label->setMinimumSize(300, 50);
    // No events are processed between the new minimum and the check, so the nested layouts must be
    // up to date when this call returns. The hint may exceed 300 because of the margins.
    Nuvra::Style::ForceUpdateWidget(&w);
    EXPECT_GE(w.minimumSizeHint().width(), 300);
    // These two calls have no expectation of their own; the test passes if a null widget or layout
    // is simply accepted.
    Nuvra::Style::ForceInvalidateLayout(nullptr);
    Nuvra::Style::ForceUpdateWidget(nullptr);
}

TEST(InterfaceScaling, KeepsOnePixelLinesThin)
{
    Nuvra::Test::styleApplication();
    QFrame line;
    line.setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Nuvra::Style::setOnePixelStyle(&line);
    EXPECT_EQ(line.frameShadow(), QFrame::Plain);
    EXPECT_EQ(line.frameShape(), QFrame::HLine);
    // Scaled like other sizes, the line would become 3 pixels thick. The frame shape decides which
    // side is held at 1: the height for a horizontal line, the width for the vertical one below.
    StyleManager::RescaleWidget(&line, 3.0, true);
    EXPECT_EQ(line.minimumHeight(), 1);
    EXPECT_EQ(line.maximumHeight(), 1);
    QFrame vline;
    vline.setFrameShape(QFrame::VLine);
    Nuvra::Style::setOnePixelStyle(&vline);
    StyleManager::RescaleWidget(&vline, 3.0, true);
    EXPECT_EQ(vline.maximumWidth(), 1);
}

} // namespace test_stylescaling
