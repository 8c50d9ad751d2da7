#!/usr/bin/env bash
# Builds and runs the integrator benchmarks.
set -euo pipefail
here="$(dirname "$0")"
bash "$here/deps.sh" bench
bash "$here/build.sh" --target velmora-bench
exec "$here/../build/bin/velmora-bench" "$@"
