#!/usr/bin/env bash
# Builds Velmora and runs every test (widget tests on Qt's offscreen platform).
set -euo pipefail
here="$(dirname "$0")"
bash "$here/deps.sh" build
bash "$here/build.sh"
cd "$here/../build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
