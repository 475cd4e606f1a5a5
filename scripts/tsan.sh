#!/usr/bin/env bash
# Builds the tests with ThreadSanitizer (GCC, build/tsan) and runs every test program under it,
# with tests/tsan.supp as the only suppressions. Every program runs, whatever another reported; the
# sanitizer's reports of each program go to build/tsan/reports/. The closing line counts the
# programs run, those that failed, and the reports.
#
#   scripts/tsan.sh [CTest regular expression]
#
# Jobs: NUVRA_TSAN_JOBS (default: half the processors) for the build and the tests alike.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUVRA_SANITIZE_THREAD=ON -DNUVRA_SHARED=ON \
    -DNUVRA_BUILD_BENCH=OFF
jobs=${NUVRA_TSAN_JOBS:-$(( ($(nproc) + 1) / 2 ))}
cmake --build build/tsan -j "$jobs"

reports=$PWD/build/tsan/reports
rm -rf "$reports"
mkdir -p "$reports"
# Tests that run a child as another user (to check what that user may not write) report from it too.
chmod 1777 "$reports"
# Programs that fork while threads run (helper processes, death tests) must not have the child
# ended when it starts a thread; halt_on_error=0 lets a program show every report it has.
export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp die_after_fork=0 halt_on_error=0 second_deadlock_stack=1 print_suppressions=1 log_path=$reports/tsan"
# Mesa's software renderer draws on one thread: its own threads are no code of ours.
export LP_NUM_THREADS=0
if [ -z "${DISPLAY:-}" ]; then
    export NUVRA_OWN_DISPLAY=1
fi
filter=()
if [ $# -gt 0 ]; then
    filter=(-R "$1")
fi
set +e
ctest --test-dir build/tsan --output-on-failure -j "$jobs" --timeout 3600 "${filter[@]}" | tee build/tsan/ctest.log
set -e

# A program run in shards, or with some of its cases apart (_large), counts once.
programs=$(sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .*/\1/p' build/tsan/ctest.log | sed -E 's/_([0-9]+|large)$//' | sort -u | wc -l)
failed=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#.*\*\*\*' build/tsan/ctest.log || true)
count=0
suppressed=0
for f in "$reports"/tsan.*; do
    [ -e "$f" ] || continue
    n=$(grep -c '^WARNING: ThreadSanitizer:' "$f" || true)
    count=$((count + n))
    s=$(sed -n 's/^ThreadSanitizer: Matched \([0-9]*\) suppressions.*/\1/p' "$f" | head -n 1)
    suppressed=$((suppressed + ${s:-0}))
    if [ "$n" -gt 0 ]; then
        # The program's name is that of the first frame in a test executable (log files bear the pid).
        program=$(grep -o -m 1 '(test_[A-Za-z0-9_]*+0x' "$f" | sed 's/^(//; s/+0x$//' || true)
        echo "reports: $f ${program:-?} ($n)"
    fi
done
echo "tsan: $programs test programs run, $failed failed, $count reports ($suppressed matched the suppressions)"
[ "$count" -eq 0 ] && [ "$failed" -eq 0 ]
