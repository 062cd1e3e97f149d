#!/usr/bin/env bash
# Set-up, build the programs and make the two Debian packages build/package/zanbo_VERSION_ARCH.deb
# (the window) and build/package/zanbo-cli_VERSION_ARCH.deb (the command line).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build
cmake --build build -j"$(nproc)" --target package_files
rm -f build/package/zanbo_*.deb build/package/zanbo-cli_*.deb
cpack -G DEB --config build/CPackConfig.cmake -B build/package
