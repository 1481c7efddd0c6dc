#!/usr/bin/env bash
# Builds the DICOM series reading's threaded tests (the threads that fill a volume from its
# slices, native and compressed) and its decoders' tests under ThreadSanitizer and under
# AddressSanitizer (a small build of their own beside the main one) and runs them, every test
# under a watchdog and the whole run under a time limit. Exits non-zero when a test fails, a
# sanitizer reports or a run hangs. Called by test.sh; alone:
#   scripts/test-dicom-sanitized.sh [thread|address ...] [-- gtest arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVIC_BUILD_DIR:-$root/build}
jobs=${TARVIC_JOBS:-$(nproc)}
source_dir=$root/Platform/Data/test/sanitizers

sanitizers=()
while (( $# )) && [[ "$1" != "--" ]]; do
  sanitizers+=("$1")
  shift
done
[[ "${1:-}" == "--" ]] && shift
(( ${#sanitizers[@]} )) || sanitizers=(thread address)

for sanitizer in "${sanitizers[@]}"; do
  mkdir -p "$build/sanitizers"
  dir=$build/sanitizers/dicom-$sanitizer
  start=$(date +%s)
  if [[ ! -f "$dir/build.ninja" ]]; then
    cmake -S "$source_dir" -B "$dir" -G Ninja -DTARVIC_DICOM_SANITIZER="$sanitizer" > "$dir.configure.log" 2>&1 ||
      { cat "$dir.configure.log"; exit 1; }
  fi
  cmake --build "$dir" -j "$jobs"
  built=$(date +%s)
  echo "test-dicom-sanitized: running the DICOM stack fill's and decoders' tests under the $sanitizer sanitizer"
  (
    export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
    export ASAN_OPTIONS="detect_leaks=1 halt_on_error=1 ${ASAN_OPTIONS:-}"
    cd "$dir"
    timeout --signal=ABRT 300 ./DicomReadingSanitizedTests --gtest_brief=1 "$@"
  )
  echo "test-dicom-sanitized: $sanitizer: built in $((built - start)) s, ran in $(( $(date +%s) - built )) s"
done
