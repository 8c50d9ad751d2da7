"""Loading a catapult, reading and setting its keys, and the errors of
both, said as velmora-run says them."""

import numpy as np
import pytest

import velmora
from conftest import assert_same_numbers


def test_keys_are_the_files_and_each_alias_names_one(sample):
    keys = velmora.keys()
    assert keys[:2] == ["General/Unitstype", "Geometry/Fixed Spring End"]
    assert "Geometry/Beam Force Dist." in keys
    aliases = velmora.aliases()
    assert aliases["beam_force_dist"] == "Geometry/Beam Force Dist."
    assert aliases["flight_return_rate"] == "Simulator/Flight Return rate"
    assert sorted(aliases.values()) == sorted(keys)


@pytest.mark.parametrize("name, expected, kind", [
    ("Geometry/Final Angle", 45, np.longdouble),
    ("final_angle", 45, np.longdouble),
    ("geometry/final angle", 45, np.longdouble),
    ("General/Gravity", np.longdouble("9.806"), np.longdouble),
    ("unitstype", 0, int),
    ("Simulator/Fire Return rate", 100, int),
    ("fixed_spring_end", 1, int),
])
def test_a_key_reads_as_the_loaded_page_holds_it(sample, name, expected, kind):
    catapult = velmora.load(sample())
    assert isinstance(catapult[name], kind)
    assert catapult[name] == expected
    assert name in catapult


def test_settings_throw_as_velmora_runs_set(sample, velmora_run, tmp_path):
    catapult = velmora.load(sample(), final_angle=40)
    catapult["Geometry/Projectile Mass"] = "15E-1"
    catapult.set(beam_mass=np.longdouble("2.25"))
    run = velmora_run("--converged", "--format=json", "--set", "Geometry/Final Angle=40",
                      "--set", "Geometry/Projectile Mass=15E-1", "--set", "Geometry/Beam Mass=2.25",
                      sample())
    assert catapult["projectile_mass"] == np.longdouble("1.5")
    assert_same_numbers(catapult.throw(converged=True), run.json())

    empty = tmp_path / "empty.cat"
    empty.write_text("")
    built = velmora.Catapult(final_angle=50, **{"General/Gravity": 9.5})
    run = velmora_run("--converged", "--format=json", "--set", "Geometry/Final Angle=50",
                      "--set", "General/Gravity=9.5", empty)
    assert_same_numbers(built.throw(converged=True), run.json())


def test_copy_leaves_the_original_as_it_was(sample):
    catapult = velmora.load(sample())
    steeper = catapult.copy(final_angle=60)
    assert steeper["final_angle"] == 60
    assert catapult["final_angle"] == 45


def test_an_unknown_key_raises_velmora_runs_message(sample, velmora_run):
    catapult = velmora.load(sample())
    run = velmora_run("--set", "Geometry/Nothing=1", sample())
    with pytest.raises(velmora.UnknownKeyError) as raised:
        catapult["Geometry/Nothing"] = 1
    assert isinstance(raised.value, KeyError)
    assert run.status == 2
    assert run.message() == "--set: " + str(raised.value)
    with pytest.raises(velmora.UnknownKeyError, match="^no catapult key nothing$"):
        catapult["nothing"]
    assert "nothing" not in catapult


@pytest.mark.parametrize("key, value", [
    ("Geometry/Final Angle", "abc"),
    ("Simulator/Fire Return rate", "2.5"),
])
def test_a_value_that_does_not_read_raises_velmora_runs_message(sample, velmora_run, key, value):
    catapult = velmora.load(sample())
    run = velmora_run("--set", f"{key}={value}", sample())
    with pytest.raises(velmora.BadValueError) as raised:
        catapult[key] = value
    assert isinstance(raised.value, ValueError)
    assert run.message() == "--set: " + str(raised.value)
    assert catapult.text == velmora.load(sample()).text


def test_a_file_that_cannot_be_opened_raises_velmora_runs_message(velmora_run, tmp_path):
    for path in [tmp_path / "missing.cat", tmp_path]:
        run = velmora_run(path)
        with pytest.raises(velmora.FileError) as raised:
            velmora.load(str(path))
        assert isinstance(raised.value, OSError)
        assert run.status == 2
        assert str(raised.value) == run.message()


def test_a_file_without_a_catapult_warns_or_with_strict_raises(velmora_run, tmp_path):
    notes = tmp_path / "notes.cat"
    notes.write_text("no catapult here\n")
    run = velmora_run(notes)
    with pytest.warns(UserWarning) as warned:
        velmora.load(str(notes))
    assert [str(w.message) for w in warned] == [run.message()]
    strict = velmora_run("--strict", notes)
    with pytest.raises(velmora.Error) as raised:
        velmora.load(str(notes), strict=True)
    assert str(raised.value) == strict.message()


def test_a_value_in_the_file_that_does_not_read_warns_or_with_strict_raises(velmora_run, tmp_path):
    bad = tmp_path / "bad.cat"
    bad.write_text("[Geometry]\nFinal Angle=forty\n")
    run = velmora_run("--converged", "--format=json", bad)
    with pytest.warns(UserWarning) as warned:
        catapult = velmora.load(str(bad))
    assert [str(w.message) for w in warned] == [run.message()]
    assert catapult["final_angle"] == 45
    with pytest.raises(velmora.BadValueError) as raised:
        velmora.load(str(bad), strict=True)
    assert str(raised.value) == velmora_run("--strict", bad).message()


def test_a_saved_catapult_loads_and_throws_as_it_was(sample, velmora_run, tmp_path):
    catapult = velmora.load(sample(), final_angle=41.5, spring_constant="31")
    saved = tmp_path / "saved.cat"
    catapult.save(str(saved))
    again = velmora.load(str(saved))
    assert again["final_angle"] == np.longdouble("41.5") and again["spring_constant"] == 31
    assert_same_numbers(again.throw(converged=True), catapult.throw(converged=True))
    assert_same_numbers(catapult.throw(converged=True),
                        velmora_run("--converged", "--format=json", saved).json())
    with pytest.raises(velmora.FileError, match="^Unable to write to .*missing/saved.cat[.]$"):
        catapult.save(str(tmp_path / "missing" / "saved.cat"))
