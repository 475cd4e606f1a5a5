/*
 * Exercises NuvraStyle in two ways: by brute force and by exact pixels. The brute-force tests pass
 * a drawing callback to sweep, which combines looks, scales, states and widgets with the options
 * from optionsOfEveryKind; they check no picture, so they pass as long as the calls return. The
 * remaining tests draw single elements onto a transparent image through pixelAfter, drawn or
 * drawnControl and compare colours, painted bounds or whole images. Each test calls
 * styleApplication, directly or through sweep, before it creates a style or widget, because Qt
 * widgets need a running application.
 */
#include "gui/params/generalslider.h"
#include "style/nuvrastyle.h"
#include "style/skin.h"
#include "style/styleicons.h"
#include "style/stylemanager.h"
#include "style/styleoptionstateicon.h"

#include "styleapplication.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace test_styledrawing {

using Nuvra::Style::NuvraStyle;

// One option of every kind the style reads (shared pointers: QStyleOption has no virtual
// destructor, so a shared pointer made for the derived type deletes it), filled so that each element has something to
// draw.
std::vector<std::shared_ptr<QStyleOption>> optionsOfEveryKind(const QRect& rect, QStyle::State state)
{
    // A call builds 42 options: 16 of them come from the tab shapes and 26 are made one by one.
    // The plain QStyleOption at the front reaches the paths where a cast to a specific option type
    // fails.
    std::vector<std::shared_ptr<QStyleOption>> options;
    options.push_back(std::make_shared<QStyleOption>());
    auto frame = std::make_shared<QStyleOptionFrame>();
    frame->lineWidth = 2;
    options.push_back(std::move(frame));
    auto flat = std::make_shared<QStyleOptionFrame>();
    flat->lineWidth = 1;
    flat->features = QStyleOptionFrame::Flat;
    options.push_back(std::move(flat));
    // Relies on the Shape values being consecutive: RoundedNorth is 0 and TriangularEast is 7, so
    // the loop adds eight pane frames and eight tabs.
    for (int shape = QTabBar::RoundedNorth; shape <= QTabBar::TriangularEast; ++shape) {
        auto tabFrame = std::make_shared<QStyleOptionTabWidgetFrame>();
        tabFrame->shape = QTabBar::Shape(shape);
        tabFrame->lineWidth = 1;
        options.push_back(std::move(tabFrame));
        auto tab = std::make_shared<QStyleOptionTab>();
        tab->shape = QTabBar::Shape(shape);
        tab->text = QStringLiteral("Layers");
        options.push_back(std::move(tab));
    }
    auto button = std::make_shared<QStyleOptionButton>();
    button->text = QStringLiteral("Apply");
    options.push_back(std::move(button));
    auto item = std::make_shared<QStyleOptionMenuItem>();
    // In Qt menu text the tab character separates the label from the shortcut, so this one option
    // has text for both columns.
    item->text = QStringLiteral("Open\tCtrl+O");
    options.push_back(std::move(item));
    auto tool = std::make_shared<QStyleOptionToolButton>();
    tool->text = QStringLiteral("Tool");
    // All sub-controls are requested here and in the other complex options, since a style normally
    // draws just the parts named in this mask.
    tool->subControls = QStyle::SC_All;
    options.push_back(std::move(tool));
    auto slider = std::make_shared<QStyleOptionSlider>();
    slider->maximum = 100;
    // Position and value are set together so that the option is consistent, with the handle 40
    // percent along the range of 0 to 100.
    slider->sliderPosition = slider->sliderValue = 40;
    slider->subControls = QStyle::SC_All;
    options.push_back(std::move(slider));
    auto combo = std::make_shared<QStyleOptionComboBox>();
    combo->currentText = QStringLiteral("Normal");
    combo->subControls = QStyle::SC_All;
    options.push_back(std::move(combo));
    auto spin = std::make_shared<QStyleOptionSpinBox>();
    spin->subControls = QStyle::SC_All;
    spin->stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    options.push_back(std::move(spin));
    auto progress = std::make_shared<QStyleOptionProgressBar>();
    progress->maximum = 100;
    progress->progress = 40;
    progress->text = QStringLiteral("40%");
    progress->textVisible = true;
    options.push_back(std::move(progress));
    auto header = std::make_shared<QStyleOptionHeader>();
    header->text = QStringLiteral("Name");
    options.push_back(std::move(header));
    auto title = std::make_shared<QStyleOptionTitleBar>();
    title->text = QStringLiteral("Window");
    title->subControls = QStyle::SC_All;
    title->titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    options.push_back(std::move(title));
    auto group = std::make_shared<QStyleOptionGroupBox>();
    group->text = QStringLiteral("Options");
    group->subControls = QStyle::SC_All;
    options.push_back(std::move(group));
    options.push_back(std::make_shared<QStyleOptionToolBar>());
    options.push_back(std::make_shared<QStyleOptionDockWidget>());
    options.push_back(std::make_shared<QStyleOptionToolBox>());
    options.push_back(std::make_shared<QStyleOptionRubberBand>());
    options.push_back(std::make_shared<QStyleOptionSizeGrip>());
    options.push_back(std::make_shared<QStyleOptionFocusRect>());
    options.push_back(std::make_shared<QStyleOptionViewItem>());
    // Minimum and maximum both stay at their default of 0, which is Qt's convention for a busy
    // indicator without a known end. Code that divides by the range meets a zero here, unlike with
    // the 40 percent bar above.
    auto busy = std::make_shared<QStyleOptionProgressBar>();
    busy->text = QStringLiteral("busy");
    options.push_back(std::move(busy));
    // Combines submenu, check mark, icon and mnemonic in one item, so that the branches for each
    // of them run in the same call.
    auto menuBarItem = std::make_shared<QStyleOptionMenuItem>();
    menuBarItem->menuItemType = QStyleOptionMenuItem::SubMenu;
    menuBarItem->checkType = QStyleOptionMenuItem::NonExclusive;
    menuBarItem->checked = true;
    menuBarItem->icon = QIcon(QStringLiteral(":/Styles/NuvraStyle/std/MessageBoxInformation-normal.svg"));
    menuBarItem->text = QStringLiteral("&Recent");
    options.push_back(std::move(menuBarItem));
    auto separator = std::make_shared<QStyleOptionMenuItem>();
    separator->menuItemType = QStyleOptionMenuItem::Separator;
    separator->text = QStringLiteral("Group");
    options.push_back(std::move(separator));
    // The opposite extreme of the first slider: vertical, at position 0, with ticks on both sides
    // and each sub-control active. A page step of 10 against a range of 1000 stands for a handle
    // of about one percent of the groove, which tests any minimum handle length.
    auto verticalBar = std::make_shared<QStyleOptionSlider>();
    verticalBar->orientation = Qt::Vertical;
    verticalBar->maximum = 1000;
    verticalBar->pageStep = 10;
    verticalBar->tickPosition = QSlider::TicksBothSides;
    verticalBar->subControls = QStyle::SC_All;
    verticalBar->activeSubControls = QStyle::SC_All;
    options.push_back(std::move(verticalBar));
    auto gradient = std::make_shared<Nuvra::GUI::StyleOptionGeneralSlider>();
    gradient->orientation = Qt::Horizontal;
    gradient->maximum = 255;
    gradient->tickPosition = QSlider::TicksAbove;
    gradient->subControls = QStyle::SC_All;
    gradient->background = QBrush(QLinearGradient(0, 0, 100, 0));
    options.push_back(std::move(gradient));
    auto stateIcon = std::make_shared<Nuvra::Style::StyleOptionStateIcon>();
    stateIcon->icon = QIcon(QStringLiteral(":/Styles/NuvraStyle/std/MessageBoxWarning-normal.svg"));
    stateIcon->selected = true;
    options.push_back(std::move(stateIcon));
    // The shared fields are filled last and assigned whole, so a state, rect or palette set on a
    // single option further up would be lost here.
    for (auto& option : options) {
        option->rect = rect;
        option->state = state;
        option->palette = QApplication::palette();
        // A palette does not follow the state flags. Without this switch a disabled option would
        // still hand out colours of the group that was current in the application palette.
        if (!(state & QStyle::State_Enabled))
            option->palette.setCurrentColorGroup(QPalette::Disabled);
    }
    return options;
}

