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

# Template construction: the average of three masks of different sizes and turns, and its
# smoothed surface (the file the workbench hands to the remesher).
mkdir -p "$work/Template"
: > "$work/Template/imagelist.txt"
for mask in "S01 18 14 12 0" "S02 16 13 12 20" "S03 20 15 13 -15"; do
  read -r id rx ry rz turn <<< "$mask"
  "$build/bin/MakeFixture" mask "$work/Template/$id.nii.gz" --size 64 64 64 --radii "$rx" "$ry" "$rz" \
    --rotate-z "$turn" > /dev/null
  echo "$id,$work/Template/$id.nii.gz" >> "$work/Template/imagelist.txt"
done
"$build/bin/MaskAverager" "$work/Template/imagelist.txt" "$work/Template/" "$work/Template/log.txt" \
  > "$work/Template/maskaverager.out" 2>&1 || { cat "$work/Template/maskaverager.out"; exit 1; }
echo "Average surface: $(grep -a -m1 '^POINTS' "$work/Template/SmoothAverageSurface.vtk" | cut -d' ' -f2) points" \
  "in $work/Template/SmoothAverageSurface.vtk"

# Normalisation of five moved, turned and resized copies of the template (with a little noise):
# aligned models, the template fitted onto each, and their average.
"$build/bin/MakeMeshScalerPopulation" "$work/template.stl" "$work/population" 5 0.05 >/dev/null
"$build/bin/MeshScaler" "$work/population/modellist.txt" "$work/population/template.stl" "$work/alignment" \
  "$work/alignment/avgModel.stl" --iter 10 --log "$work/alignment/log.txt" >"$work/alignment-output.txt" 2>&1 \
  || { cat "$work/alignment-output.txt"; exit 1; }
echo "Aligned models and their average model: $work/alignment"

# Local deformity of two spheres in vertex correspondence with the template (one 1 mm larger, one
# 1 mm smaller), standing in for aligned models: about +1 and -1 at every vertex.
mkdir -p "$work/Alignment"
"$build/bin/MakeFixture" icosphere "$work/Alignment/Aligned_Larger.stl" --subdivisions 3 --radius 16 --center 31.5 31.5 31.5
"$build/bin/MakeFixture" icosphere "$work/Alignment/Aligned_Smaller.stl" --subdivisions 3 --radius 14 --center 31.5 31.5 31.5
printf '%s\n' "$work/Alignment/Aligned_Larger.stl,Larger" "$work/Alignment/Aligned_Smaller.stl,Smaller" \
  > "$work/Alignment/alignedmodellist.txt"
printf '%s\n' "$work/Alignment/Aligned_Larger.stl,1.0" "$work/Alignment/Aligned_Smaller.stl,1.0" \
  > "$work/Alignment/modellist.txt"
"$build/bin/WarpMapper" "$work/Alignment/alignedmodellist.txt" "$work/template.stl" "$work/Alignment/deformity.txt" \
  "$work/Alignment/modellist.txt" --log "$work/Alignment/log_loc.txt" > "$work/Alignment/warpmapper.out" 2>&1 ||
  { cat "$work/Alignment/warpmapper.out"; exit 1; }
echo "Deformity (first values of each record):"
tr '*' '\n' < "$work/Alignment/deformity.txt" | grep -v '^$' | cut -d' ' -f1-5
echo "Sample data written to $work"
