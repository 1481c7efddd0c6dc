#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test (CI runs this), the
# job framework's, the data-storage access rule's, the object-tracing registry's, the DICOM series
# reading's threaded ones and the background read's also under the thread and address sanitizers,
# the file checks under the address sanitizer with the damaged files of the suite, and the object
# browser's in a small build with object tracing.
# Exits non-zero when a warning or a test fails. Arguments go to ctest, for example -L unit.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVIC_BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
TARVIC_WERROR=ON "$root/scripts/build.sh"

cd "$build"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
ctest --output-on-failure -j "$(nproc)" "$@"

# The job framework's, the access rule's, the DICOM stack fill's and the background read's tests
# once more under ThreadSanitizer and AddressSanitizer (small builds of their own in
# build/sanitizers/), the file checks with the damaged files under AddressSanitizer
# (build/sanitizers/file-checks/), and the object-tracing build (build/tracing/); skipped when only
# some tests were asked for.
if (( $# == 0 )); then
  "$root/scripts/test-jobs-sanitized.sh"
  "$root/scripts/test-dicom-sanitized.sh"
  "$root/scripts/test-loading-sanitized.sh"
  "$root/scripts/test-file-checks-sanitized.sh"
  "$root/scripts/test-tracing.sh"
fi
