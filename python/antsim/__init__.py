"""antsim: the ant colony simulation from Python, bit for bit as the window and antsim-run run it.

    world = antsim.World(seed=0)
    world.act("food:300,300")
    world.step(500)
    world.stats["deliveries"], world.ants["x"], world.picture()

    series = antsim.run(2000, at=["0:food:300,300", "0:nest:500,300"], every=100)
    table = antsim.sweep(settings={"count": [500, 1000]}, seeds=range(5), ticks=2000)
"""

import io
import math
import numbers
import os

from ._antsim import MAX_ANTS, MAX_FRAME, World, default_data_folder, series_columns
from . import _antsim

__all__ = ["World", "run", "sweep", "series_columns", "default_data_folder", "MAX_FRAME", "MAX_ANTS"]

# The column of a sweep's table that differs between two runs alike; left out of sweep()'s tables.
_TIMING_COLUMN = "wall_seconds"


def _whole(value, name, low=0, high=MAX_FRAME):
    if isinstance(value, bool) or not isinstance(value, numbers.Integral):
        raise TypeError(f"{name} must be a whole number, not {type(value).__name__}")
    if not low <= value <= high:
        raise ValueError(f"{name} must be from {low} to {high}, not {value!r}")
    return int(value)


def _texts(value, name):
    if value is None:
        return []
    if isinstance(value, (str, bytes)) or not hasattr(value, "__iter__"):
        raise TypeError(f"{name} must be a list of str, not {type(value).__name__}")
    texts = list(value)
    for text in texts:
        if not isinstance(text, str):
            raise TypeError(f"{name} must hold str, not {type(text).__name__}")
    return texts


def _path(value, name):
    if value is None:
        return None
    if isinstance(value, (str, os.PathLike)):
        return os.fspath(value)
    raise TypeError(f"{name} must be a path (str or os.PathLike), not {type(value).__name__}")


def _run_arguments(ticks, at, seed, every, session, branch, load_state):
    args = []
    if ticks is not None:
        args += ["--ticks", str(_whole(ticks, "ticks"))]
    if seed is not None:
        args += ["--seed", str(_whole(seed, "seed", 0, 2**32 - 1))]
    for action in _texts(at, "at"):
        args += ["--at", action]
    if session is not None:
        args += ["--session", _path(session, "session")]
    if branch is not None:
        args += ["--branch", str(_whole(branch, "branch", 1, 2))]
    if load_state is not None:
        args += ["--load-state", _path(load_state, "load_state")]
    if every is not None:
        # The series is never written to this file: it comes back as the table.
        args += ["--every", str(_whole(every, "every", 1)), "--series", "series.csv"]
    return args


def run(ticks=None, at=(), seed=None, every=None, session=None, branch=None, load_state=None, data=None):
    """Runs the simulation as `antsim-run` does with the same options and returns its `--series`
    table as a pandas DataFrame: one row at the run's first frame and one every `every` frames
    (default 100), each after the actions at that frame.

    ticks: frames to run (default 1000; a session without it runs to its end).
    at: actions as antsim-run's --at texts, "T:ACTION".
    seed: the start-up's seed (not with a session or a saved state).
    session, branch: replay a recorded session (branch 2: its second future).
    load_state: start from a saved state file.

    The frame's table carries, in `attrs`, the runner's bytes: "series_csv" (the --series file),
    "state" (--save-state) and "dump" (--dump).
    """
    import pandas as pd

    args = _run_arguments(ticks, at, seed, every, session, branch, load_state)
    series, state, dump, cut_short = _antsim._run(args, _path(data, "data"))
    if cut_short:
        import warnings

        warnings.warn(f"the session ends early: {cut_short}")
    table = pd.read_csv(io.BytesIO(series))
    table.attrs["series_csv"] = series
    table.attrs["state"] = state
    table.attrs["dump"] = dump
    return table


