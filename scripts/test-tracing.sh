#!/usr/bin/env bash
# Builds the application framework with object tracing (SYLVAR_DEBUG_SMARTPOINTER=ON) as a small
# build of its own beside the main one (build/tracing/: the framework-only tree, no toolkits, no
# benchmarks, warnings as errors, unoptimised since only tests run on it), only the object browser's
# tests with what they stand on, and runs them: browser mode, alone and in a workbench. The tracing
# registry's own tests run under the sanitizers (test-jobs-sanitized.sh). Exits non-zero when a
# warning or a test fails. Called by test.sh; alone:
#   scripts/test-tracing.sh [gtest arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVIC_BUILD_DIR:-$root/build}
jobs=${TARVIC_JOBS:-$(nproc)}
dir=$build/tracing

start=$(date +%s)
mkdir -p "$build"
if [[ ! -f "$dir/build.ninja" ]]; then
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
    -DSYLVAR_DEBUG_SMARTPOINTER=ON -DTARVIC_FRAMEWORK_ONLY=ON -DTARVIC_BUILD_BENCHMARKS=OFF -DBUILD_TESTING=ON \
    -DTARVIC_WERROR=ON > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
fi
configured=$(date +%s)
cmake --build "$dir" -j "$jobs" --target ObjectBrowserTests
built=$(date +%s)
echo "test-tracing: running the object browser's tests with object tracing"
(
  cd "$dir"
  export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
  timeout --signal=ABRT 300 ./bin/ObjectBrowserTests --gtest_brief=1 "$@"
)
echo "test-tracing: configured in $((configured - start)) s, built in $((built - configured)) s," \
  "ran in $(( $(date +%s) - built )) s"
