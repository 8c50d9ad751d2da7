"""Velmora's catapult engine and studies, for scripts and notebooks.

    import velmora
    catapult = velmora.load("samples/Sample.cat")
    catapult.throw(converged=True)["range"]

Every number the engine computes comes back as numpy's longdouble, the same
80 bits velmora-run prints, so nothing is lost on the way.
"""

from ._velmora import (
    BadValueError,
    Catapult,
    Error,
    FileError,
    Throw,
    ThrowError,
    UnknownKeyError,
    aliases,
    keys,
    load,
    sweep_values,
)

# The message shows whole, as velmora-run prints it, not quoted as KeyError
# quotes its key.
UnknownKeyError.__str__ = Exception.__str__

__all__ = [
    "BadValueError",
    "Catapult",
    "Error",
    "FileError",
    "Throw",
    "ThrowError",
    "UnknownKeyError",
    "aliases",
    "keys",
    "load",
    "sweep_values",
]
