#!/usr/bin/env bash
# Checks the Debian package a build made (cpack, in BUILD_DIR): unpacked with dpkg-deb -x into a
# temporary folder, never installed. From an empty working folder the runner and the sweep from the
# package find the pictures installed with them and run exactly as the build's runner over the
# build's pictures, and so does the Python module; the window answers --help; the menu entry and the
# file types are valid.
# Usage: package_test.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
debs=("$build"/antsim_*.deb)
[ -f "${debs[0]}" ] || { echo "package_test: no antsim_*.deb in $build (run cpack there first)" >&2; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "${debs[0]}" "$root/pkg"
usr="$root/pkg/usr"

fail() { echo "package_test: $*" >&2; exit 1; }
for file in bin/antsim bin/antsim-run bin/antsim-sweep share/antsim/nbackground.jpg share/antsim/nbackgroundDark.jpg \
            share/antsim/piedra01.bmp share/antsim/banner.bmp share/antsim/fonts/Vazirmatn-UI-Regular.ttf \
            share/antsim/fonts/OFL.txt share/applications/antsim.desktop share/mime/packages/antsim.xml \
            share/icons/hicolor/48x48/apps/antsim.png share/icons/hicolor/256x256/apps/antsim.png \
            share/doc/antsim/README.md share/doc/antsim/copyright; do
  [ -e "$usr/$file" ] || fail "the package lacks /usr/$file"
done

# The copyright file in Debian's machine-readable format: its header, a paragraph for every file
# (the shipped font's with its licence), every licence named there given in full, and no line of a
# paragraph's text left empty (an empty line ends the paragraph: it is written " .").
copyright="$usr/share/doc/antsim/copyright"
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || fail "the copyright file does not name the machine-readable format on its first line"
grep -q '^Files: \*$' "$copyright" || fail "the copyright file has no paragraph for all files"
grep -q '^Files: .*Vazirmatn-UI-Regular.ttf' "$copyright" || fail "the copyright file does not name the font"
grep -q '^License: OFL-1.1$' "$copyright" || fail "the copyright file does not name the font's licence"
awk '/^License: OFL-1.1$/ { n++ } END { exit n == 2 ? 0 : 1 }' "$copyright" \
  || fail "the copyright file does not give the font's licence in a paragraph of its own"
grep -q '^ PREAMBLE$' "$copyright" \
  || fail "the copyright file lacks the licence's text"
awk 'BEGIN { bad = 0 } /^[ \t]+$/ { bad = 1 } END { exit bad }' "$copyright" \
  || fail "the copyright file has a line of blanks only (write an empty line of a text as \" .\")"

# A short scenario from an empty folder: the pictures come from the package's share/antsim.
mkdir "$root/work"
cd "$root/work"
scenario=(--ticks 60 --at 0:food:300,300 --at 0:nest:420,300 --at 30:count:500)
"$usr/bin/antsim-run" "${scenario[@]}" --save-state installed.antstate --stats > stats.json \
  || fail "the packaged runner failed from an empty working folder"
grep -q '"frame":60' stats.json || fail "the packaged runner did not run 60 frames: $(cat stats.json)"
"$build/bin/antsim-run" --data "$build/bin" "${scenario[@]}" --save-state built.antstate > /dev/null
cmp -s installed.antstate built.antstate || fail "the packaged runner ended elsewhere than the build's"
"$usr/bin/antsim-sweep" --ticks 20 --seeds 0-1 --jobs 1 --out sweep.csv 2> sweep.err \
  || fail "the packaged sweep failed: $(cat sweep.err)"
[ "$(wc -l < sweep.csv)" -eq 3 ] || fail "the packaged sweep wrote $(wc -l < sweep.csv) lines, not 3"
"$usr/bin/antsim" --help | grep -q '^Usage: antsim' || fail "antsim --help printed no usage"

# The Python module, where Debian's Python looks (PREFIX/lib/python3/dist-packages): from an empty
# folder it finds the package's pictures and ends where the build's runner ends.
modules=("$usr"/lib/python3/dist-packages/antsim/_antsim.*.so)
[ -f "${modules[0]}" ] && [ -f "$usr/lib/python3/dist-packages/antsim/__init__.py" ] \
  || fail "the package lacks the Python module in /usr/lib/python3/dist-packages/antsim"
PYTHONPATH="$usr/lib/python3/dist-packages" /usr/bin/python3 - "$usr/share/antsim" <<'PY' \
  || fail "the packaged Python module did not run as the build's runner"
import os, sys
import antsim
assert os.path.samefile(antsim.default_data_folder(), sys.argv[1]), antsim.default_data_folder()
table = antsim.run(60, at=["0:food:300,300", "0:nest:420,300", "30:count:500"])
assert table.attrs["state"] == open("built.antstate", "rb").read(), "another state than the runner's"
PY

# The menu entry, and the file types as a desktop would take them in.
desktop-file-validate "$usr/share/applications/antsim.desktop"
mkdir -p "$root/mime/packages"
cp "$usr/share/mime/packages/antsim.xml" "$root/mime/packages/"
update-mime-database "$root/mime" 2> /dev/null
for type in application/x-antsim-state application/x-antsim-session; do
  grep -q "$type" "$root/mime/globs2" || fail "the file type $type did not register"
done
echo "package_test: $(basename "${debs[0]}") unpacked, its runner, sweep and Python module ran from an empty folder over its pictures"
