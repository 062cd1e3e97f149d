#!/usr/bin/env bash
# Builds the Debian package from a built tree and unpacks it the way dpkg installs it.
#   build_package.sh CPACK BUILD_DIR PACKAGE_DIR   (the .deb and root/ land in PACKAGE_DIR)
set -euo pipefail
cpack=$1 build=$2 out=$3
rm -rf "$out"
mkdir -p "$out"
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"
  exit 1
fi
debs=("$out"/zanbo_*.deb)
(( ${#debs[@]} == 1 )) || { echo "expected one package, found: ${debs[*]}"; exit 1; }
dpkg-deb --info "${debs[0]}"
dpkg-deb -x "${debs[0]}" "$out/root"
