#!/usr/bin/env bash
# Makes the README's picture of the main window: the real window, under a
# virtual X display, with a sample drawing imported and its tool paths made.
# Usage: scripts/screenshot.sh [drawing.dxf] [image.png]
set -euo pipefail
cd "$(dirname "$0")/.."

drawing=${1:-../shared/dxf-samples/openscad--polygon-many-holes.dxf}
image=${2:-docs/main-window.png}
if [[ ! -f "$drawing" ]]; then
    echo "screenshot.sh: the drawing $drawing is not there" >&2
    exit 1
fi

scripts/install-deps.sh --tests
build=build-screenshot
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDXFVANTOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target dxfvantor_screenshot

mkdir -p "$(dirname "$image")"
xvfb-run -a -s "-screen 0 1400x900x24" "$build/tests/app/dxfvantor_screenshot" "$drawing" "$image"
echo "written: $image"
