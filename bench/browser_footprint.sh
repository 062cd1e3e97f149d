#!/usr/bin/env bash
# What the program costs at start-up and what the browser adds, under Xvfb:
#   start-up     launch to the main window shown (median of RUNS starts), also with the web
#                engine's library forced in at launch (LD_PRELOAD), as if it were linked;
#   idle         resident memory a few seconds after start-up, and whether the engine is mapped;
#   browsing     after "在线浏览" shows a local page: the program's resident memory, and the
#                proportional memory (Pss) of the program with the engine's helper processes;
#   closed       the same after the browser window was closed with its close box.
# Usage: bench/browser_footprint.sh [PROGRAM] [RUNS]    (default build/src/app/zanbo, 5)
# Needs xvfb, xdotool, openbox and python3 (for the local page's server).
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/src/app/zanbo}")
runs=${2:-5}
title="Zanbo网页下载器3.3"

need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xdotool >/dev/null || need+=(xdotool)
command -v openbox >/dev/null || need+=(openbox)
if (( ${#need[@]} )); then
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}" >/dev/null
fi

tmp=$(mktemp -d)
# A home of its own, and a temporary folder of its own for the single-copy socket, so that a
# copy of the program running elsewhere on the machine is not taken for this one.
export HOME=$tmp/home XDG_DATA_HOME=$tmp/data XDG_RUNTIME_DIR=$tmp/run TMPDIR=$tmp/tmp
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR" "$tmp/site"
chmod 700 "$XDG_RUNTIME_DIR"
cat >"$tmp/site/page.html" <<'HTML'
<!doctype html><html><head><meta charset="utf-8"><title>本地页</title></head>
<body><h1>本地页</h1><p>一个小的本地网页。</p></body></html>
HTML
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$tmp/site" >/dev/null 2>&1 &
server=$!

d=90
while [[ -e /tmp/.X11-unix/X$d || -e /tmp/.X$d-lock ]]; do d=$((d + 1)); done
Xvfb ":$d" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=":$d"
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$d ]] && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
app=
cleanup() {
  [[ -n $app ]] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null
  kill "$wm" "$server" "$xvfb" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
sleep 0.5

shown() { xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | wc -l; }
# Starts the program; `elapsed` gets the seconds until its main window shows, `cpu` the
# processor seconds it used until then (steadier than `elapsed` on a busy machine).
start() {
  local t0 t1
  t0=$(date +%s.%N)
  env "$@" "$program" >/dev/null 2>&1 &
  app=$!
  until (( $(shown) >= 1 )); do
    kill -0 "$app" 2>/dev/null || { echo "the program ended without a window" >&2; exit 1; }
    sleep 0.005
  done
  t1=$(date +%s.%N)
  cpu=$(awk -v hz="$(getconf CLK_TCK)" '{printf "%.2f", ($14 + $15) / hz}' "/proc/$app/stat")
  elapsed=$(awk -v a="$t1" -v b="$t0" 'BEGIN {printf "%.3f", a - b}')
}
stop() { kill "$app"; wait "$app" 2>/dev/null || true; app=; sleep 0.3; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
descendants() { local c; for c in $(pgrep -P "$1"); do echo "$c"; descendants "$c"; done; }
rss_mb() { awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
anon_mb() { awk '/^RssAnon/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
pss_total_mb() {
  local p total=0
  for p in "$1" $(descendants "$1"); do
    total=$((total + $(awk '/^Pss:/ {print $2}' "/proc/$p/smaps_rollup" 2>/dev/null || echo 0)))
  done
  echo "$total" | awk '{printf "%.1f", $1 / 1024}'
}
report() {
  printf '%-10s program RSS %6s MB (%s MB anonymous)   with %d engine processes: Pss %6s MB\n' \
    "$1" "$(rss_mb "$app")" "$(anon_mb "$app")" "$(descendants "$app" | wc -l)" \
    "$(pss_total_mb "$app")"
}

engine_lib=$(ldconfig -p | awk '/libQt6WebEngineWidgets.so.6 / {print $NF; exit}')
plain=() plain_cpu=() linked=() linked_cpu=()
for _ in $(seq "$runs"); do
  start; plain+=("$elapsed"); plain_cpu+=("$cpu"); stop
  start LD_PRELOAD="$engine_lib"; linked+=("$elapsed"); linked_cpu+=("$cpu"); stop
done
m() { printf '%s\n' "$@" | median; }
printf 'start-up   %s s, %s s of processor (medians of %d)\n' \
  "$(m "${plain[@]}")" "$(m "${plain_cpu[@]}")" "$runs"
printf '           with the engine linked in: %s s, %s s of processor\n' \
  "$(m "${linked[@]}")" "$(m "${linked_cpu[@]}")"

start
sleep 3
main=$(xdotool search --onlyvisible --name "^$title\$" | head -1)
report idle
echo "           engine mapped at idle: $(grep -c WebEngine "/proc/$app/maps" || true) mappings"

# The address box and the "在线浏览" button of the main window, in its client coordinates.
xdotool windowactivate --sync "$main" mousemove --window "$main" 368 126 click 1
xdotool type --delay 10 "http://127.0.0.1:$port/page.html"
xdotool mousemove --window "$main" 317 57 click 1
for _ in $(seq 300); do (( $(shown) >= 2 )) && break; sleep 0.1; done
(( $(shown) >= 2 )) || { echo "no browser window" >&2; exit 1; }
sleep 5
report browsing

browser=$(xdotool search --onlyvisible --name "^$title\$" | grep -vx "$main" | head -1)
xdotool windowactivate --sync "$browser" key alt+F4
sleep 3
(( $(shown) == 1 )) || echo "the browser window is still shown" >&2
report closed
