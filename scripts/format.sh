#!/usr/bin/env bash
# Lays out C++ files with the project's .clang-format.
#   format.sh <file> ...    the files named
#   format.sh               the C++ files changed since main (committed or not)
#   format.sh --all         every C++ file of the tree
#   format.sh --check ...   changes nothing; lists the files whose layout differs (exit 1 if any)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
command -v clang-format >/dev/null || { echo "clang-format is missing (apt-get install clang-format)" >&2; exit 2; }

check=0
if [[ ${1:-} == --check ]]; then
  check=1
  shift
fi
cxx=('*.h' '*.hxx' '*.cxx' '*.cpp' '*.txx')
if [[ ${1:-} == --all ]]; then
  mapfile -t files < <(git ls-files -- "${cxx[@]}")
elif (( $# )); then
  files=("$@")
else
  base=$(git merge-base HEAD main)
  mapfile -t files < <({ git diff --name-only --diff-filter=d "$base" -- "${cxx[@]}";
                         git ls-files --others --exclude-standard -- "${cxx[@]}"; } | sort -u)
fi
(( ${#files[@]} )) || exit 0

if (( check )); then
  status=0
  for file in "${files[@]}"; do
    if ! clang-format --style=file "$file" | cmp -s - "$file"; then
      echo "$file"
      status=1
    fi
  done
  exit $status
fi
clang-format --style=file -i "${files[@]}"
