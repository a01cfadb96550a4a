"""Runs the module's tests with pytest, for CTest: skips (77) when the module cannot be loaded into
this Python in a build with the sanitizers, fails when it cannot be loaded otherwise. (Dask's worker
processes import this script again as their main module: it only runs under the guard.)"""
import os
import subprocess
import sys


def main():
    folder = sys.argv[1]
    probe = subprocess.run([sys.executable, "-c", "import antsim"], capture_output=True, text=True)
    if probe.returncode != 0:
        print(probe.stderr, file=sys.stderr)
        if os.environ.get("ANTSIM_SANITIZED") == "1":
            print("skipped: the sanitized module does not load into this Python", file=sys.stderr)
            return 77
        return 1
    import pytest

    return pytest.main(["-q", "-p", "no:cacheprovider", folder] + sys.argv[2:])


if __name__ == "__main__":
    sys.exit(main())
