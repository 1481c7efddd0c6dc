#!/usr/bin/env bash
# Builds the test of the wait for a read on a worker thread (QorvaBackgroundRead: the progress
# dialog, Cancel, the blocker of user input) under ThreadSanitizer and AddressSanitizer (a small
# build of its own beside the main one, on Qt alone) and runs it on the offscreen platform under
# a time limit, since a wait that never ends would hang it. Exits non-zero when a test fails, a
# sanitizer reports or the limit is reached.
#   scripts/test-loading-sanitized.sh [thread|address ...] [-- gtest arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVIC_BUILD_DIR:-$root/build}
jobs=${TARVIC_JOBS:-$(nproc)}
source_dir=$root/Platform/Gui/test/sanitizers

sanitizers=()
while (( $# )) && [[ "$1" != "--" ]]; do
  sanitizers+=("$1")
  shift
done
[[ "${1:-}" == "--" ]] && shift
(( ${#sanitizers[@]} )) || sanitizers=(thread address)

for sanitizer in "${sanitizers[@]}"; do
  mkdir -p "$build/sanitizers"
  dir=$build/sanitizers/loading-$sanitizer
  if [[ ! -f "$dir/build.ninja" ]]; then
    cmake -S "$source_dir" -B "$dir" -G Ninja -DORVA_LOADING_SANITIZER="$sanitizer" > "$dir.configure.log" 2>&1 ||
      { cat "$dir.configure.log"; exit 1; }
  fi
  cmake --build "$dir" -j "$jobs"
  echo "test-loading-sanitized: running the background read's tests under the $sanitizer sanitizer"
  (
    export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$source_dir/tsan.supp ${TSAN_OPTIONS:-}"
    # Whole stacks for the leak check, so that what Qt's platform plug-in keeps is told apart.
    export ASAN_OPTIONS="detect_leaks=1 halt_on_error=1 fast_unwind_on_malloc=0 ${ASAN_OPTIONS:-}"
    export LSAN_OPTIONS="suppressions=$source_dir/lsan.supp ${LSAN_OPTIONS:-}"
    export QT_QPA_PLATFORM=offscreen
    cd "$dir"
    timeout --signal=ABRT 300 ./OrvaLoadingTests --gtest_brief=1 "$@"
  )
done
