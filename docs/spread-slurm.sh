#!/usr/bin/env bash
# A spread of throws as a Slurm job array: task K of N throws shard K/N and
# writes its CSV rows; a second job, started once every task has ended,
# merges them into exactly what one run of the whole spread prints.
#
# Submit from a folder every node sees (velmora-run installed on each):
#   sbatch --array=1-16 docs/spread-slurm.sh Sample.cat
#   sbatch --dependency=afterok:JOBID --wrap \
#     'velmora-run --merge --format=json spread-shard-*-of-16.csv > spread.json'
# (JOBID is the number the first sbatch printed.) The study's options are
# below, the same for every task; change them there.
#SBATCH --job-name=velmora-spread
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=4
#SBATCH --time=01:00:00
set -euo pipefail
file=${1:?the catapult file}
study=(--spread 100000 --tolerance 'Geometry/Final Angle=0.5'
       --tolerance 'Geometry/Projectile Mass=+-0.02' --seed 1 --target range=16:0.2)
k=${SLURM_ARRAY_TASK_ID:?run this through sbatch --array=1-N}
n=${SLURM_ARRAY_TASK_COUNT:?run this through sbatch --array=1-N}
velmora-run --threads "${SLURM_CPUS_PER_TASK:-1}" --shard "$k/$n" "${study[@]}" "$file" \
  > "spread-shard-$k-of-$n.csv.part"
# Whole or not at all: the merge never sees a shard half written.
mv "spread-shard-$k-of-$n.csv.part" "spread-shard-$k-of-$n.csv"
