#pragma once

// Peers run as programs. A run's wall and CPU time come from the child itself (wait4), its peak
// resident set from GNU time's report of the program alone (see runProgram), and a PeerProgram
// measures the program's start-up - the same command on a tiny file - so that its rows show the
// work alone, as an in-process call would.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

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

// Runs the program once per argument set, all at once; the wall time until the last has ended,
// the CPU time and largest resident sets of them all added up, ok when every run succeeded.
PeerTimes runPrograms(
    const QString& program, const std::vector<QStringList>& argumentSets, const QStringList& environment = {});
bool haveProgram(const QString& program);
// This benchmark program's own path, for the rows that run it again as their child.
QString selfProgram();

// CPU time (user + system) of this process so far, in milliseconds.
double processCpuMs();

// The least wall and CPU times of a few calls, in milliseconds; -1 before the first.
struct BestTimes
{
    double wall = -1;
    double cpu = -1;
    void add(double wallMs, double cpuMs)
    {
        wall = wall < 0 ? wallMs : (wallMs < wall ? wallMs : wall);
        cpu = cpu < 0 ? cpuMs : (cpuMs < cpu ? cpuMs : cpu);
    }
};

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
    // Runs at once, one process per argument set. The start-ups overlap: the wall time loses one
    // start-up, the CPU time one per process.
    PeerTimes runParallel(const std::vector<QStringList>& argumentSets) const;

private:
    QString m_program;
    QStringList m_environment;
    bool m_available = false;
    PeerTimes m_startup;
};

} // namespace Nuvra::Bench
