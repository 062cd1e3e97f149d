#!/usr/bin/env bash
# Set-up, build the programs and make the Debian package build/package/zanbo_VERSION_ARCH.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build
cmake --build build -j"$(nproc)" --target package_files
rm -f build/package/zanbo_*.deb
cpack -G DEB --config build/CPackConfig.cmake -B build/package
