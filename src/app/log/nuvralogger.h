#pragma once

// The program's log. Every kept message (critical, fatal, a failed signal connection, unknown
// kinds) becomes one prefixed entry that goes to the system log (syslog), to this run's
// numbered file in the log folder and to the standard error stream; debug and warning texts are
// dropped. The file gets a header block in front of the process's first entry. An entry is one
// line: control characters in the message are escaped, so no text can forge a line. A message
// that begins "Object::connect" ends the program once written; a failed connection as Qt 6 words it
// ("QObject::connect: ...") is written as a critical entry and the program goes on.
//
// The file is opened once, by the first entry, without following a link and without waiting for
// a pipe, and every entry is appended through that descriptor: a link or a pipe put at the file's
// name while the program runs is never written to. A name that holds no regular file then gets
// nothing.
//
// Messages come from any thread: the handler writes one whole entry (and the header once)
// under a lock, so entries from several threads never interleave. A message raised while the
// handler itself runs on the same thread goes to the standard error stream only.

#include <QtCore/QString>
#include <QtCore/QtGlobal>

namespace Nuvra {

class NuvraLogger
{
public:
    // Earlier log files kept at start-up; this run's file makes one more.
    static constexpr int KeptLogFiles = 49;
    // Run numbers above this are not counted, so the next number always fits an int; when the
    // next number would pass it, the kept files are numbered again from 1.
    static constexpr long MaxLogNumber = 1000000000L;
    // The file name is built in a buffer of this size (a longer path is cut).
    static constexpr int MaxLogPathBytes = 2048;

    // $XDG_STATE_HOME/NUVRA/Logs (default ~/.local/state/NUVRA/Logs).
    static QString logFolder();
    // Creates the folder, deletes the oldest "Nuvra_<n>.log" / "NuvraRPC_<n>.log" files so that
    // KeptLogFiles remain, and answers this run's file name (the highest number + 1, 1 for an
    // empty or unreadable folder). The file itself is made by the first entry.
    static QString prepareLogFolder(const QString& folder);
    // The run number a file name stands for, or -1 when the name takes no part in the numbering.
    static long logNumber(const char* name);

    static void SetLogFileName(const char* name);
    static QString logFileName();

    static void nuvraMessageOutput(QtMsgType type, const QMessageLogContext& context, const QString& message);

    // The entry a message becomes ("" when dropped); `fatal` tells whether it ends the process.
    static QString entryFor(QtMsgType type, const QString& message, bool* fatal);
    // The header block written in front of the first entry.
    static QString headerBlock();
    // For tests: a new header in front of the next entry.
    static void resetHeader();
};

// Writes text to the system log.
void MyNSLog0(const char* text);

} // namespace Nuvra
