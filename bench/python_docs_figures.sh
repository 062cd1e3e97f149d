#!/usr/bin/env bash
# zanbo-cli on Debian's Python documentation, served by nginx on loopback: pages fetched
# against distinct pages, and links of the saved copy that name a file never written.
#
#   bash bench/python_docs_figures.sh      # needs: apt-get install nginx python3-doc
#   DEPTH=3 PORT=8118 ZANBO_CLI=path/to/zanbo-cli bash bench/python_docs_figures.sh
#   KEEP=1 ...   # keeps the saved copy and the logs, and says where
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/loopback_nginx.sh
depth=${DEPTH:-2}
port=${PORT:-8118}
cli=${ZANBO_CLI:-build/src/cli/zanbo-cli}
docs=/usr/share/doc/python3.11/html
[[ -d $docs ]] || { echo "missing $docs: apt-get install python3-doc" >&2; exit 1; }
command -v nginx >/dev/null || { echo "missing nginx: apt-get install nginx" >&2; exit 1; }

work=$(mktemp -d /tmp/zanbo-docs.XXXXXX)
nginx_pid=""
cleanup() {
  [[ -n $nginx_pid ]] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  if [[ -n ${KEEP:-} ]]; then echo "kept: $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
start_loopback_nginx "$work" "$port" "$docs"

set +e
"$cli" -l "$depth" -v -P "$work/save" "http://127.0.0.1:$port/index.html" >"$work/log.txt" 2>"$work/err.txt"
status=$?
set -e
echo "zanbo-cli -l $depth: exit status $status; $(tail -n 1 "$work/log.txt")"
echo "stderr lines (failures with their reasons): $(wc -l <"$work/err.txt")"
sed -E 's/：.*//' "$work/err.txt" | sort | uniq -c | sort -rn | head -5
python3 bench/saved_links_check.py "$work/save" "$work/log.txt"
