#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test the plug-in.
# Idempotent, and quick when everything is there. Runs apt as root (sudo when
# not root).
set -euo pipefail

packages=(
  cmake make g++ g++-multilib libasan8 libubsan1 lib32asan8 lib32ubsan1 googletest
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  wine wine32:i386 xvfb xauth
  imagemagick zip unzip python3
  nsis clang-format
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
# The mingw posix compilers come with g++-mingw-w64-i686; check the tool too.
command -v i686-w64-mingw32-g++-posix >/dev/null 2>&1 || missing+=(g++-mingw-w64-i686)

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: everything is installed"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

echo "setup: installing ${missing[*]} (this takes a minute or two)"
if ! dpkg --print-foreign-architectures | grep -q '^i386$'; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -q >/dev/null
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
echo "setup: done"
