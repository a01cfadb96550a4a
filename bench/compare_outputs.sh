#!/usr/bin/env bash
# Runs long headless scenarios with two builds of antsim-run and compares what they end with, byte
# for byte: the saved state (every field of every ant and landmark, the random source), the ant and
# landmark tables, the counters and the composed picture at the end; where both runners can write
# pictures along the way (--frames), every composed picture too. A change that is meant to keep
# the behaviour (a faster scan, a cheaper compose) must leave every one of them the same.
#
#   bash bench/compare_outputs.sh REF_RUNNER NEW_RUNNER [DATA_DIR]
#
# REF_RUNNER and NEW_RUNNER are antsim-run binaries (say, one built from main and one from a
# branch); DATA_DIR holds the pictures both read (default: NEW_RUNNER's folder). Set
# COMPARE_QUICK=1 for shorter runs while trying things out. Exit status 0 when every scenario ends
# the same in both, 1 otherwise.
set -euo pipefail

if [[ $# -lt 2 || $# -gt 3 ]]; then
    echo "usage: $0 REF_RUNNER NEW_RUNNER [DATA_DIR]" >&2
    exit 2
fi
ref=$(realpath "$1")
new=$(realpath "$2")
data=$(realpath "${3:-$(dirname "$new")}")
work=$(mktemp -d)
# COMPARE_KEEP=1 keeps the outputs for a look when something differs.
if [[ ${COMPARE_KEEP:-0} == 1 ]]; then echo "outputs in $work"; else trap 'rm -rf "$work"' EXIT; fi

# Private copies: other work on a shared machine may stop processes by the runner's name.
cp "$ref" "$work/runner-ref" && ref=$work/runner-ref
cp "$new" "$work/runner-new" && new=$work/runner-new

quick=${COMPARE_QUICK:-0}
scale() { if [[ $quick == 1 ]]; then echo $(($1 / 10)); else echo "$1"; fi; }

# Composed pictures along the way, when both runners can write them.
frames_supported() { [[ $("$1" --help) == *--frames* ]]; }
with_frames=0
if frames_supported "$ref" && frames_supported "$new"; then with_frames=1; fi

# Every tool and every entry, scattered over the run: landmarks at the playfield's edges and
# outside it, heaps that get eaten up, nests beside stones, counts up and down (ants removed while
# tracked), entries the fields refuse, extreme craziness and speed.
every_action=(
    0:food:300,300 0:nest:420,300 0:stone:360,250 0:food:60,60 0:nest:700,500 0:stone:0,0
    0:stone:799,599 0:food:-20,900
    200:track:400,300 200:track:300,300 350:scare:360,300 500:count:2600 500:craziness:0.35
    800:food:250,350 800:speed:1.5 1100:remove:60,60 1100:count:1800 1400:speed:abc
    1400:count:xyz 1400:craziness:0.2 1400:speed:1 1700:stone:500,320 1700:nest:200,250
    2000:track:400,300 2000:scare:300,300 2300:remove:360,250 2600:count:3000 2600:speed:0
    2900:craziness:0 3200:food:600,120 3200:nest:620,200 3500:scare:620,160 3800:craziness:1.5
    4100:craziness:0.2 4100:speed:2.5 4400:remove:700,500 4400:stone:420,340 4700:count:2000
    5000:track:610,140 5000:track:300,300 5300:speed:0.5 5600:scare:400,300 5900:remove:600,120
    6200:food:150,500 6200:nest:150,100 6500:count:2400 6500:speed:1 6800:stone:150,300
    7100:scare:150,300 7400:remove:150,500 7700:count:2000 7700:craziness:0.3 8000:food:300,300
    8300:track:420,300 8600:speed:1.2 8900:remove:420,300 9200:nest:420,300 9500:count:1999
    9800:scare:360,300
)
# A food heap and a nest with a trail between them.
trail=(0:food:300,300 0:nest:420,300)

# ats FIRST LAST ACTION... : each action of frames FIRST … LAST as an --at option.
ats() {
    local first=$1 last=$2 action
    shift 2
    for action in "$@"; do
        if ((${action%%:*} >= first && ${action%%:*} <= last)); then printf -- '--at=%s\n' "$action"; fi
    done
}

# session_of FILE TICKS ACTION... : a session of the start-up with these actions (as --at=T:ACTION or
# T:ACTION, in any order) ending at TICKS. Both runners replay a session as it was recorded, refused
# entries and presses off the playfield included, where --at refuses them before the run.
session_of() {
    local file=$1 ticks=$2 action
    shift 2
    "$new" --data "$data" --ticks 0 --record "$file.start" > /dev/null
    grep -v '^end ' "$file.start" > "$file"
    rm -f "$file.start"
    for action in "$@"; do printf '%s\n' "${action#--at=}"; done | sort -t: -k1,1n -s >> "$file"
    printf 'end %s\n' "$ticks" >> "$file"
}

failed=0
# Times differ from run to run; the seed line was renamed (the random source's state it once showed
# is in the saved state, compared whole).
stats_of() { sed -E 's/"([a-z_]*seconds|ms_per_tick|random_seed|seed)":[0-9.eE+-]+,?//g' "$1"; }

# run NAME EXTRA... : both runners, the same arguments; every output compared.
run() {
    local name=$1
    shift
    local side
    for side in ref new; do
        local bin=$ref out=$work/$name.$side
        [[ $side == new ]] && bin=$new
        mkdir -p "$out"
        local frames=()
        if [[ $with_frames == 1 ]]; then frames=(--frames "$out/frames" --every "${EVERY:-97}"); mkdir -p "$out/frames"; fi
        local start=$EPOCHREALTIME
        "$bin" --data "$data" "$@" --dump "$out/ants.csv" --landmarks "$out/landmarks.csv" \
            --frame "$out/last.png" --save-state "$out/state.antstate" "${frames[@]}" --stats > "$out/stats.json"
        stats_of "$out/stats.json" > "$out/stats.cmp"
        eval "${side}_seconds=$(awk "BEGIN { printf \"%.1f\", $EPOCHREALTIME - $start }")"
    done
    local a=$work/$name.ref b=$work/$name.new verdict=identical
    for f in ants.csv landmarks.csv last.png state.antstate stats.cmp; do
        cmp -s "$a/$f" "$b/$f" || { verdict="DIFFERENT ($f)"; failed=1; }
    done
    local pictures=""
    if [[ $with_frames == 1 ]]; then
        if diff -rq "$a/frames" "$b/frames" > /dev/null; then
            pictures=", $(ls "$a/frames" | wc -l) pictures along the way identical"
        else
            verdict="DIFFERENT (pictures along the way)"
            failed=1
        fi
    fi
    printf '%-28s %s: state %s, %s ants at the end%s; wall clock ref %ss, new %ss\n' "$name" "$verdict" \
        "$(sha256sum < "$b/state.antstate" | cut -c1-16)" "$(($(wc -l < "$b/ants.csv") - 1))" "$pictures" \
        "$ref_seconds" "$new_seconds"
}

mapfile -t all_actions < <(ats 0 "$(scale 10000)" "${every_action[@]}")
session_of "$work/every-action.antsession" "$(scale 10000)" "${all_actions[@]}"
run every-action-2000 --session "$work/every-action.antsession"
run crowd-5000 --ticks "$(scale 4000)" --at=0:count:5000 --at=0:food:300,300 --at=0:nest:420,300 \
    --at="$(scale 1000)":scare:360,300
run trail-20000 --ticks "$(scale 2000)" --at=0:count:20000 --at=0:food:300,300 --at=0:nest:420,300
# Every frame composed while landmarks come and go and the count moves.
mapfile -t early_actions < <(ats 0 600 "${every_action[@]}")
session_of "$work/every-frame.antsession" 600 "${early_actions[@]}" 150:remove:360,250 300:count:500 450:count:2500
EVERY=1 run every-frame-composed --session "$work/every-frame.antsession"

# Cut in two by a saved state: each runner goes on from its own state and from the other's (the
# format must not have moved either).
half=$(scale 5000)
mapfile -t first_half < <(ats 0 "$half" "${every_action[@]}")
session_of "$work/first-half.antsession" "$half" "${first_half[@]}"
for side in ref new; do
    bin=$ref
    [[ $side == new ]] && bin=$new
    "$bin" --data "$data" --session "$work/first-half.antsession" --save-state "$work/half.$side.antstate" > /dev/null
done
if cmp -s "$work/half.ref.antstate" "$work/half.new.antstate"; then
    echo "saved state at frame $half      identical ($(stat -c %s "$work/half.new.antstate") bytes)"
else
    echo "saved state at frame $half      DIFFERENT"
    failed=1
fi
mapfile -t later_actions < <(ats "$half" $((2 * half)) "${every_action[@]}")
run resumed-from-ref-state --load-state "$work/half.ref.antstate" --ticks "$half" "${later_actions[@]}"

exit $failed
