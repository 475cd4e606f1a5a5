/*
 * Exercises NuvraStyle on real widgets and on bare images: what polishing sets and unpolishing
 * takes back, when its progress bar animation runs, where handle dots go, and which icons it draws
 * or supplies. Tests that need the style apply a new one through StyleManager and then reach it
 * through currentStyle(). Colour blending and dot placement are called without a style object, and
 * the painter guard is tried on an image alone.
 */
#include "style/nuvrastyle.h"
#include "style/painterisolation.h"
#include "style/styleicons.h"
#include "style/stylemanager.h"

#include "styleapplication.h"
#include "support/guiapplication.h"

#include <QtGui/QPainter>
#include <QtWidgets/QFrame>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace test_nuvrastyle {

using Nuvra::Style::NuvraStyle;
using Nuvra::Style::StyleManager;

// Gives null when the application's style is of another class. The callers use the result
// unchecked, so each applies NuvraStyle first.
NuvraStyle* currentStyle()
{
    return qobject_cast<NuvraStyle*>(QApplication::style());
}

TEST(NuvraStyle, PolishesTopBarsButtonsAndToolBars)
{
    Nuvra::Test::styleApplication();
    StyleManager::applyStyle(StyleManager::createStyle("NuvraStyle"), 1.0);
    QFrame bar;
    // The frame and margins start at values other than the expected ones, so the checks below see
    // a change made by polishing and not a default.
    bar.setFrameStyle(QFrame::Box | QFrame::Sunken);
    bar.setContentsMargins(3, 3, 3, 3);
    // ensurePolished() polishes a widget once, so the shape has to be set before it for the style
    // to treat the frame as a top bar.
    Nuvra::Style::setNuvraShape(&bar, Nuvra::Style::nuvraShapeTopBar);
    bar.ensurePolished();
    EXPECT_EQ(bar.contentsMargins(), QMargins());
    EXPECT_EQ(bar.frameStyle(), QFrame::NoFrame | QFrame::Plain);
    // The colours must be the same in all three groups, so the bar looks alike in an inactive or
    // disabled window.
    for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        EXPECT_EQ(bar.palette().color(group, QPalette::Window), QColor(106, 106, 106));
        EXPECT_EQ(bar.palette().color(group, QPalette::WindowText), QColor(Qt::white));
    }
    EXPECT_TRUE(bar.autoFillBackground());

    QPushButton push;
    QToolButton tool;
    push.ensurePolished();
    tool.ensurePolished();
    EXPECT_TRUE(push.testAttribute(Qt::WA_Hover));
    EXPECT_TRUE(tool.testAttribute(Qt::WA_Hover));
    currentStyle()->unpolish(&push);
    currentStyle()->unpolish(&tool);
    EXPECT_FALSE(push.testAttribute(Qt::WA_Hover));
    // Unpolishing takes hover tracking away from the push button but leaves it on the tool button.
    EXPECT_TRUE(tool.testAttribute(Qt::WA_Hover));
}

TEST(NuvraStyle, AnimatesIndeterminateProgressBarsOnlyWhileShown)
{
    Nuvra::Test::styleApplication();
    StyleManager::applyStyle(StyleManager::createStyle("NuvraStyle"), 1.0);
    NuvraStyle* style = currentStyle();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* busy = new QProgressBar(&window);
    // A range of 0 to 0 is Qt's way of asking for an indeterminate bar.
    busy->setRange(0, 0);
    auto* determinate = new QProgressBar(&window);
    determinate->setRange(0, 100);
    layout->addWidget(busy);
    layout->addWidget(determinate);
    // The bars exist but their window is hidden, and only showing starts the animation.
    EXPECT_FALSE(style->isAnimating());
    window.show();
    EXPECT_TRUE(style->isAnimating());
    // The determinate bar is counted as well, and further down it keeps the animation running
    // alone after busy is hidden.
    EXPECT_EQ(style->animatedBarCount(), 2);
    const int step = style->animationStep();
    // Waiting for more than step + 1 asks for at least two advances: from step 4 the wait ends at
    // 6. One advance could be a single start-up tick instead of a running timer.
    EXPECT_TRUE(Nuvra::Test::processUntil([&] { return style->animationStep() > step + 1; }, 5000));
    busy->hide();
    EXPECT_TRUE(style->isAnimating());
    determinate->hide();
    EXPECT_FALSE(style->isAnimating());
    // A bar destroyed while shown is never touched again.
    determinate->show();
    EXPECT_TRUE(style->isAnimating());
    // It is the only bar shown at this point, so its removal has to stop the animation. Deleting
    // it also takes it out of the window and layout, which will not delete it twice.
    delete determinate;
    EXPECT_FALSE(style->isAnimating());
    busy->show();
    EXPECT_TRUE(style->isAnimating());
    // A bar unpolished while shown is dropped as well.
    style->unpolish(busy);
    EXPECT_FALSE(style->isAnimating());
}

