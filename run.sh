#!/usr/bin/env bash
# Builds a Release of the application and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh build/release -DCMAKE_BUILD_TYPE=Release -DNUVRA_BUILD_TESTS=OFF
cmake --build build/release --target lentiko
exec build/release/lentiko "$@"
