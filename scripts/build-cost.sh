#!/usr/bin/env bash
# Measures what a cold build of the test configuration costs: builds it from scratch without
# ccache in a temporary folder, then prints the CPU time, the wall time, the most expensive
# compile units, the link of each library and program, and the share of the generated code.
# Every compile and link step runs under /usr/bin/time, so that its figure is its own CPU time
# even on a machine that runs other work; moc, uic, rcc and lrelease are the rest of the total.
#   scripts/build-cost.sh [-j JOBS] [-n TOP] [-k] [SOURCE_DIR] [-- CMAKE_OPTIONS...]
# -k keeps the build folder and says where it is.
set -euo pipefail

jobs=$(nproc)
top=20
keep=0
while getopts "j:n:k" opt; do
    case $opt in
        j) jobs=$OPTARG ;;
        n) top=$OPTARG ;;
        k) keep=1 ;;
        *) echo "usage: $0 [-j JOBS] [-n TOP] [-k] [SOURCE_DIR] [-- CMAKE_OPTIONS...]" >&2; exit 2 ;;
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
if ((keep)); then
    trap 'echo "build folder kept: $builddir"' EXIT
else
    trap 'rm -rf "$builddir"' EXIT
fi
export CCACHE_DISABLE=1

# The launcher appends "user system wall output" for each compile and link step.
launcher=$builddir/cost-launcher
export NUVRA_COST_LOG=$builddir/steps.txt
cat >"$launcher" <<'EOF'
#!/usr/bin/env bash
out=-
prev=
for arg in "$@"; do
    if [ "$prev" = "-o" ]; then out=$arg; fi
    prev=$arg
done
exec /usr/bin/time -a -o "$NUVRA_COST_LOG" -f "%U %S %e ${out//%/%%}" "$@"
EOF
chmod +x "$launcher"

cmake -S "$src" -B "$builddir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUVRA_SANITIZE=ON \
    -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" -DCMAKE_CXX_LINKER_LAUNCHER="$launcher" "$@" >/dev/null

if ! /usr/bin/time -f "%e %U %S" -o "$builddir/time.txt" cmake --build "$builddir" -j "$jobs" >"$builddir/build.log" 2>&1; then
    tail -n 50 "$builddir/build.log"
    exit 1
fi
read -r wall user sys <"$builddir/time.txt"
echo "load after the build: $(cut -d' ' -f1-3 /proc/loadavg)"

# Steps: kind (compile, pch, link) and group (product, tests, bench, fuzz) by output path.
awk -v wall="$wall" -v user="$user" -v sys="$sys" -v jobs="$jobs" -v top="$top" '
    NF < 4 || $1 !~ /^[0-9.]+$/ { next }
    {
        cpu = $1 + $2; out = $4
        group = "product"
        if (out ~ /^tests\//) group = "tests"; else if (out ~ /^bench\//) group = "bench"; else if (out ~ /^fuzz\//) group = "fuzz"
        if (out ~ /\.(gch|pch)$/) { kind = "pch" } else if (out ~ /\.o$/) { kind = "compile" } else { kind = "link" }
        cost[kind] += cpu; costg[kind, group] += cpu; count[kind]++
        if (kind == "compile") {
            units[out] = cpu
            if (out ~ /_autogen\// || out ~ /\/qrc_[^\/]*\.cpp\.o$/ || out ~ /\.rcc\//) generated += cpu
        }
        if (kind == "link") { links[out] = cpu; linkwall[out] = $3 }
        logged += cpu
    }
    END {
        total = user + sys
        printf "jobs %d, compile units %d, precompiled headers %d, links %d\n", jobs, count["compile"], count["pch"], count["link"]
        printf "wall %.0f s, CPU %.0f s (user %.0f s, system %.0f s)\n", wall, total, user, sys
        split("compile pch link", kinds, " ")
        for (k = 1; k <= 3; k++) {
            kind = kinds[k]
            printf "%-8s %6.0f s CPU (product %.0f, tests %.0f, bench %.0f, fuzz %.0f)\n", kind, cost[kind],
                costg[kind, "product"], costg[kind, "tests"], costg[kind, "bench"], costg[kind, "fuzz"]
        }
        printf "generated code (moc, uic and rcc output) compiled: %.0f s CPU, %.1f %% of the total\n", generated, 100 * generated / total
        printf "other steps (moc, uic, rcc, lrelease runs, cmake): %.0f s CPU, %.1f %% of the total\n", total - logged, 100 * (total - logged) / total
        printf "most expensive compile units (CPU seconds):\n"
        n = 0
        cmd = "sort -rn | head -n " top
        for (o in units) printf "%8.1f  %s\n", units[o], o | cmd
        close(cmd)
        printf "links (CPU seconds, wall seconds):\n"
        cmd = "sort -rn"
        for (o in links) printf "%8.1f %8.1f  %s\n", links[o], linkwall[o], o | cmd
        close(cmd)
    }' "$NUVRA_COST_LOG"
