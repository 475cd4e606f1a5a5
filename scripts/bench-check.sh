#!/usr/bin/env bash
# Runs the benchmark rows listed under "Recorded ratios" in bench/README.md against their peers on
# the machine at hand, and fails when a row's ratio falls more than 15 % below the figure recorded
# there. A ratio is the peer's figure over ours (above 1 ours is faster), both from the same run of
# the same program, so that the machine's speed cancels out; a row without a peer compares its
# figure with the one recorded, and a row recorded as 0 holds only when it measures 0. Timings are
# no test: this is not run by CTest, but before a change that touches these paths is handed in.
#
# The programs run in rounds, each program once a round, so that a busy spell of a shared machine
# falls on every row alike rather than on all the runs of one. A row's figure is the median of its
# runs' ratios and its spread the median's standard error (1.86 x the runs' median absolute
# deviation / sqrt(runs)); a row is settled once its spread lies inside its margin, the distance
# from its figure to its floor. Rounds go on for the programs of unsettled rows, up to
# BENCH_MAX_RUNS, so that one noisy run neither fails a row nor passes it. The table gives each
# row's figure with its spread, its runs and the machine's load (the one-minute load average at
# the start of its runs, median).
#
#   scripts/bench-check.sh [release build folder]
#
# A folder given holds a Release build with the benchmarks (and lentiko-convert, which the raw rows
# run). Without one the check makes its own, as the test command does: it installs the packages
# that scripts/setup.sh installs and the peer libraries that the rows link (GEGL, vips,
# MagickCore) when any is missing, configures a Release in build/bench, and builds the programs of
# the rows there (CMAKE_BUILD_PARALLEL_LEVEL caps the build's jobs). Environment:
#   BENCH_CPUS      cores for the rows on all threads, as taskset takes them (e.g. 11-14); default: unpinned
#   BENCH_CPU1      the core of the one-thread rows; default: the first of BENCH_CPUS
#   BENCH_LOCK      a lock file held around each program, so that timings on a shared machine do not overlap
#   BENCH_RUNS      the fewest runs of each program (default 3)
#   BENCH_MAX_RUNS  the most runs of a program whose rows are not settled (default 4 x BENCH_RUNS)
#   BENCH_ONLY      an extended regular expression: only the rows whose name matches
# Exit status: 0 when every row holds, 1 when a row fails or has no figure (each named), 2 on misuse.
set -euo pipefail
cd "$(dirname "$0")/.."

# How far below the recorded figure a ratio may fall.
readonly Tolerance=0.15

runs=${BENCH_RUNS:-3}
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "bench-check: BENCH_RUNS must be a positive count" >&2
    exit 2
