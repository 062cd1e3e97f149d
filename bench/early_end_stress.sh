#!/usr/bin/env bash
# A crawl must save the same files however loaded the machine is. Runs zanbo-cli at depth
# DEPTH (default 3) over the bench site of cli_vs_wget.sh (or SITE from START, as there) again
# and again while other processes load every CPU and the disk, and reports each run whose
# exit status or saved files (names, and sizes apart from the two record files, whose summary
# line holds the time taken) differ from a run on the unloaded machine. Prints "runs N,
# differing M" at the end; the exit status is 1 when M > 0.
#
#   RUNS=100 bash bench/early_end_stress.sh
#   RUNS=20 LOADERS=8 PORT=8124 ZANBO_CLI=build/src/cli/zanbo-cli bash bench/early_end_stress.sh
#   RUNS=50 DEPTH=2 SITE=/usr/share/doc/python3.11/html bash bench/early_end_stress.sh
#   RUNS=50 ZANBO_ARGS=--mirror bash bench/early_end_stress.sh   # more zanbo-cli options
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-100}
loaders=${LOADERS:-$(nproc)}
depth=${DEPTH:-3}
cli=${ZANBO_CLI:-build/src/cli/zanbo-cli}
[[ -x $cli ]] || { echo "build zanbo-cli first: cmake --build build --target zanbo-cli" >&2; exit 1; }

source bench/bench_site_server.sh
start_bench_work zanbo-stress
# Small archives: the disk load comes from the loaders, not from the site.
ARCHIVE_MB=${ARCHIVE_MB:-1} serve_bench_site

# What a run saved: every file's path, with its size unless it is a record file.
listing() {
  (cd "$1" && find . -type f -printf '%P %s\n' | sed -E 's/(记录\.txt) [0-9]+$/\1/' | sort)
}
crawl() {  # crawl OUT: status
  rm -rf "$1"
  # shellcheck disable=SC2086  # ZANBO_ARGS is a list of options
  "$cli" ${ZANBO_ARGS:-} -l "$depth" -P "$1" "$url" >"$1.log" 2>&1
}

# A site with links that lead nowhere ends with the same failures every time.
reference_status=0
crawl "$work/reference" || reference_status=$?
listing "$work/reference" >"$work/reference.list"
[[ -s $work/reference.list ]] || { echo "the unloaded run saved nothing" >&2; exit 1; }
echo "unloaded run: $(wc -l <"$work/reference.list") files from $url"

for i in $(seq "$loaders"); do
  (while :; do :; done) &
  pids+=($!)
  (while :; do
    dd if=/dev/zero of="$work/load$i" bs=1M count=32 conv=fsync status=none
    rm -f "$work/load$i"
  done) &
  pids+=($!)
done

differing=0
for r in $(seq "$runs"); do
  status=0
  crawl "$work/run" || status=$?
  listing "$work/run" >"$work/run.list"
  if ((status != reference_status)) || ! cmp -s "$work/reference.list" "$work/run.list"; then
    differing=$((differing + 1))
    echo "run $r: exit $status, $(wc -l <"$work/run.list") of $(wc -l <"$work/reference.list") files"
    diff "$work/reference.list" "$work/run.list" | head -5 || true
    cp "$work/run.log" "/tmp/zanbo-stress-run$r.log" 2>/dev/null || true
  fi
done
echo "runs $runs, differing $differing"
((differing == 0))
