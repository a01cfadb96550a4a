"""The module and antsim-run agree to the bit: the same start, the same actions, the same state."""
import subprocess

import pytest

import antsim

# (seed, frames, the runner's --at texts)
SCRIPTS = [
    (0, 120, []),
    (0, 400, ["0:food:300,300", "0:nest:520,330", "150:count:1500", "200:stone:410,315",
              "260:craziness:0.5", "300:speed:2", "300:scare:400,300", "350:track:300,310"]),
    (7, 300, ["0:count:300", "10:food:100,100", "10:food:700,500", "120:remove:100,100", "250:count:2500"]),
]


def play(script, data):
    """The script played from Python: step to each action's frame, then act."""
    seed, frames, actions = script
    world = antsim.World(seed=seed, data=data)
    for text in actions:
        frame = int(text.split(":", 1)[0])
        world.step(frame - world.frame)
        world.act(text.split(":", 1)[1])
    world.step(frames - world.frame)
    return world


@pytest.mark.parametrize("script", SCRIPTS, ids=["start-up", "every-action", "seed-7"])
def test_a_scripted_world_holds_the_runners_state_and_dump(script, data, run_runner):
    seed, frames, actions = script
    world = play(script, data)
    args = ["--seed", str(seed), "--ticks", str(frames)]
    for text in actions:
        args += ["--at", text]
    out = run_runner(args)
    assert world.save() == out["--save-state"]
    assert world.dump() == out["--dump"]


def test_states_go_between_the_module_and_the_runner(data, run_runner, tmp_path):
    world = play(SCRIPTS[1], data)
    saved = tmp_path / "from-python.antstate"
    saved.write_bytes(world.save())
    # Python's state, run on by the runner, is Python's world run on.
    out = run_runner(["--load-state", str(saved), "--ticks", "100", "--at", "450:food:200,200"])
    world.step(50)
    world.act("food:200,200")
    world.step(50)
    assert out["--save-state"] == world.save()
    # And the runner's state loads in Python.
    back = tmp_path / "from-runner.antstate"
    back.write_bytes(out["--save-state"])
    loaded = antsim.World.load(back, data=data)
    assert loaded.frame == 500 and loaded.save() == out["--save-state"]


def test_a_refused_action_is_refused_by_both_alike(data, runner, tmp_path):
    world = antsim.World(data=data)
    with pytest.raises(ValueError) as refused:
        world.act("food:1,2,3")
    done = subprocess.run([runner, "--data", data, "--ticks", "1", "--at", "0:food:1,2,3"], cwd=tmp_path,
                          capture_output=True, text=True)
    assert done.returncode == 2
    # The runner's reason, word for word, after its naming of the argument.
    reason = str(refused.value).split(": ", 1)[1]
    assert reason in done.stderr
