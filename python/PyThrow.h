#pragma once
// One throw of a catapult: as "Fire!" animates it, its samples as structured
// numpy arrays beside the listings and the summary velmora-run --summary
// prints; or converged, its summary alone, as velmora-run --converged
// --summary prints it.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "PyCatapult.h"

namespace velmora::python {

struct TPyThrow {
  py::array Firing, Flight;        // the samples, one record each
  py::list FiringListing, FlightListing;
  py::dict Summary;
};

TPyThrow AnimatedThrow(const TPyCatapult& catapult);
py::dict ConvergedThrow(const TPyCatapult& catapult);

// The record types of the samples, for numpy.
void AddSampleTypes();

}  // namespace velmora::python
