#!/usr/bin/env bash
# Builds the benchmarks (native 32-bit, optimised, no sanitizers) and runs
# them; prints each benchmark's figures and the copy's growth when the
# document doubles. The figures of docs/benchmarks.md come from this command:
#   scripts/benchmarks.sh [extra Google Benchmark options]
# Raw results are kept in build/bench/results.json.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
# OSTREL_BENCH_ONLY=dialogs runs the dialogs' benchmark under Wine alone.
if [ "${OSTREL_BENCH_ONLY:-}" != dialogs ]; then
if ! dpkg-query -W -f='${Status}' libbenchmark-dev:i386 2>/dev/null | grep -q 'install ok installed'; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "benchmarks: installing libbenchmark-dev:i386"
  $sudo apt-get update -q >/dev/null
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends libbenchmark-dev:i386 >/dev/null
fi

cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc 2>/dev/null || echo 2)"

echo "machine: $(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "compiler: $(g++ --version | head -1)"
build/bench/copy_benchmarks --benchmark_out=build/bench/results.json --benchmark_out_format=json "$@"

python3 - build/bench/results.json <<'PYTHON'
import json, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b["name"].startswith("BM_Copy/")]
print("\ncopy: time and host calls when the document doubles")
print("%-8s %-6s %-6s %9s %10s %8s %8s %10s %7s" % ("measures", "rests", "open", "ms/copy", "calls",
      "excess", "x time", "x calls", "allocs"))
previous = {}
for run in runs:
    kind = (int(run["rests"]) > 0, int(run.get("open_systems", 0)) > 0)
    ms = run["real_time"]
    before = previous.get(kind)
    ratio_time = "%.2f" % (ms / before["real_time"]) if before else "-"
    ratio_calls = "%.2f" % (run["host_calls"] / before["host_calls"]) if before else "-"
    print("%-8d %-6s %-6s %9.3f %10d %8d %8s %10s %7d" % (run["measures"], "yes" if kind[0] else "no",
          "yes" if kind[1] else "no", ms, run["host_calls"], run["excess"], ratio_time, ratio_calls,
          run["allocs"]))
    previous[kind] = run
PYTHON

python3 - build/bench/results.json <<'PYTHON'
import json, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b["name"].startswith("BM_CopyToParts/")]
print("\ncopy onto several parts: host calls when the number of parts doubles")
print("%-6s %-6s %8s %8s %10s %8s %14s" % ("parts", "rests", "written", "ms", "calls", "x calls",
      "vs one-part"))
previous = {}
for run in runs:
    rests = int(run["name"].split("rests:")[1].split("/")[0]) > 0
    before = previous.get(rests)
    ratio = "%.2f" % (run["host_calls"] / before["host_calls"]) if before else "-"
    print("%-6d %-6s %8d %8.2f %10d %8s %14.2f" % (run["parts"], "yes" if rests else "no", run["written"],
          run["real_time"], run["host_calls"], ratio, run["vs_one_part_copies"]))
    previous[rests] = run
PYTHON
fi

# The dialogs on the largest score, through the real DLL under Wine: every
# message's median and longest time, and the time and host calls until every
# verdict is painted (win.LargeScore.BenchmarkEveryMessageAndTheTimeToTheLastVerdict).
# OSTREL_BENCH_DLL=path/to/OstrelCopyPartLayout.dll measures that DLL instead,
# in the same test program (the figures of another release, say);
# OSTREL_BENCH_MEASURES lists the sizes (default "2000 4000").
jobs=${OSTREL_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs" --target win_tests >/dev/null
program_folder=build/win32/tests/finale
if [ -n "${OSTREL_BENCH_DLL:-}" ]; then
  program_folder=build/bench/dll-under-test
  rm -rf "$program_folder"
  mkdir -p "$program_folder"
  cp build/win32/tests/finale/FINALE.EXE "$program_folder/"
  cp "$OSTREL_BENCH_DLL" "$program_folder/OstrelCopyPartLayout.dll"
fi

# How many processors other work kept busy over one second.
busy_processors() {
  local before after
  before=$(head -1 /proc/stat)
  sleep 1
  after=$(head -1 /proc/stat)
  python3 - "$before" "$after" "$(nproc)" <<'PYTHON'
import sys
before, after = ([int(n) for n in line.split()[1:]] for line in sys.argv[1:3])
delta = [b - a for a, b in zip(before, after)]
idle = delta[3] + delta[4]
print("%.1f of %s" % ((sum(delta) - idle) / sum(delta) * int(sys.argv[3]), sys.argv[3]))
PYTHON
}

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
wine_env_start "$PWD/build/win32"
echo
echo "dialogs under Wine: $(cd "$program_folder" && pwd)/OstrelCopyPartLayout.dll"
for measures in ${OSTREL_BENCH_MEASURES:-2000 4000}; do
  echo "processors busy before the run: $(busy_processors)"
  (cd "$program_folder" && OSTREL_DIALOG_BENCHMARK=1 OSTREL_LARGE_SCORE_MEASURES=$measures \
    wine FINALE.EXE --gtest_filter=LargeScore.BenchmarkEveryMessageAndTheTimeToTheLastVerdict) |
    sed -n '/parts, .* measures/,/painting the lists/p'
done
