#!/usr/bin/env bash
# Installs the Debian packages a step needs: as root with apt-get, otherwise
# says which line to run. Usage: deps.sh build|test|bench
set -euo pipefail
packages=(build-essential cmake qt6-base-dev qt6-charts-dev qt6-svg-dev libgtest-dev
          fonts-dejavu-core nlohmann-json3-dev libtbb-dev libboost-dev libgsl-dev help2man
          pybind11-dev python3-dev python3-numpy)
case "${1:-build}" in
  # The fuzzers; the checks of an installed tree and its package; the
  # locale data velmora-run's tests compile a comma locale from; GNU
  # parallel, which runs a sharded spread; poppler's tools, which read a
  # printed report back; pytest, which runs the Python module's tests.
  test) packages+=(clang libclang-rt-14-dev desktop-file-utils appstream shared-mime-info
                   libglib2.0-bin man-db locales parallel poppler-utils python3-pytest) ;;
  # GNU time, which gives a study's peak memory.
  bench) packages+=(libbenchmark-dev time) ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q "${missing[@]}"
  else
    echo "Velmora needs these Debian packages. Run, as root:" >&2
    echo "  apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

# The ThreadSanitizer check builds oneTBB from Debian's source of it
# (tsan-tbb.sh): the source lists (deb-src) of the same archives as the
# package lists, in a file of their own.
[ "${1:-build}" = test ] || exit 0
apt-cache showsrc onetbb 2>/dev/null | grep -q '^Package: onetbb' && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Velmora's tests need the source lists (deb-src) of Debian's archives:" >&2
  echo "  run bash scripts/deps.sh test as root, or enable them yourself" >&2
  exit 1
fi
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
    > /etc/apt/sources.list.d/velmora-deb-src.sources
else
  sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > /etc/apt/sources.list.d/velmora-deb-src.list
fi
apt-get update -q