// The name serves only the failure trace in sweep; the flags are what reaches the options.
struct StateCase
{
    const char* name;
    QStyle::State state;
};

// Leaving out State_Enabled is what makes an option disabled, so that case is simply State_None.
// State_Horizontal appears in the first case alone, and the other four therefore also take the
// paths for a missing horizontal flag.
const StateCase stateCases[] = {
    { "default", QStyle::State_Enabled | QStyle::State_Horizontal },
    { "disabled", QStyle::State_None },
    { "sunken", QStyle::State_Enabled | QStyle::State_Sunken | QStyle::State_On },
    { "hovered", QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Selected },
    { "focused", QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_Active | QStyle::State_Window },
};

// Calls fn for every look, scale, state, option kind and widget (none, plain, shaped).
void sweep(const std::function<void(NuvraStyle&, QStyleOption*, QPainter&, const QWidget*)>& fn)
{
    // Has to come before the widgets below and before optionsOfEveryKind, which reads
    // QApplication::palette().
    Nuvra::Test::styleApplication();
    // The built-in look at scale 1 with its font: a skin or a large font left by another test
    // would only make every call slower.
    Nuvra::Style::StyleManager::applyStyle(Nuvra::Style::StyleManager::createStyle(QStringLiteral("NuvraStyle")), 1.0);
    Nuvra::Style::StyleManager::RescaleApplicationFont(Nuvra::Test::styleApplication());
    QWidget plain;
    QToolButton shaped;
    Nuvra::Style::setNuvraShape(&shaped, Nuvra::Style::nuvraShapeToolBtn);
    QTabWidget borderless;
    Nuvra::Style::setNuvraShape(&borderless, Nuvra::Style::nuvraShapeBorderNone);
    QToolButton plainText;
    Nuvra::Style::setNuvraShape(&plainText, Nuvra::Style::nuvraShapeNone);
    QToolButton about;
    Nuvra::Style::setNuvraShape(&about, Nuvra::Style::nuvraShapeAbout);
    QMainWindow window;
    // Owned by the window, which deletes it at the end of the function; the other widgets live on
    // the stack. Being a child also lets the style find a QMainWindow above it.
    auto* scrollOver = new QWidget(&window);
    Nuvra::Style::setNuvraShape(scrollOver, Nuvra::Style::nuvraShapeScrollOver);
    QWidget toolBar;
    Nuvra::Style::setNuvraShape(&toolBar, Nuvra::Style::nuvraShapeToolBar);
    QWidget mini;
    Nuvra::Style::setNuvraShape(&mini, Nuvra::Style::nuvraShapeScrollMini);
    // The null entry covers drawing without a widget, where there is no shape, property or parent
    // to read.
    const QWidget* widgets[]
        = { nullptr, &plain, &shaped, &borderless, &plainText, &about, scrollOver, &toolBar, &mini };
    for (const char* look : { "NuvraStyle", "DarkStyle" }) {
        // The unique_ptr owns the style for one round of the loop, and the cast pointer only
        // borrows it. If the cast gives null, the assertion leaves sweep at once, so no call goes
        // through a null style; this works because sweep returns void.
        std::unique_ptr<QStyle> created(Nuvra::Style::StyleManager::createStyle(QString::fromLatin1(look)));
        auto* style = qobject_cast<NuvraStyle*>(created.get());
        ASSERT_NE(style, nullptr) << look;
        // Two looks, three scales, five states, nine widgets and 42 options make 2 * 3 * 5 * 9 *
        // 42 = 11340 calls of fn, and each call draws a whole range of elements. One more entry in
        // any of these lists therefore lengthens all three sweeping tests noticeably.
        for (double scale : { 1.0, 1.5, 2.0 }) {
            style->setInterfaceScale(scale);
            // The option rect used below covers x 2 to 101 and y 3 to 42, which leaves a margin on
            // every side of the image. Its origin is not (0, 0), so code that forgets the offset
            // is run with one.
            QImage image(120, 60, QImage::Format_ARGB32_Premultiplied);
            for (const StateCase& state : stateCases) {
                SCOPED_TRACE(testing::Message() << look << " at " << scale << ", " << state.name);
                // The options are built anew for each widget, so a change that a draw call makes
                // to one cannot carry over to the next widget. Within one fn call, however, the
                // same option and painter serve all elements in turn.
                for (const QWidget* widget : widgets)
                    for (auto& option : optionsOfEveryKind(QRect(2, 3, 100, 40), state.state)) {
                        image.fill(Qt::transparent);
                        // The painter lives for one iteration only, so it has let go of the image
                        // before the next fill.
                        QPainter painter(&image);
                        fn(*style, option.get(), painter, widget);
                    }
            }
        }
    }
}

