#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Quick when they are all there already: apt-get runs only for what is missing.
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  libcurl4-openssl-dev libssl-dev zlib1g-dev openssl ca-certificates
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  qt6-base-dev qt6-webengine-dev libgl-dev
  fonts-wqy-microhei qt6-translations-l10n
  dpkg-dev file desktop-file-utils appstream lintian man-db groff-base
  clang libclang-rt-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if (( ${#missing[@]} )); then
  sudo=""; [[ $(id -u) == 0 ]] || sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
