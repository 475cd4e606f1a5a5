#!/usr/bin/env bash
# Builds a Release of the application and starts it; installs only what building and running it
# need (./test.sh adds what the tests need).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh --run build/release -DCMAKE_BUILD_TYPE=Release -DNUVRA_BUILD_TESTS=OFF -DNUVRA_BUILD_BENCH=OFF
cmake --build build/release --target lentiko
exec build/release/lentiko "$@"
