#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUVRA_SANITIZE=ON -DNUVRA_SHARED=ON
cmake --build build/test
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
jobs=$(nproc)
if [ -z "${DISPLAY:-}" ]; then
    # Without a desktop, each test program on the X server gets a virtual server of its own.
    export NUVRA_OWN_DISPLAY=1
fi
exec ctest --test-dir build/test --output-on-failure -j "$jobs"
