/*
 * Checks how colorButton stores, reports and paints a colour, and which mouse input clears it or
 * opens the colour dialog. The fixture supplies one small button with a spy on valueChanged, while
 * the table-driven tests build a fresh button for each row so that rows cannot affect each other.
 * Tests that may reach the dialog keep a ColorDialogStub in scope, set the answer it gives and
 * read back how often it was called. Pixel checks depend on a look shared by the whole program, so
 * they hold a ProgramLook while they grab.
 */
#include "gui/color/colorbutton.h"

#include "gui/base/stylelink.h"

#include "colortests.h"

#include <QtTest/QSignalSpy>

namespace test_colorbutton {

using Nuvra::DataStorage::ColorExchange;
using namespace Nuvra::Test;

// Paints in the program's own look while it lives.
class ProgramLook
{
public:
    ProgramLook() { Nuvra::GUI::StyleLink::setUsingProgramStyle(true); }
    // Switches the look off rather than back to its earlier value, so two of these must not
    // overlap: the end of the inner one would also end the look for the outer one.
    ~ProgramLook() { Nuvra::GUI::StyleLink::setUsingProgramStyle(false); }
    // A copy would switch the look off when it died, while the first object still counted on it.
    ProgramLook(const ProgramLook&) = delete;
    ProgramLook& operator=(const ProgramLook&) = delete;
};

class ColourButton : public ::testing::Test
{
protected:
    ColourButton() { button.resize(30, 20); }
    // Members are built in the order they are declared, so the comma expression creates the
    // application before button; Qt allows no widget without one. The spy comes after button
    // because it connects to it.
    bool appReady = (colorTestApplication(), true);
    colorButton button;
    QSignalSpy values { &button, &colorButton::valueChanged };
    const QPoint inside { 15, 10 };
};

TEST_F(ColourButton, StartsWithTheSkinColour)
{
    EXPECT_EQ(button.GetButtonColor(), QColor(192, 220, 192, 255));
    EXPECT_EQ(button.shownColor(), QColor(192, 220, 192, 255));
    EXPECT_FALSE(button.allowTransparent());
    EXPECT_FALSE(button.isAnimated());
}

// Packed colours are read as 0xAARRGGBB. With 0x8000ff00 the alpha byte 0x80 gives 128 when
// transparency is allowed and is replaced by 255 when it is not. The int casts are needed because
// values from 0x80000000 up do not fit an int and may not narrow inside braces.
TEST_F(ColourButton, PackedColoursKeepTheirAlphaOnlyWhenTransparencyIsAllowed)
{
    struct Case
    {
        int packed;
        bool allowTransparent;
        QColor expected;
    };
    const Case cases[] = {
        { 0x00ff0000, false, QColor(255, 0, 0, 255) },
        { 0x00ff0000, true, QColor(255, 0, 0, 0) },
        { int(0x8000ff00u), true, QColor(0, 255, 0, 128) },
        { int(0x8000ff00u), false, QColor(0, 255, 0, 255) },
        { 0x000000ff, false, QColor(0, 0, 255, 255) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.packed << " " << c.allowTransparent);
        colorButton b;
        b.setAllowTransparent(c.allowTransparent);
        // Attached after the flag is set, so the count covers setColor alone. A new button starts
        // with the skin colour, which differs from each expected value, so exactly one report is
        // due.
        QSignalSpy reported(&b, &colorButton::valueChanged);
        b.setColor(c.packed);
        EXPECT_EQ(b.GetButtonColor(), c.expected);
        ASSERT_EQ(reported.count(), 1);
        // The signal carries a signed int; casting it back to QRgb makes a value with the top
        // alpha bit set comparable with rgba().
        EXPECT_EQ(QRgb(reported.at(0).at(0).toInt()), c.expected.rgba());
    }
}

// Setting a fully transparent colour leaves shownColor at the last visible one, here 0x3366cc,
// although the red bits of the new value differ.
TEST_F(ColourButton, ATransparentColourPaintsTheCheckerAndKeepsTheShownColour)
{
    button.setAllowTransparent(true);
    button.setColor(int(0xff3366ccu));
    const QColor shown = button.shownColor();
    button.setColor(0x00ff0000);
    EXPECT_EQ(button.shownColor(), shown);
    {
        // Lives only inside these braces, so that the grab further down is painted in the other
        // look.
        ProgramLook look;
        const QImage shot = button.grab().toImage();
        // 3 x 3 squares from the widget's corner: white, then light gray beside it.
        EXPECT_EQ(QColor(shot.pixel(2, 2)), QColor(Qt::white));
        // A square is white when x / 3 + y / 3 is even, in whole numbers: (3, 2) gives 1 + 0 and
        // is gray, (4, 4) gives 1 + 1 and is white.
        EXPECT_EQ(QColor(shot.pixel(3, 2)), QColor(0xcc, 0xcc, 0xcc));
        EXPECT_EQ(QColor(shot.pixel(2, 4)), QColor(0xcc, 0xcc, 0xcc));
        EXPECT_EQ(QColor(shot.pixel(4, 4)), QColor(Qt::white));
        EXPECT_EQ(QColor(shot.pixel(6, 7)), QColor(Qt::white));
    }
    // The other look shows a gray cross pattern instead: no pixel of the colour itself.
    const QImage plain = button.grab().toImage();
    bool sawGray = false;
    // One exact gray pixel on the middle row is enough, so the test does not fix where the
    // pattern's lines run.
    for (int x = 4; x < 26; ++x)
        sawGray |= QColor(plain.pixel(x, 10)) == QColor(Qt::gray);
    EXPECT_TRUE(sawGray);
    button.setColor(int(0xff3366ccu));
    ProgramLook look;
    EXPECT_EQ(QColor(pixelAt(&button, inside)), QColor(0x33, 0x66, 0xcc));
}

TEST_F(ColourButton, OnlyANewColourIsReportedAndBlockedSignalsStaySilent)
{
    button.SetButtonColor(QColor(192, 220, 192, 255));
    EXPECT_EQ(values.count(), 0);
    button.SetButtonColor(QColor(1, 2, 3));
    EXPECT_EQ(values.count(), 1);
    button.blockSignals(true);
    // Blocking holds back the signal but not the change: the count stays at 1 while the new colour
    // is stored.
    button.SetButtonColor(QColor(4, 5, 6));
    button.blockSignals(false);
    EXPECT_EQ(values.count(), 1);
    EXPECT_EQ(button.GetButtonColor(), QColor(4, 5, 6));
}

// An alt click on a button that allows transparency does two things, clearing the colour and then
// still asking the dialog. On an opaque-only button the right click does nothing and the alt click
// is a plain click.
TEST_F(ColourButton, ClicksClearOrOpenTheDialog)
{
    struct Case
    {
        const char* name;
        bool allowTransparent;
        Qt::MouseButton buttonPressed;
        Qt::KeyboardModifiers modifiers;
        bool cleared;
        int dialogs;
    };
    const Case cases[] = {
        { "right click, transparency allowed", true, Qt::RightButton, Qt::NoModifier, true, 0 },
        { "right click, opaque only", false, Qt::RightButton, Qt::NoModifier, false, 0 },
        { "alt click, transparency allowed", true, Qt::LeftButton, Qt::AltModifier, true, 1 },
        { "alt click, opaque only", false, Qt::LeftButton, Qt::AltModifier, false, 1 },
        { "click", true, Qt::LeftButton, Qt::NoModifier, false, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorDialogStub stub;
        // A cancelled dialog changes nothing, so a changed colour can come only from the clearing
        // itself.
        stub.answer = ColorDialogStub::Cancel;
        colorButton b;
        b.resize(30, 20);
        b.setAllowTransparent(c.allowTransparent);
        b.setColor(int(0xff102030u));
        QSignalSpy reported(&b, &colorButton::valueChanged);
        click(&b, inside, c.buttonPressed, c.modifiers);
        settle();
        EXPECT_EQ(stub.calls, c.dialogs);
        // Cleared means all four channels are 0, which is also the packed value 0 that the signal
        // reports.
        EXPECT_EQ(b.GetButtonColor(), c.cleared ? QColor(0, 0, 0, 0) : QColor(0x10, 0x20, 0x30));
        EXPECT_EQ(reported.count(), c.cleared ? 1 : 0);
        if (c.cleared) {
            EXPECT_EQ(reported.at(0).at(0).toInt(), 0);
            // Cleared already: nothing more to report.
            click(&b, inside, Qt::RightButton);
            EXPECT_EQ(reported.count(), 1);
        }
        if (stub.calls) {
            EXPECT_EQ(stub.parent, &b);
            EXPECT_EQ(stub.title, QStringLiteral("Select Color"));
        }
    }
}

TEST_F(ColourButton, DialogAnswersTakeTheColourOnlyWhenOneWasChosen)
{
    struct Case
    {
        ColorDialogStub::Answer answer;
        QColor expected;
        int reported;
    };
    const Case cases[] = {
        { ColorDialogStub::Accept, QColor(200, 100, 50), 1 },
        { ColorDialogStub::Cancel, QColor(0x10, 0x20, 0x30), 0 },
        { ColorDialogStub::Invalid, QColor(0x10, 0x20, 0x30), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        ColorDialogStub stub;
        stub.answer = c.answer;
        // The same colour is set for each row, so only the kind of answer decides whether the
        // button takes it.
        stub.colour = QColor(200, 100, 50);
        colorButton b;
        b.resize(30, 20);
        b.setColor(int(0xff102030u));
        QSignalSpy reported(&b, &colorButton::valueChanged);
        b.showDialog();
        EXPECT_EQ(stub.calls, 1);
        EXPECT_TRUE(stub.initial.IsEqual(ColorExchange(QColor(0x10, 0x20, 0x30)), false));
        EXPECT_EQ(b.GetButtonColor(), c.expected);
        EXPECT_EQ(reported.count(), c.reported);
    }
}

TEST_F(ColourButton, DoubleClickTriggerOpensTheDialogOnlyOnADoubleClick)
{
    ColorDialogStub stub;
    // In this class mouseDblClickEvent is a signal, which is why a spy can be attached to it.
    QSignalSpy doubles(&button, &colorButton::mouseDblClickEvent);
    doubleClick(&button, inside);
    settle();
    EXPECT_EQ(stub.calls, 1); // the first click; the second press of a double click is no click
    EXPECT_EQ(doubles.count(), 1);
    button.setDialogTrigger(colorButton::DoubleClickOpensDialog);
    // Only the stub's counter starts again; doubles keeps counting and so reaches 2 below.
    stub.calls = 0;
    click(&button, inside);
    EXPECT_EQ(stub.calls, 0);
    doubleClick(&button, inside);
    EXPECT_EQ(stub.calls, 1);
    EXPECT_EQ(doubles.count(), 2);
    button.setDialogTrigger(colorButton::ClickOpensDialog);
    stub.calls = 0;
    click(&button, inside);
    EXPECT_EQ(stub.calls, 1);
}

TEST_F(ColourButton, ADisabledButtonOpensNoDialog)
{
    ColorDialogStub stub;
    button.setEnabled(false);
    // The direct call has to be refused by the button itself, since no mouse event is involved
    // that Qt could drop for a disabled widget.
    button.showDialog();
    click(&button, inside);
    EXPECT_EQ(stub.calls, 0);
    ProgramLook look;
    EXPECT_EQ(QColor(pixelAt(&button, inside)), button.palette().color(QPalette::Disabled, QPalette::Window));
}

TEST_F(ColourButton, TheAnimatedFrameMovesOneStepATick)
{
    button.setColor(int(0xff000000u));
    ProgramLook look;
    const QImage still = button.grab().toImage();
    button.setAnimated(true);
    EXPECT_TRUE(button.isAnimated());
    const QImage first = button.grab().toImage();
    EXPECT_NE(first, still);
    // The steps are driven by hand instead of waiting for a timer. The second picture is the
    // reference: AnimationPhases further steps must lead back to exactly the same pixels.
    button.updateAnimate();
    const QImage second = button.grab().toImage();
    EXPECT_NE(second, first);
    for (int i = 0; i < colorButton::AnimationPhases; ++i)
        button.updateAnimate();
    EXPECT_EQ(button.grab().toImage(), second); // six steps are one turn
    button.setAnimated(false);
    EXPECT_EQ(button.grab().toImage(), still);
}

} // namespace test_colorbutton
