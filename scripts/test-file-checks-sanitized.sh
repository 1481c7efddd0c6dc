#!/usr/bin/env bash
# Builds the file checks (Common/FileCheck and the image, mesh and DICOM checks: plain C++ and ITK's
# image IO base) with the damaged-file harness's own parts under AddressSanitizer, in a small build
# of their own (build/sanitizers/file-checks/), and gives the checks the damaged files of the test
# suite once more, the check alone: the same seed, the seed files written by the main build's
# DamagedFiles. Exits non-zero when a run fails or the sanitizer reports. Called by test.sh, after
# the main build; alone:
#   scripts/test-file-checks-sanitized.sh [DamagedFileChecks options, such as --formats nifti --runs 50]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVIC_BUILD_DIR:-$root/build}
jobs=${TARVIC_JOBS:-$(nproc)}
dir=$build/sanitizers/file-checks
runs=${TARVIC_DAMAGED_FILE_RUNS:-300}

mkdir -p "$build/sanitizers"
start=$(date +%s)
if [[ ! -f "$dir/build.ninja" ]]; then
  cmake -S "$root/Testing/DamagedFiles/sanitized" -B "$dir" -G Ninja > "$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; exit 1; }
fi
cmake --build "$dir" -j "$jobs"
"$build/bin/DamagedFiles" --write-seeds "$dir/seeds" > /dev/null
built=$(date +%s)
echo "test-file-checks-sanitized: the file checks under AddressSanitizer, $runs damaged files per format"
# The check alone, one damaged file after another in the one process: the sanitizer's report of a
# fault (an allocation above the harness's memory limit among them) or the time limit ends it, with
# the run and the file at fault.
export ASAN_OPTIONS="abort_on_error=1 halt_on_error=1 detect_leaks=1 allocator_may_return_null=0 max_allocation_size_mb=1124 ${ASAN_OPTIONS:-}"
"$dir/DamagedFileChecks" --in-process --seeds "$dir/seeds" --runs "$runs" --seed 1 --out "$dir/runs" "$@"
echo "test-file-checks-sanitized: built in $((built - start)) s, ran in $(( $(date +%s) - built )) s"
