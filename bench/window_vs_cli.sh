#!/usr/bin/env bash
# The window against zanbo-cli on the bench site of cli_vs_wget.sh (or SITE from START).
# Each window run starts the program on a private virtual screen with a fresh data folder
# whose config.ini names the address, the depth and the pace (PACE: fast or steady), presses
# Start (Return, the default button) and times until the run's summary line reaches the
# download record; zanbo-cli crawls the same address at the same depth. RUNS interleaved runs
# each (default 3): median, range and the files each saved.
#
#   PACE=fast DEPTH=3 RUNS=3 PORT=8124 bash bench/window_vs_cli.sh
#   needs: apt-get install nginx xvfb openbox xdotool
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-3}
depth=${DEPTH:-3}
pace=${PACE:-fast}
cli=${ZANBO_CLI:-build/src/cli/zanbo-cli}
program=${ZANBO:-build/src/app/zanbo}
for tool in Xvfb openbox xdotool python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

source bench/bench_site_server.sh
start_bench_work zanbo-window
serve_bench_site

display=91
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
DISPLAY=":$display" openbox >/dev/null 2>&1 &
pids+=($!)

# setting.pkz (279 bytes, each stored XOR 0x01: the save folder from offset 19) and config.ini
# (the 2,076-byte window state, then our own pace line), as the dialogs would write them.
prepare() {  # prepare DATA SAVE
  python3 - "$1" "$2" "$url" "$depth" "$pace" <<'PY'
import struct, sys
data, save, url, depth, pace = sys.argv[1:]
settings = bytearray(279)
settings[1] = 7
folder = save.encode()
settings[19:19 + len(folder)] = folder
state = bytearray(2076)
state[0] = 1
struct.pack_into("<iiii", state, 4, 100, 50, 868, 652)
struct.pack_into("<ii", state, 20, 1100, 900)
struct.pack_into("<6i", state, 32, 1, 1, 1, 1, 1, 1)
struct.pack_into("<i", state, 60, int(depth))
state[64] = 9
struct.pack_into("<ii", state, 68, -2, 60)
state[76:76 + len(url)] = url.encode()
tail = b"zanbo-pace=fast\n" if pace == "fast" else b""
settings = bytes(b ^ 1 for b in settings)
for name, record in (("setting.pkz", settings), ("config.ini", bytes(state) + tail)):
    with open(f"{data}/{name}", "wb") as f:
        f.write(record.replace(b"\n", b"\r\n"))
PY
}

summary_utf8='完成！共下载了'  # the record files are UTF-8
declare -A times files
run_window() {
  local home=$work/xdg save=$work/out start end
  rm -rf "$home" "$save" && mkdir -p "$home/zanbo" "$save"
  prepare "$home/zanbo" "$save"
  XDG_DATA_HOME=$home DISPLAY=":$display" "$program" >/dev/null 2>&1 &
  local app=$!
  DISPLAY=":$display" xdotool search --sync --onlyvisible --name "Zanbo网页下载器3.3" windowactivate --sync \
    >/dev/null 2>&1
  # One watcher started beforehand looks at the end of the download records only: a grep
  # over the saved tree (megabytes of archives) every few milliseconds, and even a process
  # started for each look, took CPU from the run being timed.
  python3 - "$save" "$summary_utf8" >"$work/seen" <<'PY' &
import glob, sys, time
save, summary = sys.argv[1], sys.argv[2].encode()
while True:
    for path in glob.glob(save + "/*/*/下载记录.txt"):
        with open(path, "rb") as record:
            record.seek(0, 2)
            record.seek(max(0, record.tell() - 4096))
            if summary in record.read():
                print(f"{time.time():.6f}")
                sys.exit()
    time.sleep(0.002)
PY
  local watcher=$!
  sleep 1
  start=$(date +%s.%N)
  DISPLAY=":$display" xdotool key Return
  wait "$watcher"
  end=$(cat "$work/seen")
  kill "$app" 2>/dev/null; wait "$app" 2>/dev/null || true
  times[window]+="$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.3f", b - a}') "
  files[window]+="$(find "$save" -type f | wc -l) "
}
run_cli() {
  local save=$work/out start end
  rm -rf "$save" && mkdir -p "$save"
  start=$(date +%s.%N)
  "$cli" -q -l "$depth" -P "$save" "$url" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  times[cli]+="$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.3f", b - a}') "
  files[cli]+="$(find "$save" -type f | wc -l) "
}
for _ in $(seq "$runs"); do
  run_window
  run_cli
done

printf '\n%-14s %5s %10s %21s %s\n' program depth "median s" "range s" "files saved"
for tool in window cli; do
  read -r median low high < <(tr ' ' '\n' <<<"${times[$tool]}" | grep . | sort -g |
    awk '{v[NR]=$1} END {printf "%.3f %.3f %.3f\n", v[int((NR+1)/2)], v[1], v[NR]}')
  label=$tool
  [[ $tool == window ]] && label="window-$pace"
  printf '%-14s %5d %10s %21s %s\n' "$label" "$depth" "$median" "$low - $high" "${files[$tool]}"
done
