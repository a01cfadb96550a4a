"""antsim.run: the runner's series as a table, with the runner's own bytes."""
import subprocess

import pandas as pd
import pytest

import antsim

AT = ["0:food:300,300", "0:nest:520,330", "120:count:800", "200:stone:410,315"]


def test_run_gives_the_runners_series_state_and_dump(data, run_runner):
    table = antsim.run(300, at=AT, seed=4, every=50, data=data)
    args = ["--seed", "4", "--ticks", "300", "--every", "50"]
    for text in AT:
        args += ["--at", text]
    out = run_runner(args, outputs=("--series", "--save-state", "--dump"))
    assert table.attrs["series_csv"] == out["--series"]
    assert table.attrs["state"] == out["--save-state"]
    assert table.attrs["dump"] == out["--dump"]
    assert list(table.columns) == antsim.series_columns()
    assert list(table["frame"]) == list(range(0, 301, 50))
    assert table["ants"].iloc[-1] == 800


def test_run_is_a_world_stepped_alike(data):
    table = antsim.run(200, at=["0:food:300,300", "0:nest:520,330"], data=data)
    world = antsim.World(data=data)
    world.act("food:300,300")
    world.act("nest:520,330")
    rows = []
    for _ in range(3):
        rows.append(world.stats)
        world.step(100) if world.frame < 200 else None
    assert table.attrs["state"] == world.save()
    pd.testing.assert_frame_equal(table, pd.DataFrame(rows)[table.columns], check_dtype=False)


@pytest.fixture
def forked_session(tmp_path):
    """A session holding two futures forked at frame 40."""
    path = tmp_path / "two.antsession"
    path.write_text("antsim-session 2\nseed 5\nend 90\n0:food:300,300\n0:nest:520,330\n40:fork\n"
                    "60:count:700\n[2] 40:stone:360,250\n[2] 50:count:1200\n")
    return path


@pytest.mark.parametrize("branch", [None, 1, 2])
def test_a_session_replays_each_future_as_the_runner_does(data, run_runner, forked_session, branch):
    table = antsim.run(session=forked_session, branch=branch, every=10, data=data)
    args = ["--session", str(forked_session), "--every", "10"] + ([] if branch is None else ["--branch", str(branch)])
    out = run_runner(args, outputs=("--series", "--save-state"))
    assert table.attrs["series_csv"] == out["--series"]
    assert table.attrs["state"] == out["--save-state"]
    assert table["frame"].iloc[-1] == 90
    assert table["ants"].iloc[-1] == (1200 if branch == 2 else 700)


def test_a_session_of_one_future_has_no_second(data, tmp_path):
    path = tmp_path / "one.antsession"
    path.write_text("antsim-session 1\nseed 0\nend 20\n0:food:300,300\n")
    assert len(antsim.run(session=path, every=10, data=data)) == 3
    with pytest.raises(ValueError, match="holds one future"):
        antsim.run(session=path, branch=2, data=data)
