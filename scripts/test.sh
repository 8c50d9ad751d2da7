#!/usr/bin/env bash
# Builds Velmora and runs every test (widget tests on Qt's offscreen
# platform), the checks of the installed tree and a spread run in shards
# through GNU parallel against the whole; then the same tests on a
# build with AddressSanitizer and UndefinedBehaviorSanitizer, where any
# report fails; then the toolkit-free tests and velmora-run's studies with
# ThreadSanitizer, where any report fails; then each fuzzer for a few
# seconds on its corpus.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/.."
bash "$here/deps.sh" test
bash "$here/build.sh"
# A few window tests wait on real time (the animation's pauses): with every
# core busy they can miss their moment, so the tests that failed are run
# once more, alone, after the rest; one that fails again fails the run.
(cd "$root/build" && export QT_QPA_PLATFORM=offscreen &&
  { ctest --output-on-failure -j"$(nproc)" || ctest --rerun-failed --output-on-failure; })
bash "$here/check-install.sh" "$root/build"
bash "$here/check-sharded-study.sh" "$root/build"

mkdir -p "$root/build-asan"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON \
  > "$root/build-asan/configure.log" 2>&1 || { cat "$root/build-asan/configure.log"; exit 1; }
cmake --build "$root/build-asan" -j"$(nproc)" > "$root/build-asan/build.log" 2>&1 ||
  { tail -n 60 "$root/build-asan/build.log"; exit 1; }
(cd "$root/build-asan" && export QT_QPA_PLATFORM=offscreen \
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 &&
  { ctest --output-on-failure -j"$(nproc)" || ctest --rerun-failed --output-on-failure; })

bash "$here/tsan.sh"

bash "$here/fuzz.sh" 7
