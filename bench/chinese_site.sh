#!/usr/bin/env bash
# zanbo-cli and GNU Wget on a small Chinese site served by nginx on 127.0.0.1: UTF-8 pages
# whose links are written both raw and percent-encoded, a Chinese folder, pictures under a
# Chinese folder, a page with no charset and a GBK page with GBK-encoded names. Prints the
# files each saved and what sitecheck.py finds in each copy (pages, local links, broken).
#
#   bash bench/chinese_site.sh                   # needs: apt-get install nginx wget
#   PORT=8119 DEPTH=1 ZANBO_CLI=build/src/cli/zanbo-cli bash bench/chinese_site.sh
#   SITECHECK=/path/to/sitecheck.py bash bench/chinese_site.sh
#   SITE_DIR=/usr/share/doc/maint-guide-zh-cn/html START=index.zh-cn.html bash bench/chinese_site.sh
#                                                # a folder of your own instead of the site
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/loopback_nginx.sh
port=${PORT:-8119}
depth=${DEPTH:-1}
cli=${ZANBO_CLI:-build/src/cli/zanbo-cli}
sitecheck=${SITECHECK:-}
work=$(mktemp -d /tmp/zanbo-chinese.XXXXXX)
nginx_pid=""
cleanup() {
  [[ -n $nginx_pid ]] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  [[ -n ${KEEP:-} ]] || rm -rf "$work"
}
trap cleanup EXIT

# --- the site ---------------------------------------------------------------------------
site=$work/site
mkdir -p "$site/产品" "$site/图片"
head -c 3000 /dev/urandom >"$site/图片/猫.png"
head -c 4000 /dev/urandom >"$site/图片/风景.png"
cat >"$site/index.html" <<'HTML'
<html><head><meta charset="utf-8"><title>首页</title></head>
<body><h1>首页</h1>
<a href="%E4%BB%8B%E7%BB%8D.html">介绍</a>
<a href="新闻.html">新闻</a>
<a href="%E6%96%B0%E9%97%BB.html">又是新闻</a>
<a href="产品/">产品</a>
<a href="无标记.html">无标记</a>
<a href="%D6%D0%CE%C4.html">中文（GBK）</a>
<img src="图片/猫.png">
<img src="%E5%9B%BE%E7%89%87/%E9%A3%8E%E6%99%AF.png">
</body></html>
HTML
printf '<html><head><meta charset="utf-8"><title>介绍</title></head>\n<body><p>介绍本站。</p><img src="图片/风景.png"></body></html>\n' >"$site/介绍.html"
printf '<html><head><meta charset="utf-8"><title>新闻</title></head>\n<body><p>今天的新闻。</p>\n<p>第二段。</p></body></html>\n' >"$site/新闻.html"
printf '<html><head><meta charset="utf-8"></head>\n<body><p>产品列表</p><img src="../图片/猫.png"></body></html>\n' >"$site/产品/index.html"
printf '<html><body><p>这一页没有声明编码。</p></body></html>\n' >"$site/无标记.html"
# The GBK page and its picture are stored under their GBK names, as an old server has them.
gbk() { printf '%s' "$1" | iconv -f UTF-8 -t GBK; }
head -c 2000 /dev/urandom >"$site/$(gbk 画).gif"
{ printf '<html><head><meta http-equiv="Content-Type" content="text/html; charset=gb2312"></head>\n'
  gbk '<body><p>这是 GBK 编码的中文页。</p><img src="画.gif"></body></html>'
  printf '\n'; } >"$site/$(gbk 中文).html"

chmod -R a+rX "$work"
# --- nginx on loopback ------------------------------------------------------------------
start_loopback_nginx "$work" "$port" "${SITE_DIR:-$site}" "$work/nginx/logs/access.log"
url="http://127.0.0.1:$port/${START:-}"

# --- the copies ---------------------------------------------------------------------------
"$cli" -l "$depth" -P "$work/zanbo" "$url" >/dev/null 2>&1 || true
(cd "$work" && wget -q -r -l "$depth" -k -p -E -nH -P "$work/wget" "$url" || true)
echo "requests: $(wc -l <"$work/nginx/logs/access.log"); by address:"
awk '{print $7}' "$work/nginx/logs/access.log" | sort | uniq -c | sort -rn | sed 's/^/  /'
for copy in zanbo wget; do
  echo "== $copy"
  (cd "$work/$copy" && find . -type f | sort | sed 's/^/  /')
  [[ -n $sitecheck ]] && python3 "$sitecheck" "$work/$copy"
done