TEST(StyleDrawing, EveryPrimitiveWithEveryOptionKindAndState)
{
    // Elements are paired with options regardless of kind, so most calls bring an option type the
    // element does not expect. The style has to check the type before it reads derived fields.
    sweep([](NuvraStyle& style, QStyleOption* option, QPainter& painter, const QWidget* widget) {
        for (int e = QStyle::PE_Frame; e <= QStyle::PE_PanelMenu; ++e)
            style.drawPrimitive(QStyle::PrimitiveElement(e), option, &painter, widget);
    });
}

TEST(StyleDrawing, EveryControlWithEveryOptionKindAndState)
{
    // Uses the same mismatched pairing for the controls, from CE_PushButton to CE_ShapedFrame.
    // Control drawing often calls primitives in turn, so a failure here may lie in code that the
    // primitive sweep also reaches.
    sweep([](NuvraStyle& style, QStyleOption* option, QPainter& painter, const QWidget* widget) {
        for (int e = QStyle::CE_PushButton; e <= int(QStyle::CE_ShapedFrame); ++e)
            style.drawControl(QStyle::ControlElement(e), option, &painter, widget);
    });
}

TEST(StyleDrawing, EveryComplexControlWithEveryOptionKindAndState)
{
    // Qt numbers its simple option types below SO_Complex, so the comparison filters them out.
    sweep([](NuvraStyle& style, QStyleOption* option, QPainter& painter, const QWidget* widget) {
        // Complex controls take complex options only.
        if (option->type < QStyleOption::SO_Complex)
            return;
        // The static casts here and below do no check of their own; they are valid only because of
        // the early return above.
        for (int c = QStyle::CC_SpinBox; c <= int(QStyle::CC_MdiControls); ++c)
            style.drawComplexControl(
                QStyle::ComplexControl(c), static_cast<QStyleOptionComplex*>(option), &painter, widget);
        // CC_StateIcon is the style's own addition and lies outside the loop over Qt's controls,
        // so it needs a separate call.
        style.drawComplexControl(
            Nuvra::Style::CC_StateIcon, static_cast<QStyleOptionComplex*>(option), &painter, widget);
    });
}