TEST(NuvraStyle, BlendsColoursAndPlacesHandleDots)
{
    // The last argument is the first colour's share in percent. Red is 255 * 75 / 100 = 191 and
    // blue 255 * 25 / 100 = 63, both cut to whole numbers. Alpha stays the first colour's 128; a
    // mix with the opaque blue would give 159.
    const QColor blended = Nuvra::Style::blendColors(QColor(255, 0, 0, 128), QColor(0, 0, 255), 75);
    EXPECT_EQ(blended, QColor(191, 0, 63, 128));
    // Qt::Vertical lays the dots along the width. Each takes 3 pixels and a gap of 2, so they
    // start 5 apart, and a length of 33 gives six, at x = 0 to 25.
    const auto row = NuvraStyle::toolBarHandlePositions(QRect(0, 0, 33, 3), QSize(3, 3), Qt::Vertical);
    ASSERT_EQ(row.size(), 6);
    EXPECT_EQ(row[1], QPoint(5, 0));
    EXPECT_EQ(row[5], QPoint(25, 0));
    // A length of 2 has no room for a dot of 3, so the list is empty.
    EXPECT_TRUE(NuvraStyle::toolBarHandlePositions(QRect(0, 0, 2, 30), QSize(3, 3), Qt::Vertical).isEmpty());
    // Qt::Horizontal lays the dots down the height from the rectangle's own corner: 12 pixels hold
    // two, at y = 2 and y = 7.
    const auto column = NuvraStyle::toolBarHandlePositions(QRect(4, 2, 3, 12), QSize(3, 3), Qt::Horizontal);
    ASSERT_EQ(column.size(), 2);
    EXPECT_EQ(column[1], QPoint(4, 7));

    Nuvra::Test::styleApplication();
    StyleManager::applyStyle(StyleManager::createStyle("NuvraStyle"), 1.0);
    QImage image(40, 10, QImage::Format_ARGB32);
    // On a transparent image a nonzero alpha can only come from the drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOption option;
    option.palette = QApplication::palette();
    currentStyle()->drawToolBarHandle(&painter, &option, QRect(0, 0, 33, 3), Qt::Vertical, nullptr);
    painter.end();
    // Dots at 0, 5, ... 25; nothing between them or past the last.
    EXPECT_NE(qAlpha(image.pixel(25, 0)), 0);
    // Pixel 3 lies in the gap after the first dot, which covers 0 to 2, and pixel 31 would be
    // covered by a seventh dot starting at 30.
    EXPECT_EQ(qAlpha(image.pixel(3, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(31, 0)), 0);
}

TEST(NuvraStyle, DrawsDisabledIconsInColourWhenThePaletteSaysEnabled)
{
    Nuvra::Test::styleApplication();
    StyleManager::applyStyle(StyleManager::createStyle("NuvraStyle"), 1.0);
    QPixmap red(8, 8);
    red.fill(Qt::red);
    QStyleOption option;
    option.palette = QApplication::palette();
    const QImage greyed = currentStyle()->generatedIconPixmap(QIcon::Disabled, red, &option).toImage();
    EXPECT_NE(greyed.pixel(4, 4), qRgb(255, 0, 0));
    // With the same text colour in the Disabled and Active groups, the palette says that the
    // widget should look enabled, as it does for a panel marked with SetFakeDisabled. The style
    // then leaves the icon's colours alone.
    option.palette.setColor(
        QPalette::Disabled, QPalette::WindowText, option.palette.color(QPalette::Active, QPalette::WindowText));
    const QImage coloured = currentStyle()->generatedIconPixmap(QIcon::Disabled, red, &option).toImage();
    EXPECT_EQ(coloured.pixel(4, 4), qRgb(255, 0, 0));
}

TEST(NuvraStyle, GivesStandardIconsFromTheSkinAndRemembersThemOnButtons)
{
    Nuvra::Test::styleApplication();
    StyleManager::applyStyle(StyleManager::createStyle("NuvraStyle"), 1.0);
    QPushButton button;
    // The button is passed as the widget, which gives the style something to write the icon's name
    // on.
    const QIcon icon = currentStyle()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, &button);
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(button.property("nuvraIcon").toString(), "std/MessageBoxWarning");
    // No skin image: Qt's own icon.
    EXPECT_FALSE(currentStyle()->standardIcon(QStyle::SP_ArrowBack).isNull());
    EXPECT_FALSE(currentStyle()->standardIcon(QStyle::SP_TrashIcon).isNull());
}

TEST(NuvraStyle, PainterIsolationRestoresWhatItPromises)
{
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setPen(Qt::red);
    {
        // With false the guard puts back pen, brush and clipping when the scope ends, but not the
        // transform, so the move by 3 is still there afterwards.
        Nuvra::Style::PainterIsolation light(&painter, false);
        painter.setPen(Qt::blue);
        painter.setBrush(Qt::green);
        painter.setClipRect(0, 0, 2, 2);
        painter.translate(3, 3);
    }
    EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
    EXPECT_EQ(painter.brush().style(), Qt::NoBrush);
    EXPECT_FALSE(painter.hasClipping());
    EXPECT_EQ(painter.transform().dx(), 3);
    painter.setClipRect(0, 0, 5, 5);
    {
        // With true the transform is restored too: dx goes from 3 to 4 inside and is 3 again after
        // the scope. Clipping was on before, so it has to be on again.
        Nuvra::Style::PainterIsolation full(&painter, true);
        painter.translate(1, 1);
        painter.setClipRect(0, 0, 1, 1);
    }
    EXPECT_EQ(painter.transform().dx(), 3);
    EXPECT_TRUE(painter.hasClipping());
}

} // namespace test_nuvrastyle
