#!/usr/bin/env bash
# The command-line shape pipeline, run as the workbench's shape-modelling view runs it:
#   MaskAverager (average mask and smoothed average surface) -> ACVD (remesh to N vertices) ->
#   Polvane (to STL): the template; ShapeFitter per mask: the fitted models; MeshScaler
#   (Procrustes alignment) and WarpMapper (signed per-vertex deformity against the template).
#
# usage: shape-pipeline.sh <mask folder> <work folder> [--vertices N] [--bin <programs folder>]
# Masks: every *.nii, *.nii.gz, *.nrrd, *.mha file of the folder, object value 1. The subject's
# name is the file name up to its first dot. Stops at the first failing step with its message.
# Every warning a step logs is shown under its progress line, with the subject's name.
#
# The work folder: new, empty, or one this pipeline wrote before. Every file a run writes there is
# listed in <work folder>/shape-pipeline-files.txt; the next run removes exactly those files (and
# says so) before it writes. A work folder holding anything else (files of your own, outputs of a
# run that listed none) is refused, naming what it holds; nothing in it is removed.
set -euo pipefail

usage() { echo "usage: $0 <mask folder> <work folder> [--vertices N] [--bin <programs folder>]" >&2; exit 2; }
fail() { echo "$*" >&2; exit 1; }

