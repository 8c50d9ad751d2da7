#!/usr/bin/env bash
# A study (a spread, a sweep or a setting chart) as a Slurm job array: task
# K of N runs shard K/N and writes its CSV rows; a second job, started once
# every task has ended, merges them into exactly what one run of the whole
# study prints.
#
# Submit from a folder every node sees (velmora-run installed on each), with
# the catapult file and the study's options, the same for every task:
#   sbatch --array=1-16 docs/study-slurm.sh Sample.cat --spread 100000 \
#     --tolerance 'Geometry/Final Angle=0.5' --seed 1 --target range=16:0.2
#   sbatch --array=1-16 docs/study-slurm.sh Sample.cat --converged \
#     --sweep 'Geometry/Final Angle=10:85:0.001'
#   sbatch --array=1-16 docs/study-slurm.sh Sample.cat --chart \
#     --across 'Geometry/Projectile Mass=0.5:1.5:0.05' --targets range=5:20:0.5 \
#     --vary 'Geometry/Final Angle=10:85' --spread 200 --tolerance 'Geometry/Final Angle=0.5'
# then
#   sbatch --dependency=afterok:JOBID --wrap \
#     'velmora-run --merge --format=json shard-*-of-16.csv > study.json'
# (JOBID is the number the first sbatch printed; a sweep merges without
# --format). SHARD_NAME (default "shard") names the files, to keep two
# studies in one folder apart.
#SBATCH --job-name=velmora-study
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=4
#SBATCH --time=01:00:00
set -euo pipefail
file=${1:?the catapult file, then the study's options}
shift
k=${SLURM_ARRAY_TASK_ID:?run this through sbatch --array=1-N}
n=${SLURM_ARRAY_TASK_COUNT:?run this through sbatch --array=1-N}
name=${SHARD_NAME:-shard}-$k-of-$n.csv
velmora-run --threads "${SLURM_CPUS_PER_TASK:-1}" --shard "$k/$n" "$@" "$file" > "$name.part"
# Whole or not at all: the merge never sees a shard half written.
mv "$name.part" "$name"
