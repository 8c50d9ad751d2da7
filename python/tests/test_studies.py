"""The studies: the same numbers as velmora-run's, bit for bit, as numpy
columns of the documented dtypes and shapes."""

import csv
import io

import numpy as np
import pytest

import velmora

SUMMARY_NUMBERS = ["release_time", "release_speed", "release_angle_deg", "landing_time",
                   "landing_x", "range", "flight_time", "impact_speed", "impact_angle_deg",
                   "apex_height", "apex_x", "apex_time", "drive_work", "beam_energy",
                   "projectile_share", "energy_error", "range_change_at_double_rate"]


def csv_rows(text):
    return list(csv.DictReader(io.StringIO(text)))


def longdouble_or_nan(text):
    return np.longdouble(text) if text else np.longdouble("nan")


def test_sweep_values_are_velmora_runs():
    values = velmora.sweep_values(30, 60, 7.5)
    assert values.dtype == np.longdouble
    np.testing.assert_array_equal(values, np.array(["30", "37.5", "45", "52.5", "60"],
                                                   dtype=np.longdouble))
    assert velmora.sweep_values("0.1", "0.3", "0.1")[1] == np.longdouble("0.1") * 2


@pytest.mark.parametrize("converged", [False, True])
def test_a_sweep_is_velmora_runs(sample, velmora_run, converged):
    catapult = velmora.load(sample())
    rows = catapult.sweep("Geometry/Beam Length", velmora.sweep_values(0, 3, 0.5),
                          converged=converged)
    run = velmora_run(*(["--converged"] if converged else []),
                      "--sweep", "Geometry/Beam Length=0:3:0.5", sample())
    expected = csv_rows(run.out)
    assert len(expected) == 7
    for name in ["value", *SUMMARY_NUMBERS]:
        assert rows[name].dtype == np.longdouble and rows[name].shape == (7,), name
        np.testing.assert_array_equal(
            rows[name], np.array([longdouble_or_nan(r[name]) for r in expected]), err_msg=name)
    assert rows["landed"].dtype == np.bool_
    assert list(rows["landed"]) == [r["landed"] == "true" for r in expected]
    assert rows["error"] == [r["error"] for r in expected]
    assert rows["error"][0] == "Floating point division by zero"
    assert rows["length_unit"] == "m"


def test_a_sweep_of_an_unknown_key_raises(sample):
    with pytest.raises(velmora.UnknownKeyError, match="^no catapult key Geometry/Nothing$"):
        velmora.load(sample()).sweep("Geometry/Nothing", [1, 2])
