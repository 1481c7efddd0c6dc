#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (the job framework's also under the thread
# and address sanitizers). Exits non-zero when any test fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVIC_BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

cd "$build"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
ctest --output-on-failure -j "$(nproc)" "$@"

# The job framework's tests once more under ThreadSanitizer and AddressSanitizer (a small build
# of their own in build/sanitizers/); skipped when only some tests were asked for.
if (( $# == 0 )); then
  "$root/scripts/test-jobs-sanitized.sh"
fi
