#!/usr/bin/env bash
# A spread, a sweep and a setting chart each run in shards through GNU
# parallel (the example script in docs/), merged, and compared byte for byte
# with the same study run whole, in each of its output formats.
# Usage: check-sharded-study.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build=${1:?the build folder}
export VELMORA_RUN="$build/bin/velmora-run"
file="$here/../samples/Sample.cat"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name, formats, the study's options: one study a line, its fields
# separated by "|" and its options by tabs, so an option keeps its blanks.
studies=(
  "spread|text json csv|--spread	3000	--tolerance	Geometry/Final Angle=0.5	--tolerance	General/Gravity=+-0.05	--seed	7	--target	range=16:0.2"
  "sweep|text|--converged	--sweep	Geometry/Final Angle=5:85:0.5"
  "setting chart|text json csv|--chart	--across	Geometry/Projectile Mass=0.5:1.5:0.125	--targets	range=4:20:0.5	--vary	Geometry/Final Angle=10:85	--spread	50	--tolerance	Geometry/Final Angle=0.5"
)
for line in "${studies[@]}"; do
  IFS='|' read -r name formats options <<< "$line"
  IFS=$'\t' read -r -a study <<< "$options"
  for format in $formats; do
    "$VELMORA_RUN" --format="$format" "${study[@]}" "$file" > "$work/whole.$format"
    FORMAT=$format bash "$here/../docs/study-parallel.sh" 5 "$file" "${study[@]}" \
      > "$work/merged.$format"
    if ! cmp "$work/whole.$format" "$work/merged.$format"; then
      echo "check-sharded-study.sh: the merged shards differ from the whole $name ($format)" >&2
      exit 1
    fi
  done
  echo "check-sharded-study.sh: 5 shards through GNU parallel merge into the whole $name, byte for byte"
done
