#include "app/mainwindow/batchfailurebox.h"

#include "gui/common/screenfit.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSet>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>

#include <algorithm>

namespace Nuvra {

BatchFailureBox::BatchFailureBox(
    QWidget* parent, const QString& text, const QStringList& failures, const QString& title)
    : QMessageBox(QMessageBox::Information,
        title.isEmpty() ? QCoreApplication::translate("PluginUIClass", "Warning") : title, QString(), QMessageBox::Ok,
        parent)
{
    // The message label exists once there is a text; its font is the one the lines are drawn in.
    setText(text);
    const auto* label = findChild<const QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QFontMetrics metrics(label ? label->font() : font());
    const QSet<QString> failed(failures.cbegin(), failures.cend());
    const int room = std::max(1, int(GUI::roomOnScreen(parent ? parent : this).width() * LongestWordShare));
    QStringList lines = text.split(QLatin1Char('\n'));
    bool elided = false;
    for (QString& line : lines) {
        if (!failed.contains(line))
            continue;
        QStringList words = line.split(QLatin1Char(' '));
        for (QString& word : words) {
            if (metrics.horizontalAdvance(word) <= room)
                continue;
            word = metrics.elidedText(word, Qt::ElideMiddle, room);
            elided = true;
        }
        line = words.join(QLatin1Char(' '));
    }
    // Plain text: a path may hold what rich text would read as markup.
    setTextFormat(Qt::PlainText);
    setText(lines.join(QLatin1Char('\n')));
    if (elided || failures.size() > ShownFailures)
        setDetailedText(failures.join(QLatin1Char('\n')));
    GUI::keepOnScreen(this);
}

} // namespace Nuvra
