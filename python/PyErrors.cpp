#include "PyErrors.h"

#include <new>
#include <string>

#include "MathError.h"

namespace velmora::python {
namespace {

PyObject* NewError(py::module_& m, const char* name, py::handle bases, const char* doc) {
  const std::string full = std::string("velmora.") + name;
  PyObject* type = PyErr_NewExceptionWithDoc(full.c_str(), doc, bases.ptr(), nullptr);
  if (!type) throw py::error_already_set();
  m.add_object(name, py::handle(type));
  return type;
}

}  // namespace

void AddErrors(py::module_& m) {
  static PyObject* error = NewError(m, "Error", PyExc_Exception,
                                    "A catapult or a study that cannot be made, with the "
                                    "message velmora-run prints.");
  auto kind = [&m](const char* name, PyObject* also, const char* doc) {
    return NewError(m, name, py::make_tuple(py::handle(error), py::handle(also)), doc);
  };
  static PyObject* fileError = kind("FileError", PyExc_OSError,
                                    "A catapult file or a file of measured throws that cannot "
                                    "be read.");
  static PyObject* unknownKey = kind("UnknownKeyError", PyExc_KeyError,
                                     "A key no catapult file has, nor any alias of one.");
  static PyObject* badValue = kind("BadValueError", PyExc_ValueError,
                                   "A value that does not read as its key's type.");
  static PyObject* throwError = NewError(m, "ThrowError", error,
                                         "A throw that faults: a floating-point error, or a "
                                         "catapult with no flight.");
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const EFileError& e) {
      PyErr_SetString(fileError, e.what());
    } catch (const EUnknownKey& e) {
      PyErr_SetString(unknownKey, e.what());
    } catch (const EBadValue& e) {
      PyErr_SetString(badValue, e.what());
    } catch (const EThrowFault& e) {
      PyErr_SetString(throwError, e.what());
    } catch (const EError& e) {
      PyErr_SetString(error, e.what());
    } catch (const EMathError& e) {
      PyErr_SetString(throwError, (std::string(e.what()) + ".").c_str());
    } catch (const std::bad_alloc&) {
      PyErr_SetString(PyExc_MemoryError, "Out of memory.");
    }
  });
}

}  // namespace velmora::python
