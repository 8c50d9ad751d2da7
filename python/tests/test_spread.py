"""The studies under tolerances, the setting chart and the calibration: the
same numbers as velmora-run's JSON and CSV, to the last bit."""

import csv
import io

import numpy as np
import pytest

import velmora
from conftest import assert_same_numbers

TOLERANCES = {"final_angle": 0.5, "Geometry/Projectile Mass": "±0.05"}
TOLERANCE_ARGS = ["--tolerance", "Geometry/Final Angle=0.5",
                  "--tolerance", "Geometry/Projectile Mass=±0.05"]


def nan_if_empty(text):
    return np.longdouble(text) if text else np.longdouble("nan")


def assert_same_nested(ours, theirs):
    """velmora-run's JSON value, the same in ours, arrays for its lists of
    numbers, NaN for its nulls."""
    if isinstance(theirs, dict):
        assert_same_numbers({k: ours[k] for k in theirs if not isinstance(theirs[k], (dict, list))},
                            {k: v for k, v in theirs.items() if not isinstance(v, (dict, list))})
        for key, value in theirs.items():
            if isinstance(value, (dict, list)):
                assert_same_nested(ours[key], value)
    elif isinstance(theirs, list):
        assert len(ours) == len(theirs)
        for o, t in zip(ours, theirs):
            if isinstance(t, (dict, list)):
                assert_same_nested(o, t)
            else:
                assert (np.isnan(o) if t is None else o == t)
    else:
        assert ours == theirs


@pytest.mark.parametrize("as_animated", [False, True])
def test_a_spread_is_velmora_runs(sample, velmora_run, as_animated):
    catapult = velmora.load(sample())
    spread = catapult.spread(120, tolerances=TOLERANCES, seed=7, zone=(16, 0.2),
                             as_animated=as_animated)
    animated = ["--as-animated"] if as_animated else []
    common = ["--spread", "120", *TOLERANCE_ARGS, "--seed", "7", *animated, sample()]
    statistics = velmora_run(*common[:-1], "--target", "range=16:0.2", "--format=json",
                             sample()).json()
    ours = spread["statistics"]
    for key in ["throws", "landed", "seed"]:
        assert isinstance(ours[key], int) and ours[key] == statistics.pop(key)
    assert_same_nested(ours, statistics)

    rows = list(csv.DictReader(io.StringIO(velmora_run(*common[:-1], "--format=csv",
                                                       sample()).out)))
    throws = spread["throws"]
    assert throws["index"].dtype == np.uint64 and list(throws["index"]) == list(range(120))
    for name in rows[0]:
        if name in ("index", "error"):
            continue
        column = throws[name]
        assert column.shape == (120,), name
        if name == "landed":
            assert column.dtype == np.bool_ and list(column) == [r[name] == "true" for r in rows]
        else:
            assert column.dtype == np.longdouble, name
            np.testing.assert_array_equal(column, [nan_if_empty(r[name]) for r in rows],
                                          err_msg=name)
    assert throws["error"] == [r["error"] for r in rows]


def test_the_same_seed_draws_the_same_throws_and_another_others(sample):
    catapult = velmora.load(sample())
    first, again, other = (catapult.spread(20, tolerances=TOLERANCES, seed=s)["throws"]["range"]
                           for s in (1, 1, 2))
    np.testing.assert_array_equal(first, again)
    assert (first != other).any()


def test_failed_throws_of_a_spread_are_warned_as_velmora_run_says_them(sample, velmora_run):
    run = velmora_run("--spread", "3", "--tolerance", "Geometry/Final Angle=1e300", sample())
    with pytest.warns(UserWarning) as warned:
        spread = velmora.load(sample()).spread(3, tolerances={"final_angle": "1e300"})
    assert [str(w.message) for w in warned] == [run.message()]
    assert spread["statistics"]["landed"] == 0


@pytest.mark.parametrize("tolerance, message", [
    ({"Simulator/Fire Return rate": 1},
     "Simulator/Fire Return rate is no entry quantity of a catapult file"),
    ({"final_angle": "wide"}, "'wide' does not read as numbers"),
    ({"final_angle": ("skewed", 1)},
     "Geometry/Final Angle: a tolerance is a width, or ('normal' or 'uniform', width)"),
])
def test_a_tolerance_that_cannot_be_taken_raises(sample, tolerance, message):
    with pytest.raises(velmora.BadValueError) as raised:
        velmora.load(sample()).spread(5, tolerances=tolerance)
    assert str(raised.value) == message


def test_sensitivity_is_velmora_runs(sample, velmora_run):
    ours = velmora.load(sample()).sensitivity(tolerances=TOLERANCES)
    theirs = velmora_run("--sensitivity", *TOLERANCE_ARGS, "--format=json", sample()).json()
    for row in ours["sensitivity"]:
        assert isinstance(row.pop("value"), np.longdouble)
    assert_same_nested(ours, theirs)


def test_most_reliable_is_velmora_runs(sample, velmora_run):
    ours = velmora.load(sample()).most_reliable("final_angle", 40, 50, zone=(16, 0.3),
                                                throws=40, tolerances=TOLERANCES, seed=3)
    theirs = velmora_run("--most-reliable", "--vary", "Geometry/Final Angle=40:50",
                         "--target", "range=16:0.3", "--spread", "40", *TOLERANCE_ARGS,
                         "--seed", "3", "--format=json", sample()).json()
    curve = ours.pop("curve")
    assert_same_nested(ours, theirs)
    assert curve["value"].dtype == np.longdouble and curve["value"].ndim == 1
    assert ours["value"] in curve["value"]


