/*
 * Runs other programs as child processes and measures their wall time, CPU time and peak memory.
 * Each run is split into a spawn and a wait, which lets several children be started before the
 * first is waited for. PeerProgram first measures the cost of a trivial run, then subtracts it
 * from the later ones. Where GNU time is available it wraps the program and reports the peak
 * through a temporary file that lives as long as the child's record.
 */
#include "support/peerprogram.h"

#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryFile>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace Nuvra::Bench {

namespace {

double ms(const timeval& t)
{
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
}

// A spawned child starts in this process's memory, and Linux keeps the larger resident set across
// exec: the child's own ru_maxrss counts the benchmark's planes. GNU time forks the program from
// its own small image and writes that grandchild's peak (kilobytes) to a file.
const char* const PeakProgram = "/usr/bin/time";

// Parses only the last line, so a message written ahead of the figure is passed over. 2048
// kilobytes read as 2 MB; text that is no number gives 0.
double readPeakMb(QTemporaryFile& file)
{
    file.seek(0);
    bool ok = false;
    const double kilobytes = QString::fromLatin1(file.readAll()).trimmed().section(QChar('\n'), -1).toDouble(&ok);
    return ok ? kilobytes / 1024.0 : 0.0;
}

} // namespace

QString selfProgram()
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    // readlink() does not terminate the buffer, so the length has to be passed on.
    return n > 0 ? QString::fromLocal8Bit(buffer, int(n)) : QString();
}

bool haveProgram(const QString& program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

double processCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

namespace {

// A started program and the file GNU time writes its peak into.
struct Spawned
{
    pid_t pid = 0;
    // Must outlive the child: the temporary file is removed when this is destroyed.
    std::unique_ptr<QTemporaryFile> peak;
};

// Starts the program with its output thrown away; pid 0 when it could not be started.
Spawned spawnProgram(const QString& program, const QStringList& arguments, const QStringList& environment)
{
    Spawned spawned;
    spawned.peak = std::make_unique<QTemporaryFile>();
    std::vector<std::string> args;
    // open() is what gives the file its name, so it has to succeed before fileName() is used.
    // Otherwise the program runs unwrapped and waitProgram() reports a peak of 0 for the unopened
    // file.
    if (access(PeakProgram, X_OK) == 0 && spawned.peak->open())
        args = { PeakProgram, "-q", "-f", "%M", "-o", spawned.peak->fileName().toStdString() };
    args.push_back(program.toStdString());
    for (const QString& a : arguments)
        args.push_back(a.toStdString());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    for (const QString& e : environment)
        env.push_back(e.toStdString());
    // The pointers are taken only once args and env are complete, since a growing vector may move
    // its strings. Both vectors must stay alive until posix_spawnp() returns.
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input is not redirected; the child inherits it.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // With the wrapper, a program that cannot be run still gives a pid here; it shows up later as
    // a non-zero exit status.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
        spawned.pid = pid;
    posix_spawn_file_actions_destroy(&actions);
    return spawned;
}

// Waits for the child; its CPU time and largest resident set, and whether it succeeded.
PeerTimes waitProgram(Spawned& child)
{
    PeerTimes times;
    int status = 0;
    rusage usage {};
    // wait4() also counts descendants the child has waited for, so the CPU time of a program under
    // GNU time is included.
    if (child.pid == 0 || wait4(child.pid, &status, 0, &usage) != child.pid)
        return times;
    times.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    times.peakRssMb = child.peak && child.peak->isOpen() ? readPeakMb(*child.peak) : 0.0;
    // A child ended by a signal counts as failed, though its times are kept.
    times.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return times;
}

} // namespace

PeerTimes runProgram(const QString& program, const QStringList& arguments, const QStringList& environment)
{
    const auto start = std::chrono::steady_clock::now();
    Spawned child = spawnProgram(program, arguments, environment);
    PeerTimes times = waitProgram(child);
    times.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return times;
}

PeerTimes runPrograms(
    const QString& program, const std::vector<QStringList>& argumentSets, const QStringList& environment)
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<Spawned> children;
    // Every child is started before the first wait; waiting inside this loop would run them one
    // after another.
    for (const QStringList& arguments : argumentSets)
        children.push_back(spawnProgram(program, arguments, environment));
    PeerTimes all;
    all.ok = true;
    // Waiting in start order does not lengthen the wall time: a child that ended earlier stays
    // reapable until its turn. With no argument sets the result is ok with zero CPU time and peak.
    for (Spawned& child : children) {
        const PeerTimes t = waitProgram(child);
        all.ok = all.ok && t.ok;
        all.cpuMs += t.cpuMs;
        all.peakRssMb += t.peakRssMb;
    }
    all.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return all;
}

// The object becomes available only after all start-up runs succeed; a missing program or one
// failed run leaves available() false.
PeerProgram::PeerProgram(const QString& program, const QStringList& startupArguments, const QStringList& environment)
    : m_program(program)
    , m_environment(environment)
{
    if (!haveProgram(program))
        return;
    for (int i = 0; i < StartupRuns; ++i) {
        const PeerTimes t = runProgram(program, startupArguments, environment);
        if (!t.ok)
            return;
        // Wall and CPU minima are kept separately and may come from different runs.
        if (i == 0 || t.wallMs < m_startup.wallMs)
            m_startup.wallMs = t.wallMs;
        if (i == 0 || t.cpuMs < m_startup.cpuMs)
            m_startup.cpuMs = t.cpuMs;
    }
    m_startup.ok = true;
    m_available = true;
}

PeerTimes PeerProgram::run(const QStringList& arguments) const
{
    PeerTimes t = runProgram(m_program, arguments, m_environment);
    // Start-up varies from run to run, so a very short job could come out negative; it is clamped
    // to 0. The peak memory keeps its start-up share.
    t.wallMs = std::max(0.0, t.wallMs - m_startup.wallMs);
    t.cpuMs = std::max(0.0, t.cpuMs - m_startup.cpuMs);
    return t;
}

PeerTimes PeerProgram::runParallel(const std::vector<QStringList>& argumentSets) const
{
    PeerTimes t = runPrograms(m_program, argumentSets, m_environment);
    t.wallMs = std::max(0.0, t.wallMs - m_startup.wallMs);
    // With four processes and a start-up of 50 ms in both figures, 200 ms come off the CPU time
    // but 50 ms off the wall time.
    t.cpuMs = std::max(0.0, t.cpuMs - double(argumentSets.size()) * m_startup.cpuMs);
    return t;
}

} // namespace Nuvra::Bench
