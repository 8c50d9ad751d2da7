#!/usr/bin/env bash
# Writes the approved listings of the sample catapults anew: samples/X.listing
# is what velmora-run prints for samples/X.cat under the C locale, and
# samples/X.firing.csv and X.flight.csv its samples, every bit of them. The tests
# hold every build to them byte for byte, so run this only when a listing is
# meant to change, and let the change show in review.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --target velmora-run
for cat in samples/*.cat; do
  LC_ALL=C build/bin/velmora-run "$cat" > "${cat%.cat}.listing"
  for phase in firing flight; do
    LC_ALL=C build/bin/velmora-run --csv=$phase "$cat" > "${cat%.cat}.$phase.csv"
  done
  echo "pinned ${cat%.cat}.listing, .firing.csv, .flight.csv"
done
