"""Every wrong call raises a Python exception that says what is wrong; none brings the interpreter
down."""
import math
import os

import pytest

import antsim

BIG = 2**70
NAN = float("nan")


@pytest.fixture(scope="module")
def world():
    return antsim.World(seed=0, data=os.environ["ANTSIM_DATA"])


@pytest.fixture(scope="module")
def saved(world):
    return world.save()


def damaged(saved):
    body = bytearray(saved)
    body[len(body) // 2] ^= 0x40
    return bytes(body)


# (name, call(world, saved), the exception, words its message holds)
CASES = [
    ("seed None", lambda w, s: antsim.World(seed=None), TypeError, "seed must be a whole number"),
    ("seed float", lambda w, s: antsim.World(seed=1.5), TypeError, "seed must be a whole number"),
    ("seed NaN", lambda w, s: antsim.World(seed=NAN), TypeError, "seed must be a whole number"),
    ("seed text", lambda w, s: antsim.World(seed="1"), TypeError, "not str"),
    ("seed negative", lambda w, s: antsim.World(seed=-1), ValueError, "from 0 to 4294967295"),
    ("seed huge", lambda w, s: antsim.World(seed=BIG), ValueError, "from 0 to 4294967295"),
    ("pictures missing", lambda w, s: antsim.World(data="/nonexistent"), ValueError, "cannot read the pictures"),
    ("data not a path", lambda w, s: antsim.World(data=3), TypeError, "data must be a path"),
    ("step negative", lambda w, s: w.step(-1), ValueError, "n must be from 0"),
    ("step huge", lambda w, s: w.step(BIG), ValueError, "n must be from 0"),
    ("step past the last frame", lambda w, s: w.step(antsim.MAX_FRAME + 1), ValueError, "n must be from 0"),
    ("step None", lambda w, s: w.step(None), TypeError, "n must be a whole number"),
    ("step NaN", lambda w, s: w.step(NAN), TypeError, "n must be a whole number"),
    ("step bool", lambda w, s: w.step(True), TypeError, "n must be a whole number"),
    ("act None", lambda w, s: w.act(None), TypeError, "action must be a str"),
    ("act number", lambda w, s: w.act(5), TypeError, "action must be a str"),
    ("act empty", lambda w, s: w.act(""), ValueError, "bad action"),
    ("act unknown", lambda w, s: w.act("flood:1,2"), ValueError, "bad action 'flood:1,2'"),
    ("act bad point", lambda w, s: w.act("food:x,2"), ValueError, "bad action"),
    ("act huge point", lambda w, s: w.act(f"food:{BIG},2"), ValueError, "bad action"),
    ("act other frame", lambda w, s: w.act("5:food:1,2"), ValueError, "for frame 5"),
    ("act negative frame", lambda w, s: w.act("-5:food:1,2"), ValueError, "bad action"),
    ("count refused", lambda w, s: w.act("count:abc"), ValueError, "count field takes a whole number from 0 to 100000, not 'abc'"),
    ("count too many", lambda w, s: w.act("count:100001"), ValueError, "count field takes a whole number from 0 to 100000"),
    ("craziness NaN", lambda w, s: w.act("craziness:nan"), ValueError, "craziness field takes a number, not 'nan'"),
    ("act off the playfield", lambda w, s: w.act("stone:3600,300"), ValueError, "off the playfield"),
    ("speed beyond the playfield", lambda w, s: w.act("speed:1e30"), ValueError, "the speed field does not take '1e30': at most"),
    ("load None", lambda w, s: antsim.World.load(None), TypeError, "source must be a path"),
    ("load number", lambda w, s: antsim.World.load(12), TypeError, "source must be a path"),
    ("load junk", lambda w, s: antsim.World.load(b"junk", data=os.environ["ANTSIM_DATA"]), ValueError,
     "the state bytes"),
    ("load empty", lambda w, s: antsim.World.load(b"", data=os.environ["ANTSIM_DATA"]), ValueError, "the state bytes"),
    ("load truncated", lambda w, s: antsim.World.load(s[:-7], data=os.environ["ANTSIM_DATA"]), ValueError,
     "the state bytes"),
    ("load damaged", lambda w, s: antsim.World.load(damaged(s), data=os.environ["ANTSIM_DATA"]), ValueError,
     "the state bytes"),
    ("load missing file", lambda w, s: antsim.World.load("/nonexistent.antstate"), FileNotFoundError,
     "no saved state there"),
    ("load a folder", lambda w, s: antsim.World.load("/tmp", data=os.environ["ANTSIM_DATA"]), ValueError, "/tmp"),
    ("run negative ticks", lambda w, s: antsim.run(-1), ValueError, "ticks must be from 0"),
    ("run NaN ticks", lambda w, s: antsim.run(NAN), TypeError, "ticks must be a whole number"),
    ("run at not a list", lambda w, s: antsim.run(10, at="0:food:1,1"), TypeError, "at must be a list"),
    ("run at holds None", lambda w, s: antsim.run(10, at=[None]), TypeError, "at must hold str"),
    ("run bad action", lambda w, s: antsim.run(10, at=["0:flood:1,1"], data=os.environ["ANTSIM_DATA"]),
     ValueError, "flood"),
    ("run action after the end", lambda w, s: antsim.run(10, at=["50:food:1,1"], data=os.environ["ANTSIM_DATA"]),
     ValueError, "50"),
    ("run every 0", lambda w, s: antsim.run(10, every=0), ValueError, "every must be from 1"),
    ("run branch without session", lambda w, s: antsim.run(10, branch=2, data=os.environ["ANTSIM_DATA"]),
     ValueError, "'--branch' needs '--session'"),
    ("run missing session", lambda w, s: antsim.run(10, session="/nonexistent.antsession",
                                                    data=os.environ["ANTSIM_DATA"]), ValueError, "/nonexistent"),
    ("sweep unknown setting", lambda w, s: antsim.sweep(settings={"flood": [1]}, ticks=5, progress=False,
                                                         data=os.environ["ANTSIM_DATA"]), ValueError, "flood"),
    ("sweep refused value", lambda w, s: antsim.sweep(settings={"count": ["abc"]}, ticks=5, progress=False,
                                                       data=os.environ["ANTSIM_DATA"]), ValueError, "abc"),
    ("sweep NaN value", lambda w, s: antsim.sweep(settings={"speed": [NAN]}, ticks=5), ValueError, "nan"),
    ("sweep speed too long", lambda w, s: antsim.sweep(settings={"speed": [1e30]}, ticks=5, progress=False,
                                                        data=os.environ["ANTSIM_DATA"]), ValueError, "speed field"),
    ("sweep settings not a dict", lambda w, s: antsim.sweep(settings=[1], ticks=5), TypeError, "settings must be a dict"),
    ("sweep negative seed", lambda w, s: antsim.sweep(seeds=-1, ticks=5), ValueError, "from 0 to 4294967295"),
    ("sweep huge seed", lambda w, s: antsim.sweep(seeds=[BIG], ticks=5), ValueError, "from 0 to 4294967295"),
    ("sweep seeds None in list", lambda w, s: antsim.sweep(seeds=[None], ticks=5), TypeError, "a seed must be"),
    ("sweep bad variant name", lambda w, s: antsim.sweep(variants={"a b": []}, ticks=5, progress=False,
                                                          data=os.environ["ANTSIM_DATA"]), ValueError, "a b"),
    ("sweep jobs 0", lambda w, s: antsim.sweep(ticks=5, jobs=0, data=os.environ["ANTSIM_DATA"]), ValueError,
     "jobs must be from 1"),
]


@pytest.mark.parametrize("call, error, words", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_a_wrong_call_raises_a_clear_exception(world, saved, call, error, words):
    before = world.save()
    with pytest.raises(error) as raised:
        call(world, saved)
    assert words in str(raised.value)
    # and the world it was made on is as it was
    assert world.save() == before


def test_the_messages_name_the_argument_not_the_binding():
    with pytest.raises(TypeError) as raised:
        antsim.World(seed=math.inf)
    assert "incompatible function arguments" not in str(raised.value)


@pytest.mark.parametrize("missing", ["nbackgroundDark.jpg", "piedra01.bmp", "nbackground.jpg"])
def test_a_missing_picture_is_named(missing, tmp_path):
    import shutil

    source = os.environ["ANTSIM_DATA"]
    for name in ("nbackground.jpg", "nbackgroundDark.jpg", "piedra01.bmp", "piedra02.bmp"):
        if name != missing:
            shutil.copy(os.path.join(source, name), tmp_path / name)
    for call in (lambda: antsim.World(data=tmp_path), lambda: antsim.run(5, data=tmp_path),
                 lambda: antsim.sweep(ticks=5, data=tmp_path, progress=False)):
        with pytest.raises(ValueError) as raised:
            call()
        assert "cannot read the pictures" in str(raised.value) or missing in str(raised.value)
        assert missing in str(raised.value)


def test_the_pictures_are_found_without_a_data_folder(tmp_path, monkeypatch):
    # From a folder without pictures the module finds the build's (or the installed) ones, as the
    # runner does.
    monkeypatch.chdir(tmp_path)
    assert os.path.samefile(antsim.default_data_folder(), os.environ["ANTSIM_DATA"])
    assert antsim.World().save() == antsim.World(data=os.environ["ANTSIM_DATA"]).save()
