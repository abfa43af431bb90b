#!/usr/bin/env bash
# Builds the Debian package of a build folder and checks it as a user's
# machine meets it, in a throwaway root (dpkg -x) rather than the test
# machine's own /usr: lintian finds no error in it; apt finds every
# dependency it names; each program runs from it (its version or help, and
# a sample photo converted), parvolin in a private X server; man -w finds
# every manual page; the documents, the sample photos and, when the build
# installs it, the web page are where the package says.
# Usage: check_package.sh BUILD-DIR VERSION SOURCE-DIR
set -euo pipefail
build_dir=$1 version=$2 source_dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

cpack -G DEB -B "$work/out" --config "$build_dir/CPackConfig.cmake" > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
deb=$work/out/parvolin_${version}_amd64.deb
test -f "$deb" || fail "no $deb: $(ls "$work/out")"

lintian --fail-on error "$deb" > "$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian found errors"; }
depends=$(dpkg-deb -f "$deb" Depends)
for library in libavformat libavfilter libpng16 libjpeg62-turbo libx11 libgif; do
  grep -q "$library" <<< "$depends" || fail "Depends has no $library: $depends"
done
apt-get install --simulate "$deb" > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt cannot install $deb"; }

root=$work/root
dpkg -x "$deb" "$root"
bin=$root/usr/bin
for program in parvolin parvolin-batch quarnel scrview; do
  test -x "$bin/$program" || fail "no $bin/$program"
  page=$(MANPATH=$root/usr/share/man man -w "$program") || fail "man -w finds no page for $program"
  [[ $page == "$root/usr/share/man/man1/$program.1.gz" ]] || fail "man -w found $page for $program"
done
for document in README.md copyright changelog.gz; do
  test -f "$root/usr/share/doc/parvolin/$document" || fail "no /usr/share/doc/parvolin/$document"
done
web_page=$(sed -n 's/^PARVOLIN_WEB_PAGE:PATH=//p' "$build_dir/CMakeCache.txt")
if [[ -f $web_page/index.html ]]; then
  test -f "$root/usr/share/parvolin/web/index.html" || fail "the built web page is not in the package"
elif [[ -e $root/usr/share/parvolin/web ]]; then
  fail "a web page is in the package, though none was built"
fi

[[ $("$bin/parvolin-batch" --version) == "parvolin-batch $version" ]] || fail "parvolin-batch --version"
[[ $("$bin/quarnel" --version) == "quarnel $version" ]] || fail "quarnel --version"
"$bin/scrview" --help | grep -q -- "--export" || fail "scrview --help"

samples=$root/usr/share/parvolin/samples
run=$work/run
mkdir -p "$run/batch" "$run/window" "$run/video"
(cd "$run/batch" && "$bin/parvolin-batch" "$samples/chelsea.jpg" > report.txt) || fail "parvolin-batch failed"
"$bin/scrview" -o "$run/batch/pictures" "$run/batch/parvolin.tap" > /dev/null || fail "scrview failed"
ls "$run/batch/pictures"/*.png > /dev/null 2>&1 || fail "scrview wrote no picture"
"$source_dir/scripts/parvolin-unattended" "$bin/parvolin" "$run/window" "$samples/coffee.jpg" > /dev/null ||
  fail "parvolin failed"
for file in "$run/batch/parvolin.tap" "$run/window/parvolin.tap"; do
  # Two screens, each a header and a data block of 6912 bytes.
  [[ $(stat -c %s "$file") -eq $((2 * (19 + 2 + 2 + 6914))) ]] || fail "$file holds $(stat -c %s "$file") bytes"
done
# A photo is a film of one picture.
(cd "$run/video" && "$bin/quarnel" --video "$samples/rocket.jpg" equ) || fail "quarnel --video failed"
[[ $(stat -c %s "$run/video/stream.bin") -eq 2560 ]] || fail "quarnel wrote no frame"
echo "parvolin_${version}_amd64.deb built, lintian-clean, installable, and its programs run"
