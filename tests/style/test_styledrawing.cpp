#include "style/nuvrastyle.h"
#include "style/skin.h"
#include "style/styleicons.h"
#include "style/stylemanager.h"

#include "styleapplication.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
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
    std::vector<std::shared_ptr<QStyleOption>> options;
    options.push_back(std::make_shared<QStyleOption>());
    auto frame = std::make_shared<QStyleOptionFrame>();
    frame->lineWidth = 2;
    options.push_back(std::move(frame));
    auto flat = std::make_shared<QStyleOptionFrame>();
    flat->lineWidth = 1;
    flat->features = QStyleOptionFrame::Flat;
    options.push_back(std::move(flat));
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
    item->text = QStringLiteral("Open\tCtrl+O");
    options.push_back(std::move(item));
    auto tool = std::make_shared<QStyleOptionToolButton>();
    tool->text = QStringLiteral("Tool");
    tool->subControls = QStyle::SC_All;
    options.push_back(std::move(tool));
    auto slider = std::make_shared<QStyleOptionSlider>();
    slider->maximum = 100;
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
    for (auto& option : options) {
        option->rect = rect;
        option->state = state;
        option->palette = QApplication::palette();
        if (!(state & QStyle::State_Enabled))
            option->palette.setCurrentColorGroup(QPalette::Disabled);
    }
    return options;
}

struct StateCase
{
    const char* name;
    QStyle::State state;
};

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
    Nuvra::Test::styleApplication();
    QWidget plain;
    QToolButton shaped;
    Nuvra::Style::setNuvraShape(&shaped, Nuvra::Style::nuvraShapeToolBtn);
    QTabWidget borderless;
    Nuvra::Style::setNuvraShape(&borderless, Nuvra::Style::nuvraShapeBorderNone);
    const QWidget* widgets[] = { nullptr, &plain, &shaped, &borderless };
    for (const char* look : { "NuvraStyle", "DarkStyle" }) {
        std::unique_ptr<QStyle> created(Nuvra::Style::StyleManager::createStyle(QString::fromLatin1(look)));
        auto* style = qobject_cast<NuvraStyle*>(created.get());
        ASSERT_NE(style, nullptr) << look;
        for (double scale : { 1.0, 1.5, 2.0 }) {
            style->setInterfaceScale(scale);
            QImage image(120, 60, QImage::Format_ARGB32_Premultiplied);
            for (const StateCase& state : stateCases) {
                SCOPED_TRACE(testing::Message() << look << " at " << scale << ", " << state.name);
                for (const QWidget* widget : widgets)
                    for (auto& option : optionsOfEveryKind(QRect(2, 3, 100, 40), state.state)) {
                        image.fill(Qt::transparent);
                        QPainter painter(&image);
                        fn(*style, option.get(), painter, widget);
                    }
            }
        }
    }
}

TEST(StyleDrawing, EveryPrimitiveWithEveryOptionKindAndState)
{
    sweep([](NuvraStyle& style, QStyleOption* option, QPainter& painter, const QWidget* widget) {
        for (int e = QStyle::PE_Frame; e <= QStyle::PE_PanelMenu; ++e)
            style.drawPrimitive(QStyle::PrimitiveElement(e), option, &painter, widget);
    });
}

TEST(StyleDrawing, EveryControlWithEveryOptionKindAndState)
{
    sweep([](NuvraStyle& style, QStyleOption* option, QPainter& painter, const QWidget* widget) {
        for (int e = QStyle::CE_PushButton; e <= int(QStyle::CE_ShapedFrame); ++e)
            style.drawControl(QStyle::ControlElement(e), option, &painter, widget);
    });
}

TEST(StyleDrawing, EveryComplexControlWithEveryOptionKindAndState)
{
    sweep([](NuvraStyle& style, QStyleOption* option, QPainter& painter, const QWidget* widget) {
        // Complex controls take complex options only.
        if (option->type < QStyleOption::SO_Complex)
            return;
        for (int c = QStyle::CC_SpinBox; c <= int(QStyle::CC_MdiControls); ++c)
            style.drawComplexControl(
                QStyle::ComplexControl(c), static_cast<QStyleOptionComplex*>(option), &painter, widget);
    });
}

QColor pixelAfter(
    NuvraStyle& style, QStyle::PrimitiveElement element, QStyleOption& option, const QWidget* widget, QPoint at)
{
    QImage image(option.rect.right() + 4, option.rect.bottom() + 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    style.drawPrimitive(element, &option, &painter, widget);
    painter.end();
    return image.pixelColor(at);
}

TEST(StyleDrawing, CommandButtonPanelLightensWhenHovered)
{
    Nuvra::Test::styleApplication();
    NuvraStyle style;
    QStyleOptionButton button;
    button.rect = QRect(0, 0, 40, 20);
    button.palette.setColor(QPalette::Button, QColor(100, 100, 100));
    button.state = QStyle::State_Enabled;
    EXPECT_EQ(pixelAfter(style, QStyle::PE_PanelButtonCommand, button, nullptr, { 20, 10 }), QColor(100, 100, 100));
    button.state |= QStyle::State_MouseOver;
    EXPECT_EQ(pixelAfter(style, QStyle::PE_PanelButtonCommand, button, nullptr, { 20, 10 }),
        QColor(100, 100, 100).lighter(110));
    button.state |= QStyle::State_Sunken;
    EXPECT_EQ(pixelAfter(style, QStyle::PE_PanelButtonCommand, button, nullptr, { 20, 10 }),
        QColor(100, 100, 100).lighter(120));
    // Hovering a disabled button changes nothing; an option of the wrong kind draws nothing.
    button.state = QStyle::State_MouseOver;
    EXPECT_EQ(pixelAfter(style, QStyle::PE_PanelButtonCommand, button, nullptr, { 20, 10 }), QColor(100, 100, 100));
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
    const QColor hl = style.extendedPalette().getColor(Nuvra::Style::Skin::ToolButtonHighlight, QColor(0, 0, 0));
    struct Case
    {
        QStyle::State state;
        int percent;
    };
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
    frame.shape = QTabBar::TriangularNorth;
    frame.palette.setColor(QPalette::Window, QColor(50, 50, 50));
    const QColor line
        = style.extendedPalette().getColor(Nuvra::Style::Skin::TabLineHighlight, frame.palette.color(QPalette::Dark));
    EXPECT_EQ(pixelAfter(style, QStyle::PE_FrameTabWidget, frame, &widget, { 20, 0 }), line);
    EXPECT_EQ(pixelAfter(style, QStyle::PE_FrameTabWidget, frame, &widget, { 0, 15 }), QColor(50, 50, 50));
    EXPECT_EQ(pixelAfter(style, QStyle::PE_FrameTabWidget, frame, &widget, { 20, 29 }), QColor(50, 50, 50));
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
    button.state = QStyle::State_MouseOver;
    button.palette.setColor(QPalette::Active, QPalette::Button, QColor(100, 100, 100));
    button.palette.setColor(QPalette::Disabled, QPalette::Button, QColor(10, 10, 10));
    button.palette.setCurrentColorGroup(QPalette::Disabled);
    EXPECT_EQ(pixelAfter(style, QStyle::PE_PanelButtonCommand, button, &widget, { 20, 10 }),
        QColor(100, 100, 100).lighter(110));
    EXPECT_EQ(button.state, QStyle::State_MouseOver);
    EXPECT_EQ(button.palette.currentColorGroup(), QPalette::Disabled);
}

} // namespace test_styledrawing
