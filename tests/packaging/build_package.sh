#!/usr/bin/env bash
# Builds the two Debian packages (zanbo, zanbo-cli) from a built tree and unpacks them into
# one root, the way dpkg installs both.
#   build_package.sh CPACK BUILD_DIR PACKAGE_DIR   (the .debs and root/ land in PACKAGE_DIR)
set -euo pipefail
cpack=$1 build=$2 out=$3
rm -rf "$out"
mkdir -p "$out"
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"
  exit 1
fi
for package in zanbo zanbo-cli; do
  debs=("$out/${package}"_*.deb)
  (( ${#debs[@]} == 1 )) && [[ -f ${debs[0]} ]] || { echo "expected one $package package, found: ${debs[*]}"; exit 1; }
  dpkg-deb --info "${debs[0]}"
  dpkg-deb -x "${debs[0]}" "$out/root"
done
