#!/usr/bin/env bash
# Draws the program's images into this folder (see make_images.cpp). The results are
# committed; run this again after changing a drawing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O1 -Wall -Wextra -fPIC "$here/make_images.cpp" -o "$work/make_images" \
  $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/make_images" "$here"
