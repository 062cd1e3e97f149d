#!/usr/bin/env bash
# zanbo-cli against GNU Wget and GNU Wget2 on the same local site, side by side.
#
# Generates a site of 53 pages over three levels ("<a href=" links; each page with 8 pictures
# and a stylesheet naming 2 more), with three ARCHIVE_MB (default 20) MB archives linked from
# the start page, serves it with nginx on 127.0.0.1 (port PORT, default random), and times each
# program at the depths DEPTHS (default "1 3"), interleaved, RUNS runs each (default 3):
# median, range and the files each saved. SITE serves an existing folder instead, starting at
# START (default index.html). Wget runs as "wget -r -l D -p -k", Wget2 as "wget2 -r -l D -k"
# (Wget2 1.99 with -p and a finite depth follows no link at all); zanbo-mirror is zanbo-cli
# with --mirror and every kind but text. TOOLS picks some of the four.
#
#   bash bench/cli_vs_wget.sh            # needs: apt-get install nginx wget wget2
#   ZANBO_CLI=path/to/zanbo-cli RUNS=5 bash bench/cli_vs_wget.sh
#   SITE=/usr/share/doc/python3.11/html DEPTHS="2 3" bash bench/cli_vs_wget.sh
#   SERVE_ONLY=1 bash bench/cli_vs_wget.sh   # serves the site until interrupted (profiling)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/loopback_nginx.sh
runs=${RUNS:-3}
cli=${ZANBO_CLI:-build/src/cli/zanbo-cli}
for tool in nginx wget wget2; do
  command -v "$tool" >/dev/null || { echo "missing $tool: apt-get install nginx wget wget2" >&2; exit 1; }
done
if [[ ! -x $cli ]]; then
  cmake -S . -B build -DZANBO_GUI=OFF >/dev/null
  cmake --build build -j"$(nproc)" --target zanbo-cli >/dev/null
fi

work=$(mktemp -d /tmp/zanbo-bench.XXXXXX)
nginx_pid=""
cleanup() {
  [[ -n $nginx_pid ]] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# --- the site ---------------------------------------------------------------------------
make_site() {
site=$work/site
mkdir -p "$site/img" "$site/css" "$site/files"
page() {  # page NAME TITLE LINKS...
  local name=$1 title=$2 body="" k
  shift 2
  for link in "$@"; do body+="<p><a href=\"$link\">$link</a> text about $link</p>"$'\n'; done
  for k in 1 2 3 4 5 6 7 8; do
    head -c $((8000 + k * 2000)) /dev/urandom >"$site/img/${name}_$k.jpg"
    body+="<img src=\"img/${name}_$k.jpg\" alt=\"$k\">"$'\n'
  done
  head -c 6000 /dev/urandom >"$site/img/${name}_bg1.png"
  head -c 7000 /dev/urandom >"$site/img/${name}_bg2.png"
  printf 'body{background:url(../img/%s_bg1.png)}\nh1{background:url(../img/%s_bg2.png)}\n' \
    "$name" "$name" >"$site/css/$name.css"
  printf '<html><head><title>%s</title><link rel="stylesheet" href="css/%s.css"></head>\n<body><h1>%s</h1>\n%s<a href="index.html">home</a></body></html>\n' \
    "$title" "$name" "$title" "$body" >"$site/$name.html"
}
l1=() archives=()
for a in 1 2 3; do
  head -c $((${ARCHIVE_MB:-20} * 1024 * 1024)) /dev/urandom >"$site/files/archive$a.zip"
  archives+=("files/archive$a.zip")
done
for i in 1 2 3 4; do
  l2=()
  for j in 1 2 3; do
    l3=()
    for k in 1 2 3; do
      page "p${i}_${j}_$k" "Page $i.$j.$k"
      l3+=("p${i}_${j}_$k.html")
    done
    page "p${i}_$j" "Page $i.$j" "${l3[@]}"
    l2+=("p${i}_$j.html")
  done
  page "p$i" "Section $i" "${l2[@]}"
  l1+=("p$i.html")
done
page index "Start" "${l1[@]}" "${archives[@]}"
}
if [[ -n ${SITE:-} ]]; then site=$(realpath "$SITE"); else make_site; fi
pages=$(find "$site" -name '*.html' | wc -l)
echo "site: $pages pages, $(find "$site" -type f | wc -l) files, $(du -sh "$site" | cut -f1)"

# --- nginx on loopback --------------------------------------------------------------------
port=${PORT:-$((20000 + RANDOM % 20000))}
start_loopback_nginx "$work" "$port" "$site"
url="http://127.0.0.1:$port/${START:-index.html}"
if [[ -n ${SERVE_ONLY:-} ]]; then
  echo "serving $url"
  wait "$nginx_pid"
  exit 0
fi

# --- the runs -----------------------------------------------------------------------------
declare -A times files
run() {  # run TOOL DEPTH
  local tool=$1 depth=$2 out=$work/out status=0 start end
  rm -rf "$out" && mkdir -p "$out"
  start=$(date +%s.%N)
  case $tool in
    zanbo-cli) "$cli" -q -l "$depth" -P "$out" "$url" >/dev/null 2>&1 || status=$? ;;
    zanbo-mirror)
      "$cli" -q --mirror --kinds page,picture,music,flash,video -l "$depth" -P "$out" "$url" \
        >/dev/null 2>&1 || status=$? ;;
    wget) wget -q -r -l "$depth" -p -k -P "$out" "$url" || status=$? ;;
    wget2) wget2 -q -r -l "$depth" -k -P "$out" "$url" || status=$? ;;
  esac
  end=$(date +%s.%N)
  (( status == 0 )) || echo "  ($tool at depth $depth exited $status)" >&2
  times[$tool,$depth]+="$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.3f", b - a}') "
  files[$tool,$depth]+="$(find "$out" -type f | wc -l) "
}
depths=${DEPTHS:-1 3}
tools=${TOOLS:-zanbo-cli zanbo-mirror wget wget2}
for r in $(seq "$runs"); do
  for depth in $depths; do
    for tool in $tools; do run "$tool" "$depth"; done
  done
done

printf '\n%-12s %5s %10s %21s %s\n' program depth "median s" "range s" "files saved"
for depth in $depths; do
  for tool in $tools; do
    read -r median low high < <(tr ' ' '\n' <<<"${times[$tool,$depth]}" | grep . | sort -g |
      awk '{v[NR]=$1} END {printf "%.3f %.3f %.3f\n", v[int((NR+1)/2)], v[1], v[NR]}')
    printf '%-12s %5d %10s %21s %s\n' "$tool" "$depth" "$median" "$low - $high" "${files[$tool,$depth]}"
  done
done
