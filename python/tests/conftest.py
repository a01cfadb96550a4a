"""What the module's tests share: the build's pictures, runner and sweep (from CTest's environment),
and the runner run as a program."""
import os
import subprocess

import pytest


def _env_path(name):
    value = os.environ.get(name)
    if not value:
        pytest.skip(f"{name} is not set (the tests run from CTest)")
    return value


@pytest.fixture(scope="session")
def data():
    return _env_path("ANTSIM_DATA")


@pytest.fixture(scope="session")
def runner():
    return _env_path("ANTSIM_RUN")


@pytest.fixture(scope="session")
def sweeper():
    return _env_path("ANTSIM_SWEEP")


@pytest.fixture
def run_runner(runner, data, tmp_path):
    """Runs antsim-run with `args` in a folder of its own; returns the files it wrote by option."""

    def run(args, outputs=("--save-state", "--dump")):
        files = {option: tmp_path / f"out{index}" for index, option in enumerate(outputs)}
        command = [runner, "--data", data] + list(args)
        for option, path in files.items():
            command += [option, str(path)]
        done = subprocess.run(command, cwd=tmp_path, capture_output=True, text=True)
        assert done.returncode == 0, done.stderr
        return {option: path.read_bytes() for option, path in files.items()}

    return run
