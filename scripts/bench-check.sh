#!/usr/bin/env bash
# Runs the benchmark rows listed under "Recorded ratios" in bench/README.md against their peers on
# the machine at hand, and fails when a row's ratio falls more than 15 % below the figure recorded
# there. A ratio is the peer's figure over ours (above 1 ours is faster), both from the same run of
# the same program, so that the machine's speed cancels out; a row without a peer compares its
# figure with the one recorded. Timings are no test: this is not run by CTest, but before a change
# that touches these paths is handed in.
#
#   scripts/bench-check.sh [release build folder]
#
# A folder given holds a Release build with the benchmarks (and lentiko-convert, which the raw rows
# run). Without one the check makes its own, as the test command does: it installs the packages
# that scripts/setup.sh installs and the peer libraries that the rows link (GEGL, vips,
# MagickCore) when any is missing, configures a Release in build/bench, and builds the programs of
# the rows there (CMAKE_BUILD_PARALLEL_LEVEL caps the build's jobs). Environment:
#   BENCH_CPUS   cores for the rows on all threads, as taskset takes them (e.g. 11-14); default: unpinned
#   BENCH_CPU1   the core of the one-thread rows; default: the first of BENCH_CPUS
#   BENCH_LOCK   a lock file held around each program, so that timings on a shared machine do not overlap
#   BENCH_RUNS   runs of each program; a row's median ratio counts (default 1)
#   BENCH_ONLY   an extended regular expression: only the rows whose name matches
# Exit status: 0 when every row holds, 1 when a row fails or has no figure (each named), 2 on misuse.
set -euo pipefail
cd "$(dirname "$0")/.."

# How far below the recorded figure a ratio may fall.
readonly Tolerance=0.15

runs=${BENCH_RUNS:-1}
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "bench-check: BENCH_RUNS must be a positive count" >&2
    exit 2
fi
given=${1:-}
build=${1:-build/bench}
if [ -z "$given" ]; then
    # The peers linked in process; the ones run as programs come with scripts/setup.sh.
    NUVRA_SETUP_PACKAGES="libgegl-dev libvips-dev libmagickcore-dev" \
        source scripts/setup.sh "$build" -DCMAKE_BUILD_TYPE=Release -DNUVRA_BUILD_TESTS=OFF -DNUVRA_BUILD_BENCH=ON
    # A folder configured before a peer was installed looks for it again.
    for peer in GEGL VIPS MAGICK; do
        if ! grep -q "^BENCH_${peer}_FOUND:INTERNAL=1$" "$build/CMakeCache.txt"; then
            cmake "$build" >/dev/null
            break
        fi
    done
    for peer in GEGL VIPS MAGICK; do
        if ! grep -q "^BENCH_${peer}_FOUND:INTERNAL=1$" "$build/CMakeCache.txt"; then
            echo "bench-check: $build was configured without the peer library $peer" >&2
            exit 2
        fi
    done
fi
for tool in python3 xvfb-run; do
    if ! command -v "$tool" >/dev/null; then
        echo "bench-check: $tool is missing (scripts/setup.sh installs it)" >&2
        exit 2
    fi
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The rows: name <TAB> program <TAB> cores <TAB> ours <TAB> peer <TAB> recorded.
python3 - bench/README.md >"$out/rows.tsv" <<'EOF'
import re, sys
text = open(sys.argv[1], encoding='utf-8').read()
section = re.search(r'^## Recorded ratios\n(.*?)(?=^## |\Z)', text, re.S | re.M)
if not section:
    sys.exit('bench-check: bench/README.md has no "## Recorded ratios" section')
rows = 0
for line in section.group(1).splitlines():
    cells = [c.strip().strip('`') for c in line.strip().strip('|').split('|')]
    if len(cells) < 6 or cells[0] in ('row', '') or set(cells[0]) <= set('-: '):
        continue
    print('\t'.join(cells[:6]))
    rows += 1
if rows == 0:
    sys.exit('bench-check: the "Recorded ratios" table has no rows')
EOF

if [ -z "$given" ]; then
    mapfile -t programs < <(cut -f2 "$out/rows.tsv" | sort -u)
    cmake --build "$build" --target "${programs[@]}" lentiko-convert
fi
if [ ! -d "$build/bench" ]; then
    echo "bench-check: $build/bench not found (configure and build a Release with the benchmarks)" >&2
    exit 2
fi

# One program run: the cases of the rows that share a program and a core setting, in one process.
run_program() {
    local program=$1 cores=$2 filter=$3 json=$4
    local cpus=${BENCH_CPUS:-}
    if [ "$cores" = 1 ]; then
        cpus=${BENCH_CPU1:-${cpus%%[-,]*}}
    fi
    local cmd=()
    if [ -n "${BENCH_LOCK:-}" ]; then
        cmd+=(flock "$BENCH_LOCK")
    fi
    if [ -n "$cpus" ]; then
        cmd+=(taskset -c "$cpus")
    fi
    # The window benchmarks draw through OpenGL under an X server of their own.
    case $program in
    bench_fastviewport) cmd+=(env LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 2000x1200x24") ;;
    bench_mainwindowopen | bench_modepreview) cmd+=(xvfb-run -a -s "-screen 0 2560x1600x24") ;;
    esac
    if [ ! -x "$build/bench/$program" ]; then
        echo "{}" >"$json"
        return
    fi
    "${cmd[@]}" "$build/bench/$program" --benchmark_filter="$filter" --benchmark_format=json \
        --benchmark_out="$json" --benchmark_out_format=json >/dev/null 2>"$json.log" || true
    [ -s "$json" ] || echo "{}" >"$json"
}