# Everything is checked before anything is written.
[[ $# -ge 2 ]] || usage
masks=$(cd "$1" 2>/dev/null && pwd) || { echo "no mask folder $1" >&2; exit 2; }
work=$(realpath -m -- "$2")
shift 2
vertices=1500
bin=$(cd "$(dirname "$0")/.." && pwd)/build/bin
while [[ $# -gt 0 ]]; do
  case "$1" in
    --vertices) [[ $# -ge 2 ]] || usage; vertices=$2; shift 2 ;;
    --bin) [[ $# -ge 2 ]] || usage; bin=$2; shift 2 ;;
    *) usage ;;
  esac
done
# The remesher's range: a closed surface has at least 4 vertices.
[[ "$vertices" =~ ^[0-9]{1,7}$ ]] && ((10#$vertices >= 4 && 10#$vertices <= 5000000)) ||
  { echo "--vertices takes a whole number from 4 to 5000000, not $vertices" >&2; exit 2; }
vertices=$((10#$vertices))
programs=(MaskAverager ACVD Polvane ShapeFitter MeshScaler WarpMapper)
for program in "${programs[@]}"; do
  [[ -x "$bin/$program" ]] || fail "$bin/$program is missing: build the programs first (./scripts/build.sh ${programs[*]})"
done
# The programs' lists separate their fields with commas, so no path in them may hold one.
[[ "$work" != *,* ]] || fail "the work folder $work holds a comma, which the programs' lists cannot carry"
[[ ! -e "$work" || -d "$work" ]] || fail "the work folder $work is a file, not a folder"
# Outputs beside the masks would be taken for masks (images among them) by a next run.
[[ "$work" != "$masks" ]] || fail "the work folder is the mask folder $masks: give the outputs a folder of their own"

shopt -s nullglob nocaseglob
files=("$masks"/*.nii "$masks"/*.nii.gz "$masks"/*.nrrd "$masks"/*.mha)
shopt -u nullglob nocaseglob
[[ ${#files[@]} -gt 0 ]] || fail "no masks (*.nii, *.nii.gz, *.nrrd, *.mha) in $masks"

names=()
for file in "${files[@]}"; do
  base=$(basename "$file")
  name=${base%%.*}
  [[ -n "$name" ]] || fail "the mask $file has no name before its first dot"
  [[ "$file" != *,* ]] || fail "the mask path $file holds a comma, which the programs' lists cannot carry"
  [[ "$file" != *[[:cntrl:]]* ]] || fail "the mask path $(printf '%q' "$file") holds a control character, which the programs' lists refuse"
  for other in "${names[@]}"; do
    [[ "$other" != "$name" ]] || fail "two masks are named $name"
  done
  names+=("$name")
done

# The work folder's entries (relative paths, one per line, sorted), leaving out the list of the
# run's files and, when the mask folder lies inside the work folder, the masks.
manifest_name=shape-pipeline-files.txt
manifest="$work/$manifest_name"
entries() {
  (cd "$work" && find . -mindepth 1 -printf '%P\n') | LC_ALL=C sort |
    if [[ "$masks" == "$work"/* ]]; then
      inside=${masks#"$work"/} awk '$0 != "'"$manifest_name"'" && $0 != ENVIRON["inside"] && index($0, ENVIRON["inside"] "/") != 1'
    else
      grep -vxF -- "$manifest_name" || true
    fi
}

# Names what the work folder holds that no earlier run listed as its own; removes what one did.
if [[ -d "$work" ]]; then
  # The lists hold one name a line.
  if (cd "$work" && find . -mindepth 1 -name '*[[:cntrl:]]*' -print -quit | grep -q .); then
    fail "the work folder $work holds a name with a control character, which no run of this pipeline wrote: give a new or empty work folder"
  fi
  listed=()
  if [[ -f "$manifest" ]]; then
    mapfile -t listed <"$manifest"
    for entry in "${listed[@]}"; do
      [[ -n "$entry" && "$entry" != /* && "/$entry/" != */../* && "/$entry/" != */./* ]] ||
        fail "the list of an earlier run's files $manifest holds \"$entry\", which is no path inside the work folder; nothing was removed"
    done
  fi
  foreign=$(entries | LC_ALL=C comm -23 - <(printf '%s\n' "${listed[@]}" | LC_ALL=C sort))
  if [[ -n "$foreign" ]]; then
    # Named by the outermost: a folder stands for what it holds.
    outermost=$(printf '%s\n' "$foreign" | awk -F/ '{
        path = ""; inner = 0
        for (i = 1; i < NF; ++i) { path = i == 1 ? $1 : path "/" $i; if (path in seen) inner = 1 }
        seen[$0] = 1
        if (!inner) print }')
    count=$(printf '%s\n' "$outermost" | wc -l)
    shown=$(printf '%s\n' "$outermost" | head -n 8 | paste -sd '\t' - | sed 's/\t/, /g')
    (( count <= 8 )) || shown="$shown and $((count - 8)) more"
    if [[ -f "$manifest" ]]; then
      why="what no earlier run of this pipeline listed as its own (in $manifest_name)"
    else
      why="files, and no list of an earlier run of this pipeline ($manifest_name) names them as its own"
    fi
    fail "the work folder $work holds $why: $shown. Nothing was removed: give a new or empty work folder, or move them away"
  fi
  removed=0
  # Files first, then the folders, the deepest first.
  for entry in "${listed[@]}"; do
    if [[ -L "$work/$entry" || -f "$work/$entry" ]]; then
      rm -f -- "$work/$entry"
      removed=$((removed + 1))
    fi
  done
  for ((k = ${#listed[@]} - 1; k >= 0; --k)); do
    entry=${listed[$k]}
    if [[ -d "$work/$entry" && ! -L "$work/$entry" ]]; then
      rmdir -- "$work/$entry" 2>/dev/null || true
    fi
  done
  rm -f -- "$manifest"
  (( removed == 0 )) || echo "Removed the $removed files of the earlier run in $work (listed in $manifest_name)"
fi

mkdir -p "$work"
# Lists every file and folder the run has written so far; the next run removes them.
record_outputs() {
  entries >"$manifest.part" && mv -f -- "$manifest.part" "$manifest"
}
trap record_outputs EXIT

: >"$work/imagelist.txt"
for i in "${!names[@]}"; do
  printf '%s,%s\n' "${names[$i]}" "${files[$i]}" >>"$work/imagelist.txt"
done
echo "Shape pipeline: ${#names[@]} masks from $masks, results in $work"

# The messages of the warning records of a program's output (its tool log on standard error):
# "[time] (thread) [warning] [scope] message", the scope empty or ending in "(file:line)".
warnings() {
  sed -nE 's/^\[[^]]*\] \([^)]*\) \[warning\] \[(|.*\([^()]*:[0-9]+\))\] //p' "$1"
}

# run <subject or ""> <step text> <log file> <program> <arguments...>: one progress line and, under
# it, the step's warnings; on failure the program's last lines and a non-zero exit.
run() {
  local subject=$1 text=$2 log=$3 program=$4
  shift 4
  printf '%-58s' "$text"
  local start=$SECONDS status=0
  "$bin/$program" "$@" >"$log" 2>&1 || status=$?
  record_outputs
  if ((status == 0)); then
    printf 'done (%ds)\n' $((SECONDS - start))
  else
    printf 'FAILED\n'
  fi
  local warning
  while IFS= read -r warning; do
    echo "  ${subject:+$subject: }warning: $warning"
  done < <(warnings "$log")
  if ((status != 0)); then
    echo "$program failed with status $status; its last lines ($log):" >&2
    tail -n 15 "$log" >&2
    exit 1
  fi
}

# Template construction.
run "" "Average mask and smoothed average surface" "$work/MaskAverager.out" \
  MaskAverager "$work/imagelist.txt" "$work/" "$work/log.txt"
run "" "Template: remesh to $vertices vertices" "$work/ACVD.out" \
  ACVD "$work/SmoothAverageSurface.vtk" "$vertices" 0 -o "$work" -of Template.vtk
run "" "Template: convert to STL" "$work/Polvane.out" Polvane "$work/Template.vtk" "$work/Template.stl"
template="$work/Template.stl"

# Individual modelling, with the view's default parameters.
for i in "${!names[@]}"; do
  name=${names[$i]}
  folder="$work/$name"
  mkdir -p "$folder"
  run "$name" "Fit the template to $name" "$folder/ShapeFitter.out" \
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
run "" "Procrustes alignment of ${#names[@]} models" "$work/MeshScaler.out" \
  MeshScaler "$alignment/modellist.txt" "$template" "$alignment" "$alignment/avgModel.stl" --log "$alignment/log.txt"
run "" "Deformity against the template" "$work/WarpMapper.out" \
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
if [[ -f "$alignment/avgModel.stl" ]]; then
  echo "Aligned models:    $work/Alignment/Aligned_<subject>_Model.stl, average $work/Alignment/avgModel.stl"
else
  echo "Aligned models:    $work/Alignment/Aligned_<subject>_Model.stl (no average: MeshScaler averages two models or more)"
fi
echo "Deformity:         $work/Alignment/Ori_Deformity_<subject>_Model.vtk (the deformity as point scalars), $work/Alignment/deformity.txt"
