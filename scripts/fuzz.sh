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
keep_corpus=false
if [ "$seconds" = "--keep-corpus" ]; then keep_corpus=true; fi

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

if $keep_corpus; then
  # The fewest inputs, smallest first among equals, that reach every edge
  # the fuzzer's corpus and the kept one reach together, chosen from the
  # coverage libFuzzer's merge records for each input.
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir "$work/empty"
  build/fuzz/copy_fuzzer -merge=1 -max_len=4096 -merge_control_file="$work/control" \
    "$work/empty" build/fuzz/corpus tests/fuzz/corpus >"$work/log" 2>&1
  python3 - "$work/control" >"$work/chosen" <<'PY'
import os, sys
lines = open(sys.argv[1]).read().split("\n")
count = int(lines[0])
files = lines[2:2 + count]
edges = {}
for line in lines[2 + count:]:
    words = line.split()
    if len(words) > 1 and words[0] == "COV":
        edges[int(words[1])] = set(map(int, words[2:]))
covered = set()
while edges:
    best = max(edges, key=lambda i: (len(edges[i] - covered), -os.path.getsize(files[i])))
    if not edges[best] - covered:
        break
    covered |= edges.pop(best)
    print(files[best])
PY
  mkdir "$work/kept"
  while read -r input; do cp "$input" "$work/kept/"; done <"$work/chosen"
  rm -rf tests/fuzz/corpus
  mv "$work/kept" tests/fuzz/corpus
  echo "fuzz: kept $(ls tests/fuzz/corpus | wc -l) inputs in tests/fuzz/corpus"
  exit 0
fi

echo "fuzz: running for ${seconds} s"
# Inputs up to 4 KB: a document takes a few hundred bytes, the host's
# answers to every call of three copies and a judging the rest.
# A unit may take a few seconds: a rest over 30,000 measures is examined
# cell by cell in every part; a loop that would not end is cut by the call
# bound long before the timeout.
exec build/fuzz/copy_fuzzer -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=4096 \
  -print_final_stats=1 -artifact_prefix=build/fuzz/findings/ \
  build/fuzz/corpus tests/fuzz/corpus tests/fuzz/regressions/*/
