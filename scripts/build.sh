#!/usr/bin/env bash
# Configures (once) and builds the project in build/ (Release, Ninja): everything, or only the
# targets named.
#   build.sh [target ...]
# TARVIC_WERROR=ON (or OFF) in the environment sets the build's warnings-as-errors option (CI's
# test command turns it on); unset, the build keeps what it has.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVIC_BUILD_DIR:-$root/build}

options=()
if [[ -n ${TARVIC_WERROR:-} ]]; then
  options+=("-DTARVIC_WERROR=$TARVIC_WERROR")
fi
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${options[@]}"
elif [[ -n ${TARVIC_WERROR:-} ]] && ! grep -qx "TARVIC_WERROR:BOOL=$TARVIC_WERROR" "$build/CMakeCache.txt"; then
  cmake "$build" "${options[@]}"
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
