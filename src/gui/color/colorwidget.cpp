/*
 * Keeps a colour value next to the colour painted for it, and the alpha of the painted one alone
 * decides whether the well is empty. Program calls and drops go through setColor, which skips an
 * equal colour, while the dialog answers through onColorSelected, which also emits colorSelected.
 * Both store through takeValue before they emit, so slots already see the new state. Mouse
 * handlers open the dialog through a queued call, after the event has been handled.
 */
#include "gui/color/colorwidget.h"

#include "datastorage/color/colorexchangeio.h"
#include "gui/color/defaultcolordialog.h"
#include "gui/color/displaycolor.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QToolTip>

namespace Nuvra::GUI {

using Nuvra::DataStorage::ColorExchange;

// callColorDlg calls this without a null test, so a replacement has to be a real function.
ColorWidget::ColorDialogFunc ColorWidget::myColorDialogFunc = &ColorWidget::QColorDialogFunc;

void ColorWidget::QColorDialogFunc(const ColorExchange& colour, QWidget* parent, const QString& title)
{
    // On the heap: the parent may be deleted while the dialog runs, and it deletes its children.
    QPointer<DefaultColorDialog> dialog = new DefaultColorDialog(colour.GetQColor(nullptr), parent, title);
    dialog->exec();
    // The QPointer is null if the parent has already deleted the dialog, and deleting null does
    // nothing.
    delete dialog.data();
}

QString rightClickClearsHint()
{
    return QCoreApplication::translate("ColorDialog", "Right-click clears the color.");
}

// The widget's own text comes first: "Fill" is shown as "Fill", a line break and the hint.
void showRightClickClearsTip(const QHelpEvent& event, QWidget* widget)
{
    const QString own = widget->toolTip();
    const QString hint = rightClickClearsHint();
    QToolTip::showText(event.globalPos(), own.isEmpty() ? hint : own + QLatin1Char('\n') + hint, widget);
}

ColorWidget::ColorWidget(QWidget* parent)
    : QWidget(parent)
    , m_border { QColor(131, 130, 129, 255), 1, 0, false, true }
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_MouseTracking);
}

// Stores and repaints without emitting; each caller chooses its own signals. Replacing
// m_shownColor also ends the empty state when the new colour has an alpha above 0.
void ColorWidget::takeValue(const ColorExchange& colour)
{
    m_value = colour;
    m_shownColor = displayColor(m_value.GetQColor(nullptr), this);
    update();
}

void ColorWidget::setColor(ColorExchange colour)
{
    // An empty well takes even an equal colour, since it still holds the old value and would
    // otherwise stay empty.
    if (!isEmpty() && m_value.IsEqual(colour, true))
        return;
    takeValue(colour);
    emit colorChanged(m_value);
    if (index >= 0)
        emit changed(index);
}

// Clears only the painted alpha, so m_value survives for the dialog and GetColor. It does not test
// for emptiness: a right click on an empty well reports again, while setEmptyColor does not.
void ColorWidget::emptyAndReport()
{
    m_shownColor.setAlpha(0);
    update();
    if (index >= 0)
        emit changed(index);
}

void ColorWidget::setEmptyColor()
{
    if (!isEmpty())
        emptyAndReport();
}

void ColorWidget::setStyleOption(const sBorderDef& border)
{
    m_border = border;
    // Both cases become width 0, for which paintColorFrame fills the whole widget.
    if (m_border.color.alpha() == 0 || m_border.width < 0)
        m_border.width = 0;
    update();
}

bool ColorWidget::GetColor(int, int, ColorExchange& out) const
{
    out = m_value;
    return true;
}

// An emptied well opens the dialog with the value it kept. The answer comes through
// onColorSelected, which DefaultColorDialog connects by its name and signature as text, so
// renaming the slot breaks it only at run time.
void ColorWidget::callColorDlg()
{
    myColorDialogFunc(m_value, this, QCoreApplication::translate("ColorDialog", "Select Color"));
}

// Unlike setColor, this has no equality test: accepting the same colour again still reports it,
// and refills an emptied well.
void ColorWidget::onColorSelected(const ColorExchange& colour)
{
    // The dialog's report of an invalid colour.
    if (colour.IsEqual(ColorExchange(QColor(Qt::transparent)), false))
        return;
    takeValue(colour);
    emit colorSelected(m_value);
    emit colorChanged(m_value);
    if (index >= 0)
        emit changed(index);
}

bool ColorWidget::event(QEvent* event)
{
    if (isEnabled() && rightClickClears) {
        // Returning true ends the handling here, so the right click that clears does not also
        // bring up a menu.
        if (event->type() == QEvent::ContextMenu)
            return true;
        if (event->type() == QEvent::ToolTip) {
            showRightClickClearsTip(*static_cast<QHelpEvent*>(event), this);
            return true;
        }
    }
    return QWidget::event(event);
}

void ColorWidget::paintEvent(QPaintEvent*)
{
    QColor colour = m_shownColor;
    // Grayed only for this paint; m_shownColor keeps the colour for when the well is enabled
    // again.
    if (!isEnabled())
        colour = QColor::fromRgba(disabledGray(colour.rgba()));
    QPainter painter(this);
    const QBrush fill = colour.alpha() != 0 ? QBrush(colour) : QBrush(Qt::NoBrush);
    paintColorFrame(painter, width(), height(), m_border, fill, palette());
}

void ColorWidget::mousePressEvent(QMouseEvent* event)
{
    // An empty well has nothing to select, so the press emits nothing.
    if (isEnabled() && event->button() == Qt::LeftButton && clickMode != ClickOpensDialog && !isEmpty())
        emit colorSelected(m_value);
    QWidget::mousePressEvent(event);
}

void ColorWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (isEnabled()) {
        // The position test lets the user cancel by moving off the well before releasing the right
        // button.
        if (event->button() == Qt::RightButton && rightClickClears && rect().contains(event->position().toPoint()))
            emptyAndReport();
        else if (event->button() == Qt::LeftButton && clickMode == ClickOpensDialog)
            // After the click has finished: the dialog runs an event loop of its own.
            QTimer::singleShot(0, this, &ColorWidget::callColorDlg);
    }
    QWidget::mouseReleaseEvent(event);
}

// The first press of the pair has already emitted colorSelected if the well held a colour, so only
// the dialog is left to open.
void ColorWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base would take the second press of the double click for another press.
    if (isEnabled() && event->button() == Qt::LeftButton && clickMode == DoubleClickOpensDialog)
        QTimer::singleShot(0, this, &ColorWidget::callColorDlg);
}

void ColorWidget::enterEvent(QEnterEvent* event)
{
    // The kept value is reported even while the well is empty.
    if (isEnabled())
        emit colorHoverEnter(m_value);
    QWidget::enterEvent(event);
}

void ColorWidget::leaveEvent(QEvent* event)
{
    if (isEnabled())
        emit colorHoverLeave();
    QWidget::leaveEvent(event);
}

void ColorWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers the drop only if the drag was accepted, so other data is turned away here by its
    // format alone; dropEvent reads the content.
    if (event->mimeData()
        && event->mimeData()->hasFormat(QLatin1String(DataStorage::DragAndDropColorExchange::MimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ColorWidget::dropEvent(QDropEvent* event)
{
    const ColorExchange* carried = DataStorage::cast_to_ColorExchange(event->mimeData());
    if (!carried) {
        event->ignore();
        return;
    }
    // A copy: the drag data may go away with the signals this emits.
    setColor(ColorExchange(*carried));
    // Accepted even when setColor found the colour equal and emitted nothing.
    event->acceptProposedAction();
}

} // namespace Nuvra::GUI
