#!/usr/bin/env bash
# The toolkit-free tests and velmora-run's sweeps, searches and studies on
# a ThreadSanitizer build (build-tsan/), against a oneTBB built with it
# (tsan-tbb.sh): any report of a race, in a test or in a program a test
# starts, fails. Nothing is suppressed; Qt is not built with the
# sanitizer, so the window's tests stay out of this build.
# Usage: tsan.sh [JOBS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
jobs="${1:-$(nproc)}"
build="$root/build-tsan"
tests=(velmora_sim_tests velmora_files_tests velmora_display_tests velmora_session_tests
       velmora_analysis_tests velmora_calibration_tests velmora_run_tests)

tbb_dir=$(bash "$here/tsan-tbb.sh" "$jobs")
mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=thread \
  -DTBB_DIR="$tbb_dir" > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j"$jobs" --target "${tests[@]}" velmora-run > "$build/build.log" 2>&1 ||
  { tail -n 60 "$build/build.log"; exit 1; }
tbb_lib=$(ldd "$build/bin/velmora-run" | awk '$1 ~ /^libtbb\.so/ { print $3 }')
case "$tbb_lib" in
  "${tbb_dir%/cmake/TBB}"/*) ;;
  *) echo "tsan.sh: velmora-run loads $tbb_lib, not the oneTBB built with ThreadSanitizer" >&2
     exit 1 ;;
esac

# Each process writes its reports to a file of its own, so a report of a
# velmora-run that a test starts is seen even where the test only looks at
# its output.
reports="$build/reports"
rm -rf "$reports"
mkdir -p "$reports"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 log_path=$reports/tsan"
label="^($(IFS='|'; echo "${tests[*]}"))\$"
status=0
(cd "$build" && ctest -L "$label" --output-on-failure -j"$jobs") || status=1

# The studies on the samples, each on every core.
run="$build/bin/velmora-run"
sample() { echo "$root/samples/$1"; }
angle=(--tolerance 'Geometry/Final Angle=0.5')
study() {
  if ! "$run" "$@" > "$build/study.out" 2>&1; then
    echo "tsan.sh: velmora-run $* failed:" >&2
    cat "$build/study.out" >&2
    status=1
  fi
}
study --sweep 'Geometry/Final Angle=10:80:2' "$(sample Sample.cat)"
study --maximise range --vary 'Geometry/Final Angle=10:80' "$(sample SpringUp.cat)"
study --target range=15 --vary 'Geometry/Final Angle=10:80' "$(sample Rotational.cat)"
study --spread 300 "${angle[@]}" --tolerance 'General/Gravity=+-0.05' --target range=16:0.2 \
  "$(sample Sample.cat)"
study --sensitivity "${angle[@]}" --format=json "$(sample SpringDown.cat)"
study --most-reliable --vary 'Geometry/Final Angle=40:50' --target range=16:0.1 --spread 100 \
  "${angle[@]}" "$(sample Sample.cat)"
study --chart --across 'Geometry/Projectile Mass=0.5:1.5:0.25' --targets range=5:20:1 \
  --vary 'Geometry/Final Angle=10:85' "${angle[@]}" --spread 50 "$(sample Sample.cat)"
# Calibration fits the spring back from ranges thrown with a stiffer one.
measured="$build/measured.csv"
"$run" --converged --sweep 'Geometry/Final Angle=35:65:15' --set 'Geometry/Spring Constant=37' \
  "$(sample Sample.cat)" |
  awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "range") r = i
                     print "Geometry/Final Angle,range"; next }
           { print $1 "," $r }' > "$measured"
study --calibrate "$measured" --fit 'Geometry/Spring Constant' "$(sample Sample.cat)"

if [ -n "$(ls -A "$reports")" ]; then
  cat "$reports"/* >&2
  echo "tsan.sh: ThreadSanitizer reported the above" >&2
  exit 1
fi
exit "$status"
