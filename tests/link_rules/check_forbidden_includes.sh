#!/usr/bin/env bash
# Configures a small tree of the tree's libraries under the tree's link
# rules, once as its files include each other and once for each forbidden
# include, and checks that only the forbidden includes stop the configure,
# naming the file, the header and the library it belongs to.
# Usage: check_forbidden_includes.sh RULES-FILE
set -euo pipefail
rules=$(realpath "$1")
fixture=$(dirname "$0")/include_fixture
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# case | library | where its new file goes | the file | the line the configure must print
cases=(
  "as the tree includes||||"
  "format includes the renderer|formats|formats/case.cpp|formats_includes_render.cpp|formats/case.cpp (formats) includes render/render.h, of render, which formats may not use"
  "format includes a header without a source|formats|formats/case.cpp|formats_includes_convert_header.cpp|formats/case.cpp (formats) includes parvolin/convert/raster.h, of parvolin_convert, which formats may not use"
  "display-free library includes the window|parvolin_window_pixels|parvolin/window_pixels/case.cpp|pixels_include_window.cpp|parvolin/window_pixels/case.cpp (parvolin_window_pixels) includes parvolin/view/window.h, of parvolin_view, which parvolin_window_pixels may not use"
  "base library includes a header of the library on it in its folder|common|common/case.cpp|common_includes_png.cpp|common/case.cpp (common) includes common/png.h, of common_png, which common may not use"
  "program code includes test support|common|common/case.cpp|common_includes_tests.cpp|common/case.cpp (common) includes tests/support/support.h, from tests/, which no program may use"
)
failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name target place file expected <<< "$entry"
  rm -rf "$work/src" "$work/build"
  cp -r "$fixture" "$work/src"
  arguments=(-DRULES="$rules")
  if [[ -n $target ]]; then
    cp "$fixture/cases/$file" "$work/src/$place"
    arguments+=(-DCASE_TARGET="$target" -DCASE_SOURCE="$place")
  fi
  status=0
  cmake -S "$work/src" -B "$work/build" "${arguments[@]}" > "$work/log" 2>&1 || status=$?
  if [[ -z $expected ]]; then
    ((status == 0)) || { echo "$name: the configure failed:"; cat "$work/log"; failures=$((failures + 1)); }
  elif ((status == 0)); then
    echo "$name: the configure passed"; failures=$((failures + 1))
  elif ! tr -s ' \n' ' ' < "$work/log" | grep -qF -- "$expected"; then
    echo "$name: no line \"$expected\" in:"; cat "$work/log"; failures=$((failures + 1))
  fi
done
((failures == 0)) && echo "all ${#cases[@]} cases as expected"
exit $((failures > 0))
