#!/usr/bin/env bash
# Builds the benchmarks in a Release folder of their own (build-bench) and runs them.
# Extra arguments go to Google Benchmark, e.g.
#   bench/run.sh --benchmark_filter=FrameSpread --benchmark_repetitions=5
# Without a display the window benchmark is left out; with xvfb-run installed it runs under it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh bench
cmake -S . -B build-bench -G Ninja -DANTSIM_BENCH=ON -DANTSIM_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j"$(nproc)" --target antsim_bench
cd build-bench/bin
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" ./antsim_bench "$@"
fi
exec ./antsim_bench "$@"
