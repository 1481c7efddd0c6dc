#!/usr/bin/env bash
# The main job: installs what is missing, builds, and runs the command-line shape pipeline
# (scripts/shape-pipeline.sh) on sample data:
#   - ellipsoids: four generated ellipsoid masks of different sizes and orientations (64^3, 1 mm);
#   - kidney: the left kidney of one real CT segmented by two models (TotalSegmentator's normal and
#     fast model, ../shared/data), whose deformity map shows where the two segmentations disagree.
# usage: pipeline.sh [output folder]     (default: pipeline-output/ in the project)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVIC_BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
# Only what the pipeline runs: the programs, the remesher and converter stand-ins, the mask generator.
"$root/scripts/build.sh" MaskAverager ACVD Polvane ShapeFitter MeshScaler WarpMapper MakeFixture

out=${1:-$root/pipeline-output}
mkdir -p "$out"
out=$(cd "$out" && pwd)

masks="$out/masks/ellipsoids"
mkdir -p "$masks"
make_mask() { "$build/bin/MakeFixture" mask "$masks/$1.nii.gz" --size 64 64 64 "${@:2}" >/dev/null; }
make_mask S01 --radii 20 14 11
make_mask S02 --radii 22 15 12 --rotate-z 15
make_mask S03 --radii 18 13 10 --rotate-z -10
make_mask S04 --radii 21 12 12 --rotate-z 25
"$root/scripts/shape-pipeline.sh" "$masks" "$out/ellipsoids" --bin "$build/bin"

data="$root/../shared/data/totalsegmentator/v2022_full_ct"
if [[ -f "$data/seg_kidney_left.nii.gz" && -f "$data/fast_kidney_left.nii.gz" ]]; then
  echo
  masks="$out/masks/kidney"
  mkdir -p "$masks"
  cp "$data/seg_kidney_left.nii.gz" "$masks/normal_model.nii.gz"
  cp "$data/fast_kidney_left.nii.gz" "$masks/fast_model.nii.gz"
  "$root/scripts/shape-pipeline.sh" "$masks" "$out/kidney" --bin "$build/bin"
else
  echo "(the real kidney masks are not beside the project in ../shared/data; only the generated population ran)"
fi