// Draws one primitive and returns the colour at a point in image coordinates. The image is sized
// from the option: QRect::right() is x + width - 1, so a rect of 40 by 20 at the origin gives 43
// by 23 pixels, three spare on the right and at the bottom. The point must lie inside that image.
QColor pixelAfter(
    NuvraStyle& style, QStyle::PrimitiveElement element, QStyleOption& option, const QWidget* widget, QPoint at)
{
    QImage image(option.rect.right() + 4, option.rect.bottom() + 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    style.drawPrimitive(element, &option, &painter, widget);
    // Ends painting before the image is read.
    painter.end();
    return image.pixelColor(at);
}

TEST(StyleDrawing, CommandButtonPanelLightensWhenHovered)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOptionButton button;
    button.rect = QRect(0, 0, 40, 20);
    // Setting a role without a group writes it to all groups, so the disabled case further down
    // starts from the same grey of 100.
    button.palette.setColor(QPalette::Button, QColor(100, 100, 100));
    button.state = QStyle::State_Enabled;
    // The point (20, 10) is the middle of the panel, away from border and corner pixels that have
    // other colours.
    EXPECT_EQ(pixelAfter(style, QStyle::PE_PanelButtonCommand, button, nullptr, { 20, 10 }), QColor(100, 100, 100));
    button.state |= QStyle::State_MouseOver;
    EXPECT_EQ(pixelAfter(style, QStyle::PE_PanelButtonCommand, button, nullptr, { 20, 10 }),
        QColor(100, 100, 100).lighter(110));
    // The flag is added to the hover flag, so both are set now. The result is 120 and not 110
    // lightened again, which shows that pressing replaces the hover factor instead of multiplying
    // it.
    button.state |= QStyle::State_Sunken;
    EXPECT_EQ(pixelAfter(style, QStyle::PE_PanelButtonCommand, button, nullptr, { 20, 10 }),
        QColor(100, 100, 100).lighter(120));
    // Hovering a disabled button changes nothing; an option of the wrong kind draws nothing.
    button.state = QStyle::State_MouseOver;
    EXPECT_EQ(pixelAfter(style, QStyle::PE_PanelButtonCommand, button, nullptr, { 20, 10 }), QColor(100, 100, 100));
    // Since the image starts transparent, an alpha of 0 proves that the primitive painted nothing
    // at this point.
    QStyleOption plain;
    plain.rect = button.rect;
    EXPECT_EQ(pixelAfter(style, QStyle::PE_PanelButtonCommand, plain, nullptr, { 20, 10 }).alpha(), 0);
}

