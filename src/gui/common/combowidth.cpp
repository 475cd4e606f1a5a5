#include "gui/common/combowidth.h"

#include "gui/base/stylelink.h"

#include <QtCore/QEvent>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionComboBox>

#include <algorithm>

namespace Nuvra::GUI {

namespace {

constexpr const char* WatcherName = "nuvraComboItemsWhole";

void fitToItems(QComboBox* box)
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

// Measures the box again when its font or style changes (a change of the interface scale).
class ItemsWhole final : public QObject
{
public:
    explicit ItemsWhole(QComboBox* box)
        : QObject(box)
    {
        setObjectName(QLatin1String(WatcherName));
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::FontChange || type == QEvent::StyleChange)
            fitToItems(static_cast<QComboBox*>(watched));
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void keepComboItemsWhole(QComboBox* box)
{
    if (!box->findChild<QObject*>(QLatin1String(WatcherName), Qt::FindDirectChildrenOnly)) {
        // The width is measured at the running scale: the interface scaling must not multiply it.
        StyleLink::setIgnoreScaling(box, true, false);
        new ItemsWhole(box);
    }
    fitToItems(box);
}

} // namespace Nuvra::GUI
