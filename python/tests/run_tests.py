"""Runs the module's tests with pytest, or with `--notebook NB OUT` executes the notebook NB into
OUT (jupyter nbconvert), for CTest: skips (77) when the module cannot be loaded into this Python in
a build with the sanitizers, fails when it cannot be loaded otherwise. (Dask's worker processes
import this script again as their main module: it only runs under the guard.)"""
import os
import subprocess
import sys


def main():
    probe = subprocess.run([sys.executable, "-c", "import antsim"], capture_output=True, text=True)
    if probe.returncode != 0:
        print(probe.stderr, file=sys.stderr)
        if os.environ.get("ANTSIM_SANITIZED") == "1":
            print("skipped: the sanitized module does not load into this Python", file=sys.stderr)
            return 77
        return 1
    if sys.argv[1] == "--notebook":
        notebook, out = sys.argv[2], sys.argv[3]
        return subprocess.run(["jupyter", "nbconvert", "--to", "notebook", "--execute", notebook,
                               "--output-dir", os.path.dirname(out), "--output", os.path.basename(out)]).returncode
    import pytest

    return pytest.main(["-q", "-p", "no:cacheprovider", sys.argv[1]] + sys.argv[2:])


if __name__ == "__main__":
    sys.exit(main())
