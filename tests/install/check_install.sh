#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that the programs
# and their manual pages, of the build's version, arrive and work from there.
# Usage: check_install.sh BUILD-DIR VERSION
set -euo pipefail
build_dir=$1 version=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix" > /dev/null
for program in parvolin parvolin-batch quarnel scrview; do
  test -x "$prefix/bin/$program" || { echo "missing $prefix/bin/$program"; exit 1; }
  page="$prefix/share/man/man1/$program.1"
  test -f "$page" || { echo "missing $page"; exit 1; }
  grep -q "^\.TH .* \"$program $version\"" "$page" || { echo "$page does not name version $version"; exit 1; }
  warnings=$(groff -man -Tutf8 -ww "$page" 2>&1 > /dev/null)
  [[ -z $warnings ]] || { echo "$page: $warnings"; exit 1; }
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES; do
    grep -q "^\.SH \"\?$section\"\?" "$page" || { echo "$page has no $section section"; exit 1; }
  done
done
"$prefix/bin/scrview" --help | grep -q -- "--output DIR"
"$prefix/bin/parvolin-batch" --help | grep -q -- "--region X,Y,W"
[[ $("$prefix/bin/parvolin-batch" --version) == "parvolin-batch $version" ]] || { echo "parvolin-batch --version"; exit 1; }
if usage=$("$prefix/bin/quarnel" 2>&1); then
  echo "quarnel without arguments must fail"
  exit 1
fi
grep -q "^Usage: .*quarnel first last" <<< "$usage" || { echo "quarnel usage missing: $usage"; exit 1; }
# The film reader is a module the installed quarnel finds beside itself; a
# photo is a film of one picture.
test -f "$prefix/lib/quarnel/quarnel_film.so" || { echo "missing $prefix/lib/quarnel/quarnel_film.so"; exit 1; }
(cd "$prefix" && "$prefix/bin/quarnel" --video "$prefix/share/parvolin/samples/coffee.jpg" > /dev/null) ||
  { echo "the installed quarnel --video failed"; exit 1; }
[[ $(stat -c %s "$prefix/stream.bin") -eq 2560 ]] || { echo "quarnel --video wrote no frame"; exit 1; }
echo "installed and checked in $prefix"
