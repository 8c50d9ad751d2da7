#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ and runs
# each one on a copy of its corpus, one after the other.
#
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET] [--grow]
#   SECONDS_PER_TARGET  how long each target runs (default 60)
#   --grow              afterwards, merge what the runs found into
#                       fuzz/corpus/ (only inputs that reach something new);
#                       without it the committed corpus is only read
#
# Prints each target's executions per second. Exits non-zero when the build
# fails or any target crashes, hangs or runs out of memory; the input that
# did it is kept in build-fuzz/artifacts/ and the target's log is shown.
# Needs the Debian packages clang and libclang-rt-14-dev (and cmake).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { sed -n '5,9s/^# \{0,1\}//p' "$0"; }

seconds=60
grow=0
for arg in "$@"; do
  case "$arg" in
    --grow) grow=1 ;;
    -h | --help) usage; exit 0 ;;
    '' | *[!0-9]*) echo "fuzz.sh: not a number of seconds: $arg" >&2; usage >&2; exit 2 ;;
    *) seconds=$arg ;;
  esac
done

if ! command -v clang++ > /dev/null; then
  echo "fuzz.sh needs clang. Run, as root:" >&2
  echo "  apt-get install -y clang libclang-rt-14-dev" >&2
  exit 1
fi

build=build-fuzz
mkdir -p "$build"
if ! cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ > "$build/configure.log" 2>&1; then
  cat "$build/configure.log"
  exit 1
fi
if ! cmake --build "$build" -j"$(nproc)" > "$build/build.log" 2>&1; then
  cat "$build/build.log"
  exit 1
fi

# Each target, the dictionary its tokens come from, and its longest input: a
# catapult file is about 550 bytes, and every byte costs each lookup of a
# load, so the two targets that read INI text stay near that size.
targets=(floattext ini throw runoptions shards)
declare -A dictionary=([floattext]=floattext [ini]=catapult [throw]=catapult [runoptions]=runoptions
                       [shards]=shards)
declare -A maxlen=([floattext]=4096 [ini]=1024 [throw]=1024 [runoptions]=4096 [shards]=4096)

mkdir -p "$build/artifacts"
failed=()
for target in "${targets[@]}"; do
  work="$build/corpus/$target"
  rm -rf "$work"
  mkdir -p "$work"
  if [ -d "fuzz/corpus/$target" ]; then cp -R "fuzz/corpus/$target/." "$work/"; fi
  log="$build/fuzz-$target.log"
  if "$build/velmora-fuzz-$target" -max_total_time="$seconds" -timeout=10 \
      -max_len="${maxlen[$target]}" -dict="fuzz/dict/${dictionary[$target]}.dict" \
      -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 "$work" > "$log" 2>&1; then
    rate=$(sed -n 's/^stat::average_exec_per_sec: *\([0-9]*\).*/\1/p' "$log" | tail -n 1)
    printf '%-11s %7s exec/s\n' "$target" "${rate:-?}"
  else
    printf '%-11s FAILED, its log (%s) without the progress lines:\n' "$target" "$log"
    grep -v '^#[0-9]' "$log" || true
    failed+=("$target")
    continue
  fi
  if [ "$grow" = 1 ]; then
    mkdir -p "fuzz/corpus/$target"
    if ! "$build/velmora-fuzz-$target" -merge=1 "fuzz/corpus/$target" "$work" \
        > "$build/merge-$target.log" 2>&1; then
      echo "$target: merging into fuzz/corpus/$target failed, see $build/merge-$target.log"
      failed+=("$target")
    fi
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: failed: ${failed[*]}" >&2
  exit 1
fi
