#!/usr/bin/env bash
# Installs the Debian packages antsim needs, when any is missing. Usage: deps.sh run|test|package|bench|fuzz
set -euo pipefail

# qt6-charts-dev on Debian 12 needs the OpenGL module's CMake files, which only libqt6opengl6-dev ships.
# The window's English texts: lupdate/lrelease (qt6-l10n-tools) and their CMake functions
# (qt6-tools-dev); Qt's own dialogs in Persian: qtbase_fa.qm (qt6-translations-l10n). The tests also
# build the Debian package (dpkg-dev and file, for its library dependencies) and check its menu
# entry and file types (desktop-file-utils, shared-mime-info). The sweep's job lists run under GNU
# parallel and under a real single-node Slurm started by hand (slurm-wlm, munge). The Python module
# is built with pybind11 for Debian's Python; its tests use numpy, pandas, pytest, tqdm and a local
# Dask cluster, and the worked notebook runs under nbconvert with the Python kernel. The window's
# end-to-end tests run it under Xvfb, some of them under a window manager (openbox).
build=(g++ cmake ninja-build pkgconf qt6-base-dev qt6-charts-dev libqt6opengl6-dev libjpeg-dev libfreetype-dev
       zlib1g-dev fonts-dejavu-core qt6-tools-dev qt6-l10n-tools qt6-translations-l10n)
python=(python3-dev python3-pybind11 pybind11-dev python3-numpy python3-pandas python3-tqdm)
python_test=(python3-pytest python3-distributed jupyter-nbconvert python3-ipykernel)
case "${1:-run}" in
  run)   wanted=("${build[@]}") ;;
  test)  wanted=("${build[@]}" "${python[@]}" "${python_test[@]}" libgtest-dev xvfb xauth xdotool imagemagick x11-utils openbox clang libclang-rt-14-dev ffmpeg parallel
                 dpkg-dev file desktop-file-utils shared-mime-info slurm-wlm munge) ;;
  package) wanted=("${build[@]}" "${python[@]}" dpkg-dev file) ;;
  bench) wanted=("${build[@]}" libbenchmark-dev valgrind) ;;
  fuzz)  wanted=("${build[@]}" clang libclang-rt-14-dev) ;;
  *) echo "usage: $0 run|test|package|bench|fuzz" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "These Debian packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
