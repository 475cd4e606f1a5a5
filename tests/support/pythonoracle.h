#pragma once

// Runs a Python oracle script on text input and hands back its text output. A missing
// interpreter or module fails the calling test: an oracle is never skipped.

#include "support/jpegtools.h"

#include <QtCore/QFile>
#include <QtCore/QString>

#include <gtest/gtest.h>

namespace Nuvra::Test {

// The interpreter with Debian's modules (python3-numpy, -cairo, -shapely, -pil).
inline QString pythonInterpreter()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

// `script` runs with `input` on its standard input; false (and a failure naming `what`) when it
// does not run to a clean end.
inline bool runPythonOracle(const char* what, const QString& script, const QByteArray& input, QByteArray& output)
{
    const ToolRun run = runTool(pythonInterpreter(), { QStringLiteral("-c"), script }, input);
    if (!run.ok) {
        ADD_FAILURE() << what << " (scripts/setup.sh installs its modules): " << run.err.toStdString();
        return false;
    }
    output = run.out;
    return true;
}

} // namespace Nuvra::Test
