#include "gui/common/combowidth.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionComboBox>

#include <algorithm>

namespace Nuvra::GUI {

void keepComboItemsWhole(QComboBox* box)
{
    const QFontMetrics metrics = box->fontMetrics();
    int widest = 0;
    for (int i = 0; i < box->count(); ++i) {
        const int icon = box->itemIcon(i).isNull() ? 0 : box->iconSize().width() + 4;
        widest = std::max(widest, metrics.horizontalAdvance(box->itemText(i)) + icon);
    }
    // What the style draws around the text field, measured on a box wide enough to have one.
    constexpr int Probe = 1000;
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.rect = QRect(0, 0, Probe, std::max(box->height(), box->sizeHint().height()));
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    option.iconSize = box->iconSize();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    box->setMinimumWidth(widest + Probe - field.width());
}

} // namespace Nuvra::GUI
