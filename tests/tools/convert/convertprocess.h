#pragma once

#include "support/testpaths.h"

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Nuvra::Test {

// How a run of the converter program ended: whether it finished within the bound, its exit
// status (-1 when it crashed or did not finish) and what it wrote to its error stream.
struct ConvertOutcome
{
    bool finished = false;
    int status = -1;
    QString errors;
};

// Runs the converter on `in` and `out` with `home` as its home and settings folders (never the
// user's own) on the offscreen platform; a run past `timeoutMs` is killed.
inline ConvertOutcome runProgram(
    const QString& program, const QStringList& arguments, const QString& home, int timeoutMs)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ConvertOutcome outcome;
    outcome.finished = process.waitForFinished(timeoutMs);
    if (!outcome.finished) {
        process.kill();
        process.waitForFinished();
        return outcome;
    }
    outcome.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.errors = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

inline ConvertOutcome runConvertProgram(const QString& in, const QString& out, const QString& home, int timeoutMs)
{
    return runProgram(Nuvra::Test::testPath("lentiko-convert"), { in, out }, home, timeoutMs);
}

// The same with the names' own bytes, which need not be valid UTF-8 (a shell's printf makes them
// from octal escapes, as the program's arguments cannot carry them).
inline ConvertOutcome runConvertProgramOnBytes(
    const QByteArray& in, const QByteArray& out, const QString& home, int timeoutMs)
{
    const auto escaped = [](const QByteArray& bytes) {
        QString text;
        for (const char c : bytes)
            text += QStringLiteral("\\%1").arg(unsigned(static_cast<unsigned char>(c)), 3, 8, QLatin1Char('0'));
        return text;
    };
    return runProgram(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf \"$1\")\" \"$(printf \"$2\")\""),
            Nuvra::Test::testPath("lentiko-convert"), escaped(in), escaped(out) },
        home, timeoutMs);
}

} // namespace Nuvra::Test
