#!/usr/bin/env bash
# Installs what DXFVantor needs, builds it and starts it. Arguments are passed
# on to the program (for example -LANGde for German texts).
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
    echo "run-app.sh: no display to show the window on (DISPLAY is not set); run it from a desktop session." >&2
    exit 1
fi

scripts/install-deps.sh

build=build-app
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDXFVANTOR_BUILD_TESTS=OFF -DDXFVANTOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target dxfvantor

# The program reads its template, translations and icon from icons/ in the
# working directory; the build puts them beside the executable.
cd "$build"
exec ./dxfvantor "$@"
