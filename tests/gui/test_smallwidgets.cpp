/*
 * Exercises the small GUI widgets one by one: button texts and icons, the offset pad, the combo
 * box, the tabs, the tool button style and the share menu. Each test builds its own widgets,
 * drives them by direct calls or synthetic mouse events, and then reads back values, signal counts
 * or single painted pixels. The fixture brings up the GUI application before a test body runs,
 * because Qt widgets cannot exist without one. The program style switch is shared state outside
 * the widgets, so the test that turns it on turns it off again.
 */
#include "gui/base/stylelink.h"
#include "gui/buttons/nuvrastyledpushbtab.h"
#include "gui/common/commontext.h"
#include "gui/pad/nuvracombobox.h"
#include "gui/pad/nuvrashift.h"
#include "gui/share/publishmenu.h"

#include "support/isolatedhome.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyleOptionToolButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace test_smallwidgets {

using namespace Nuvra::GUI;

class SmallWidgets : public ::testing::Test
{
protected:
    // The comma expression runs the setup call for its effect and stores true. As a member
    // initializer it runs before the test body creates its first widget.
    bool appReady = (Nuvra::Test::ensureIsolatedGuiApplication(), true);
};

TEST_F(SmallWidgets, CommonTextByCode)
{
    QToolButton button;
    // The old text lets the first row prove that setCommonText clears it. Later rows start from
    // what the row before left, so code 14 also shows that the "Share" tool tip of code 13 is
    // wiped.
    button.setText(QStringLiteral("old"));
    const struct
    {
        int code;
        const char* toolTip;
        const char* statusTip;
    } cases[] = {
        { 0, "", "" },
        { 1, "Load image from file", "HINT_LoadImage" },
        { 11, "Lentiko home page...", "" },
        { 13, "Share", "BTN_SHARE_HINT" },
        { 14, "", "" },
        { -3, "", "" },
    };
    for (const auto& c : cases) {
        setCommonText(&button, CommonButton(c.code));
        EXPECT_EQ(button.text(), QString()) << c.code;
        EXPECT_EQ(button.toolTip(), QString::fromLatin1(c.toolTip)) << c.code;
        EXPECT_EQ(button.statusTip(), QString::fromLatin1(c.statusTip)) << c.code;
    }
    // Passes if the call returns: a null button has to be tolerated.
    setCommonText(nullptr, CommonOpenImage);
}

