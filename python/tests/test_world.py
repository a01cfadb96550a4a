"""A world held from Python: stepping, actions, what it shows of itself, saving and copying."""
import io
import threading

import numpy as np
import pytest

import antsim


@pytest.fixture
def world(data):
    return antsim.World(seed=3, data=data)


def test_a_new_world_is_the_start_up(world):
    assert world.frame == 0 and world.seed == 3
    ants = world.ants
    assert len(ants["x"]) == 2000
    assert world.stats["frame"] == 0
    assert set(antsim.series_columns()) == set(world.stats)


def test_stepping_counts_frames_and_moves_ants(world):
    before = world.ants
    world.step(20)
    world.step()
    world.step(0)
    assert world.frame == 21
    after = world.ants
    assert not np.array_equal(before["x"], after["x"])
    np.testing.assert_array_equal(before["id"], after["id"])


def test_ants_are_columns_that_match_the_dump(world):
    world.act("food:300,300")
    world.act("nest:500,300")
    world.step(300)
    ants = world.ants
    n = len(ants["x"])
    for name in ("x", "y", "dx", "dy", "state", "goal", "carrying", "steps", "best_heard", "rest_ticks",
                 "load_ticks", "tracked", "id"):
        assert ants[name].shape == (n,), name
    assert ants["memory"].shape == (n, 5, 2)
    # The dump is the runner's own CSV of the same ants: the columns agree row by row.
    dump = np.genfromtxt(io.BytesIO(world.dump()), delimiter=",", names=True)
    # The dump writes each float with nine digits, enough to give it back exactly.
    np.testing.assert_array_equal(dump["x"].astype(np.float32), ants["x"])
    np.testing.assert_array_equal(dump["dy"].astype(np.float32), ants["dy"])
    np.testing.assert_array_equal(dump["goal"], ants["goal"])
    np.testing.assert_array_equal(dump["steps"], ants["steps"])
    np.testing.assert_array_equal(dump["rest_ticks"], ants["rest_ticks"])
    np.testing.assert_array_equal(dump["load_ticks"], ants["load_ticks"])
    assert ants["carrying"].any(), "after 300 frames next to a heap some ants carry food"
    assert (ants["goal"][ants["carrying"]] == 1).all()
    # The memory is the ant's recent path, oldest first: its newest record is near the ant.
    assert np.isfinite(ants["memory"]).all()
    assert np.abs(ants["memory"][:, -1, 0] - ants["x"]).max() < 50


def test_ants_readings_are_read_only_and_outlive_the_state_they_show(world):
    def dump_x():
        return np.genfromtxt(io.BytesIO(world.dump()), delimiter=",", names=True)["x"].astype(np.float32)

    first, again = world.ants, world.ants
    # Readings of one state share their arrays, so none of them can be written, nor made writable.
    assert first is not again and first["x"] is again["x"]
    for name, column in first.items():
        assert not column.flags.writeable, name
        with pytest.raises(ValueError):
            column.setflags(write=True)
    with pytest.raises(ValueError, match="read-only"):
        first["x"][0] = 1
    del again["x"]
    assert "x" in world.ants

    # A reading keeps the state it was taken at: stepping and acting leave it as it was, and the
    # next reading shows the change.
    x_then, memory_then = first["x"].copy(), first["memory"].copy()
    world.step(30)
    moved = world.ants
    assert not np.array_equal(moved["x"], x_then)
    np.testing.assert_array_equal(moved["x"], dump_x())
    world.act("count:1500")
    assert len(world.ants["x"]) == 1500
    np.testing.assert_array_equal(first["x"], x_then)
    np.testing.assert_array_equal(first["memory"], memory_then)

    # A reading whose arrays are all gone lends its memory to a later one; one still held (here
    # through a slice alone) keeps its own, whatever is read after it.
    kept = moved["x"][:100]
    kept_then = kept.copy()
    del first, moved
    for _ in range(3):
        world.step(1)
        np.testing.assert_array_equal(world.ants["x"], dump_x())
    np.testing.assert_array_equal(kept, kept_then)


def test_actions_change_the_world_as_the_runner_names_them(world):
    world.act("count:1500")
    assert len(world.ants["x"]) == 1500
    world.act("food:300,300")
    world.act("0:stone:400,200")  # with the world's own frame
    kinds = list(world.landmarks["kind"])
    assert kinds.count("food") == 1 and kinds.count("stone") == 1
    food = kinds.index("food")
    assert (world.landmarks["x"][food], world.landmarks["y"][food]) == (300, 300)
    world.act("remove:400,200")
    assert list(world.landmarks["kind"]) == ["food"]


def test_picture_is_the_frame_and_shows_in_notebooks(world):
    width, height = world.size
    world.act("food:300,300")
    picture = world.picture()
    assert picture.shape == (height, width, 3) and picture.dtype == np.uint8
    png = world._repr_png_()
    assert png.startswith(b"\x89PNG\r\n\x1a\n")
    # The food heap is drawn where it lies: its colour differs from the empty playfield's.
    empty = antsim.World(seed=3, data=world_data(world)).picture()
    assert (picture[295:306, 295:306] != empty[295:306, 295:306]).any()
    # Drawing never changes the world.
    before = world.save()
    world.picture()
    assert world.save() == before


def world_data(world):
    import os
    return os.environ["ANTSIM_DATA"]


def test_save_load_and_copy_go_on_alike(world, tmp_path):
    world.act("food:300,300")
    world.step(50)
    saved = world.save()
    assert saved.startswith(b"ANTSTATE")
    path = tmp_path / "w.antstate"
    path.write_bytes(saved)
    copies = [world.copy(), antsim.World.load(saved, data=world_data(world)),
              antsim.World.load(path, data=world_data(world)), antsim.World.load(str(path), data=world_data(world))]
    world.step(100)
    for copy in copies:
        assert copy.frame == 50
        copy.step(100)
        assert copy.save() == world.save()


def test_two_threads_on_two_worlds_give_the_bytes_of_one_after_the_other(data):
    def make(seed):
        w = antsim.World(seed=seed, data=data)
        w.act("food:300,300")
        w.act("nest:600,400")
        return w

    alone = []
    for seed in (1, 2):
        w = make(seed)
        w.step(400)
        alone.append(w.save())
    worlds = [make(1), make(2)]
    threads = [threading.Thread(target=w.step, args=(400,)) for w in worlds]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert [w.save() for w in worlds] == alone


def test_one_world_stepped_from_two_threads_takes_every_step(world):
    threads = [threading.Thread(target=world.step, args=(150,)) for _ in range(2)]
    reader = threading.Thread(target=lambda: [world.ants for _ in range(20)])
    for t in threads + [reader]:
        t.start()
    for t in threads + [reader]:
        t.join()
    assert world.frame == 300
    alone = antsim.World(seed=3, data=world_data(world))
    alone.step(300)
    assert world.save() == alone.save()
