#!/usr/bin/env bash
# Sets up, builds and runs every test of both configurations:
# native 32-bit under the sanitizers, and the Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

# OSTREL_JOBS sets how many builds and tests run at once (default: every
# processor), for a machine shared with other work.
jobs=${OSTREL_JOBS:-$(nproc 2>/dev/null || echo 2)}

scripts/setup.sh

# Every tracked C++ file as .clang-format writes it.
scripts/check-format.sh

echo "build: native 32-bit with sanitizers"
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"

echo "build: Windows (mingw-w64 i686)"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"

echo "test: native"
ctest --preset native -j "$jobs"

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
wine_env_start "$PWD/build/win32"
echo "test: Windows, under Wine on display $DISPLAY"
ctest --preset win32 -j "$jobs"