fi
max_runs=${BENCH_MAX_RUNS:-$((4 * runs))}
if ! [[ $max_runs =~ ^[1-9][0-9]*$ ]] || ((max_runs < runs)); then
    echo "bench-check: BENCH_MAX_RUNS must be a count no smaller than BENCH_RUNS" >&2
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
    bench_fastviewport) cmd+=(env LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 3900x1200x24") ;;
    bench_idlewindow) cmd+=(env LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 2560x1600x24") ;;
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

# The figures of the rows from the runs so far: `evaluate` prints the groups (program <TAB> cores)
# that need another run, `report` the table and the verdict.
cat >"$out/figures.py" <<'EOF'
import json, math, re, statistics, sys
mode, folder, least, most, tolerance, only = sys.argv[1:7]
least, most, tolerance = int(least), int(most), float(tolerance)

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

def figure(results, ref, zero_ok=False):
    case, counter = ref.rsplit(' ', 1)
    b = results.get(case)
    if b is None:
        return None, f'{case} did not run'
    if b.get('error_occurred'):
        return None, f"{case}: {b.get('error_message', 'skipped')}"
    if counter not in b:
        return None, f"{case} has no {counter} ({b.get('label', '')})".rstrip(' ()')
    value = float(b[counter])
    if value < 0 or (value == 0 and not zero_ok):
        return None, f'{case}: {counter} is {value:g}'
    return value, ''

def read_number(path, default):
    try:
        return float(open(path, encoding='utf-8').read().split()[0])
    except (OSError, ValueError, IndexError):
        return default

rows = []
for line in open(f'{folder}/rows.tsv', encoding='utf-8'):
    name, program, cores, ours, peer, recorded = line.rstrip('\n').split('\t')
    if only and not re.search(only, name):
        continue
    unit = re.sub(r'^[0-9.]+\s*', '', recorded)
    want = float(re.match(r'[0-9.]+', recorded).group(0))
    count = int(read_number(f'{folder}/{program}.{cores}.runs', 0))
    ratios, loads, why = [], [], ''
    for run in range(1, count + 1):
        results = load(program, cores, run)
        mine, why = figure(results, ours, zero_ok=want == 0)
        if mine is None:
            continue
        if want == 0:
            # A row recorded as 0 holds a bound, not a ratio: its figure itself, which must be 0.
            ratios.append(mine)
        elif peer in ('', '—', '-'):
            # No peer: the figure against the one recorded, as a ratio where above 1 is better.
            ratios.append(mine / want if unit == 'fps' else want / mine)
        else:
            theirs, why = figure(results, peer)
            if theirs is None:
                continue
            ratios.append(theirs / mine)
        loads.append(read_number(f'{folder}/{program}.{cores}.{run}.load', float('nan')))
    row = dict(name=name, program=program, cores=cores, recorded=recorded, unit=unit, want=want, runs=count,
               ratios=ratios, loads=[l for l in loads if l == l], why=why)
    if ratios and want == 0:
        ratio = statistics.median(ratios)
        row.update(ratio=ratio, ok=ratio == 0, spread=0.0, settled=len(ratios) >= min(least, 3))
    elif ratios:
        # Everything as a fraction of the figure recorded: the floor, the figure, the margin between.
        floor = 1 - tolerance
        ratio = statistics.median(ratios)
        relative = ratio / want if unit == 'x' else ratio
        deviation = statistics.median(abs(r - ratio) for r in ratios)
        spread = 1.8595 * deviation / math.sqrt(len(ratios)) / ratio
        margin = abs(relative - floor) / relative
        row.update(ratio=ratio, ok=relative >= floor, spread=spread,
                   settled=len(ratios) >= min(least, 3) and spread <= margin)
    rows.append(row)

if mode == 'evaluate':
    wanted = set()
    for row in rows:
        if row['runs'] >= most:
            continue
        # A row that gave no figure in its first runs will not give one in more.
        if row['runs'] < least or (row['ratios'] and not row['settled']):
            wanted.add((row['program'], row['cores']))
    for program, cores in sorted(wanted):
        print(f'{program}\t{cores}')
    sys.exit(0)

failed = []
print(f"{'row':44} {'measured':>10} {'spread':>7} {'runs':>4} {'load':>5} {'recorded':>10} {'floor':>10}  verdict")
for row in rows:
    name, recorded, want, unit = row['name'], row['recorded'], row['want'], row['unit']
    load_text = f"{statistics.median(row['loads']):.1f}" if row['loads'] else '—'
    if not row['ratios']:
        print(f"{name:44} {'—':>10} {'':>7} {row['runs']:>4} {load_text:>5} {recorded:>10} {'':>10}  "
              f"FAIL: no figure ({row['why']})")
        failed.append(name)
        continue
    ratio = row['ratio']
    if want == 0:
        measured, floor = f'{ratio:.4g} {unit}', f'0 {unit}'
    elif unit == 'x':
        measured, floor = f'{ratio:.2f}x', f'{want * (1 - tolerance):.2f}x'
    else:
        value = want / ratio if unit != 'fps' else want * ratio
        bound = want / (1 - tolerance) if unit != 'fps' else want * (1 - tolerance)
        measured, floor = f'{value:.4g} {unit}', f'{bound:.4g} {unit}'
    spread = f"±{100 * row['spread']:.1f}%"
    verdict = 'ok' if row['ok'] else 'FAIL'
    if not row['settled']:
        verdict += ', spread wider than the margin'
    print(f"{name:44} {measured:>10} {spread:>7} {len(row['ratios']):>4} {load_text:>5} {recorded:>10} {floor:>10}  "
          f"{verdict}")
    if not row['ok']:
        failed.append(name)
if failed:
    print('bench-check: failed: ' + '; '.join(failed))
    sys.exit(1)
print('bench-check: every row holds')
EOF

# The groups of rows by program and cores, each with the filter of its cases.
declare -A filters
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
    filters["$program $cores"]=$filter
    echo 0 >"$out/$program.$cores.runs"
done < <(cut -f2,3 "$out/rows.tsv" | sort -u)

# Rounds: each program whose rows want another run runs once, in turn.
round=0
while :; do
    mapfile -t pending < <(python3 "$out/figures.py" evaluate "$out" "$runs" "$max_runs" "$Tolerance" "${BENCH_ONLY:-}")
    ((${#pending[@]} > 0)) || break
    round=$((round + 1))
    for group in "${pending[@]}"; do
        program=${group%%$'\t'*}
        cores=${group#*$'\t'}
        [ -n "${filters["$program $cores"]:-}" ] || continue
        run=$(($(cat "$out/$program.$cores.runs") + 1))
        load=$(cut -d' ' -f1 /proc/loadavg)
        echo "$load" >"$out/$program.$cores.$run.load"
        echo "bench-check: round $round: $program ($([ "$cores" = 1 ] && echo "one core" || echo "all cores")), run $run, load $load" >&2
        run_program "$program" "$cores" "${filters["$program $cores"]}" "$out/$program.$cores.$run.json"
        echo "$run" >"$out/$program.$cores.runs"
    done
done

python3 "$out/figures.py" report "$out" "$runs" "$max_runs" "$Tolerance" "${BENCH_ONLY:-}"
