#!/usr/bin/env bash
# The demonstration: sets up this machine, builds the plug-in and the
# stand-in host, and runs the real plug-in DLL in the host (FINALE.EXE) under
# Wine on a sample document, with pictures of its dialog.
#
#   scripts/main.sh                       the demonstration on samples/three-parts.simdoc
#   scripts/main.sh --demo --document F   the demonstration on another document
#   scripts/main.sh --document F          the interactive host on your display
#   scripts/main.sh --help                FINALE.EXE's options
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
if [ "$jobs" -gt 8 ]; then jobs=8; fi
pictures=build/win32/demo
arguments=("$@")
if [ ${#arguments[@]} -eq 0 ]; then
  arguments=(--demo --document samples/three-parts.simdoc)
fi
interactive=1
for argument in "${arguments[@]}"; do
  case "$argument" in --demo | --help | -h) interactive=0 ;; esac
done
for argument in "${arguments[@]}"; do
  if [ "$argument" = --demo ]; then arguments+=(--pictures "$pictures"); break; fi
done
if [ "$interactive" = 1 ] && [ -z "${DISPLAY:-}" ]; then
  echo "The interactive host needs a display, and DISPLAY is not set." >&2
  echo "Run it from a desktop session, or run scripts/main.sh alone for the demonstration." >&2
  exit 1
fi

echo "[1/4] packages: checking what this machine needs (the first time installs them, a minute or two)"
scripts/setup.sh

echo "[2/4] build: the plug-in DLL, the stand-in host FINALE.EXE, the installer and the release zip (mingw-w64 i686)"
mkdir -p build
if ! { cmake --preset win32 && cmake --build --preset win32 -j "$jobs" --target finale_host release_package; } \
    >build/main-build.log 2>&1; then
  tail -n 30 build/main-build.log >&2
  echo "The build failed; the whole log is build/main-build.log." >&2
  exit 1
fi

echo "[3/4] Wine: a prefix in build/win32/wineprefix and a virtual display"
if [ "$interactive" = 1 ]; then export OSTREL_OWN_DISPLAY=0; fi
# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
wine_env_start "$PWD/build/win32"
wine_env_caption_font

echo "[4/4] run: FINALE.EXE ${arguments[*]}"
echo
status=0
wine build/win32/host/FINALE.EXE "${arguments[@]}" || status=$?
echo
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/win32/CMakeCache.txt)
case "$status" in
  0) echo "For users of the host, in build/win32/release:"
     echo "  the installer  OstrelCopyPartLayout-$version-setup.exe"
     echo "  the zip        OstrelCopyPartLayout-$version-win32.zip" ;;
  3) echo "The demonstration stopped early: the plug-in built here has no copy dialog yet." ;;
  *) echo "FINALE.EXE ended with exit code $status." ;;
esac
exit "$status"
