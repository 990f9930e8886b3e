#!/usr/bin/env bash
# Sets up, builds and runs the main job: the stand-in host (FINALE.EXE) loads
# the real plug-in DLL under Wine and shows what it offers.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)

echo "[1/3] setup: checking the packages this machine needs"
scripts/setup.sh

echo "[2/3] build: the plug-in DLL and the stand-in host (mingw-w64 i686)"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs" --target finale_host >/dev/null

echo "[3/3] run: the stand-in host with the plug-in, under Wine"
# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
wine_env_start "$PWD/build/win32"
(cd build/win32/host && wine FINALE.EXE "$@")
