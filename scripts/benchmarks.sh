#!/usr/bin/env bash
# Builds the benchmarks (native 32-bit, optimised, no sanitizers) and runs
# them; prints each benchmark's figures and the copy's growth when the
# document doubles. The figures of docs/benchmarks.md come from this command:
#   scripts/benchmarks.sh [extra Google Benchmark options]
# Raw results are kept in build/bench/results.json.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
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