TEST(StyleDrawing, FlatToolPanelTakesMoreHighlightPerState)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QToolButton button;
    Nuvra::Style::setNuvraShape(&button, Nuvra::Style::nuvraShapeToolBtn);
    QStyleOption option;
    option.rect = QRect(0, 0, 30, 30);
    option.palette.setColor(QPalette::Window, QColor(200, 200, 200));
    option.palette.setColor(QPalette::Dark, QColor(0, 0, 0));
    // The highlight comes from the style's own palette, so the test does not depend on a
    // particular skin value.
    const QColor hl = style.extendedPalette().getColor(Nuvra::Style::Skin::ToolButtonHighlight, QColor(0, 0, 0));
    struct Case
    {
        QStyle::State state;
        int percent;
    };
    // The percentage is the third argument of blendColors and falls as more flags are set: 100
    // idle, 90 hovered, 55 when also on and pressed. In the last case the hover flag is still
    // present, so the 55 also shows that it does not win over on and sunken.
    const Case cases[] = {
        { QStyle::State_Enabled, 100 },
        { QStyle::State_Enabled | QStyle::State_MouseOver, 90 },
        { QStyle::State_Enabled | QStyle::State_On | QStyle::State_MouseOver | QStyle::State_Sunken, 55 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        option.state = c.state;
        EXPECT_EQ(pixelAfter(style, QStyle::PE_PanelButtonTool, option, &button, { 15, 15 }),
            Nuvra::Style::blendColors(QColor(200, 200, 200), hl, c.percent));
    }
}

TEST(StyleDrawing, BorderlessTabFrameDrawsOnlyTheTabEdge)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QWidget widget;
    Nuvra::Style::setNuvraShape(&widget, Nuvra::Style::nuvraShapeBorderNone);
    QStyleOptionTabWidgetFrame frame;
    frame.rect = QRect(0, 0, 40, 30);
    // The triangular north shape puts the tabs above the pane, so the edge that should stay
    // visible is the top row.
    frame.shape = QTabBar::TriangularNorth;
    frame.palette.setColor(QPalette::Window, QColor(50, 50, 50));
    const QColor line
        = style.extendedPalette().getColor(Nuvra::Style::Skin::TabLineHighlight, frame.palette.color(QPalette::Dark));
    // The three points are the middles of the top, left and bottom edges of the 40 by 30 frame.
    // Only the top has the line colour; the others show the window colour.
    EXPECT_EQ(pixelAfter(style, QStyle::PE_FrameTabWidget, frame, &widget, { 20, 0 }), line);
    EXPECT_EQ(pixelAfter(style, QStyle::PE_FrameTabWidget, frame, &widget, { 0, 15 }), QColor(50, 50, 50));
    EXPECT_EQ(pixelAfter(style, QStyle::PE_FrameTabWidget, frame, &widget, { 20, 29 }), QColor(50, 50, 50));
    // Without a widget there is no borderless shape to read, and the left edge of the same option
    // gets its line back.
    EXPECT_EQ(pixelAfter(style, QStyle::PE_FrameTabWidget, frame, nullptr, { 0, 15 }), line);
}

TEST(StyleDrawing, FakeDisabledWidgetIsDrawnEnabledAndTheOptionRestored)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QPushButton widget;
    widget.setEnabled(false);
    Nuvra::Style::StyleManager::SetFakeDisabled(&widget, 1);
    ASSERT_TRUE(Nuvra::Style::StyleManager::GetFakeDisabledState(&widget, false));
    QStyleOptionButton button;
    button.rect = QRect(0, 0, 40, 20);
    // The option looks fully disabled: no State_Enabled, and the Disabled group current. Drawn as
    // it stands the panel would use the grey of 10, so the expected 110 needs both the enabled
    // flag and the switch to the Active group, whose grey is 100.
    button.state = QStyle::State_MouseOver;
    button.palette.setColor(QPalette::Active, QPalette::Button, QColor(100, 100, 100));
    button.palette.setColor(QPalette::Disabled, QPalette::Button, QColor(10, 10, 10));
    button.palette.setCurrentColorGroup(QPalette::Disabled);
    EXPECT_EQ(pixelAfter(style, QStyle::PE_PanelButtonCommand, button, &widget, { 20, 10 }),
        QColor(100, 100, 100).lighter(110));
    // pixelAfter takes the option by reference, so these checks see the very object the style
    // worked on. Callers reuse options between calls, and a leftover flag or colour group would
    // change whatever they draw next.
    EXPECT_EQ(button.state, QStyle::State_MouseOver);
    EXPECT_EQ(button.palette.currentColorGroup(), QPalette::Disabled);
}

