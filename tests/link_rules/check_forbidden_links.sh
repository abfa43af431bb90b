#!/usr/bin/env bash
# Configures a small project of the tree's libraries under the tree's link
# rules, once as the tree links them and once for each forbidden link, and
# checks that only the forbidden links stop the configure, naming the
# library and what it links.
# Usage: check_forbidden_links.sh RULES-FILE
set -euo pipefail
rules=$1
fixture=$(dirname "$0")/fixture
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT

# case | the line the configure must print ("" for a configure that passes)
cases=(
  "as the tree links|"
  "display-free library links X11|parvolin_window_pixels links X11::X11, which it may not use"
  "format links the renderer|formats links render, which it may not use (formats may use: tape common Threads::Threads fixture_settings)"
  "format links the renderer in debug builds|formats links render, which it may not use"
  "renderer links parvolin for its users only|render links parvolin_cli, which it may not use"
  "program code links test support|common links test_support, which it may not use"
  "library without a rule|parvolin_extras (in ./) has no rule"
  "build settings link code|fixture_settings links render, which it may not use"
  "link the rules cannot read|tape links \$<TARGET_NAME_IF_EXISTS:render>, which the link rules cannot read"
)
failures=0
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  expected=${entry#*|}
  status=0
  cmake -S "$fixture" -B "$build" -DRULES="$rules" -DCASE="$name" > "$build/log" 2>&1 || status=$?
  if [[ -z $expected ]]; then
    ((status == 0)) || { echo "$name: the configure failed:"; cat "$build/log"; failures=$((failures + 1)); }
  elif ((status == 0)); then
    echo "$name: the configure passed"; failures=$((failures + 1))
  elif ! grep -qF -- "$expected" "$build/log"; then
    echo "$name: no line \"$expected\" in:"; cat "$build/log"; failures=$((failures + 1))
  fi
done
((failures == 0)) && echo "all ${#cases[@]} cases as expected"
exit $((failures > 0))
