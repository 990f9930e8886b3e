#!/usr/bin/env bash
# Builds the libFuzzer target (clang 14, 32-bit, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it on hostile documents for a while:
#   scripts/fuzz.sh [seconds, default 60]
# It starts from the kept corpus (tests/fuzz/corpus) and the regression
# inputs; the inputs it keeps grow build/fuzz/corpus; an input that breaks a
# rule is written to build/fuzz/findings/. Keep one for good under
# tests/fuzz/regressions/<the fault>/ so that the normal test run replays it
# (docs/robustness.md says how, and how to make the kept corpus anew).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

scripts/setup.sh
missing=()
for package in clang-14 libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "fuzz: installing ${missing[*]}"
  $sudo apt-get update -q >/dev/null
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${OSTREL_JOBS:-$(nproc 2>/dev/null || echo 2)}"

mkdir -p build/fuzz/corpus build/fuzz/findings
echo "fuzz: running for ${seconds} s"
# Inputs up to 4 KB: a document takes a few hundred bytes, the host's
# answers to every call of three copies and a judging the rest.
exec build/fuzz/copy_fuzzer -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -print_final_stats=1 -artifact_prefix=build/fuzz/findings/ \
  build/fuzz/corpus tests/fuzz/corpus tests/fuzz/regressions/*/
