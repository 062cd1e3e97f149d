#!/usr/bin/env bash
# Compares the files in the package with the expected list. Lines of the list marked
# "cli " are expected only when the command-line program is built (HAS_CLI = 1).
#   check_contents.sh PACKAGE_DIR EXPECTED_LIST HAS_CLI
set -euo pipefail
out=$1 list=$2 cli=$3
export LC_ALL=C.UTF-8  # file names as they are, not escaped
debs=("$out"/zanbo_*.deb)
if [[ $cli == 1 ]]; then expected=$(sed 's/^cli //' "$list"); else expected=$(grep -v '^cli ' "$list"); fi
actual=$(dpkg-deb -c "${debs[0]}" | awk '$1 !~ /^d/ { print $6 }')
if ! diff -u <(sort <<<"$expected") <(sort <<<"$actual"); then
  echo "the package's files differ from $list (- expected, + in the package)"
  exit 1
fi
# Programs executable, everything else plain readable files.
dpkg-deb -c "${debs[0]}" | awk '$1 !~ /^d/ {
  want = ($6 ~ /^\.\/usr\/bin\//) ? "-rwxr-xr-x" : "-rw-r--r--"
  if ($1 != want || $2 != "root/root") { print "wrong mode or owner: " $0; bad = 1 }
} END { exit bad }'
