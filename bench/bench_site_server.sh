# Sourced by the bench scripts that run programs against the bench site of cli_vs_wget.sh.
#
#   start_bench_work PREFIX   makes the folder $work; at exit every process in $pids is
#                             stopped and $work removed
#   serve_bench_site          serves the site in the background (cli_vs_wget.sh's SITE,
#                             START, PORT and ARCHIVE_MB apply) and sets $url once it answers
start_bench_work() {
  work=$(mktemp -d "/tmp/$1.XXXXXX")
  pids=()
  trap stop_bench_work EXIT
}

stop_bench_work() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}

serve_bench_site() {
  SERVE_ONLY=1 bash bench/cli_vs_wget.sh >"$work/serve.log" 2>&1 &
  pids+=($!)
  url=""
  for _ in $(seq 600); do
    url=$(sed -n 's/^serving //p' "$work/serve.log" 2>/dev/null || true)  # not written yet
    [[ -n $url ]] && return 0
    sleep 0.1
  done
  cat "$work/serve.log" >&2
  return 1
}
