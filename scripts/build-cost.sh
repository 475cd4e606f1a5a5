#!/usr/bin/env bash
# Measures what a cold build of the test configuration costs: builds it from scratch without
# ccache in a temporary folder, then prints the CPU time, the wall time and the most expensive
# compile units (from .ninja_log: wall time per edge, close to its CPU time on a machine that
# runs nothing else).
#   scripts/build-cost.sh [-j JOBS] [-n TOP] [SOURCE_DIR] [-- CMAKE_OPTIONS...]
set -euo pipefail

jobs=$(nproc)
top=20
while getopts "j:n:" opt; do
    case $opt in
        j) jobs=$OPTARG ;;
        n) top=$OPTARG ;;
        *) echo "usage: $0 [-j JOBS] [-n TOP] [SOURCE_DIR] [-- CMAKE_OPTIONS...]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
srcarg=$(dirname "$0")/..
if (($#)) && [[ "$1" != -* ]]; then
    srcarg=$1
    shift
fi
if (($#)) && [ "$1" = "--" ]; then shift; fi
src=$(cd "$srcarg" && pwd)

builddir=$(mktemp -d "${TMPDIR:-/tmp}/build-cost.XXXXXX")
trap 'rm -rf "$builddir"' EXIT
export CCACHE_DISABLE=1

cmake -S "$src" -B "$builddir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUVRA_SANITIZE=ON "$@" >/dev/null

if ! /usr/bin/time -f "%e %U %S" -o "$builddir/time.txt" cmake --build "$builddir" -j "$jobs" >"$builddir/build.log" 2>&1; then
    tail -n 50 "$builddir/build.log"
    exit 1
fi
read -r wall user sys <"$builddir/time.txt"

units=$(grep -c '\.o$' <(awk -F'\t' 'NR > 1 { print $4 }' "$builddir/.ninja_log") || true)
awk -v wall="$wall" -v user="$user" -v sys="$sys" -v jobs="$jobs" -v units="$units" 'BEGIN {
    printf "jobs %d, compile units %d\n", jobs, units
    printf "wall %.0f s, CPU %.0f s (user %.0f s, system %.0f s)\n", wall, user + sys, user, sys
}'

echo "most expensive edges (seconds, from .ninja_log):"
awk -F'\t' 'NR > 1 { t[$4] = ($2 - $1) / 1000 } END { for (o in t) printf "%8.1f  %s\n", t[o], o }' \
    "$builddir/.ninja_log" | sort -rn | head -n "$top"
awk -F'\t' 'NR > 1 && $4 ~ /\.o$/ {
        t = ($2 - $1) / 1000; all += t
        if ($4 ~ /^tests\// || $4 ~ /\/test_/) tests += t; else product += t
    } END { printf "compile seconds: %.0f total, %.0f test units, %.0f other units\n", all, tests, product }' \
    "$builddir/.ninja_log"