// Returns the whole picture where pixelAfter returns one point. The size is fixed by the argument
// and not derived from the option, so anything drawn outside it is cut off.
QImage drawn(NuvraStyle& style, QStyle::PrimitiveElement element, const QStyleOption& option,
    const QWidget* widget = nullptr, QSize size = QSize(40, 40))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    style.drawPrimitive(element, &option, &painter, widget);
    painter.end();
    return image;
}

// Gives the smallest rect around all pixels with a non-zero alpha, so faint edge pixels count too.
// Uniting with a null rect yields the other rect, which makes the null start value work and leaves
// the result null when nothing was painted.
QRect paintedBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

TEST(StyleDrawing, IndicatorImagesFollowCheckStateThenEnabledPressedHovered)
{
    Nuvra::Test::styleApplication();
    // Images render at the application's interface scale, 1 here.
    NuvraStyle style;
    struct Case
    {
        QStyle::PrimitiveElement element;
        QStyle::State state;
        const char* image;
    };
    // Two rows set conflicting flags to fix the precedence. The first has NoChange and On together
    // and expects the partial image; the third is sunken but not enabled and expects the disabled
    // image, not the clicked one.
    const Case cases[] = {
        { QStyle::PE_IndicatorCheckBox, QStyle::State_Enabled | QStyle::State_NoChange | QStyle::State_On,
            "skin/checkbox-partial.svg" },
        { QStyle::PE_IndicatorCheckBox, QStyle::State_Enabled | QStyle::State_On | QStyle::State_MouseOver,
            "skin/checkbox-checked-hovered.svg" },
        { QStyle::PE_IndicatorRadioButton, QStyle::State_Sunken | QStyle::State_On,
            "skin/radiobutton-checked-disabled.svg" },
        { QStyle::PE_IndicatorRadioButton, QStyle::State_Enabled | QStyle::State_Sunken,
            "skin/radiobutton-normal-clicked.svg" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        QPixmap expected;
        // Must succeed before the comparison: with an empty pixmap the reference would stay blank,
        // and a style that draws nothing would then match it.
        ASSERT_TRUE(style.getPixmap(c.image, expected));
        EXPECT_EQ(expected.size(), QSize(12, 12));
        QStyleOption option;
        // The rect is twice the image size on purpose. The reference has the 12-pixel image at (3,
        // 4), the top left corner, whereas centring would put it at (9, 10) and stretching would
        // fill all 24 pixels.
        option.rect = QRect(3, 4, 24, 24);
        option.state = c.state;
        // Size and format match those of drawn, as QImage equality requires.
        QImage reference(40, 40, QImage::Format_ARGB32);
        reference.fill(Qt::transparent);
        QPainter painter(&reference);
        painter.drawPixmap(3, 4, expected);
        painter.end();
        EXPECT_EQ(drawn(style, c.element, option), reference);
    }
    // The reported metrics have to agree with the image size checked above, because layouts
    // reserve space by them.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_IndicatorWidth), 12);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ExclusiveIndicatorHeight), 12);
}

TEST(StyleDrawing, ArrowsAreCentredAndToolArrowsSitInTheCorner)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOption option;
    option.state = QStyle::State_Enabled;
    option.rect = QRect(0, 0, 16, 16);
    // Triangle (3, 8), (8, 13), (13, 8) moved by (-1, -3).
    EXPECT_EQ(paintedBounds(drawn(style, QStyle::PE_IndicatorArrowDown, option)), QRect(QPoint(2, 5), QPoint(12, 10)));
    // For a rect taller than wide the arrow has to stay within rows 2 to 15, a band near the
    // middle of the 20 rows, instead of stretching with the height.
    option.rect = QRect(0, 0, 15, 20);
    const QRect tall = paintedBounds(drawn(style, QStyle::PE_IndicatorArrowDown, option));
    EXPECT_GE(tall.top(), 2);
    EXPECT_LT(tall.bottom(), 2 + 14);
    // A rect one pixel wide leaves no room for an arrow, and the style is expected to draw
    // nothing.
    option.rect = QRect(0, 0, 1, 20);
    EXPECT_TRUE(paintedBounds(drawn(style, QStyle::PE_IndicatorArrowDown, option)).isNull());

    QToolButton tool;
    Nuvra::Style::setNuvraShape(&tool, Nuvra::Style::nuvraShapeToolBtn);
    option.rect = QRect(0, 0, 16, 16);
    // Same element and rect as the first check; only the shape set on the widget turns the centred
    // arrow into the corner triangle.
    const QImage corner = drawn(style, QStyle::PE_IndicatorArrowDown, option, &tool);
    const QRect bounds = paintedBounds(corner);
    // The lower-right corner triangle: its right column is full, its left column a single point.
    EXPECT_EQ(bounds.width(), bounds.height());
    EXPECT_NE(qAlpha(corner.pixel(bounds.right(), bounds.top())), 0);
    EXPECT_EQ(qAlpha(corner.pixel(bounds.left(), bounds.top())), 0);
}

