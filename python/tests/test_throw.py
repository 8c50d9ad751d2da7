"""A throw, animated and converged: the same numbers as velmora-run's, to
the last bit, and the arrays as documented."""

import csv
import io

import numpy as np
import pytest

import velmora
from conftest import SAMPLE_NAMES, assert_same_numbers

FIRING_FIELDS = ("time", "angle", "ang_vel", "proj_x", "proj_x_rate", "proj_y", "proj_y_rate",
                 "ang_vel_change", "force_pt_x", "force_pt_y", "spring_length", "spring_angle",
                 "force_angle")
FLIGHT_FIELDS = ("time", "x", "vx", "y", "vy")


def csv_columns(text):
    rows = list(csv.reader(io.StringIO(text)))
    return {name: np.array([np.longdouble(r[i]) for r in rows[1:]], dtype=np.longdouble)
            for i, name in enumerate(rows[0])}


@pytest.mark.parametrize("name", SAMPLE_NAMES)
def test_the_converged_throw_is_velmora_runs(sample, velmora_run, name):
    summary = velmora.load(sample(name)).throw(converged=True)
    run = velmora_run("--converged", "--summary", "--format=json", sample(name))
    assert run.status == 0, run.err
    assert_same_numbers(summary, run.json())
    assert isinstance(summary["landed"], bool)


def test_the_converged_range_prints_as_velmora_run_prints_it(sample, velmora_run):
    text = velmora_run("--converged", "--summary", sample()).out
    printed = next(line.split()[1] for line in text.splitlines() if line.startswith("range "))
    assert str(velmora.load(sample()).throw(converged=True)["range"]) == printed


@pytest.mark.parametrize("name", SAMPLE_NAMES)
def test_the_animated_throw_is_velmora_runs(sample, velmora_run, name):
    thrown = velmora.load(sample(name)).throw()
    assert isinstance(thrown, velmora.Throw)
    assert_same_numbers(thrown.summary,
                        velmora_run("--summary", "--format=json", sample(name)).json())
    firing, flight = velmora_run(sample(name)).out.split("----\n")
    assert thrown.firing_listing == firing.splitlines()
    assert thrown.flight_listing == flight.splitlines()
    for column, samples, names in [("firing", thrown.firing, FIRING_FIELDS),
                                   ("flight", thrown.flight, FLIGHT_FIELDS)]:
        expected = csv_columns(velmora_run(f"--csv={column}", sample(name)).out)
        assert samples.dtype.names == names
        assert samples.ndim == 1 and samples.shape == expected["i"].shape
        for field, csv_name in zip(names, list(expected)[1:]):
            assert samples.dtype[field] == np.dtype(np.longdouble)
            np.testing.assert_array_equal(samples[field], expected[csv_name])


def test_a_throw_that_faults_raises_velmora_runs_message(sample, velmora_run):
    catapult = velmora.load(sample(), beam_length=0)
    for converged, args in [(False, ()), (True, ("--converged", "--summary"))]:
        run = velmora_run(*args, "--set", "Geometry/Beam Length=0", sample())
        assert run.status == 1
        with pytest.raises(velmora.ThrowError) as raised:
            catapult.throw(converged=converged)
        assert isinstance(raised.value, velmora.Error)
        assert str(raised.value) == run.err.splitlines()[-1][len("velmora-run: "):]
