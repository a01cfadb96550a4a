#!/usr/bin/env bash
# Builds antsim and starts it, passing on its arguments (--seed N). The program reads its pictures
# from its working directory.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DANTSIM_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target antsim antsim_pictures
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "antsim is built (build/bin/antsim) but there is no display to open its window on." >&2
  echo "Run it from a desktop session, or under a virtual one: xvfb-run -a build/bin/antsim" >&2
  exit 1
fi
cd build/bin
exec ./antsim "$@"
