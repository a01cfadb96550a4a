#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs each for SECONDS (default 60) from a
# seed corpus made by the picture generator. Usage: fuzz/run.sh [SECONDS]
# Crashes, leaks, timeouts and broken promises stop the run with a non-zero exit; the input that
# caused them is left in build-fuzz/findings/TARGET/.
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"

bash "$root/scripts/deps.sh" fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DANTSIM_FUZZ=ON -DANTSIM_TESTS=OFF >/dev/null

# target:seed folder (under build-fuzz/seeds) : dictionary (in fuzz/)
targets=(
  "picture_jpeg_fuzz:jpeg:picture_jpeg.dict"
  "picture_bmp_fuzz:bmp:picture_bmp.dict"
  "entry_text_fuzz:entry:entry_text.dict"
  "snapshot_fuzz:snapshot:"
  "session_fuzz:session:session.dict"
)
names=(antsim_genpictures antsim-run)
for entry in "${targets[@]}"; do names+=("${entry%%:*}"); done
cmake --build "$build" -j"$(nproc)" --target "${names[@]}"

"$build/bin/antsim_genpictures" "$build/seed-pictures" --corpus "$build/seeds"
# Seeds for the entry fields: what users type, in ASCII and in Persian digits, and malformed UTF-8
# that spells digits in overlong forms, surrogates, values beyond U+10FFFF and cut-short sequences.
mkdir -p "$build/seeds/entry"
i=0
for text in 2000 0.2 1 -0 " 15 " 1e40 .5 "۱۲٫۵" "٢٠٠٠" abc \
            $'\xC0\xB1\xC0\xB2' $'0\xC0\xAE5' $'\xE0\x9B\xB5' $'\xF0\x80\x80\xB2' \
            $'1\xED\xA0\x80' $'1\xF4\x90\x80\x80' $'1\xDB'; do
  printf '%s' "$text" >"$build/seeds/entry/seed$((i++))"
done

# Seeds for saved states: small real ones, made over the same pictures the target loads.
mkdir -p "$build/seeds/snapshot"
export ANTSIM_FUZZ_DATA="$build/seed-pictures"
i=0
for script in "--ticks 0 --at 0:count:3" \
              "--ticks 30 --at 0:count:25 --at 0:food:300,300 --at 0:nest:420,300 --at 0:stone:360,250 --at 9:track:400,300"; do
  # shellcheck disable=SC2086
  "$build/bin/antsim-run" --data "$ANTSIM_FUZZ_DATA" $script --save-state "$build/seeds/snapshot/seed$((i++))"
done

# Hostile saved states, each a real body with one value no run can make (the target seals a body
# it is given): a frame near the end of int64, a speed no step fits, rest, meeting-rest and load
# ticks of INT32_MIN, a huge heading, an ant in the margin, a nest of radius ±2147483520. Offsets
# into the body as snapshot.h lays it out; the nest (420, 300) is found by its bytes.
body="$build/seeds/snapshot-body"
tail -c +57 "$build/seeds/snapshot/seed1" >"$body"
patch_seed() { # OFFSET BYTES(printf escapes) NAME
  cp "$body" "$build/seeds/snapshot/$3"
  printf "$2" | dd of="$build/seeds/snapshot/$3" bs=1 seek="$1" conv=notrunc status=none
}
patch_seed 0 '\xf5\xff\xff\xff\xff\xff\xff\x7f' hostile-frame
patch_seed 36 '\xca\xf2\x49\x71' hostile-speed
patch_seed 40 '\x00\x00\x00\x80' hostile-meet-rest
patch_seed 148 '\x00\x00\x00\x80' hostile-rest
patch_seed 152 '\x00\x00\x00\x80' hostile-load
patch_seed 132 '\xca\xf2\x49\x71' hostile-heading
patch_seed 120 '\x00\x00\xa0\x40' hostile-position
nest=$(LC_ALL=C grep -m1 -obUaP '\x00\x00\xd2\x43\x00\x00\x96\x43' "$body" | cut -d: -f1)
patch_seed $((nest + 12)) '\xff\xff\xff\x4e' hostile-radius
patch_seed $((nest + 12)) '\xff\xff\xff\xce' hostile-negative-radius
rm "$body"

# Seeds for sessions: one recorded by the runner, one written by hand with every kind of line.
mkdir -p "$build/seeds/session"
"$build/bin/antsim-run" --data "$ANTSIM_FUZZ_DATA" --ticks 20 --at 0:food:300,300 --at 0:nest:420,300 \
  --at 9:speed:1.5 --record "$build/seeds/session/seed0" >/dev/null
# A refused entry, as the window records one (--at refuses it before a run).
sed -i 's/^9:speed:1\.5$/5:count:abc\n&/' "$build/seeds/session/seed0"
printf '%s\n' 'antsim-session 1' '# by hand' 'seed 7' 'start begin.antstate' '0:stone:360,250' \
  '10:craziness:\x09۰٫۳\x5c' '12:cut' '12:track:400,300' '0:reset' '3:scare:1,2' 'end 40' \
  >"$build/seeds/session/seed1"
printf '%s\n' 'antsim-session 2' 'seed 0' 'end 900' '0:food:300,300' '500:stone:10,10' '400:fork' \
  '620:count:500' '[2] 400:stone:360,250' '[2] 450:cut' '[2] 450:scare:380,260' >"$build/seeds/session/seed2"
# Hostile sessions: frames past the last one a run may reach, a speed no step fits, CR-only line
# ends, and a last line cut short.
printf '%s\n' 'antsim-session 1' 'end 9223372036854775807' >"$build/seeds/session/hostile-end"
printf '%s\n' 'antsim-session 1' '9223372036854775807:count:5' '1000000000000:cut' \
  >"$build/seeds/session/hostile-frames"
printf '%s\n' 'antsim-session 1' '300:speed:1e30' '301:speed:-1e9' 'end 302' >"$build/seeds/session/hostile-speed"
printf 'antsim-session 1\rseed 3\r0:food:1,1\r' >"$build/seeds/session/hostile-cr"
printf 'antsim-session 1\n0:food:300,300\n2730:count:1272\n273:count:127' >"$build/seeds/session/hostile-cut"

for entry in "${targets[@]}"; do
  IFS=: read -r target seeds dict <<<"$entry"
  echo "== $target for ${seconds}s"
  mkdir -p "$build/corpus/$target" "$build/findings/$target"
  # -timeout: one input may take this long (a legal picture of 64 million dots decoded from a
  # tiny file takes seconds under the sanitizers; a saved state's few hundred ants step their
  # frames in milliseconds, so a state that makes frames crawl is a finding); -rss_limit_mb: the
  # largest legal picture and libjpeg's working memory fit well within it.
  timeout=60
  [[ $target == snapshot_fuzz ]] && timeout=10
  LSAN_OPTIONS=suppressions="$root/tests/lsan.supp":print_suppressions=0 \
  "$build/bin/$target" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=4096 \
    -max_len=16384 ${dict:+-dict="$root/fuzz/$dict"} -print_final_stats=1 \
    -artifact_prefix="$build/findings/$target/" \
    "$build/corpus/$target" "$build/seeds/$seeds"
done
