#!/usr/bin/env bash
# Builds the registration view's tests under ThreadSanitizer (a build of its own beside the main
# one; the first build takes a while, later ones only what changed) and runs the cases that start
# worker threads: the view's runs and the registration context's. A watchdog ends a run that hangs.
# Exits non-zero when a test fails, the sanitizer reports or the watchdog fires.
#   scripts/test-aicpregistration-sanitized.sh [gtest arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVIC_TSAN_BUILD_DIR:-$root/build/sanitizers/aicpregistration-thread}
jobs=${TARVIC_JOBS:-2}
supp=$root/Plugins/org.orva.gui.qt.aicpregistration/test/tsan.supp

if [[ ! -f "$build/build.ninja" ]]; then
  mkdir -p "$build"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
    -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread -DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=thread \
    > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
fi
start=$(date +%s)
cmake --build "$build" -j "$jobs" --target AICPRegistrationTests
built=$(date +%s)
echo "test-aicpregistration-sanitized: running the view's threaded cases under ThreadSanitizer"
(
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$supp ${TSAN_OPTIONS:-}"
  export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
  cd "$build"
  timeout --signal=ABRT 900 ./bin/AICPRegistrationTests --gtest_brief=1 \
    --gtest_filter='AICPRegistrationView.*:RegistrationContext.*' "$@"
)
echo "test-aicpregistration-sanitized: built in $((built - start)) s, ran in $(( $(date +%s) - built )) s"
