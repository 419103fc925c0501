#!/usr/bin/env bash
# Installs the Debian packages DXFVantor needs, skipping those already present.
# Usage: scripts/install-deps.sh [--tests]
set -euo pipefail

packages=(build-essential cmake pkg-config qt6-base-dev libqt6opengl6-dev libgl-dev qt6-l10n-tools qt6-translations-l10n libgl1-mesa-dri libglx-mesa0 fonts-dejavu-core)
if [[ "${1:-}" == "--tests" ]]; then
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev libpolyclipping-dev libdxflib-dev xvfb xauth python3 python3-ezdxf python3-shapely)
fi
# The G-code interpreter used to check generated programs; tests that need it
# skip when it cannot be had.
optional=()
if [[ "${1:-}" == "--tests" ]]; then
    optional+=(linuxcnc-uspace)
fi

missing() {
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
    done
}

need=($(missing "${packages[@]}"))
want=($(missing "${optional[@]+"${optional[@]}"}"))
if (( ${#need[@]} + ${#want[@]} == 0 )); then
    exit 0
fi

export DEBIAN_FRONTEND=noninteractive
SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
# Another install running at the same time holds the package lock: wait for it.
apt=($SUDO apt-get -o DPkg::Lock::Timeout=600)
"${apt[@]}" update -q
if (( ${#need[@]} )); then
    "${apt[@]}" install -y -q --no-install-recommends "${need[@]}"
fi
if (( ${#want[@]} )); then
    "${apt[@]}" install -y -q --no-install-recommends "${want[@]}" ||
        echo "note: could not install ${want[*]}; the tests that need it will be skipped"
fi