# Groups of rows by program and cores, each run BENCH_RUNS times.
groups=$(cut -f2,3 "$out/rows.tsv" | sort -u)
while IFS=$'\t' read -r program cores; do
    filter=$(python3 - "$out/rows.tsv" "$program" "$cores" "${BENCH_ONLY:-}" <<'EOF'
import re, sys
cases = set()
for line in open(sys.argv[1], encoding='utf-8'):
    name, program, cores, ours, peer, recorded = line.rstrip('\n').split('\t')
    if program != sys.argv[2] or cores != sys.argv[3]:
        continue
    if sys.argv[4] and not re.search(sys.argv[4], name):
        continue
    for ref in (ours, peer):
        if ref not in ('', '—', '-'):
            cases.add(ref.rsplit(' ', 1)[0])
print('^(' + '|'.join(sorted(re.escape(c) for c in cases)) + ')(/|$)' if cases else '')
EOF
)
    [ -n "$filter" ] || continue
    for ((i = 1; i <= runs; i++)); do
        echo "bench-check: $program ($([ "$cores" = 1 ] && echo "one core" || echo "all cores")), run $i of $runs" >&2
        run_program "$program" "$cores" "$filter" "$out/$program.$cores.$i.json"
    done
done <<<"$groups"

python3 - "$out" "$runs" "$Tolerance" "${BENCH_ONLY:-}" <<'EOF'
import json, re, statistics, sys
folder, runs, tolerance, only = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), sys.argv[4]

def case_of(name):
    kept = []
    for part in name.split('/'):
        if part.startswith('iterations:') or part in ('real_time', 'manual_time'):
            break
        kept.append(part)
    return '/'.join(kept)

def load(program, cores, run):
    try:
        with open(f'{folder}/{program}.{cores}.{run}.json', encoding='utf-8') as f:
            data = json.load(f)
    except (OSError, ValueError):
        return {}
    return {case_of(b['name']): b for b in data.get('benchmarks', [])}

def figure(results, ref):
    case, counter = ref.rsplit(' ', 1)
    b = results.get(case)
    if b is None:
        return None, f'{case} did not run'
    if b.get('error_occurred'):
        return None, f"{case}: {b.get('error_message', 'skipped')}"
    if counter not in b:
        return None, f"{case} has no {counter} ({b.get('label', '')})".rstrip(' ()')
    value = float(b[counter])
    if value <= 0:
        return None, f'{case}: {counter} is {value:g}'
    return value, ''

failed = []
print(f"{'row':44} {'measured':>10} {'recorded':>10} {'floor':>10}  verdict")
for line in open(f'{folder}/rows.tsv', encoding='utf-8'):
    name, program, cores, ours, peer, recorded = line.rstrip('\n').split('\t')
    if only and not re.search(only, name):
        continue
    unit = re.sub(r'^[0-9.]+\s*', '', recorded)
    want = float(re.match(r'[0-9.]+', recorded).group(0))
    ratios, why = [], ''
    for run in range(1, runs + 1):
        results = load(program, cores, run)
        mine, why = figure(results, ours)
        if mine is None:
            continue
        if peer in ('', '—', '-'):
            # No peer: the figure against the one recorded, as a ratio where above 1 is better.
            ratios.append(mine / want if unit == 'fps' else want / mine)
        else:
            theirs, why = figure(results, peer)
            if theirs is not None:
                ratios.append(theirs / mine)
    if not ratios:
        print(f'{name:44} {"—":>10} {recorded:>10} {"":>10}  FAIL: no figure ({why})')
        failed.append(name)
        continue
    ratio = statistics.median(ratios)
    if unit == 'x':
        measured, floor, ok = f'{ratio:.2f}x', f'{want * (1 - tolerance):.2f}x', ratio >= want * (1 - tolerance)
    else:
        value = want / ratio if unit != 'fps' else want * ratio
        bound = want / (1 - tolerance) if unit != 'fps' else want * (1 - tolerance)
        measured, floor, ok = f'{value:.4g} {unit}', f'{bound:.4g} {unit}', ratio >= 1 - tolerance
    print(f'{name:44} {measured:>10} {recorded:>10} {floor:>10}  {"ok" if ok else "FAIL"}')
    if not ok:
        failed.append(name)
if failed:
    print('bench-check: failed: ' + '; '.join(failed))
    sys.exit(1)
print('bench-check: every row holds')
EOF
