#pragma once

// The window's settings at the program's end, written while the window is still up: a lock file
// that another program holds (another instance writing its file, which takes milliseconds) is
// waited for within a bound, off the GUI thread, with a box that says so when the wait is long;
// settings that still cannot be written are said in the window before it closes, not only in the
// log, as what is and is not in the file. A file system that does not answer holds the writer,
// never the window: the end goes on once the bound has passed.

#include <functional>

class QWidget;

namespace Nuvra {

struct ExitSettings
{
    // How long the end waits for another program's lock on the settings file.
    static constexpr int LockWaitMs = 15000;
    // The waiting box shows only for a wait longer than this: an ordinary one ends unseen.
    static constexpr int ShowWaitingAfterMs = 400;

    // Has the application's settings written, then runs `then` on the GUI thread: once they are
    // in the file, or once the user has closed the box that says they are not. The GUI thread
    // never waits; `then` does not run when `window` goes first.
    static void write(QWidget* window, std::function<void()> then);
};

} // namespace Nuvra
