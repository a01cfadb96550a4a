#!/usr/bin/env bash
# antsim-sweep's job folder on a real Slurm: munged, slurmctld and slurmd started by hand for
# 127.0.0.1 only, with a private configuration, socket, state and logs; a sweep of 12 runs emitted
# into a folder whose name needs quoting and holds a %, submitted as an array of 5 tasks (so that
# tasks run two or three lines each), polled with squeue, collected and compared with the same
# sweep run locally (every column but the wall time). One task is then re-run with
# 'sbatch --array=N' after its result was lost. Every daemon is stopped by its process id, also
# on failure.
#
# Usage: slurm_test.sh ANTSIM_SWEEP ANTSIM_RUN DATA_DIR. Exit status 77 (skipped) when it cannot
# run here: not root, or Slurm or munge not installed (scripts/deps.sh test installs them).
set -euo pipefail

sweep=$1 runner=$2 data=$3
readonly kSkipped=77

skip() {
    echo "SKIPPED: $*"
    exit "$kSkipped"
}

[[ $(id -u) -eq 0 ]] || skip "not root: the test starts munged, slurmctld and slurmd itself"
for tool in munged slurmctld slurmd sbatch squeue sinfo; do
    command -v "$tool" >/dev/null || skip "no $tool (scripts/deps.sh test installs slurm-wlm and munge)"
done
[[ -r /etc/munge/munge.key ]] || skip "no munge key (/etc/munge/munge.key comes with the munge package)"
id munge >/dev/null 2>&1 || skip "no munge user"

began=$(date +%s.%N)
work=$(mktemp -d /tmp/antsim-slurm.XXXXXX)
chmod 755 "$work"
pids=()

stop_daemons() {
    local status=$?
    # A finished job's step daemons leave the spool folder last: wait for them (at most 5 s).
    for _ in $(seq 50); do
        [[ -z $(find "$work/spool" -name '*_*.*' 2>/dev/null) ]] && break
        sleep 0.1
    done
    # The last started first: slurmd, slurmctld, then munged; each by its own process id.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null || true
    done
    if ((status != 0)); then
        echo "--- logs of the failed run"
        tail -n 20 "$work"/log/* 2>/dev/null || true
    fi
    rm -rf "$work"
    exit "$status"
}
trap stop_daemons EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# --- The cluster: one node, 127.0.0.1, private everything -----------------------------------------
node=$(hostname -s)
# Ports of their own, so that two of these tests (two builds' suites) can run side by side.
port=$((20000 + ($$ % 10000) * 2))
mkdir -p "$work/munge" "$work/state" "$work/spool" "$work/log"
chown munge:munge "$work/munge"
chmod 711 "$work/munge"
cat >"$work/slurm.conf" <<EOF
ClusterName=antsimtest$$
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
AuthType=auth/munge
AuthInfo=socket=$work/munge/munge.socket
CredType=cred/munge
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
JobCompType=jobcomp/none
MpiDefault=none
MailProg=/bin/true
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
NodeName=$node NodeAddr=127.0.0.1 CPUs=$(nproc)
PartitionName=debug Nodes=ALL Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF=$work/slurm.conf

# setpriv runs munged in its own place (no process in between): $! is munged's own id.
setpriv --reuid=munge --regid=munge --init-groups munged --foreground --socket="$work/munge/munge.socket" \
    --pid-file="$work/munge/munged.pid" --log-file="$work/munge/munged.log" \
    --seed-file="$work/munge/munged.seed" >"$work/log/munged.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [[ -S $work/munge/munge.socket ]] && break
    sleep 0.1
done
[[ -S $work/munge/munge.socket ]] || fail "munged did not open its socket"
slurmctld -D -i >"$work/log/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D >"$work/log/slurmd.out" 2>&1 &
pids+=($!)
idle=
for _ in $(seq 300); do
    idle=$(sinfo -h -o %T 2>/dev/null || true)
    [[ $idle == idle ]] && break
    sleep 0.1
done
[[ $idle == idle ]] || fail "the node is not idle after 30 s (sinfo: '$idle')"
up=$(date +%s.%N)

# Waits until job $1 has left the queue (at most 5 minutes).
wait_for_job() {
    for _ in $(seq 3000); do
        [[ -z $(squeue -h -j "$1" 2>/dev/null) ]] && return 0
        sleep 0.1
    done
    fail "job $1 still in the queue after 5 minutes"
}

# --- The sweep -------------------------------------------------------------------------------------
grid=(--data "$data" --seeds 0-5 --set count=150,300 --ticks 200 --at 0:food:340,300 --at 0:nest:420,300)
folder="$work/we ird's 100%x \$dir"
"$sweep" "${grid[@]}" --runner "$runner" --emit-jobs "$folder/jobs.txt" --array-limit 5
[[ $(wc -l <"$folder/jobs.txt") -eq 12 ]] || fail "expected 12 job lines"
grep -q '^#SBATCH --array=0-4$' "$folder/jobs.slurm" || fail "expected an array of 5 tasks"

job=$(sbatch --parsable "$folder/jobs.slurm")
job=${job%%;*}
wait_for_job "$job"
for task in 0 1 2 3 4; do
    [[ -f $folder/slurm-${job}_$task.out ]] || fail "no log of task $task in the job folder (% taken as a pattern?)"
done
"$sweep" --collect "$folder" --out "$work/collected.csv"
"$sweep" "${grid[@]}" --jobs 2 --out "$work/local.csv"
# Every column but the last (the wall time).
without_timing() { sed 's/,[^,]*$//' "$1"; }
diff <(without_timing "$work/collected.csv") <(without_timing "$work/local.csv") ||
    fail "the collected rows differ from the local sweep's"
[[ $(wc -l <"$work/collected.csv") -eq 13 ]] || fail "expected 12 rows"

# A lost result: the collection names it; re-running its task (lines 3 and 8) brings it back.
rm "$folder/run-08.csv"
if "$sweep" --collect "$folder" --out "$work/again.csv" 2>"$work/collect.err"; then
    fail "a collection with a run missing succeeded"
fi
grep -q "run 8 (count=300, seed 2, line 9 of 'jobs.txt') missing" "$work/collect.err" ||
    fail "the collection did not name the missing run: $(cat "$work/collect.err")"
job=$(sbatch --parsable --array=3 "$folder/jobs.slurm")
job=${job%%;*}
wait_for_job "$job"
"$sweep" --collect "$folder" --out "$work/again.csv"
diff <(without_timing "$work/again.csv") <(without_timing "$work/local.csv") ||
    fail "the re-run task's rows differ from the local sweep's"

done_at=$(date +%s.%N)
awk -v b="$began" -v u="$up" -v d="$done_at" 'BEGIN {
    printf "PASSED: 12 runs in 5 Slurm tasks collected as the local sweep; the node was idle %.1f s after the start, the whole test took %.1f s\n", u - b, d - b }'
