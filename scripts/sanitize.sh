#!/usr/bin/env bash
# Builds zolt with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan and runs every
# test there (the end-to-end tests start the sanitized program too). Slower than scripts/test.sh;
# not part of the default run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-6}"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLT_SANITIZE=ON -DZOLT_BENCH=OFF
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs" "$@"