def _sweep_arguments(settings, seeds, variants, ticks, at):
    args = ["--ticks", str(_whole(ticks, "ticks"))]
    if seeds is not None:
        if isinstance(seeds, str):
            args += ["--seeds", seeds]
        elif isinstance(seeds, numbers.Integral) and not isinstance(seeds, bool):
            args += ["--seeds", str(_whole(seeds, "seeds", 0, 2**32 - 1))]
        elif hasattr(seeds, "__iter__"):
            args += ["--seeds", ",".join(str(_whole(s, "a seed", 0, 2**32 - 1)) for s in seeds)]
        else:
            raise TypeError(f"seeds must be a whole number, a list of them or text such as '0-4', not {type(seeds).__name__}")
    if settings is not None:
        if not isinstance(settings, dict):
            raise TypeError(f"settings must be a dict of a setting's name to its values, not {type(settings).__name__}")
        for name, values in settings.items():
            if not isinstance(name, str):
                raise TypeError(f"a setting's name must be a str, not {type(name).__name__}")
            if isinstance(values, (str, numbers.Number)):
                values = [values]
            texts = []
            for value in values:
                if isinstance(value, float) and not math.isfinite(value):
                    raise ValueError(f"setting {name} cannot take {value!r}")
                if isinstance(value, bool) or not isinstance(value, (str, numbers.Real)):
                    raise TypeError(f"the values of {name} must be numbers or str, not {type(value).__name__}")
                texts.append(str(value))
            args += ["--set", f"{name}={','.join(texts)}"]
    if variants is not None:
        if not isinstance(variants, dict):
            raise TypeError(f"variants must be a dict of a variant's name to its actions, not {type(variants).__name__}")
        for name, actions in variants.items():
            if not isinstance(name, str):
                raise TypeError(f"a variant's name must be a str, not {type(name).__name__}")
            if not isinstance(actions, str):
                actions = " ".join(_texts(actions, f"the actions of variant {name}"))
            args += ["--variant", f"{name}={actions}"]
    for action in _texts(at, "at"):
        args += ["--at", action]
    return args


def _table(columns, rows):
    import pandas as pd

    table = pd.DataFrame(rows, columns=columns)
    # Empty fields are metrics a run does not have (no load arrived): missing values.
    table = table.replace("", float("nan"))
    for column in table.columns:
        if column != "variant":
            table[column] = pd.to_numeric(table[column], errors="ignore")
    return table.drop(columns=[_TIMING_COLUMN])


def _sweep_task(args, index, data):
    """One run of a sweep, for a worker of a Dask cluster: (columns, rows) of its one row."""
    return _antsim._sweep_one(args, index, data)


def _progress_bar(total, unit, enabled):
    if not enabled:
        return None
    try:
        import ipywidgets  # noqa: F401  the notebook bar needs it
        from tqdm.auto import tqdm
    except ImportError:
        from tqdm import tqdm
    return tqdm(total=total, unit=unit)


def sweep(settings=None, seeds=0, variants=None, ticks=1000, at=(), jobs=None, client=None, progress=True, data=None):
    """Runs a grid of runs as `antsim-sweep` does and returns its rows as a pandas DataFrame: the
    swept settings, the variant (when there are variants), the seed and the metrics of each run,
    in the grid's order (the first setting varies slowest, then the variant, the seed fastest).
    The wall time of each run, the one column that differs between runs alike, is left out.

    settings: {"count": [500, 1000], "craziness": [...], "speed": [...]}, entered before frame 0.
    seeds: a whole number, a list of them, or text such as "0-4,10".
    variants: {"name": ["2000:stone:300,300", ...]} (a list of --at texts, or one string); an
        empty list is the run without an intervention.
    at: actions every run applies after its settings.
    jobs: runs at once on this machine (default: one per core).
    client: a dask.distributed.Client: the runs are mapped on its cluster instead.
    progress: a progress bar (tqdm) while the runs go.
    """
    args = _sweep_arguments(settings, seeds, variants, ticks, at)
    data = _path(data, "data")
    runs = _antsim._sweep_runs(args, data)  # checks the whole grid before anything runs
    if client is None:
        jobs = 0 if jobs is None else _whole(jobs, "jobs", 1, 4096)
        bar = _progress_bar(runs * int(ticks), "frame", progress)
        done = [0]

        def show(runs_done, runs_total, frames_done, frames):
            if bar is not None:
                bar.update(frames_done - done[0])
                bar.set_postfix_str(f"{runs_done}/{runs_total} runs", refresh=False)
                done[0] = frames_done

        try:
            columns, rows = _antsim._sweep_all(args, jobs, show, data)
        finally:
            if bar is not None:
                bar.close()
        return _table(columns, rows)

    from dask.distributed import as_completed

    futures = client.map(_sweep_task, [args] * runs, range(runs), [data] * runs, pure=False)
    order = {future.key: index for index, future in enumerate(futures)}
    found = [None] * runs
    columns = None
    bar = _progress_bar(runs, "run", progress)
    try:
        for future in as_completed(futures):
            columns, rows = future.result()
            found[order[future.key]] = rows[0]
            if bar is not None:
                bar.update(1)
    finally:
        if bar is not None:
            bar.close()
    return _table(columns, found)
