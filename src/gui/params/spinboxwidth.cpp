#include "gui/params/spinboxwidth.h"

#include "gui/base/stylelink.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSpinBox>

#include <algorithm>
#include <cstdlib>

namespace Nuvra::GUI {

namespace {

// The text of a value as the spin box shows it.
QString valueText(const QSpinBox& box, int value)
{
    QString text = box.locale().toString(value);
    if (!box.isGroupSeparatorShown() && std::abs(qint64(value)) >= 1000)
        text.remove(box.locale().groupSeparator());
    return text;
}

} // namespace

SpinBoxWidth::SpinBoxWidth(QSpinBox* box)
    : QObject(box)
    , m_box(box)
{
    // The width is measured in the running font, at the running scale already: the interface
    // scaling must not take it for a design value and multiply it again.
    StyleLink::setIgnoreScaling(box, true, false);
    box->installEventFilter(this);
}

// Measured as the spin box measures itself (its widest value with prefix, suffix and a space, and
// two pixels for the cursor), with the application's style adding the frame and the buttons.
void SpinBoxWidth::refresh()
{
    const QFontMetrics metrics = m_box->fontMetrics();
    const QString fixed = m_box->prefix() + m_box->suffix() + QLatin1Char(' ');
    int text = 0;
    for (const int value : { m_box->minimum(), m_box->maximum() })
        text = std::max(text, metrics.horizontalAdvance(valueText(*m_box, value) + fixed));
    if (!m_box->specialValueText().isEmpty())
        text = std::max(text, metrics.horizontalAdvance(m_box->specialValueText()));
    QStyleOptionSpinBox option;
    option.initFrom(m_box);
    option.frame = m_box->hasFrame();
    option.buttonSymbols = m_box->buttonSymbols();
    const QSize needed = QApplication::style()->sizeFromContents(
        QStyle::CT_SpinBox, &option, QSize(text + 2, m_box->sizeHint().height()), m_box);
    // Ours to change while it is the width set here (it shrinks again at a smaller scale); a larger
    // width set by someone else is kept.
    if (m_box->minimumWidth() == m_applied || needed.width() > m_box->minimumWidth()) {
        m_box->setMinimumWidth(needed.width());
        m_applied = needed.width();
    }
}

bool SpinBoxWidth::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::LocaleChange:
            refresh();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Nuvra::GUI
