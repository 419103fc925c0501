#!/usr/bin/env bash
# Installs what DXFVantor needs, builds it and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDXFVANTOR_BUILD_TESTS=OFF -DDXFVANTOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

if [[ -x "$build/dxfvantor" ]]; then
    exec "$build/dxfvantor" "$@"
fi
echo "The core library is built; the desktop application is not part of this build yet."