TEST_F(SmallWidgets, ButtonIconsFromStateImages)
{
    // Present in both folders: the Resources one (red) wins.
    const QPixmap probe = loadPixmapForButton(QStringLiteral("probe-normal.png"));
    ASSERT_FALSE(probe.isNull());
    EXPECT_EQ(probe.toImage().pixel(0, 0), 0xffff0000);
    EXPECT_TRUE(loadPixmapForButton(QStringLiteral("missing.png")).isNull());

    const QIcon icon = iconByPrefix(QStringLiteral("probe"));
    // Each state has its own colour (red, green, yellow as opaque ARGB), so a mixed-up mode or
    // state shows as a wrong pixel.
    EXPECT_EQ(icon.pixmap(4, 4, QIcon::Normal, QIcon::Off).toImage().pixel(0, 0), 0xffff0000);
    EXPECT_EQ(icon.pixmap(4, 4, QIcon::Active, QIcon::Off).toImage().pixel(0, 0), 0xff00ff00);
    EXPECT_EQ(icon.pixmap(4, 4, QIcon::Normal, QIcon::On).toImage().pixel(0, 0), 0xffffff00);
    EXPECT_TRUE(iconByPrefix(QStringLiteral("missing")).isNull());

    QWidget window;
    fixWindowFlags(&window);
    // Qt adds the window type and title of a top-level window itself.
    EXPECT_EQ(window.windowFlags() & CommonWindowFlags, CommonWindowFlags);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(SmallWidgets, PadMapsPositionsToOffsets)
{
    NuvraShift pad;
    // Without a frame the pad's area starts at the widget's corner, which the pixel positions
    // below count on.
    pad.setFrameShape(QFrame::NoFrame);
    pad.resize(pad.sizeHint());
    const struct
    {
        QPoint at;
        // The vertical axis points up: y 3, near the top, gives +1 and y 80 gives -1, while x
        // grows to the right as usual.
        QPointF value;
    } clicks[] = { { { 41, 41 }, { 0, 0 } }, { { 80, 41 }, { 1, 0 } }, { { 2, 41 }, { -1, 0 } },
        { { 41, 3 }, { 0, 1 } }, { { 41, 80 }, { 0, -1 } } };
    for (const auto& click : clicks) {
        pad.makeValue(click.at);
        EXPECT_EQ(pad.value(), click.value) << click.at.x() << "," << click.at.y();
    }
    pad.setValue(QPointF(0.5, 0));
    // Half of the 39 pixels from the centre at 41 to the end at 80 is 19.5, and 60.5 is expected
    // as 60, not 61.
    EXPECT_EQ(pad.makeValuePos(), QPoint(60, 41));
    pad.setValue(QPointF(1, -1));
    EXPECT_EQ(pad.makeValuePos(), QPoint(80, 80));

    QSignalSpy shifted(&pad, &NuvraShift::shiftChanged);
    QSignalSpy settled(&pad, &NuvraShift::valueChanged);
    pad.setValue(QPointF(0, 0));
    shifted.clear();
    // Out-of-range parts are clamped, so (2, -3) becomes (1, -1) and reports once. The same call
    // again clamps to the value already held and stays silent. NaN turns into 0, and (0, 0.25)
    // makes the second report.
    pad.setValue(QPointF(2, -3));
    EXPECT_EQ(pad.value(), QPointF(1, -1));
    pad.setValue(QPointF(2, -3));
    pad.setValue(QPointF(std::nan(""), 0.25));
    EXPECT_EQ(shifted.count(), 2);
    EXPECT_EQ(pad.value(), QPointF(0, 0.25));

    // A drag reports every change and one settled value, even when it ends where it started.
    QTest::mousePress(&pad, Qt::LeftButton, {}, QPoint(41, 41));
    QTest::mouseRelease(&pad, Qt::LeftButton, {}, QPoint(41, 41));
    // This spy has been listening since before the setValue calls above, so a count of one also
    // proves that setting a value from code never reports it as settled.
    EXPECT_EQ(settled.count(), 1);
}

TEST_F(SmallWidgets, EditableComboKeepsItsItemAndReportsClosing)
{
    NuvraComboBox box;
    box.addItems({ QStringLiteral("One"), QStringLiteral("Two") });
    box.setEditable(true);
    ASSERT_TRUE(box.isEditable());
    box.show();
    // The typed text equals item 1, yet finishing the edit must leave the combo on item 0.
    box.lineEdit()->setText(QStringLiteral("Two"));
    emit box.lineEdit()->editingFinished();
    EXPECT_EQ(box.currentIndex(), 0);
    box.setEditable(false);
    EXPECT_FALSE(box.isEditable());

    QSignalSpy closed(&box, &NuvraComboBox::popupHided);
    box.showPopup();
    box.hidePopup();
    EXPECT_EQ(closed.count(), 1);
}

// A preset list in a panel switches between editable and fixed as presets change; it keeps the
// width its layout gives it either way.
TEST_F(SmallWidgets, ComboInALayoutKeepsItsWidthAcrossEditableSwitches)
{
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    auto* box = new NuvraComboBox;
    box->addItems({ QStringLiteral("NUVRA Default"), QStringLiteral("Soft") });
    layout->addWidget(box);
    panel.resize(400, 100);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const int width = box->width();
    // If the layout did not stretch the box, its width would equal the hint and a collapse to the
    // hint would go unnoticed below.
    ASSERT_GT(width, box->sizeHint().width()) << "the layout stretches it";
    for (const bool editable : { true, false, true, false }) {
        box->setEditable(editable);
        // Lets posted layout requests run, so that the width read next is the one after relayout.
        QCoreApplication::processEvents();
        EXPECT_EQ(box->width(), width) << "editable " << editable;
    }
}

TEST_F(SmallWidgets, TabsBehaveAsRadioButtonsAndPaintTheirLines)
{
    QWidget parent;
    auto* after = new NuvraStyledPushBTab(&parent);
    auto* before = new NuvraStyledPushBTab(&parent);
    after->setGeometry(0, 0, 60, NuvraStyledPushBTab::TabHeight);
    before->setGeometry(60, 0, 60, NuvraStyledPushBTab::TabHeight);
    parent.show();
    after->click();
    EXPECT_TRUE(after->isChecked());
    before->click();
    EXPECT_TRUE(before->isChecked());
    EXPECT_FALSE(after->isChecked());
    // A second click on the checked tab must not uncheck it, as it would with a plain toggle
    // button.
    before->click();
    EXPECT_TRUE(before->isChecked());
    EXPECT_EQ(before->height(), NuvraStyledPushBTab::TabHeight);

    // The switch is static, so it is on just for the two grabs and cannot leak into other tests.
    StyleLink::setUsingProgramStyle(true);
    const QImage checked = before->grab().toImage();
    const QImage unchecked = after->grab().toImage();
    StyleLink::setUsingProgramStyle(false);
    const QRgb line = before->palette().color(QPalette::Dark).rgb();
    const int h = NuvraStyledPushBTab::TabHeight;
    // The checked tab is open at the bottom: its middle pixel has the window colour, while the
    // side and top carry the line. The unchecked tab is closed by the line there.
    EXPECT_EQ(checked.pixel(30, h - 1), before->palette().color(QPalette::Window).rgb());
    EXPECT_EQ(checked.pixel(0, h - 1), line);
    EXPECT_EQ(checked.pixel(30, 0), line);
    EXPECT_EQ(unchecked.pixel(30, h - 1), line);
}

TEST_F(SmallWidgets, ToolButtonStyleDrawsTheBareIcon)
{
    NuvraToolButtonStyle style;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QStyleOptionToolButton option;
    option.rect = QRect(0, 0, 24, 24);
    option.icon = QIcon(red);
    option.iconSize = QSize(16, 16);
    option.state = QStyle::State_Enabled | QStyle::State_AutoRaise;
    option.subControls = QStyle::SC_ToolButton;
    option.palette = QApplication::palette();
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&image);
        style.drawComplexControl(QStyle::CC_ToolButton, &option, &painter);
    }
    // A 16 pixel icon centred in 24 covers 4 to 19, so (12, 12) lies in it and (1, 1) would show a
    // panel.
    EXPECT_EQ(image.pixel(12, 12), 0xffff0000);
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0); // no panel

    // No icon and no text: only the menu part, when there is one.
    QStyleOptionToolButton empty;
    empty.rect = QRect(0, 0, 24, 24);
    empty.state = QStyle::State_Enabled;
    empty.subControls = QStyle::SC_ToolButton;
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        style.drawComplexControl(QStyle::CC_ToolButton, &empty, &painter);
    }
    bool anything = false;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            anything |= qAlpha(image.pixel(x, y)) != 0;
    EXPECT_FALSE(anything);
}

TEST_F(SmallWidgets, ShareMenuListsFourServicesAndReportsTheChoice)
{
    QToolButton share;
    PublishMenu menu;
    menu.MakeMenu(&share);
    QStringList shown;
    for (int i = 0; i < PublishMenu::ServiceCount; ++i)
        if (!menu.serviceButton(i)->isHidden())
            shown << menu.serviceButton(i)->property("Service").toString();
    EXPECT_EQ(shown, (QStringList { "Twitter", "Flickr", "Google+", "Dropbox" }));
    // The index counts hidden services too: Twitter heads the shown list but is button 1.
    EXPECT_EQ(menu.serviceButton(1)->toolTip(), QStringLiteral("Share on Twitter"));

    QSignalSpy clicked(&menu, &PublishMenu::ServiceClicked);
    // The count is checked as soon as share.click() returns, so the choice must be made while that
    // call runs the menu. The timer has to be armed before it.
    QTimer::singleShot(50, [&menu] { menu.serviceButton(1)->click(); });
    share.click();
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toString(), QStringLiteral("Twitter"));
    EXPECT_FALSE(menu.menu()->isVisible());
}

} // namespace test_smallwidgets
