// The settings store at the start, at rest, on a change and at the exit, on files of five kinds:
// an ordinary one (a few hundred keys), keys 1 MB short of what the store reads, 1.5 million short
// keys and 1.1 million small groups (each just under the limit), and a sparse file of 2 GB (far
// larger than any the program writes: refused unread). Each pass runs in a process of its own,
// so that its peak memory is its own. Rows: the time to make the store (`start_ms`, what the window
// waits for), the time until the writer has the file's table of lines, made on its own thread
// (`table_ms`), the process's peak resident memory (`peak_mb`), the processor time of all threads
// over a second of idle event loop with the store alive (`idle_cpu_ms`), the owning thread's time
// to notice one change (`change_ms`, the turn of the event loop after it) and the writer's time to
// put it in the file (`write_ms`), and the time the store's end takes with one change not yet
// noticed (`exit_ms`, what the exit waits for: the look and the write). Peer: Qt's own QSettings reading
// the same file in a process of its own (`qt_peak_mb`, and `peak_ratio`, ours over Qt's; its time
// to read every section, `qt_read_ms`, the start's peer). The store's pass and Qt's take turns three
// times; each time is the median of its three.

#include "platform/settingsstore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum FileKind { Ordinary, NearTheLimit, ManyKeys, ManyGroups, SparseHuge };
constexpr int OrdinaryKeys = 400;
constexpr qint64 NearTheLimitBytes = Nuvra::Platform::SettingsStore::MaxFileBytes - (qint64(1) << 20);
constexpr int ManyKeysCount = 1'500'000;
constexpr int ManyGroupsCount = 1'100'000;
constexpr qint64 SparseBytes = qint64(2) << 30;
constexpr int IdleMs = 1000;
constexpr double KilobytesPerMegabyte = 1024.0;

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_settingsstore";
    static char* argv[] = { name, nullptr };
    static QCoreApplication* app = [] {
        auto* made = new QCoreApplication(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("NuvraBench"));
        QCoreApplication::setApplicationName(QStringLiteral("settings"));
        return made;
    }();
    return *app;
}

QByteArray textOf(FileKind kind)
{
    QByteArray text;
    if (kind == ManyKeys) {
        // Short keys in one section, as a program that keeps a flat list of items writes them,
        // after a key without a group: Qt writes those first, though the section's keys sort
        // before them.
        text = "[General]\nLanguage=en\n\n[Items]\n";
        for (int key = 0; key < ManyKeysCount; ++key)
            text += "k" + QByteArray::number(key).rightJustified(7, '0') + "=1\n";
        return text;
    }
    if (kind == ManyGroups) {
        for (int group = 0; group < ManyGroupsCount; ++group)
            text += "[g" + QByteArray::number(group).rightJustified(7, '0') + "]\nk=1\n";
        return text;
    }
    const qint64 wanted = kind == Ordinary ? 0 : NearTheLimitBytes;
    int section = 0;
    for (int key = 0; key < OrdinaryKeys || text.size() < wanted; ++key) {
        if (key % 100 == 0)
            text += "\n[Group" + QByteArray::number(section++) + "]\n";
        text += "Key" + QByteArray::number(key) + "=value of key " + QByteArray::number(key) + ", with a list\n";
    }
    return text;
}

// A home of its own holding the application's settings file of the kind asked for.
std::unique_ptr<QTemporaryDir> homeWith(FileKind kind, QString& path)
{
    auto home = std::make_unique<QTemporaryDir>();
    const QString folder = home->filePath(QStringLiteral("config/NuvraBench"));
    QDir().mkpath(folder);
    qputenv("HOME", QFile::encodeName(home->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home->filePath(QStringLiteral("config"))));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home->filePath(QStringLiteral("config")));
    path = folder + QStringLiteral("/settings.conf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return home;
    if (kind == SparseHuge) {
        file.write("[Presets]\nUserNewPresetCount=1\n");
        file.resize(SparseBytes);
        return home;
    }
    file.write(textOf(kind));
    return home;
}

double cpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double msSince(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// The figures of one pass: start, table, idle, change, write, exit.
using Figures = std::array<double, 6>;

// The store's life on the file, as the program lives it.
Figures storePass()
{
    Figures figures {};
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<Nuvra::Platform::SettingsStore> store(Nuvra::Platform::SettingsStore::open());
    figures[0] = msSince(clock);
    // The store's own first look; the writer makes the table meanwhile.
    QCoreApplication::processEvents();
    store->waitForWrites();
    figures[1] = msSince(clock);
    QEventLoop rest;
    QTimer::singleShot(IdleMs, &rest, &QEventLoop::quit);
    const double cpuBefore = cpuMs();
    rest.exec();
    figures[2] = cpuMs() - cpuBefore;
    store->setValue(QStringLiteral("Probe/Changed"), 1);
    clock.restart();
    QCoreApplication::processEvents();
    figures[3] = msSince(clock);
    clock.restart();
    store->waitForWrites();
    figures[4] = msSince(clock);
    // The run's own change goes at the exit, so that each pass starts on the same file.
    store->remove(QStringLiteral("Probe/Changed"));
    clock.restart();
    store.reset();
    figures[5] = msSince(clock);
    return figures;
}

// Qt's own store reading the same file: listing its keys parses every section, as reading all of
// them does (a key asked for parses its section only).
Figures qtPass(const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    QSettings peer(path, QSettings::IniFormat);
    benchmark::DoNotOptimize(peer.allKeys().size());
    return { msSince(clock) };
}

// Runs a pass in a child process; its figures and its peak resident memory in MB.
template <typename Pass> Figures inChild(Pass pass, double& peakMb)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        const Figures figures = pass();
        const bool sent = ::write(pipeEnds[1], figures.data(), sizeof figures) == ssize_t(sizeof figures);
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    Figures figures {};
    const bool read = child > 0 && ::read(pipeEnds[0], figures.data(), sizeof figures) == ssize_t(sizeof figures);
    ::close(pipeEnds[0]);
    int status = 0;
    rusage usage {};
    if (child > 0)
        ::wait4(child, &status, 0, &usage);
    peakMb = double(usage.ru_maxrss) / KilobytesPerMegabyte;
    return read ? figures : Figures {};
}

// Each figure's median over the passes: the machine's speed moves from one second to the next,
// and a pass and Qt's beside it take seconds. All zeros, as a failed pass gives, when any failed.
Figures medianOf(const std::vector<Figures>& passes)
{
    Figures median {};
    const auto failed = [&median](const Figures& pass) { return pass == median; };
    if (passes.empty() || std::any_of(passes.begin(), passes.end(), failed))
        return median;
    for (std::size_t k = 0; k < median.size(); ++k) {
        std::vector<double> values;
        for (const Figures& pass : passes)
            values.push_back(pass[k]);
        std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
        median[k] = values[values.size() / 2];
    }
    return median;
}

void BM_SettingsStore(benchmark::State& state)
{
    application();
    const auto kind = FileKind(state.range(0));
    QString path;
    const auto home = homeWith(kind, path);
    std::vector<Figures> passes, qtPasses;
    double peakMb = 0, qtPeakMb = 0;
    for (auto _ : state) {
        passes.push_back(inChild(storePass, peakMb));
        qtPasses.push_back(inChild([&] { return qtPass(path); }, qtPeakMb));
    }
    const Figures figures = medianOf(passes);
    const Figures qtFigures = medianOf(qtPasses);
    state.counters["start_ms"] = figures[0];
    state.counters["table_ms"] = figures[1];
    state.counters["idle_cpu_ms"] = figures[2];
    state.counters["change_ms"] = figures[3];
    state.counters["write_ms"] = figures[4];
    state.counters["exit_ms"] = figures[5];
    state.counters["peak_mb"] = peakMb;
    state.counters["qt_peak_mb"] = qtPeakMb;
    state.counters["qt_read_ms"] = qtFigures[0];
    state.counters["peak_ratio"] = qtPeakMb > 0 ? peakMb / qtPeakMb : 0;
    state.SetLabel(kind == Ordinary ? "ordinary"
            : kind == NearTheLimit  ? "keys 1 MB short of the limit"
            : kind == ManyKeys      ? "1.5 million short keys"
            : kind == ManyGroups    ? "1.1 million small groups"
                                    : "2 GB sparse");
}
BENCHMARK(BM_SettingsStore)
    ->Arg(Ordinary)
    ->Arg(NearTheLimit)
    ->Arg(ManyKeys)
    ->Arg(ManyGroups)
    ->Arg(SparseHuge)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
