#include "gui/color/defaultcolordialog.h"

namespace Nuvra::GUI {

using Nuvra::DataStorage::ColorExchange;

DefaultColorDialog::DefaultColorDialog(const QColor& initial, QWidget* parent, const QString& title)
    : QColorDialog(initial, parent)
{
    setOption(QColorDialog::DontUseNativeDialog);
    setWindowTitle(title);
    // The parent is a well or a button; both have the slot. A parent without it is a caller's
    // mistake, reported by Qt as a failed connection.
    if (parent)
        connect(this, SIGNAL(colorSelected(Nuvra::DataStorage::ColorExchange)), parent,
            SLOT(onColorSelected(Nuvra::DataStorage::ColorExchange)));
}

void DefaultColorDialog::done(int result)
{
    if (result == QDialog::Accepted) {
        const QColor current = currentColor();
        emit colorSelected(current.isValid() ? ColorExchange(current) : ColorExchange(QColor(Qt::transparent)));
    }
    QColorDialog::done(result);
}

} // namespace Nuvra::GUI
