#pragma once

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>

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
inline ConvertOutcome runConvertProgram(const QString& in, const QString& out, const QString& home, int timeoutMs)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(NUVRA_CONVERT_PROGRAM), { in, out });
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

} // namespace Nuvra::Test
