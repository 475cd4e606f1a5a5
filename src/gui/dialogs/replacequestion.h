#pragma once

// The question before a file is written under a name the user did not type whole: the program
// added its suffix, and the save dialog asked about replacing the typed name only. No is the
// default answer, so that a stray Return keeps the file.

class QString;
class QWidget;

namespace Nuvra {

// True when nothing is at `path`, or when the user agrees to replace what is there.
bool mayReplaceAmendedName(QWidget* parent, const QString& title, const QString& path);

} // namespace Nuvra
