#!/usr/bin/env bash
# A spread of throws run in shards through GNU parallel (the example script
# in docs/), merged, and compared byte for byte with the same spread run
# whole, in each output format. Usage: check-sharded-study.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build=${1:?the build folder}
export VELMORA_RUN="$build/bin/velmora-run"
file="$here/../samples/Sample.cat"
study=(--spread 3000 --tolerance 'Geometry/Final Angle=0.5'
       --tolerance 'General/Gravity=+-0.05' --seed 7 --target range=16:0.2)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for format in text json csv; do
  "$VELMORA_RUN" --format="$format" "${study[@]}" "$file" > "$work/whole.$format"
  FORMAT=$format bash "$here/../docs/spread-parallel.sh" 5 "$file" "${study[@]}" \
    > "$work/merged.$format"
  if ! cmp "$work/whole.$format" "$work/merged.$format"; then
    echo "check-sharded-study.sh: the merged shards differ from the whole spread ($format)" >&2
    exit 1
  fi
done
echo "check-sharded-study.sh: 5 shards through GNU parallel merge into the whole spread, byte for byte"
