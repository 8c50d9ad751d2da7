#!/usr/bin/env bash
# A study (a spread, a sweep or a setting chart) in shards that GNU parallel
# runs side by side, on this machine or, with parallel's --sshlogin, on
# several; then the merge, which prints exactly what one run of the whole
# study prints.
#
# Usage: docs/study-parallel.sh SHARDS FILE.cat STUDY-OPTION...
#   e.g. docs/study-parallel.sh 8 samples/Sample.cat --spread 100000 \
#          --tolerance 'Geometry/Final Angle=0.5' --seed 1 --target range=16:0.2
#        docs/study-parallel.sh 8 samples/Sample.cat --converged \
#          --sweep 'Geometry/Final Angle=10:85:0.01'
#        FORMAT=json docs/study-parallel.sh 8 samples/Sample.cat --chart \
#          --across 'Geometry/Projectile Mass=0.5:1.5:0.05' --targets range=5:20:0.5 \
#          --vary 'Geometry/Final Angle=10:85'
# Environment: VELMORA_RUN (default velmora-run), FORMAT (text, json or csv;
# default text; a sweep has text alone), SHARD_DIR (where the shards' CSV
# files stay; default a new temporary folder, removed afterwards),
# PARALLEL_OPTIONS (more options for parallel, e.g.
# "--sshlogin 8/host1,8/host2 --transferfile {}"; each host needs
# velmora-run and the catapult file).
set -euo pipefail
if [ $# -lt 3 ]; then sed -n '7,20s/^# \{0,1\}//p' "$0" >&2; exit 2; fi
velmora_run=${VELMORA_RUN:-velmora-run}
shards=$1 file=$2
shift 2
keep=${SHARD_DIR:+yes}
dir=${SHARD_DIR:-$(mktemp -d)}
mkdir -p "$dir"
[ -n "$keep" ] || trap 'rm -rf "$dir"' EXIT

# -q hands every argument over as it stands, blanks and all; --results puts
# each shard's standard output in a file of its own (with .err and .seq
# beside it).
# shellcheck disable=SC2086
parallel --will-cite -q --halt now,fail=1 ${PARALLEL_OPTIONS:-} \
  --results "$dir/shard-{}-of-$shards" \
  "$velmora_run" --shard "{}/$shards" "$@" "$file" ::: $(seq 1 "$shards") > /dev/null
files=()
for k in $(seq 1 "$shards"); do files+=("$dir/shard-$k-of-$shards"); done
"$velmora_run" --merge --format="${FORMAT:-text}" "${files[@]}"
