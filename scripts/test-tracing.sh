#!/usr/bin/env bash
# Builds the application framework with object tracing (SYLVAR_DEBUG_SMARTPOINTER=ON) as a small
# build of its own beside the main one (build/tracing/: the framework-only tree, no toolkits, no
# benchmarks, warnings as errors), only the targets of its tests, and runs them: the platform
# core's (the tracing registry among them) and the object browser's in browser mode. Exits non-zero
# when a warning or a test fails. Called by test.sh; alone:
#   scripts/test-tracing.sh [gtest arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVIC_BUILD_DIR:-$root/build}
jobs=${TARVIC_JOBS:-$(nproc)}
dir=$build/tracing

start=$(date +%s)
mkdir -p "$build"
if [[ ! -f "$dir/build.ninja" ]]; then
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSYLVAR_DEBUG_SMARTPOINTER=ON \
    -DTARVIC_FRAMEWORK_ONLY=ON -DTARVIC_BUILD_BENCHMARKS=OFF -DBUILD_TESTING=ON -DTARVIC_WERROR=ON \
    > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
fi
configured=$(date +%s)
cmake --build "$dir" -j "$jobs" --target PlatformCoreTests ObjectBrowserTests
built=$(date +%s)
echo "test-tracing: running the platform core's and the object browser's tests with object tracing"
(
  cd "$dir"
  export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
  ./bin/PlatformCoreTests --gtest_brief=1 "$@"
  ./bin/ObjectBrowserTests --gtest_brief=1 "$@"
)
echo "test-tracing: configured in $((configured - start)) s, built in $((built - configured)) s," \
  "ran in $(( $(date +%s) - built )) s"
