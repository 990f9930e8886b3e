#!/usr/bin/env bash
# Sets up, builds and runs every test of every configuration: native 32-bit
# and 64-bit under the sanitizers, and the Windows build under Wine.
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

# The same core and tests as x86_64: nothing may hold only where pointers
# and long are 32 bits wide.
echo "build: native 64-bit with sanitizers"
cmake --preset native64 >/dev/null
cmake --build --preset native64 -j "$jobs"

echo "build: Windows (mingw-w64 i686)"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"

echo "test: native"
ctest --preset native -j "$jobs"
echo "test: native 64-bit"
ctest --preset native64 -j "$jobs"

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
wine_env_start "$PWD/build/win32"
echo "test: Windows, under Wine on display $DISPLAY"
ctest --preset win32 -j "$jobs"
