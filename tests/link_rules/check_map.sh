#!/usr/bin/env bash
# Holds the map of ARCHITECTURE.md against the link rules the build checks:
# the table under "## Which module may use which" must have one row for
# every rule, `TARGET` in its first column and the names the rule allows,
# in backquotes, in its third.
# Usage: check_map.sh ARCHITECTURE-MD RULES-FILE
set -euo pipefail
document=$1
rules=$2
here=$(dirname "$0")

sorted_rules() {
  cmake -DRULES="$rules" -P "$here/print_rules.cmake" 2>&1 |
    while read -r target uses; do
      echo "${target%:} $(tr ' ' '\n' <<< "$uses" | sed '/^$/d' | sort | tr '\n' ' ')"
    done | sort
}

# Rows of the section's table whose first column is one name in backquotes.
sorted_map() {
  sed -n '/^## Which module may use which/,/^## /p' "$document" |
    awk -F'|' '$2 ~ /^ *`[^`]+` *$/ { print $2 "|" $4 }' |
    while IFS='|' read -r target uses; do
      target=$(tr -d ' `' <<< "$target")
      echo "$target $(grep -o '`[^`]*`' <<< "$uses" | tr -d '`' | sort | tr '\n' ' ')"
    done | sort
}

rules_text=$(sorted_rules)
map_text=$(sorted_map)
[[ -n $rules_text ]] || { echo "no link rules read from $rules"; exit 1; }
if [[ $rules_text != "$map_text" ]]; then
  echo "the map in $document and the link rules in $rules differ (< rules, > map):"
  diff <(echo "$rules_text") <(echo "$map_text") || true
  exit 1
fi
echo "the map shows all $(wc -l <<< "$rules_text") link rules"
