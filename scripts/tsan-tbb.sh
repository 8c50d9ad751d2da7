#!/usr/bin/env bash
# Prints the CMake folder (TBB_DIR) of a oneTBB built with ThreadSanitizer
# from Debian's own source of the installed libtbb-dev. ThreadSanitizer
# sees only what is built with it, so Debian's library would show its
# hand-offs of work between threads as races. Built once per Debian
# version into the cache (VELMORA_CACHE, else ~/.cache/velmora), outside
# any clone; later runs take it from there. Needs deb-src (deps.sh test).
# Usage: tsan-tbb.sh [JOBS]
set -euo pipefail
jobs="${1:-$(nproc)}"
source_package=$(dpkg-query -W -f='${source:Package}' libtbb-dev)
version=$(dpkg-query -W -f='${source:Version}' libtbb-dev)
cache="${VELMORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora}"
prefix="$cache/tbb-tsan-$version"
tbb_dir="$prefix/lib/cmake/TBB"
mkdir -p "$cache"
# One build at a time: a second run waits for the first one's library.
exec 9> "$cache/tbb-tsan.lock"
flock 9
if [ -f "$tbb_dir/TBBConfig.cmake" ]; then
  echo "$tbb_dir"
  exit 0
fi

work=$(mktemp -d "$cache/tbb-tsan-work.XXXXXX")
trap 'rm -rf "$work"' EXIT
log="$work/log"
fail() { tail -n 40 "$log" >&2; echo "tsan-tbb.sh: $1" >&2; exit 1; }
echo "Building $source_package $version with ThreadSanitizer into $prefix" >&2
(cd "$work" && apt-get source -q --only-source "$source_package=$version") > "$log" 2>&1 ||
  fail "no source of $source_package $version: is deb-src enabled (bash scripts/deps.sh test)?"
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "$source_package-*")
# Only the library and its allocator (which it loads from its own folder),
# without tests or examples; TBB_SANITIZE is oneTBB's own switch.
cmake -S "$src" -B "$work/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTBB_SANITIZE=thread \
  -DTBB_TEST=OFF -DTBB_EXAMPLES=OFF -DTBB_STRICT=OFF -DTBBMALLOC_PROXY_BUILD=OFF \
  -DTBB4PY_BUILD=OFF -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
  >> "$log" 2>&1 || fail "configuring $source_package failed"
cmake --build "$work/build" -j"$jobs" >> "$log" 2>&1 || fail "building $source_package failed"
# Installed beside the final place, then moved there whole: an interrupted
# build leaves no half library to be taken later.
rm -rf "$prefix.part"
cmake --install "$work/build" --prefix "$prefix.part" >> "$log" 2>&1 ||
  fail "installing $source_package failed"
# The builds of other Debian versions are no longer needed.
find "$cache" -mindepth 1 -maxdepth 1 -name 'tbb-tsan-*' ! -name 'tbb-tsan-work.*' \
  ! -name 'tbb-tsan.lock' ! -name "tbb-tsan-$version.part" -exec rm -rf {} +
mv "$prefix.part" "$prefix"
echo "$tbb_dir"
