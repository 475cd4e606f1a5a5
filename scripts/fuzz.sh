#!/usr/bin/env bash
# Builds one libFuzzer harness optimised with line tables (clang, build/fuzz) and runs it for the
# given seconds, the same way each time: seeded with its corpus under fuzz/corpus (files the tests
# write), growing a work corpus under build/fuzz/work, findings written under build/fuzz/findings.
#
#   scripts/fuzz.sh HARNESS SECONDS [libFuzzer options...]
#   scripts/fuzz.sh --list
#
# Prints the executions, the final coverage and the findings of the run; exits 1 when there were
# findings. The whole-file readers take inputs of up to 1 MiB, the others up to 64 KiB; an input
# that takes longer than 5 seconds is a finding (a file is refused or read in time that follows
# its size), as is one that passes the memory limit. Build jobs: NUVRA_FUZZ_JOBS (default: nproc).
set -euo pipefail
cd "$(dirname "$0")/.."

# Harnesses whose input is a whole file.
whole_file=" bmp dng dngpreview hdr initext jpeg nef nuvraformat orf pef png profile psdheader psdlayers psdmerged raf rw2 settingsxml levelspresets curvespresets skin srw tags tiff "
harnesses=$(sed -n 's/^nuvra_add_fuzzer(\([a-z0-9]*\)_fuzzer.*/\1/p; s/^add_executable(\([a-z0-9]*\)_fuzzer .*/\1/p' fuzz/CMakeLists.txt | sort -u)

if [ "${1:-}" = --list ]; then
    echo "$harnesses"
    exit 0
fi
if [ $# -lt 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
    echo "usage: scripts/fuzz.sh HARNESS SECONDS [libFuzzer options...]  (scripts/fuzz.sh --list names them)" >&2
    exit 2
fi
name=${1%_fuzzer}
seconds=$2
shift 2
if ! grep -qx "$name" <<<"$harnesses"; then
    echo "fuzz.sh: no harness \"$name\" (scripts/fuzz.sh --list names them)" >&2
    exit 2
fi

if [[ "$whole_file" == *" $name "* ]]; then
    max_len=1048576
else
    max_len=65536
fi
timeout_s=10
slow_s=5
rss_mb=2560

build=build/fuzz
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
# Runs side by side configure and build one at a time.
mkdir -p "$build"
(
    flock 9
    if [ ! -f "$build/build.ninja" ]; then
        CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DNUVRA_FUZZ=ON -DNUVRA_BUILD_TESTS=OFF \
            -DNUVRA_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" >/dev/null
    fi
    if ! cmake --build "$build" --target "${name}_fuzzer" -j "${NUVRA_FUZZ_JOBS:-$(nproc)}" >"$build/build-$name.log" 2>&1; then
        grep -E -A3 'error|FAILED' "$build/build-$name.log" | head -n 30 >&2
        echo "fuzz.sh: the build failed ($build/build-$name.log)" >&2
        exit 2
    fi
) 9>"$build/.build-lock"

work="$build/work/$name"
findings="$build/findings/$name"
log="$build/logs/$name.log"
mkdir -p "$work" "$findings" "$(dirname "$log")"
# Leak suppressions: every harness has the worker threads' own; those over the publishers'
# replies start Qt's GUI, whose font caches live until the process ends, and have theirs too.
suppressions="$build/leaks-$name.supp"
cat fuzz/threads.supp >"$suppressions"
if grep -q '"publisherreplies.h"' "fuzz/${name}_fuzzer.cpp"; then
    cat fuzz/publisherreplies.supp >>"$suppressions"
fi
export LSAN_OPTIONS="suppressions=$PWD/$suppressions${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
seeds=()
[ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
before=$(find "$findings" -type f | wc -l)

start=$SECONDS
set +e
"$build/fuzz/${name}_fuzzer" -max_len=$max_len -timeout=$timeout_s -report_slow_units=$slow_s -rss_limit_mb=$rss_mb \
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/" "$@" \
    "$work" "${seeds[@]}" >"$log" 2>&1
status=$?
set -e
ran=$((SECONDS - start))

executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1)
after=$(find "$findings" -type f | wc -l)
new=$((after - before))
echo "$name: $ran s, -max_len=$max_len, ${executions:-?} executions, ${coverage:-no coverage line}, $new finding(s)"
if [ "$new" -gt 0 ] || [ "$status" -ne 0 ]; then
    grep -m 3 -E '^==[0-9]+==ERROR|^SUMMARY|ALARM|Slow unit|out-of-memory|deadly signal' "$log" || true
    echo "log: $log; findings: $findings" >&2
    exit 1
fi
