#pragma once

// Peers run as programs. A run's wall and CPU time come from the child itself (wait4), its peak
// resident set from GNU time's report of the program alone (see runProgram), and a PeerProgram
// measures the program's start-up - the same command on a tiny file - so that its rows show the
// work alone, as an in-process call would.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Nuvra::Bench {

struct PeerTimes
{
    bool ok = false;
    double wallMs = 0;
    double cpuMs = 0; // user + system time of the child
    double peakRssMb = 0; // the program's largest resident set; 0 without /usr/bin/time
};

// Runs program with arguments (environment additions as NAME=value), waits and times it.
PeerTimes runProgram(const QString& program, const QStringList& arguments, const QStringList& environment = {});

bool haveProgram(const QString& program);

// CPU time (user + system) of this process so far, in milliseconds.
double processCpuMs();

class PeerProgram
{
public:
    // startupArguments: the command on a trivial input; its fastest of StartupRuns is the start-up.
    PeerProgram(const QString& program, const QStringList& startupArguments, const QStringList& environment = {});

    static constexpr int StartupRuns = 5;

    bool available() const noexcept { return m_available; }
    const PeerTimes& startup() const noexcept { return m_startup; }
    // One run, start-up subtracted.
    PeerTimes run(const QStringList& arguments) const;

private:
    QString m_program;
    QStringList m_environment;
    bool m_available = false;
    PeerTimes m_startup;
};

} // namespace Nuvra::Bench
