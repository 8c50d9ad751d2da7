// The velmora module: catapults loaded or built from settings, thrown as
// "Fire!" throws them or converged, and studied, as velmora-run does.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "PyCatapult.h"
#include "PyErrors.h"
#include "PyStudies.h"
#include "PyThrow.h"

namespace py = pybind11;
using namespace velmora::python;

namespace {

TPyCatapult WithSettings(TPyCatapult catapult, const py::kwargs& settings) {
  for (const auto& [name, value] : settings) catapult.Set(py::str(name).cast<std::string>(), value);
  return catapult;
}

void AddThrow(py::module_& m) {
  py::class_<TPyThrow>(m, "Throw", R"(A throw as "Fire!" animates it.

firing: the samples of the firing phase, a structured array of longdouble
  fields time, angle, ang_vel, proj_x, proj_x_rate, proj_y, proj_y_rate,
  ang_vel_change, force_pt_x, force_pt_y, spring_length, spring_angle,
  force_angle (angles in radians, lengths in the catapult's unit).
flight: the samples of the flight, fields time, x, vx, y, vy.
firing_listing, flight_listing: the lines of the two panes.
summary: the throw's summary as velmora-run --summary --format=json has it.)")
      .def_readonly("firing", &TPyThrow::Firing)
      .def_readonly("flight", &TPyThrow::Flight)
      .def_readonly("firing_listing", &TPyThrow::FiringListing)
      .def_readonly("flight_listing", &TPyThrow::FlightListing)
      .def_readonly("summary", &TPyThrow::Summary);
}

void AddCatapultType(py::module_& m) {
  py::class_<TPyCatapult>(m, "Catapult", R"(A catapult: a catapult file's text with keys set.

Catapult(**settings) is the start-up catapult with the settings made, each
named by its "Section/Key" or its alias: Catapult(final_angle=40).
Values are in the file's units (its unit system, degrees for angles).)")
      .def(py::init([](const py::kwargs& settings) { return WithSettings({}, settings); }))
      .def("__getitem__", &TPyCatapult::Get, py::arg("key"),
           "The key's value once loaded: a longdouble for a quantity, an int for a whole "
           "number (unit system, drive, drag law, the Simulator's spin values).")
      .def("__setitem__", &TPyCatapult::Set, py::arg("key"), py::arg("value"),
           "Sets the key as if the file held value (a number, or a text as the file holds it).")
      .def("__contains__", [](const TPyCatapult&, const std::string& name) {
        try {
          ResolveKey(name);
          return true;
        } catch (const EUnknownKey&) {
          return false;
        }
      })
      .def("get", &TPyCatapult::Get, py::arg("key"), "The same as catapult[key].")
      .def("set", [](TPyCatapult& c, const py::kwargs& settings) {
        c = WithSettings(c, settings);
      }, "Sets each key named (by alias, or by **{'Section/Key': value}).")
      .def("copy", &WithSettings, "A copy with each key named set.")
      .def("keys", [](const TPyCatapult&) { return KeyNames(); },
           "Every key of a catapult file, 'Section/Key', in the file's order.")
      .def("save", &TPyCatapult::Save, py::arg("path"),
           "Saves the catapult as \"Save Catapult\" does, keeping every other key of a file "
           "already at path. Raises FileError when it cannot be written.")
      .def("__repr__", [](const TPyCatapult& c) {
        return c.Path.empty() ? std::string("velmora.Catapult()")
                              : "velmora.load(" + py::repr(py::str(c.Path)).cast<std::string>() + ")";
      })
      .def_readonly("text", &TPyCatapult::Text, "The catapult file's text with the keys set.")
      .def_readonly("path", &TPyCatapult::Path, "The file it was loaded from; '' for none.")
      .def("throw", [](const TPyCatapult& c, bool converged) -> py::object {
        if (converged) return ConvergedThrow(c);
        return py::cast(AnimatedThrow(c));
      }, py::arg("converged") = false, R"(Throws the catapult.

converged=False: the throw "Fire!" makes, at the file's rates, as a Throw.
converged=True: the model's own answer, converged to 1e-9, its summary as a
dict as velmora-run --converged --summary --format=json prints it: each
number a longdouble, "landed" a bool, "length_unit", "mass_unit" and
"force_unit". Raises ThrowError for a throw that faults.)")
      .def("sweep", &Sweep, py::arg("key"), py::arg("values"), py::arg("converged") = false,
           R"(A throw at each value of key, as velmora-run --sweep.

Returns a dict of columns, one row per value: "value" (as the entry holds
it), every summary number (longdouble arrays, NaN where absent), "landed"
(bool array), "error" (a list of texts, empty for a throw that ran to its
end), and the unit names.)")
      .def("search", &Search, py::arg("key"), py::arg("lo"), py::arg("hi"),
           py::arg("objective") = "range", py::arg("goal") = "maximise",
           py::arg("target") = py::none(), py::arg("converged") = false,
           R"(Searches key over [lo, hi], as velmora-run --maximise, --minimise or --target.

goal "maximise" or "minimise": the value that makes the summary's number
objective largest or smallest; "target": the lowest value at which it reaches
target. Returns the summary of the throw there, led by "value". Raises Error
when no value has it, or reaches the target.)")
      .def("spread", [](const TPyCatapult& c, uint64_t throws, py::handle tolerances,
                        uint64_t seed, py::handle zone, bool asAnimated, py::handle progress) {
        return Spread(c, throws, {tolerances, seed, asAnimated}, zone, progress);
      }, py::arg("throws"), py::arg("tolerances") = py::none(), py::arg("seed") = 0,
           py::arg("zone") = py::none(), py::arg("as_animated") = false,
           py::arg("progress") = py::none(),
           R"(throws throws, each entry of tolerances drawn anew, as velmora-run --spread.

tolerances: a dict of key to a standard deviation, "±H" (or "+-H", evenly
within H), or ("normal" or "uniform", width), in the file's units. zone:
(centre, half_width) of the landing distances that hit. The same seed draws
the same throws. progress(done, total), if given, is called between blocks
of throws. Returns {"throws": columns ("index", each tolerance's drawn value
under its key, the summary's numbers, "landed", "error"), "statistics": the
members of velmora-run's JSON}. A throw that fails is warned about.)")
      .def("sensitivity", [](const TPyCatapult& c, py::handle tolerances, bool asAnimated) {
        return Sensitivity(c, {tolerances, 0, asAnimated});
      }, py::arg("tolerances") = py::none(), py::arg("as_animated") = false,
           R"(d range / d quantity of every entry the drive uses, ranked by the range
change its tolerance (else 1 % of it) makes, as velmora-run --sensitivity:
{"sensitivity": [{"key", "value", "d_range", "elasticity", "range_change"}
or {"key", "value", "error"}, ...], and the unit names}.)")
      .def("most_reliable", [](const TPyCatapult& c, const std::string& key, py::handle lo,
                               py::handle hi, py::handle zone, uint64_t throws,
                               py::handle tolerances, uint64_t seed, bool asAnimated) {
        return MostReliable(c, key, lo, hi, zone, throws, {tolerances, seed, asAnimated});
      }, py::arg("key"), py::arg("lo"), py::arg("hi"), py::arg("zone"),
           py::arg("throws") = 1000, py::arg("tolerances") = py::none(), py::arg("seed") = 0,
           py::arg("as_animated") = false,
           R"(The value of key in [lo, hi] whose spread lands in zone most often, as
velmora-run --most-reliable: "value", "hit_probability" and its "_se", the
"nominal_value" whose ideal throw lands on the centre and its, and "curve",
the columns of every candidate. Raises Error when no value hits at all.)")
      .def("setting_chart", [](const TPyCatapult& c, const std::string& across,
                               py::handle acrossValues, py::handle targets,
                               const std::string& vary, py::handle lo, py::handle hi,
                               py::handle tolerances, uint64_t seed, uint64_t throws,
                               bool asAnimated) {
        return SettingChart(c, across, acrossValues, targets, vary, lo, hi,
                            {tolerances, seed, asAnimated}, throws);
      }, py::arg("across"), py::arg("across_values"), py::arg("targets"), py::arg("vary"),
           py::arg("lo"), py::arg("hi"), py::arg("tolerances") = py::none(), py::arg("seed") = 0,
           py::arg("throws") = 200, py::arg("as_animated") = false,
           R"(The setting chart, as velmora-run --chart: for each target range and each
value of across, the setting of vary in [lo, hi] that throws there.

Returns "across" ({"key", "values"}), "targets", "vary" ({"key", "lo", "hi"}),
"cells" (a 2-D array, a row per target, a column per value across: the lowest
setting, NaN out of reach), "settings" (every setting of each cell), "range"
(the range the lowest setting throws), with tolerances "miss_sd" (the
range's standard deviation there, each cell thrown throws times),
"shortest" and "longest" (the ranges each column reaches), unit names.)")
      .def("calibrate", [](const TPyCatapult& c, py::handle measured,
                           const std::vector<std::string>& fit, bool asAnimated) {
        return Calibrate(c, measured, fit, asAnimated);
      }, py::arg("measured"), py::arg("fit"), py::arg("as_animated") = false,
           R"(Fits the keys fit to measured throws, as velmora-run --calibrate.

measured: a CSV file's path, or a table of the same columns ("Section/Key"
settings, summary outcomes, "KEY_sd"): a dict of columns, a structured array
or a pandas DataFrame. Returns "fit" ({key: {"value", "sigma", "start",
"determined"}}), "correlation" (a 2-D array), "rms", "dof", "converged",
"iterations", "throws" (each row measured and predicted), "warnings", the unit names, and
"catapult", the fitted catapult. A fit that does not converge is warned about.)");
}

}  // namespace

PYBIND11_MODULE(_velmora, m) {
  m.doc() = "Velmora's catapult engine and studies.";
  AddErrors(m);
  AddSampleTypes();
  AddThrow(m);
  AddCatapultType(m);
  m.def("load", [](const std::string& path, bool strict, char separator, const py::kwargs& settings) {
    return WithSettings(TPyCatapult::Load(path, strict, separator), settings);
  }, py::arg("path"), py::kw_only(), py::arg("strict") = false, py::arg("separator") = '.',
        R"(Loads a catapult file onto the window's start-up values, as velmora-run does,
then sets each key of settings.

A file that cannot be opened raises FileError. A file that holds no catapult,
or a value that does not read, is warned about and its default thrown; with
strict=True either raises (Error, BadValueError). separator: the decimal
separator the file's numbers are written with.)");
  m.def("keys", &KeyNames, "Every key of a catapult file, 'Section/Key', in the file's order.");
  m.def("aliases", [] {
    py::dict aliases;
    for (const std::string& name : KeyNames()) aliases[py::str(AliasOf(ResolveKey(name)))] = name;
    return aliases;
  }, "Each key's alias and its 'Section/Key' name.");
  m.def("sweep_values", &SweepValuesOf, py::arg("start"), py::arg("stop"), py::arg("step"),
        "start, start + step, ... stop, as velmora-run --sweep=KEY=start:stop:step makes them.");
}
