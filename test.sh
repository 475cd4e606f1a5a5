#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUVRA_SANITIZE=ON -DNUVRA_SHARED=ON
cmake --build build/test
# The leak checker's hook on __tls_get_addr takes a block that lands 16 bytes into a page for a
# thread-local block of glibc before 2.25, reads the two words before it as an address range and
# crashes scanning it ("Tracer caught signal 11", every test passed); the allocator's layout repeats
# in a second run, so that a run again meets it again. Without the hook, dynamically loaded
# libraries' thread-local blocks are not scanned: a pointer held only there would be named a leak,
# never hidden.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
jobs=$(nproc)
if [ -z "${DISPLAY:-}" ]; then
    # Without a desktop, each test program on the X server gets a virtual server of its own.
    export NUVRA_OWN_DISPLAY=1
fi
exec ctest --test-dir build/test --output-on-failure -j "$jobs"
