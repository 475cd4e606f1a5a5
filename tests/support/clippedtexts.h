#pragma once

// Texts that do not fit the room their widget gets: a label narrower than its text, a button whose
// contents area is narrower than its text and icon, a check box or radio button whose text runs
// past its edge, a tool button or tab narrower than its size hint, a group box title or a combo
// box item wider than its field, and any of them cut by the edge of a parent. Each is named by its
// place below the top widget, so that a failure says which control to widen.

#include <QtGui/QFontMetrics>
#include <QtGui/QTextDocument>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Nuvra::Test {

struct ClippedText
{
    std::string where;
    std::string text;
    int needs; // pixels
    int gets;
};

// The widget's place below the top widget: object names, or class and position where there is none.
inline std::string widgetPlace(const QWidget* widget, const QWidget* top)
{
    std::string place;
    for (const QObject* o = widget; o && o != top; o = o->parent()) {
        QString step = o->objectName();
        if (step.isEmpty() && o->parent())
            step = QString::fromLatin1(o->metaObject()->className()) + QLatin1Char('#')
                + QString::number(o->parent()->children().indexOf(const_cast<QObject*>(o)));
        place = step.toStdString() + (place.empty() ? "" : "/") + place;
    }
    return place;
}

// The width of a text as drawn in one line, its mnemonic marks removed.
inline int lineWidth(const QFontMetrics& metrics, QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    int width = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        width = std::max(width, metrics.horizontalAdvance(line));
    return width;
}

// The room a label's text needs: rich text at its ideal width, plain text line by line.
inline int labelTextWidth(const QLabel* label)
{
    const QString text = label->text();
    const bool rich
        = label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return lineWidth(label->fontMetrics(), text);
    QTextDocument document;
    document.setDefaultFont(label->font());
    document.setDocumentMargin(0);
    document.setHtml(text);
    return int(std::ceil(document.idealWidth()));
}

inline int iconRoom(const QIcon& icon, const QSize& size)
{
    return icon.isNull() ? 0 : size.width() + 4;
}

// Every visible text of the top widget and of its children that is wider than its room.
inline std::vector<ClippedText> clippedTexts(QWidget* top)
{
    std::vector<ClippedText> found;
    const auto check = [&](const QWidget* w, const std::string& suffix, const QString& text, int needs, int gets) {
        // A widget that reaches past the edge of a parent loses that part too (one scrolled out of
        // sight altogether is whole).
        const QRegion shown = w->visibleRegion();
        if (!shown.isEmpty())
            gets -= w->width() - shown.boundingRect().width();
        if (!text.trimmed().isEmpty() && needs > gets)
            found.push_back({ widgetPlace(w, top) + suffix, text.toStdString(), needs, gets });
    };
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    for (QWidget* w : widgets) {
        if ((w != top && !w->isVisibleTo(top)) || w->width() <= 0)
            continue;
        QStyle* style = w->style();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->wordWrap() || label->text().isEmpty())
                continue;
            int indent = label->indent();
            if (indent < 0)
                indent = label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
            const bool horizontalIndent = label->alignment() & (Qt::AlignLeft | Qt::AlignRight);
            const int room = label->contentsRect().width() - 2 * label->margin() - (horizontalIndent ? indent : 0);
            check(label, "", label->text(), labelTextWidth(label), room);
        } else if (auto* push = qobject_cast<QPushButton*>(w)) {
            QStyleOptionButton option;
            option.initFrom(push);
            option.features = push->autoDefault() || push->isDefault() ? QStyleOptionButton::AutoDefaultButton
                                                                       : QStyleOptionButton::None;
            if (push->isFlat())
                option.features |= QStyleOptionButton::Flat;
            option.text = push->text();
            option.icon = push->icon();
            option.iconSize = push->iconSize();
            const QRect room = style->subElementRect(QStyle::SE_PushButtonContents, &option, push);
            const int needs = lineWidth(push->fontMetrics(), push->text()) + iconRoom(push->icon(), push->iconSize());
            check(push, "", push->text(), needs, room.width());
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            QStyleOptionButton option;
            option.initFrom(box);
            option.text = box->text();
            option.icon = box->icon();
            option.iconSize = box->iconSize();
            const QRect room = style->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
            const int needs = lineWidth(box->fontMetrics(), box->text()) + iconRoom(box->icon(), box->iconSize());
            check(box, "", box->text(), needs, room.width());
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            QStyleOptionButton option;
            option.initFrom(radio);
            option.text = radio->text();
            option.icon = radio->icon();
            option.iconSize = radio->iconSize();
            const QRect room = style->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
            const int needs
                = lineWidth(radio->fontMetrics(), radio->text()) + iconRoom(radio->icon(), radio->iconSize());
            check(radio, "", radio->text(), needs, room.width());
        } else if (auto* tool = qobject_cast<QToolButton*>(w)) {
            if (tool->toolButtonStyle() != Qt::ToolButtonIconOnly && !tool->text().isEmpty()
                && !(tool->toolButtonStyle() == Qt::ToolButtonFollowStyle && !tool->icon().isNull()))
                check(tool, "", tool->text(), tool->sizeHint().width(), tool->width());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            if (group->title().isEmpty())
                continue;
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            if (group->isCheckable())
                option.subControls |= QStyle::SC_GroupBoxCheckBox;
            option.features = group->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
            option.textAlignment = group->alignment();
            option.lineWidth = 1;
            const QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
            const int room = std::min(label.right(), group->width() - 1) - std::max(label.left(), 0) + 1;
            check(group, " title", group->title(), lineWidth(group->fontMetrics(), group->title()), room);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            if (combo->isEditable())
                continue;
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = false;
            option.frame = combo->hasFrame();
            option.iconSize = combo->iconSize();
            const QRect field
                = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            for (int i = 0; i < combo->count(); ++i) {
                const QString text = combo->itemText(i);
                const int needs
                    = combo->fontMetrics().horizontalAdvance(text) + iconRoom(combo->itemIcon(i), combo->iconSize());
                check(combo, "[" + std::to_string(i) + "]", text, needs, field.width());
            }
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            const int padding = style->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
            for (int i = 0; i < tabs->count(); ++i)
                check(tabs, "[" + std::to_string(i) + "]", tabs->tabText(i),
                    lineWidth(tabs->fontMetrics(), tabs->tabText(i)) + iconRoom(tabs->tabIcon(i), tabs->iconSize()),
                    tabs->tabRect(i).width() - padding);
        }
    }
    return found;
}

} // namespace Nuvra::Test