TEST(StyleDrawing, TreeExpanderShowsPlusWhenCollapsed)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    style.setInterfaceScale(2.0);
    QStyleOption option;
    option.rect = QRect(0, 0, 30, 30);
    option.palette.setColor(QPalette::Base, QColor(255, 255, 255));
    // State_Children asks for an expander box, and the absence of State_Open means collapsed.
    option.state = QStyle::State_Children;
    const QImage collapsed = drawn(style, QStyle::PE_IndicatorBranch, option);
    // c = (14, 14), d = 6: box from (8, 8) to (21, 21); lines 3 pixels either side of (15, 15).
    EXPECT_EQ(collapsed.pixelColor(15, 12), collapsed.pixelColor(8, 8));
    // The box corner at (8, 8) serves as the sample of the line colour. With strokes reaching 3
    // pixels from (15, 15), the horizontal one begins at x = 12, so x = 11 must already show the
    // base colour.
    EXPECT_EQ(collapsed.pixelColor(12, 15), collapsed.pixelColor(8, 8));
    EXPECT_EQ(collapsed.pixelColor(11, 15), QColor(255, 255, 255));
    // Opening the branch removes just the vertical stroke: (15, 12) turns to the base colour,
    // while (12, 15) on the horizontal stroke stays.
    option.state |= QStyle::State_Open;
    const QImage expanded = drawn(style, QStyle::PE_IndicatorBranch, option);
    EXPECT_EQ(expanded.pixelColor(15, 12), QColor(255, 255, 255));
    EXPECT_EQ(expanded.pixelColor(12, 15), expanded.pixelColor(8, 8));
}

TEST(StyleDrawing, MenuCheckMarkIsASevenColumnTick)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOptionMenuItem item;
    item.rect = QRect(10, 0, 13, 20);
    item.checked = true;
    item.checkType = QStyleOptionMenuItem::NonExclusive;
    const QRect tick = paintedBounds(drawn(style, QStyle::PE_IndicatorMenuCheckMark, item));
    // The rect spans columns 10 to 22 and the tick columns 14 to 20, so four columns stay free on
    // its left and two on its right.
    EXPECT_EQ(tick.left(), 14);
    EXPECT_EQ(tick.width(), 7);
    item.checked = false;
    EXPECT_TRUE(paintedBounds(drawn(style, QStyle::PE_IndicatorMenuCheckMark, item)).isNull());
}

TEST(StyleDrawing, ToolBarHandleRepeatsTheGripAcrossTheBar)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOption option;
    // Three copies of 6 pixels starting at x = 1 end at x = 18, so they fit into the width of 20.
    // The sampled light pixels are (3, 4), (9, 4) and (15, 4).
    option.rect = QRect(0, 0, 20, 9);
    option.palette.setColor(QPalette::Window, QColor(10, 20, 30));
    option.palette.setColor(QPalette::Light, QColor(250, 0, 0));
    const QImage handle = drawn(style, QStyle::PE_IndicatorToolBarHandle, option, nullptr, QSize(20, 9));
    // Three 6-pixel copies from x = 1 at y = 3; the light entry is the lower right of each dot.
    for (int copy = 0; copy < 3; ++copy)
        EXPECT_EQ(handle.pixelColor(1 + 6 * copy + 2, 3 + 1), QColor(250, 0, 0)) << copy;
    EXPECT_EQ(handle.pixelColor(0, 0), QColor(10, 20, 30));
}

