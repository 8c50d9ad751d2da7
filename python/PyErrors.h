#pragma once
// What the module raises, each carrying the message velmora-run prints
// (without its "velmora-run: "): velmora.Error for a catapult or a study that
// cannot be made, and its kinds: a file that cannot be read (also an
// OSError), a key no catapult file has (also a KeyError), a value that does
// not read as its key's type (also a ValueError), and a throw that faults.

#include <pybind11/pybind11.h>

#include <stdexcept>

namespace velmora::python {

namespace py = pybind11;

struct EError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct EFileError : EError {
  using EError::EError;
};
struct EUnknownKey : EError {
  using EError::EError;
};
struct EBadValue : EError {
  using EError::EError;
};
// A throw that faults, said as its error box says it, with the full stop.
struct EThrowFault : EError {
  using EError::EError;
};

// The exception classes in module m, and the translation of the engine's
// errors (a floating-point fault, out of memory) into them.
void AddErrors(py::module_& m);

}  // namespace velmora::python
