#!/usr/bin/env bash
# Builds the fuzz harnesses (clang, libFuzzer with ASan and UBSan) and runs each from its
# committed seed corpus for FUZZ_SECONDS seconds (20 unless set). New inputs go to
# build-fuzz/corpus; an input that breaks a harness is saved in build-fuzz/findings and
# fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DZANBO_FUZZ=ON -DZANBO_GUI=OFF -DZANBO_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)" --target fuzzers
mkdir -p "$build/findings"
# The harnesses write their data files in a temporary folder: in memory, the file syncs
# of the data-file writers cost nothing.
[[ -d /dev/shm ]] && export TMPDIR=/dev/shm
for name in scanners_fuzz address_fuzz gbk_fuzz data_files_fuzz mirror_fuzz; do
  mkdir -p "$build/corpus/$name"
  "$build/fuzz/$name" -max_total_time="${FUZZ_SECONDS:-20}" -max_len=8192 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$name-" "$build/corpus/$name" "fuzz/corpus/$name"
done
