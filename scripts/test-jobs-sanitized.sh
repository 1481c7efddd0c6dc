#!/usr/bin/env bash
# Builds the job framework's tests, those of the data-storage access rule with the data storage, and
# those of the platform's object-tracing registry, under ThreadSanitizer and under AddressSanitizer
# (a small build of their own, beside the main one) and runs them; the registry's under a time limit,
# since a deadlock of its locks would hang it. Exits non-zero when a test fails or a sanitizer reports. Called by test.sh; alone:
#   scripts/test-jobs-sanitized.sh [thread|address ...] [-- gtest arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVIC_BUILD_DIR:-$root/build}
jobs=${TARVIC_JOBS:-$(nproc)}
source_dir=$root/Plugins/org.sylvar.core.jobs/test/sanitizers

sanitizers=()
while (( $# )) && [[ "$1" != "--" ]]; do
  sanitizers+=("$1")
  shift
done
[[ "${1:-}" == "--" ]] && shift
(( ${#sanitizers[@]} )) || sanitizers=(thread address)

for sanitizer in "${sanitizers[@]}"; do
  mkdir -p "$build/sanitizers"
  dir=$build/sanitizers/$sanitizer
  start=$(date +%s)
  if [[ ! -f "$dir/build.ninja" ]]; then
    cmake -S "$source_dir" -B "$dir" -G Ninja -DSYLVAR_JOBS_SANITIZER="$sanitizer" > "$dir.configure.log" 2>&1 ||
      { cat "$dir.configure.log"; exit 1; }
  fi
  cmake --build "$dir" -j "$jobs"
  built=$(date +%s)
  echo "test-jobs-sanitized: running the job, access-rule and tracing-registry tests under the $sanitizer sanitizer"
  (
    export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$source_dir/tsan.supp ${TSAN_OPTIONS:-}"
    export ASAN_OPTIONS="detect_leaks=1 halt_on_error=1 ${ASAN_OPTIONS:-}"
    export LSAN_OPTIONS="suppressions=$source_dir/lsan.supp ${LSAN_OPTIONS:-}"
    cd "$dir"
    ./SylvarJobsTests --gtest_brief=1 "$@"
    ./OrvaJobsTests --gtest_brief=1 "$@"
    timeout --signal=ABRT 300 ./PlatformTracingTests --gtest_brief=1 "$@"
  )
  echo "test-jobs-sanitized: $sanitizer: built in $((built - start)) s, ran in $(( $(date +%s) - built )) s"
done
