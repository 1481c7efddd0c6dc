#!/usr/bin/env bash
# The command-line shape pipeline, run as the workbench's shape-modelling view runs it:
#   MaskAverager (average mask and smoothed average surface) -> ACVD (remesh to N vertices) ->
#   Polvane (to STL): the template; ShapeFitter per mask: the fitted models; MeshScaler
#   (Procrustes alignment) and WarpMapper (signed per-vertex deformity against the template).
#
# usage: shape-pipeline.sh <mask folder> <work folder> [--vertices N] [--bin <programs folder>]
# Masks: every *.nii, *.nii.gz, *.nrrd, *.mha file of the folder, object value 1. The subject's
# name is the file name up to its first dot. Stops at the first failing step with its message.
set -euo pipefail

usage() { echo "usage: $0 <mask folder> <work folder> [--vertices N] [--bin <programs folder>]" >&2; exit 2; }
[[ $# -ge 2 ]] || usage
masks=$(cd "$1" && pwd) || { echo "no mask folder $1" >&2; exit 2; }
mkdir -p "$2"
work=$(cd "$2" && pwd)
shift 2
vertices=1500
bin=$(cd "$(dirname "$0")/.." && pwd)/build/bin
while [[ $# -gt 0 ]]; do
  case "$1" in
    --vertices) vertices=${2:?}; shift 2 ;;
    --bin) bin=${2:?}; shift 2 ;;
    *) usage ;;
  esac
done
# The programs' lists separate their fields with commas, so no path in them may hold one.
[[ "$work" != *,* ]] || { echo "the work folder $work holds a comma, which the programs' lists cannot carry" >&2; exit 1; }
[[ "$vertices" =~ ^[0-9]+$ ]] || { echo "--vertices takes a whole number, not $vertices" >&2; exit 2; }

# run <step text> <log file> <program> <arguments...>: one progress line; on failure the
# program's last lines and a non-zero exit.
run() {
  local text=$1 log=$2 program=$3
  shift 3
  printf '%-58s' "$text"
  local start=$SECONDS
  if "$bin/$program" "$@" >"$log" 2>&1; then
    printf 'done (%ds)\n' $((SECONDS - start))
  else
    local status=$?
    printf 'FAILED\n'
    echo "$program failed with status $status; its last lines ($log):" >&2
    tail -n 15 "$log" >&2
    exit 1
  fi
}

shopt -s nullglob nocaseglob
files=("$masks"/*.nii "$masks"/*.nii.gz "$masks"/*.nrrd "$masks"/*.mha)
shopt -u nullglob nocaseglob
[[ ${#files[@]} -gt 0 ]] || { echo "no masks (*.nii, *.nii.gz, *.nrrd, *.mha) in $masks" >&2; exit 1; }

names=()
: >"$work/imagelist.txt"
for file in "${files[@]}"; do
  base=$(basename "$file")
  name=${base%%.*}
  [[ -n "$name" ]] || { echo "the mask $file has no name before its first dot" >&2; exit 1; }
  [[ "$file" != *,* ]] || { echo "the mask path $file holds a comma, which the programs' lists cannot carry" >&2; exit 1; }
  for other in "${names[@]}"; do
    [[ "$other" != "$name" ]] || { echo "two masks are named $name" >&2; exit 1; }
  done
  names+=("$name")
  printf '%s,%s\n' "$name" "$file" >>"$work/imagelist.txt"
done
echo "Shape pipeline: ${#names[@]} masks from $masks, results in $work"

# Template construction.
run "Average mask and smoothed average surface" "$work/MaskAverager.out" \
  MaskAverager "$work/imagelist.txt" "$work/" "$work/log.txt"
run "Template: remesh to $vertices vertices" "$work/ACVD.out" \
  ACVD "$work/SmoothAverageSurface.vtk" "$vertices" 0 -o "$work" -of Template.vtk
run "Template: convert to STL" "$work/Polvane.out" Polvane "$work/Template.vtk" "$work/Template.stl"
template="$work/Template.stl"

# Individual modelling, with the view's default parameters.
for i in "${!names[@]}"; do
  name=${names[$i]}
  folder="$work/$name"
  mkdir -p "$folder"
  run "Fit the template to $name" "$folder/ShapeFitter.out" \
    ShapeFitter "${files[$i]}" "$template" "$folder/${name}_Model.stl" "$folder/$name" "$folder/log.txt" \
    --minAlpha 1 --maxAlpha 5 --thresholdAlpha 0.01 --edge 0.1 --density 1 --minRing 1 --maxRing 3 \
    --range 10 --iter 1000 --init 2
done

# Alignment and deformity, with the view's file names (the alignment folder ends with "/").
alignment="$work/Alignment/"
mkdir -p "$alignment"
: >"$alignment/modellist.txt"
: >"$alignment/alignedmodellist.txt"
for name in "${names[@]}"; do
  cp "$work/$name/${name}_Model.stl" "$alignment/${name}_Model.stl"
  printf '%s,1.0\n' "$alignment/${name}_Model.stl" >>"$alignment/modellist.txt"
  printf '%s,%s\n' "$alignment/Aligned_${name}_Model.stl" "${name}_Model" >>"$alignment/alignedmodellist.txt"
done
run "Procrustes alignment of ${#names[@]} models" "$work/MeshScaler.out" \
  MeshScaler "$alignment/modellist.txt" "$template" "$alignment" "$alignment/avgModel.stl" --log "$alignment/log.txt"
run "Deformity against the template" "$work/WarpMapper.out" \
  WarpMapper "$alignment/alignedmodellist.txt" "$template" "$alignment/deformity.txt" "$alignment/modellist.txt" \
  --log "$alignment/log_loc.txt"

# Summary: mask volume, deformation steps and the fit's mean and worst distance from the mask's
# surface from ShapeFitter, deformity from WarpMapper's records.
echo
printf '%-16s %14s %6s %14s %14s %16s %16s\n' subject "volume (mm^3)" steps "fit mean (mm)" "fit worst (mm)" \
  "mean |deformity|" "max |deformity|"
tr '*' '\n' <"$alignment/deformity.txt" | awk 'NF > 1' >"$work/deformity-records.txt"
distances="s/.*Distance of the fitted surface from the mask's surface: mean \([^ ]*\) mm, worst \([^ ]*\) mm.*/\1 \2/p"
for name in "${names[@]}"; do
  out="$work/$name/ShapeFitter.out"
  volume=$(awk -F'= ' '/Result: Volume = / {v = $2} END {print v}' "$out")
  steps=$(grep -cE '^Iteration: |^Current Level of Neighbors' "$out" || true)
  read -r fitmean fitworst < <(sed -n "$distances" "$out" |
    awk '{ m = $1; w = $2 } END { if (NR) printf "%.3f %.3f\n", m, w; else print "- -" }')
  read -r mean max < <(awk -v id="${name}_Model" '$1 == id {
      for (i = 2; i <= NF; ++i) { a = $i < 0 ? -$i : $i; s += a; if (a > m) m = a; n++ }
    } END { if (n) printf "%.4f %.4f\n", s / n, m; else print "- -" }' "$work/deformity-records.txt")
  printf '%-16s %14s %6s %14s %14s %16s %16s\n' "$name" "$volume" "$steps" "$fitmean" "$fitworst" "$mean" "$max"
done
echo
echo "Template:          $template"
echo "Fitted models:     $work/<subject>/<subject>_Model.stl"
echo "Aligned models:    $work/Alignment/Aligned_<subject>_Model.stl, average $work/Alignment/avgModel.stl"
echo "Deformity:         $work/Alignment/Ori_Deformity_<subject>_Model.vtk (the deformity as point scalars), $work/Alignment/deformity.txt"
