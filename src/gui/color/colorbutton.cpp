/*
 * Holds a colour, shows it on the face of a tool button and lets the user change or clear it.
 * Changes from setColor, onColorSelected and clearing clicks all end in SetButtonColor, which
 * repaints and reports only a real change. m_color is the value that is reported and handed to the
 * dialog, while m_shownColor is what displayColor makes of it for painting. The dialog is reached
 * through the function in myColorDialogFunc, and a timer moves a dashed frame while animation is
 * on.
 */
#include "gui/color/colorbutton.h"

#include "gui/base/stylelink.h"
#include "gui/color/displaycolor.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QHelpEvent>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

// Shared by all buttons: replacing it changes the dialog for every one of them.
colorButton::ColorDialogFunc colorButton::myColorDialogFunc = &colorButton::QColorDialogFunc;

void colorButton::QColorDialogFunc(
    const Nuvra::DataStorage::ColorExchange& colour, QWidget* parent, const QString& title)
{
    Nuvra::GUI::ColorWidget::QColorDialogFunc(colour, parent, title);
}

namespace {

// 3 x 3 squares, light gray beside white, white at the top left.
QPixmap checkerPixmap()
{
    QImage image(6, 6, QImage::Format_RGB32);
    // A pixel is gray when its row and column blocks differ in parity: x = 4, y = 1 has blocks 1
    // and 0 and is gray, x = 4, y = 4 has 1 and 1 and is white. Two squares each way let the tile
    // repeat without a seam.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            image.setPixel(x, y, (y / 3) % 2 != (x / 3) % 2 ? 0xffccccccu : 0xffffffffu);
    return QPixmap::fromImage(image);
}

} // namespace

// m_shownColor is computed from m_color, so m_color has to be declared before it in the class.
colorButton::colorButton(QWidget* parent)
    : QToolButton(parent)
    , m_color(Nuvra::GUI::StyleLink::skinColor(Nuvra::GUI::SkinColor::ColorButton1, QColor(192, 220, 192, 255)))
    , m_shownColor(Nuvra::GUI::displayColor(m_color, this))
    , m_checker(checkerPixmap())
{
    // The connection is kept so that setDialogTrigger can remove just this one.
    m_clickConnection = connect(this, &QToolButton::clicked, this, &colorButton::showDialog);
    // Width 0 makes a cosmetic pen, one pixel wide under any transform.
    m_dashPen.setWidth(0);
    m_dashPen.setDashPattern({ 3, 3 });
    m_animationTimer.setInterval(AnimationIntervalMs);
    connect(&m_animationTimer, &QTimer::timeout, this, &colorButton::updateAnimate);
}

void colorButton::SetButtonColor(const QColor& colour)
{
    // Stops here for an equal colour, which also ends a loop between this button and a slot that
    // sets the colour back.
    if (colour == m_color)
        return;
    m_color = colour;
    // For a fully transparent colour m_shownColor keeps its old value; faceBrush does not use it
    // then.
    if (m_color.alpha() != 0)
        m_shownColor = Nuvra::GUI::displayColor(m_color, this);
    update();
    // The value is packed as alpha, red, green, blue in a signed int, so opaque colours are
    // negative: black is -16777216. setColor accepts the same form.
    if (!signalsBlocked())
        emit valueChanged(int(m_color.rgba()));
}

void colorButton::setColor(int rgba)
{
    QRgb packed = QRgb(rgba);
    // Without transparency the alpha is forced to 255: 0x00102030 becomes 0xff102030.
    if (!m_allowTransparent)
        packed |= 0xff000000u;
    SetButtonColor(QColor::fromRgba(packed));
}

// Any value other than DoubleClickOpensDialog counts as click mode. The old connection is dropped
// first, so repeated calls in click mode do not open the dialog several times per click.
void colorButton::setDialogTrigger(int trigger)
{
    m_dialogTrigger = trigger == DoubleClickOpensDialog ? DoubleClickOpensDialog : ClickOpensDialog;
    // A single click opens the dialog only in click mode.
    disconnect(m_clickConnection);
    if (m_dialogTrigger == ClickOpensDialog)
        m_clickConnection = connect(this, &QToolButton::clicked, this, &colorButton::showDialog);
}

void colorButton::setAnimated(bool animated)
{
    if (animated)
        m_animationTimer.start();
    else
        m_animationTimer.stop();
    // Needed after a stop too, to wipe the last dashed frame. m_phase is kept, so a restart goes
    // on from there.
    update();
}

