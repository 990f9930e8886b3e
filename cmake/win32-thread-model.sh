#!/bin/sh
# Compiler and linker launcher for the plug-in DLL and its own copy of the
# core library: runs the command with the win32 thread-model driver of the
# same mingw-w64 GCC in place of the posix one that the project is
# configured with. The two drivers are one GCC release for one target; they
# differ only in the thread layer of libstdc++ and libgcc, so the flags that
# CMake worked out for the one hold for the other.
set -eu
compiler=$1
shift
case "$compiler" in
  *-posix) exec "${compiler%-posix}-win32" "$@" ;;
  *) echo "win32-thread-model.sh: expected a mingw-w64 '-posix' driver, got '$compiler'" >&2
     exit 1 ;;
esac
