#pragma once

// The box that ends a batch run with an error text, titled "Warning", or with the end report of a
// run that saved every file it took and left some out, under the window's own title. Paths of any length (a Linux file
// name alone may take 255 bytes) would make a word-wrapped message as wide as the screen and cut the name at its edge;
// so a word of a failed file's line in the message that is wider than a part of the screen's width is elided in its
// middle, and the whole list, each name whole and wrapped, is in the box's details, where it can be selected and
// copied. The box is kept inside the screen it opens on.

#include <QtCore/QStringList>
#include <QtWidgets/QMessageBox>

namespace Nuvra {

class BatchFailureBox final : public QMessageBox
{
    Q_OBJECT
public:
    // The message lists at most this many failed files; the details hold them all.
    static constexpr qsizetype ShownFailures = 10;
    // No word of a failed file's line (a path, where the message cannot wrap) is wider than this
    // part of the screen's width: a message box wraps its text a little narrower than half the
    // screen, or 500 px.
    static constexpr double LongestWordShare = 0.3;

    // `text` is the run's error text or end report; `failures` its failed or left-out files' lines
    // ("path: reason"), of which those that `text` holds are elided in it. An empty `title` is
    // "Warning".
    BatchFailureBox(QWidget* parent, const QString& text, const QStringList& failures, const QString& title = {});
};

} // namespace Nuvra