void colorButton::showDialog()
{
    if (isEnabled())
        myColorDialogFunc(Nuvra::DataStorage::ColorExchange(m_color), this,
            QCoreApplication::translate("ColorDialog", "Select Color"));
}

void colorButton::updateAnimate()
{
    m_phase = (m_phase + 1) % AnimationPhases;
    update();
}

void colorButton::onColorSelected(const Nuvra::DataStorage::ColorExchange& colour)
{
    // The dialog's report of an invalid colour.
    if (colour.IsEqual(Nuvra::DataStorage::ColorExchange(QColor(Qt::transparent)), false))
        return;
    SetButtonColor(colour.GetQColor(nullptr));
}

bool colorButton::event(QEvent* event)
{
    // Returning true keeps the base class from showing the ordinary tool tip over this one.
    if (event->type() == QEvent::ToolTip && m_allowTransparent && isEnabled()) {
        Nuvra::GUI::showRightClickClearsTip(*static_cast<QHelpEvent*>(event), this);
        return true;
    }
    return QToolButton::event(event);
}

void colorButton::mousePressEvent(QMouseEvent* event)
{
    // Clearing happens on the press, not on the release. The base class makes no click of a right
    // press, so that one clears without opening the dialog.
    const bool clearing = event->button() == Qt::RightButton
        || (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::AltModifier));
    if (m_allowTransparent && clearing)
        SetButtonColor(QColor(0, 0, 0, 0));
    // An Alt-click still becomes a click, which opens the dialog in click mode.
    QToolButton::mousePressEvent(event);
}

void colorButton::mouseDoubleClickEvent(QMouseEvent*)
{
    // The base would take the second press for another click.
    if (!signalsBlocked())
        emit mouseDblClickEvent();
    // The signal above is sent in both modes; only the dialog depends on the trigger.
    if (m_dialogTrigger == DoubleClickOpensDialog)
        showDialog();
}

// A disabled button hides its colour behind the window brush. The caller passes the pattern for
// full transparency, as the two looks use different ones.
QBrush colorButton::faceBrush(const QBrush& transparent) const
{
    if (!isEnabled())
        return palette().brush(QPalette::Window);
    return m_color.alpha() != 0 ? QBrush(m_shownColor) : transparent;
}

void colorButton::paintProgramLook(QPainter& painter, const QRect& r)
{
    painter.setPen(palette().color(QPalette::Active, QPalette::Mid));
    painter.setBrush(faceBrush(QBrush(m_checker)));
    // A one pixel pen draws a rectangle one pixel wider and higher than its QRect, hence the
    // reduced right and bottom. For r from 0 to 19 this outline covers 1 to 18 and the outer one 0
    // to 19.
    painter.drawRect(QRect(QPoint(r.left() + 1, r.top() + 1), QPoint(r.right() - 2, r.bottom() - 2)));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(palette().color(QPalette::Active, QPalette::Midlight));
    painter.drawRect(QRect(QPoint(r.left(), r.top()), QPoint(r.right() - 1, r.bottom() - 1)));
}

void colorButton::paintPlainLook(QPainter& painter, const QRect& r)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(isEnabled() ? Qt::black : Qt::gray);
    painter.setBrush(Qt::NoBrush);
    // The half pixel offsets centre the line on whole pixels, so antialiasing does not smear it
    // over two: a width of 20 runs from 0.5 to 19.5.
    painter.drawRoundedRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, r.height() - 1), 4, 4);
    painter.setBrush(faceBrush(QBrush(Qt::gray, Qt::DiagCrossPattern)));
    painter.drawRoundedRect(QRectF(r.left() + 2.5, r.top() + 2.5, r.width() - 5, r.height() - 5), 4, 4);
}

void colorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = contentsRect();
    if (Nuvra::GUI::StyleLink::usingProgramStyle())
        paintProgramLook(painter, r);
    else
        paintPlainLook(painter, r);
    if (!m_animationTimer.isActive())
        return;
    // Each timer tick changes the phase, and with it the start of the dashes, so the frame seems
    // to crawl.
    m_dashPen.setDashOffset(m_phase);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    const QRect frame(QPoint(r.left() + 2, r.top() + 3), QPoint(r.right() - 3, r.bottom() - 4));
    // The solid white frame goes first, so the gaps between the dashes show white whatever the
    // button's colour.
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(frame);
    painter.setPen(m_dashPen);
    painter.drawRect(frame);
}
