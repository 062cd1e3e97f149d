#!/usr/bin/env bash
# Set-up, build and every test. ZANBO_SANITIZE=1 builds the engine and its tests with
# AddressSanitizer and UndefinedBehaviorSanitizer instead, ZANBO_TSAN=1 with
# ThreadSanitizer (no windows in those builds).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
if [[ ${ZANBO_SANITIZE:-0} == 1 ]]; then
  build=build-sanitize
  cmake -S . -B "$build" -DZANBO_SANITIZE=ON -DZANBO_GUI=OFF -DZANBO_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
elif [[ ${ZANBO_TSAN:-0} == 1 ]]; then
  build=build-tsan
  cmake -S . -B "$build" -DZANBO_TSAN=ON -DZANBO_GUI=OFF -DZANBO_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
else
  build=build
  cmake -S . -B "$build"
fi
cmake --build "$build" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=0
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
