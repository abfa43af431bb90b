#!/usr/bin/env bash
# Configures the source tree as a user who only wants the programs does
# (`cmake -B build`, no options) and checks that nothing the tests, the
# benchmarks or the fuzzers need was looked for: every package and program
# that tests/, bench/ and fuzz/ find must be absent from the cache.
# Usage: check_plain_configure.sh SOURCE-DIR
set -euo pipefail
source_dir=$1
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT

cmake -S "$source_dir" -B "$build" > "$build/configure.log" 2>&1 || {
  cat "$build/configure.log"; echo "the plain configure failed"; exit 1; }
cache=$build/CMakeCache.txt

for option in BUILD_TESTING BUILD_BENCHMARKS BUILD_FUZZERS; do
  grep -q "^$option:BOOL=OFF$" "$cache" || { echo "$option is not off by default"; exit 1; }
done

# find_program(VAR ...) and find_path(VAR ...) leave VAR in the cache, and a
# package found through its CMake configuration leaves NAME_DIR.
mapfile -t lists < <(find "$source_dir/tests" "$source_dir/bench" "$source_dir/fuzz" -name CMakeLists.txt)
mapfile -t variables < <(sed -n -E 's/^ *find_(program|path|library|file)\(([A-Za-z0-9_]+).*/\2/p' "${lists[@]}" | sort -u)
mapfile -t packages < <(sed -n -E 's/^ *find_package\(([A-Za-z0-9_]+).*/\1_DIR/p' "${lists[@]}" | sort -u)
((${#variables[@]} > 0)) || { echo "found no find_program in the test folders"; exit 1; }
looked_for=()
for variable in "${variables[@]}" "${packages[@]}"; do
  grep -q "^$variable:" "$cache" && looked_for+=("$variable")
done
if ((${#looked_for[@]} > 0)); then
  echo "a plain configure looks for what only tests, benchmarks or fuzzers need: ${looked_for[*]}"
  exit 1
fi
echo "plain configure looked for none of: ${variables[*]} ${packages[*]}"