def test_most_reliable_says_when_no_value_hits(sample, velmora_run):
    run = velmora_run("--most-reliable", "--vary", "Geometry/Final Angle=40:50",
                      "--target", "range=1000:0.1", "--spread", "20",
                      "--tolerance", "Geometry/Final Angle=0.5", sample())
    with pytest.raises(velmora.Error) as raised:
        velmora.load(sample()).most_reliable("final_angle", 40, 50, zone=(1000, 0.1), throws=20,
                                             tolerances={"final_angle": 0.5})
    assert str(raised.value) == run.err.splitlines()[-1][len("velmora-run: "):]


@pytest.mark.parametrize("tolerances", [None, {"final_angle": 0.5}])
def test_a_setting_chart_is_velmora_runs(sample, velmora_run, tolerances):
    chart = velmora.load(sample()).setting_chart(
        "projectile_mass", velmora.sweep_values(0.8, 1.2, 0.2), velmora.sweep_values(10, 20, 5),
        "Geometry/Final Angle", 20, 70, tolerances=tolerances, throws=30)
    args = ["--chart", "--across", "Geometry/Projectile Mass=0.8:1.2:0.2",
            "--targets", "range=10:20:5", "--vary", "Geometry/Final Angle=20:70",
            "--spread", "30", "--format=json", sample()]
    if tolerances:
        args = ["--tolerance", "Geometry/Final Angle=0.5", *args]
    theirs = velmora_run(*args).json()
    assert chart["cells"].shape == (3, 3) and chart["cells"].dtype == np.longdouble
    assert chart["range"].shape == (3, 3)
    assert ("miss_sd" in chart) == bool(tolerances)
    assert_same_nested({k: chart[k] for k in theirs}, theirs)


def test_a_chart_of_a_key_against_itself_is_refused(sample):
    with pytest.raises(velmora.BadValueError,
                       match="^across and vary name the same key, Geometry/Final Angle$"):
        velmora.load(sample()).setting_chart("final_angle", [40], [15], "final_angle", 20, 70)


def test_a_search_is_velmora_runs(sample, velmora_run):
    catapult = velmora.load(sample())
    for goal, args in [("maximise", ["--maximise", "range"]),
                       ("target", ["--target", "range=15"])]:
        ours = catapult.search("final_angle", 20, 70, objective="range", goal=goal, target=15,
                               converged=True)
        theirs = velmora_run("--converged", *args, "--vary", "Geometry/Final Angle=20:70",
                             "--format=json", sample()).json()
        assert_same_numbers(ours, theirs)


def test_a_target_out_of_reach_raises_velmora_runs_message(sample, velmora_run):
    run = velmora_run("--target", "range=500", "--vary", "Geometry/Final Angle=20:70", sample())
    with pytest.raises(velmora.Error) as raised:
        velmora.load(sample()).search("final_angle", 20, 70, goal="target", target=500)
    assert str(raised.value) == run.message()


MEASURED = {"Geometry/Final Angle": ["40", "45", "50"],
            "range": ["15.1", "15.6", "15.2"],
            "range_sd": ["0.1", "0.1", "0.1"]}


def test_a_calibration_is_velmora_runs_from_a_file_or_a_table(sample, velmora_run, tmp_path):
    measured = tmp_path / "measured.csv"
    measured.write_text("\n".join(",".join(row) for row in
                                  zip(*([k, *v] for k, v in MEASURED.items()))) + "\n")
    fit = ["Geometry/Spring Constant"]
    theirs = velmora_run("--calibrate", measured, "--fit", fit[0], "--format=json",
                         sample()).json()
    catapult = velmora.load(sample())
    table = {k: np.array(v, dtype=np.longdouble) for k, v in MEASURED.items()}
    for given in [str(measured), table]:
        ours = catapult.calibrate(given, fit=["spring_constant"])
        fitted = ours.pop("catapult")
        for key in ["dof", "iterations"]:
            assert isinstance(ours[key], int) and ours[key] == theirs[key]
        assert ours["correlation"].shape == (1, 1)
        assert_same_nested({k: ours[k] for k in theirs if k not in ("dof", "iterations")},
                           {k: v for k, v in theirs.items() if k not in ("dof", "iterations")})
        assert fitted["spring_constant"] == ours["fit"][fit[0]]["value"]


def test_measured_throws_that_cannot_be_read_raise_velmora_runs_message(sample, velmora_run,
                                                                        tmp_path):
    measured = tmp_path / "measured.csv"
    measured.write_text("Geometry/Final Angle,range\n40,far\n")
    run = velmora_run("--calibrate", measured, "--fit", "Geometry/Spring Constant", sample())
    with pytest.raises(velmora.BadValueError) as raised:
        velmora.load(sample()).calibrate(str(measured), fit=["spring_constant"])
    assert str(raised.value) == run.message()
    with pytest.raises(velmora.FileError):
        velmora.load(sample()).calibrate(str(tmp_path / "none.csv"), fit=["spring_constant"])
