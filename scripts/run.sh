#!/usr/bin/env bash
# Builds Velmora and starts the window.
set -euo pipefail
here="$(dirname "$0")"
bash "$here/deps.sh" build
bash "$here/build.sh" --target velmora velmora-run
exec "$here/../build/bin/velmora"