// Counterpart of drawn for controls; the default size of 60 by 30 matches the tab rect used below.
QImage drawnControl(NuvraStyle& style, QStyle::ControlElement element, const QStyleOption& option,
    const QWidget* widget = nullptr, QSize size = QSize(60, 30))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    style.drawControl(element, &option, &painter, widget);
    painter.end();
    return image;
}

TEST(StyleDrawing, TriangularTabsAreClosedTowardsThePaneUnlessSelected)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOptionTab tab;
    tab.rect = QRect(0, 0, 60, 30);
    tab.shape = QTabBar::RoundedNorth;
    tab.position = QStyleOptionTab::Middle;
    // The control paints no tab shape at all for rounded tabs, so the line checks below apply to
    // the triangular shape only.
    EXPECT_TRUE(paintedBounds(drawnControl(style, QStyle::CE_TabBarTabShape, tab)).isNull());

    tab.shape = QTabBar::TriangularNorth;
    const QColor line
        = style.extendedPalette().getColor(Nuvra::Style::Skin::TabLineHighlight, tab.palette.color(QPalette::Dark));
    // Row 28 is the last but one of the 30 rows, next to the pane that lies below a north tab.
    EXPECT_EQ(drawnControl(style, QStyle::CE_TabBarTabShape, tab).pixelColor(30, 28), line);

    QWidget widget;
    // The accent is passed as a dynamic property of the widget, so the selected tab must be drawn
    // with this widget for the colour to show.
    widget.setProperty("ActiveTabColor", QColor(10, 200, 30));
    tab.state |= QStyle::State_Selected;
    const QImage selected = drawnControl(style, QStyle::CE_TabBarTabShape, tab, &widget);
    EXPECT_EQ(selected.pixelColor(30, 28), QColor(10, 200, 30));
    // The last row stays transparent under a selected tab, which lets the pane show through.
    EXPECT_EQ(qAlpha(selected.pixel(30, 29)), 0);
}

TEST(StyleDrawing, HeaderSectionsShareOneBorderLine)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOptionHeader header;
    header.rect = QRect(0, 0, 60, 20);
    header.orientation = Qt::Horizontal;
    // A lone section has no neighbour, so it draws its own left border at x = 0. A middle section
    // leaves that column to its body colour, which keeps the line between two sections from being
    // doubled.
    header.position = QStyleOptionHeader::OnlyOneSection;
    const QColor border = header.palette.color(QPalette::Window).darker(178);
    // QColor::rgb() always has an alpha of 255, so comparing it with the raw pixel also checks
    // that the header is opaque.
    EXPECT_EQ(drawnControl(style, QStyle::CE_HeaderSection, header).pixel(0, 10), border.rgb());
    header.position = QStyleOptionHeader::Middle;
    EXPECT_EQ(drawnControl(style, QStyle::CE_HeaderSection, header).pixel(0, 10),
        header.palette.color(QPalette::Button).lighter(104).rgb());
}

TEST(StyleDrawing, OpenFrameHidesTheChosenEdge)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOptionFrame frame;
    frame.rect = QRect(0, 0, 40, 20);
    // For this custom element lineWidth selects the edge to leave out and is not a thickness: 0
    // keeps the left edge, 1 removes it.
    frame.lineWidth = 0;
    const auto element = QStyle::ControlElement(QStyle::CE_CustomBase + 1);
    EXPECT_NE(qAlpha(drawnControl(style, element, frame).pixel(0, 10)), 0);
    frame.lineWidth = 1;
    EXPECT_EQ(qAlpha(drawnControl(style, element, frame).pixel(0, 10)), 0);
    // The right edge at x = 39 must still be there, so a frame that draws nothing at all cannot
    // pass.
    EXPECT_NE(qAlpha(drawnControl(style, element, frame).pixel(39, 10)), 0);
}

} // namespace test_styledrawing
