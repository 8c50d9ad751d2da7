"""Runs velmora-run beside the module, so each test holds the module's
answer against the program's own."""

import json
import os
import subprocess
from pathlib import Path

import numpy as np
import pytest

SAMPLES = Path(os.environ.get("VELMORA_SAMPLES", Path(__file__).parents[2] / "samples"))
SAMPLE_NAMES = ["Sample.cat", "Rotational.cat", "SpringUp.cat", "SpringDown.cat"]


class Run:
    def __init__(self, status, out, err):
        self.status, self.out, self.err = status, out, err

    def json(self):
        """The output as JSON, every number with a point or an exponent a
        longdouble to its last bit."""
        return json.loads(self.out, parse_float=np.longdouble)

    def message(self):
        """Standard error's one message, without "velmora-run: "."""
        lines = self.err.splitlines()
        assert len(lines) >= 1, self.err
        assert lines[0].startswith("velmora-run: ")
        return lines[0][len("velmora-run: "):]


@pytest.fixture
def velmora_run():
    def run(*args):
        done = subprocess.run([os.environ["VELMORA_RUN"], *map(str, args)],
                              capture_output=True, text=True, env={**os.environ, "LC_ALL": "C"})
        return Run(done.returncode, done.stdout, done.stderr)
    return run


@pytest.fixture
def sample():
    return lambda name="Sample.cat": str(SAMPLES / name)


def assert_same_numbers(ours, theirs):
    """Every member of velmora-run's JSON object, the same in ours, bit for bit."""
    assert set(ours) == set(theirs)
    for key, expected in theirs.items():
        got = ours[key]
        # A whole number of the engine's prints without a point.
        if isinstance(expected, np.longdouble) or isinstance(got, np.longdouble):
            assert isinstance(got, np.longdouble), key
            assert got == np.longdouble(expected), key
        else:
            assert type(got) == type(expected) and got == expected, key
