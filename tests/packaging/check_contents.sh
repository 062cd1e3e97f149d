#!/usr/bin/env bash
# Compares the files of each package with the expected list, whose lines name the package
# first ("zanbo-cli ./usr/bin/zanbo-cli", @MULTIARCH@ standing for x86_64-linux-gnu and
# the like), and checks what each depends on: the command line
# must not pull in Qt (it is what a server installs), and the window needs no zanbo-cli,
# since the two share no file.
#   check_contents.sh PACKAGE_DIR EXPECTED_LIST
set -euo pipefail
out=$1 list=$2
export LC_ALL=C.UTF-8  # file names as they are, not escaped
status=0
for package in zanbo zanbo-cli; do
  deb=$(echo "$out/${package}"_*.deb)
  expected=$(awk -v p="$package" '$1 == p { print $2 }' "$list" |
             sed "s|@MULTIARCH@|$(dpkg-architecture -qDEB_HOST_MULTIARCH)|")
  actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }')
  if ! diff -u <(sort <<<"$expected") <(sort <<<"$actual"); then
    echo "the files of $package differ from $list (- expected, + in the package)"
    status=1
  fi
  # Programs executable, everything else plain readable files.
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {
    want = ($6 ~ /^\.\/usr\/bin\//) ? "-rwxr-xr-x" : "-rw-r--r--"
    if ($1 != want || $2 != "root/root") { print "wrong mode or owner: " $0; bad = 1 }
  } END { exit bad }' || status=1
done

cli_depends=$(dpkg-deb -f "$out"/zanbo-cli_*.deb Depends)
echo "zanbo-cli Depends: $cli_depends"
if grep -Eiq 'qt|libgl|libx|font' <<<"$cli_depends"; then
  echo "zanbo-cli depends on graphical packages"
  status=1
fi
grep -q 'libcurl' <<<"$cli_depends" || { echo "zanbo-cli lacks its libraries in Depends"; status=1; }
gui_depends=$(dpkg-deb -f "$out"/zanbo_*.deb Depends)
echo "zanbo Depends: $gui_depends"
grep -q 'libqt6widgets' <<<"$gui_depends" || { echo "zanbo lacks Qt in Depends"; status=1; }
if grep -q 'zanbo-cli' <<<"$gui_depends"; then
  echo "zanbo depends on zanbo-cli although they share no file"
  status=1
fi
exit $status
