#!/usr/bin/env bash
# Runs libFuzzer on the check of one format of surfaces, volume meshes or DICOM files: builds
# Testing/DamagedFiles/sanitized with clang (FileCheckFuzzer: -fsanitize=fuzzer,address) in
# build/sanitizers/file-check-fuzzer/, takes the damaged-file harness's seeds of the formats with
# that extension as its corpus, and fuzzes until libFuzzer stops (a fault, or -max_total_time).
# Needs clang (Debian's clang package) and the main build's DamagedFiles. Not part of the test suite.
#   scripts/fuzz-file-check.sh <extension> [libFuzzer options]     for example: .vtk -max_total_time=600
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVIC_BUILD_DIR:-$root/build}
jobs=${TARVIC_JOBS:-$(nproc)}
extension=${1:?"usage: $0 <.stl, .obj, .vtk, .vtu or .dcm> [libFuzzer options]"}
shift
command -v clang++ > /dev/null || { echo "clang++ is missing (apt-get install clang)" >&2; exit 2; }
dir=$build/sanitizers/file-check-fuzzer

mkdir -p "$build/sanitizers"
if [[ ! -f "$dir/build.ninja" ]]; then
  CC=clang CXX=clang++ cmake -S "$root/Testing/DamagedFiles/sanitized" -B "$dir" -G Ninja > "$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; exit 1; }
fi
cmake --build "$dir" -j "$jobs" --target FileCheckFuzzer
rm -rf "$dir/seeds" "$dir/corpus"
"$build/bin/DamagedFiles" --write-seeds "$dir/seeds" > /dev/null
mkdir -p "$dir/corpus"
n=0
while IFS= read -r seed; do
  cp "$seed" "$dir/corpus/seed-$((n++))$extension"
done < <(find "$dir/seeds" -type f -name "*$extension" | sort)
TARVIC_FUZZ_EXTENSION=$extension "$dir/FileCheckFuzzer" "$dir/corpus" "$@"
