// The read of a settings file's INI text into its values, on 1.5 million short keys in one section
// after the program's own key, as Qt writes them ("[General]\nLanguage=en\n\n[Items]\nk0000000=1
// ..."), on 1.1 million small groups ("[g0000000]\nk=1\n..."), and on the first file with every
// tenth value a list or a typed value (read by Qt's reader as a small text of their lines). Rows:
// `ReadIniText` (ours: the plain values decoded here) and the same text through Qt's own INI
// reader alone (`ReadIniTextByQt`), in the same run; `read_ms` is the wall time of one read,
// `keys` the settings read (both sides read the same).

#include "platform/initext.h"

#include <QtCore/QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

enum TextKind { ManyKeys, ManyGroups, ManyKeysSomeTyped };
constexpr int ManyKeysCount = 1'500'000;
constexpr int ManyGroupsCount = 1'100'000;
constexpr int TypedEvery = 10;

QByteArray numbered(int n)
{
    return QByteArray::number(n).rightJustified(7, '0');
}

QByteArray textOf(TextKind kind)
{
    QByteArray text;
    if (kind == ManyGroups) {
        for (int group = 0; group < ManyGroupsCount; ++group)
            text += "[g" + numbered(group) + "]\nk=1\n";
        return text;
    }
    // Qt writes the keys without a group first, though the sections' keys sort before them.
    text = "[General]\nLanguage=en\n\n[Items]\n";
    for (int key = 0; key < ManyKeysCount; ++key) {
        if (kind == ManyKeysSomeTyped && key % TypedEvery == 0)
            text += "k" + numbered(key) + (key % (2 * TypedEvery) == 0 ? "=a, b\n" : "=@Size(3 4)\n");
        else
            text += "k" + numbered(key) + "=1\n";
    }
    return text;
}

template <bool (*Read)(const QByteArray&, QMap<QString, QVariant>&, QStringList*)>
void readText(benchmark::State& state)
{
    const QByteArray text = textOf(TextKind(state.range(0)));
    double totalMs = 0;
    qsizetype keys = 0;
    for (auto _ : state) {
        QMap<QString, QVariant> values;
        QElapsedTimer timer;
        timer.start();
        if (!Read(text, values, nullptr))
            state.SkipWithError("the text read as no INI text");
        totalMs += double(timer.nsecsElapsed()) / 1e6;
        keys = values.size();
        benchmark::DoNotOptimize(values);
    }
    state.counters["read_ms"] = totalMs / double(state.iterations());
    state.counters["keys"] = double(keys);
}

void BM_ReadIniText(benchmark::State& state)
{
    readText<Nuvra::Platform::ReadIniText>(state);
}

void BM_ReadIniTextByQt(benchmark::State& state)
{
    readText<Nuvra::Platform::ReadIniTextByQt>(state);
}

} // namespace

BENCHMARK(BM_ReadIniText)->DenseRange(ManyKeys, ManyKeysSomeTyped)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadIniTextByQt)->DenseRange(ManyKeys, ManyKeysSomeTyped)->Iterations(3)->Unit(benchmark::kMillisecond);
