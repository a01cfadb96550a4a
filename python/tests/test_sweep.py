"""antsim.sweep: antsim-sweep's rows as a table, here and on a Dask cluster."""
import subprocess

import pandas as pd
import pytest

import antsim

SWEEP = dict(settings={"count": [300, 600]}, seeds=[0, 3],
             variants={"none": [], "wall": ["40:stone:400,300 40:stone:430,300"]},
             ticks=120, at=["0:food:300,300", "0:nest:520,330"])


def sweeper_rows(sweeper, data, tmp_path):
    out = tmp_path / "sweep.csv"
    args = [sweeper, "--data", data, "--ticks", "120", "--seeds", "0,3", "--set", "count=300,600",
            "--variant", "none=", "--variant", "wall=40:stone:400,300 40:stone:430,300",
            "--at", "0:food:300,300", "--at", "0:nest:520,330", "--jobs", "2", "--out", str(out)]
    done = subprocess.run(args, cwd=tmp_path, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    return pd.read_csv(out, float_precision="round_trip").drop(columns=["wall_seconds"])


@pytest.fixture(scope="module")
def local(data):
    return antsim.sweep(**SWEEP, jobs=2, progress=False, data=data)


def test_sweep_gives_antsim_sweeps_rows(local, sweeper, data, tmp_path):
    expected = sweeper_rows(sweeper, data, tmp_path)
    assert list(local.columns) == list(expected.columns)
    assert list(local.columns[:3]) == ["count", "variant", "seed"]
    assert len(local) == 8
    pd.testing.assert_frame_equal(local, expected, check_dtype=False, check_exact=True)
    # The wall makes a difference somewhere, or the test would not tell the variants apart.
    assert not local[local.variant == "wall"].drop(columns="variant").reset_index(drop=True).equals(
        local[local.variant == "none"].drop(columns="variant").reset_index(drop=True))


def test_sweep_with_a_progress_bar_gives_the_same_rows(local, data, capsys):
    table = antsim.sweep(**SWEEP, jobs=1, progress=True, data=data)
    pd.testing.assert_frame_equal(table, local)
    assert "frame" in capsys.readouterr().err


def test_sweep_on_a_two_worker_dask_cluster_gives_the_same_rows(local, data):
    distributed = pytest.importorskip("distributed")
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        table = antsim.sweep(**SWEEP, client=client, progress=False, data=data)
    pd.testing.assert_frame_equal(table, local)
