#!/usr/bin/env bash
# Configures (once) and builds the project in build/ (Release, Ninja): everything, or only the
# targets named.
#   build.sh [target ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVIC_BUILD_DIR:-$root/build}

if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
# Heavy ITK/VTK translation units need about 1.5 GB each: one job per core, at most what memory allows.
cores=$(nproc)
mem_jobs=$(( $(awk '/MemAvailable/ {print $2}' /proc/meminfo) / 1600000 ))
jobs=$(( cores < mem_jobs ? cores : mem_jobs ))
(( jobs >= 1 )) || jobs=1
jobs=${TARVIC_JOBS:-$jobs}
if (( $# )); then
  cmake --build "$build" -j "$jobs" --target "$@"
else
  cmake --build "$build" -j "$jobs"
fi
