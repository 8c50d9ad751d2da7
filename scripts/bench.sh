#!/usr/bin/env bash
# Builds and runs the benchmarks: the integrator's (velmora-bench), the
# results animation's frames in a started window on the offscreen platform
# (velmora-frame-bench), and sweeps and searches on every core
# (velmora-sweep-bench), the converged throw against the sampled one
# (velmora-converged-bench), a spread of 10,000 throws on one thread and
# on all (velmora-spread-bench), a 5 x 16 setting chart
# (velmora-chart-bench), a long throw added to the results window
# (velmora-results-bench), the window's report made in its worker
# (velmora-report-bench), and the studies as velmora-run makes them against
# their goals and the numpy peer (velmora-studies-bench). Any arguments go
# to each of the Google Benchmark ones, e.g. --benchmark_repetitions=10.
#
#   bench.sh studies [--quick] [--repetitions=N]
#                              only velmora-studies-bench: the studies' scaling
#                              and memory, and the numpy peer
#
#   bench.sh worst-throw [N]   plays instead the heaviest throw the Setup page
#                              allows, or its first N firing frames, and says
#                              how long its animation took and the peak memory
set -euo pipefail
here="$(dirname "$0")"
bin="$here/../build/bin"
bash "$here/deps.sh" bench
export QT_QPA_PLATFORM=offscreen
if [ "${1:-}" = worst-throw ]; then
  bash "$here/build.sh" --target velmora-frame-bench
  exec "$bin/velmora-frame-bench" "--worst_throw${2:+=$2}"
fi
if [ "${1:-}" = studies ]; then
  shift
  bash "$here/build.sh" --target velmora-studies-bench
  exec "$bin/velmora-studies-bench" "$@"
fi
bash "$here/build.sh" --target velmora-bench velmora-frame-bench velmora-sweep-bench \
  velmora-converged-bench velmora-spread-bench velmora-chart-bench velmora-results-bench \
  velmora-report-bench velmora-studies-bench velmora-drives-bench
"$bin/velmora-bench" "$@"
"$bin/velmora-frame-bench" "$@"
"$bin/velmora-sweep-bench" "$@"
"$bin/velmora-converged-bench" "$@"
"$bin/velmora-spread-bench" "$@"
"$bin/velmora-chart-bench" "$@"
"$bin/velmora-results-bench" "$@"
"$bin/velmora-report-bench" "$@"
"$bin/velmora-drives-bench" "$@"
"$bin/velmora-studies-bench"
