"""Timings of the Python module (not a test: it prints figures, it checks no time).

    PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py build/bin [--repeats N]

1. Stepping from Python in 100-frame steps against antsim-run running the same frames in one
   process: the wall time of the frames alone (the runner's --stats "seconds"; Python's around
   the step calls), both pinned to core 0 (the two cores of these machines differ).
2. `World.ants` with 100,000 ants: the first reading after a step, and another at the same state
   (median and range).
3. Two worlds stepped on two threads against one after the other (wall time).
Each figure is the median of the repeats.
"""
import argparse
import json
import os
import statistics
import subprocess
import threading
import time

import antsim

SCENARIO = ["0:food:300,300", "0:nest:520,330"]


def pin(core):
    try:
        os.sched_setaffinity(0, {core})
    except (AttributeError, OSError):
        pass


def python_steps(data, steps, per_step):
    world = antsim.World(seed=0, data=data)
    for action in SCENARIO:
        world.act(action.split(":", 1)[1])
    begin = time.perf_counter()
    for _ in range(steps):
        world.step(per_step)
    return time.perf_counter() - begin, world.save()


def runner_frames(data, frames):
    command = ["taskset", "-c", "0", os.path.join(data, "antsim-run"), "--data", data, "--ticks", str(frames), "--stats"]
    for action in SCENARIO:
        command += ["--at", action]
    done = subprocess.run(command, capture_output=True, text=True, check=True)
    return json.loads(done.stdout)["seconds"]


def ants_columns(data, repeats):
    """`World.ants` read after each step (the step not timed), as a notebook loop reads it, the
    last reading still held; then read again at the same state. Each a list of seconds."""
    world = antsim.World(seed=0, data=data)
    world.act(f"count:{antsim.MAX_ANTS}")
    world.step(5)
    first, again = [], []
    for _ in range(repeats):
        world.step(1)
        begin = time.perf_counter()
        ants = world.ants
        first.append(time.perf_counter() - begin)
        if len(ants["x"]) != antsim.MAX_ANTS:
            raise SystemExit(f"World.ants holds {len(ants['x'])} ants, not {antsim.MAX_ANTS}: nothing honest to time")
        begin = time.perf_counter()
        world.ants
        again.append(time.perf_counter() - begin)
    del ants
    return first, again


def ms(times):
    """The median and the range of `times`, in milliseconds."""
    return f"{1000 * statistics.median(times):.3f} ms ({1000 * min(times):.3f}-{1000 * max(times):.3f})"


def two_worlds(data, frames):
    def make(seed):
        world = antsim.World(seed=seed, data=data)
        for action in SCENARIO:
            world.act(action.split(":", 1)[1])
        return world

    one, two = make(1), make(2)
    begin = time.perf_counter()
    one.step(frames)
    two.step(frames)
    serial = time.perf_counter() - begin
    one, two = make(1), make(2)
    threads = [threading.Thread(target=w.step, args=(frames,)) for w in (one, two)]
    begin = time.perf_counter()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return serial, time.perf_counter() - begin


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("data", help="the build's bin folder: pictures and antsim-run")
    parser.add_argument("--repeats", type=int, default=5)
    args = parser.parse_args()

    print(f"load average at the start: {os.getloadavg()[0]:.1f}")
    pin(0)
    steps, per_step = 20, 100
    py = statistics.median(python_steps(args.data, steps, per_step)[0] for _ in range(args.repeats))
    run = statistics.median(runner_frames(args.data, steps * per_step) for _ in range(args.repeats))
    print(f"{steps} x step({per_step}) from Python: {py:.3f} s; antsim-run, {steps * per_step} frames: {run:.3f} s "
          f"(Python {100 * (py / run - 1):+.1f} %)")

    first, again = ants_columns(args.data, 20 * args.repeats)
    print(f"World.ants, {antsim.MAX_ANTS} ants: first reading after a step {ms(first)}; "
          f"again at the same state {ms(again)}")

    if hasattr(os, "sched_setaffinity"):
        os.sched_setaffinity(0, set(range(os.cpu_count() or 1)))
    pairs = [two_worlds(args.data, 1000) for _ in range(args.repeats)]
    serial = statistics.median(p[0] for p in pairs)
    parallel = statistics.median(p[1] for p in pairs)
    print(f"two worlds x 1000 frames: one after the other {serial:.3f} s, on two threads {parallel:.3f} s "
          f"({serial / parallel:.2f} times as fast)")
    print(f"load average at the end: {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
