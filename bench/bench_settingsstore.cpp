// The settings store at the start and at rest, on files of three sizes: an ordinary one (a few
// hundred keys), one of keys 1 MB short of what the store reads, and a sparse file of
// 2 GB (far larger than any the program writes: refused unread). Rows: the time to make the store
// (`start_ms`), the heap the store holds while it lives (`memory_mb`), the
// processor time of a second of idle event loop with the store alive (`idle_cpu_ms`), and the
// owning thread's time to notice one change (`change_ms`, the whole store compared once).
// No peer: these are the program's own limits.

#include "platform/settingsstore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <benchmark/benchmark.h>

#include <ctime>
#include <malloc.h>
#include <memory>

namespace {

enum FileKind { Ordinary, NearTheLimit, SparseHuge };
constexpr int OrdinaryKeys = 400;
constexpr qint64 NearTheLimitBytes = Nuvra::Platform::SettingsStore::MaxFileBytes - (qint64(1) << 20);
constexpr qint64 SparseBytes = qint64(2) << 30;
constexpr int IdleMs = 1000;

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

// A home of its own holding the application's settings file of the kind asked for.
std::unique_ptr<QTemporaryDir> homeWith(FileKind kind)
{
    auto home = std::make_unique<QTemporaryDir>();
    const QString folder = home->filePath(QStringLiteral("config/NuvraBench"));
    QDir().mkpath(folder);
    qputenv("HOME", QFile::encodeName(home->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home->filePath(QStringLiteral("config"))));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home->filePath(QStringLiteral("config")));
    QFile file(folder + QStringLiteral("/settings.conf"));
    if (!file.open(QIODevice::WriteOnly))
        return home;
    if (kind == SparseHuge) {
        file.write("[Presets]\nUserNewPresetCount=1\n");
        file.resize(SparseBytes);
        return home;
    }
    const qint64 wanted = kind == Ordinary ? 0 : NearTheLimitBytes;
    QByteArray text;
    int section = 0;
    for (int key = 0; key < OrdinaryKeys || text.size() < wanted; ++key) {
        if (key % 100 == 0)
            text += "\n[Group" + QByteArray::number(section++) + "]\n";
        text += "Key" + QByteArray::number(key) + "=value of key " + QByteArray::number(key) + ", with a list\n";
    }
    file.write(text);
    return home;
}

double cpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The heap in use by the process, in MB: what the store holds while it lives, whatever an earlier
// pass freed for reuse.
double heapMb()
{
    return double(mallinfo2().uordblks) / double(1 << 20);
}

void BM_SettingsStore(benchmark::State& state)
{
    application();
    const auto kind = FileKind(state.range(0));
    const auto home = homeWith(kind);
    double startMs = 0, growthMb = 0, idleMs = 0, changeMs = 0;
    for (auto _ : state) {
        const double before = heapMb();
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<Nuvra::Platform::SettingsStore> store(Nuvra::Platform::SettingsStore::open());
        startMs = double(clock.nsecsElapsed()) / 1e6;
        growthMb = heapMb() - before;
        // The store's own first look, then a second of rest.
        QCoreApplication::processEvents();
        QEventLoop rest;
        QTimer::singleShot(IdleMs, &rest, &QEventLoop::quit);
        const double cpuBefore = cpuMs();
        rest.exec();
        idleMs = cpuMs() - cpuBefore;
        store->setValue(QStringLiteral("Probe/Changed"), 1);
        clock.restart();
        QCoreApplication::processEvents();
        changeMs = double(clock.nsecsElapsed()) / 1e6;
        store->waitForWrites();
        // The run's own change goes, so that each pass starts on the same file.
        store->remove(QStringLiteral("Probe/Changed"));
    }
    state.counters["start_ms"] = startMs;
    state.counters["memory_mb"] = growthMb;
    state.counters["idle_cpu_ms"] = idleMs;
    state.counters["change_ms"] = changeMs;
    state.SetLabel(kind == Ordinary ? "ordinary"
            : kind == NearTheLimit  ? "keys 1 MB short of the limit"
                                    : "2 GB sparse");
}
BENCHMARK(BM_SettingsStore)
    ->Arg(Ordinary)
    ->Arg(NearTheLimit)
    ->Arg(SparseHuge)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
