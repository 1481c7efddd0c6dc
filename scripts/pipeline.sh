#!/usr/bin/env bash
# The main job: installs what is missing, builds, and runs the command-line shape programs on
# sample data. It grows into the whole shape pipeline as the programs land.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARVIC_BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

work=${1:-$root/pipeline-output}
mkdir -p "$work"
"$build/bin/MakeFixture" mask "$work/sphere.nii.gz" --shape sphere --size 64 64 64 --radii 20 20 20
"$build/bin/MakeFixture" icosphere "$work/template.stl" --subdivisions 3 --radius 15 --center 31.5 31.5 31.5

# Overlap of the sphere with an ellipsoid: one line of volumes, Dice and surface distances.
"$build/bin/MakeFixture" mask "$work/ellipsoid.nii.gz" --size 64 64 64 --radii 22 18 20
rm -f "$work/overlap.txt"
"$build/bin/DiceMeter" "$work/sphere.nii.gz" "$work/ellipsoid.nii.gz" "$work/overlap.txt"
echo "Overlap (label,image1,image2,volume1,volume2,Dice,mean contour distance,Hausdorff distance):"
cat "$work/overlap.txt"

# Normalisation of five moved, turned and resized copies of the template (with a little noise):
# aligned models, the template fitted onto each, and their average.
"$build/bin/MakeMeshScalerPopulation" "$work/template.stl" "$work/population" 5 0.05 >/dev/null
"$build/bin/MeshScaler" "$work/population/modellist.txt" "$work/population/template.stl" "$work/alignment" \
  "$work/alignment/avgModel.stl" --iter 10 --log "$work/alignment/log.txt" >"$work/alignment-output.txt" 2>&1 \
  || { cat "$work/alignment-output.txt"; exit 1; }
echo "Aligned models and their average model: $work/alignment"
echo "Sample data written to $work"
