"""Type stubs of velmora: Velmora's catapult engine and studies."""

import os
from typing import Any, Callable, Mapping, Optional, Sequence, Union

import numpy as np
import numpy.typing as npt

# A number as a setting or a study takes it: a float, an int, a longdouble
# (every bit kept) or a text as a catapult file holds it.
Number = Union[float, int, np.longdouble, str]
# A summary: each number a longdouble, "landed" a bool, "options" and the
# unit names ("length_unit", "mass_unit", "force_unit") texts.
Summary = dict[str, Union[np.longdouble, bool, str]]
# Columns of a study: a longdouble (or bool) array per number, a list of
# texts for "error", the unit names.
Columns = dict[str, Union[npt.NDArray[np.longdouble], npt.NDArray[np.bool_], list[str], str]]

# A tolerance per key: a standard deviation, "±H" (evenly within H), or
# ("normal" or "uniform", width), in the file's units.
Tolerances = Mapping[str, Union[Number, tuple[str, Number]]]

class Error(Exception): ...
class FileError(Error, OSError): ...
class UnknownKeyError(Error, KeyError): ...
class BadValueError(Error, ValueError): ...
class ThrowError(Error): ...

class Throw:
    """A throw as "Fire!" animates it."""
    @property
    def firing(self) -> npt.NDArray[np.void]:
        """Fields time, angle, ang_vel, proj_x, proj_x_rate, proj_y, proj_y_rate,
        ang_vel_change, force_pt_x, force_pt_y, spring_length, spring_angle,
        force_angle: each a longdouble."""
    @property
    def flight(self) -> npt.NDArray[np.void]:
        """Fields time, x, vx, y, vy: each a longdouble."""
    @property
    def firing_listing(self) -> list[str]: ...
    @property
    def flight_listing(self) -> list[str]: ...
    @property
    def summary(self) -> Summary: ...

class Catapult:
    """A catapult file's text with keys set; Catapult(**settings) starts
    from the start-up catapult."""
    def __init__(self, **settings: Number) -> None: ...
    def __getitem__(self, key: str) -> Union[np.longdouble, int]: ...
    def __setitem__(self, key: str, value: Number) -> None: ...
    def __contains__(self, key: str) -> bool: ...
    def get(self, key: str) -> Union[np.longdouble, int]: ...
    def set(self, **settings: Number) -> None: ...
    def copy(self, **settings: Number) -> "Catapult": ...
    def keys(self) -> list[str]: ...
    def save(self, path: str) -> None: ...
    @property
    def text(self) -> str: ...
    @property
    def path(self) -> str: ...
    def throw(self, converged: bool = False) -> Any:
        """A Throw; with converged=True, the converged throw's Summary."""
    def sweep(self, key: str, values: Union[Sequence[Number], npt.ArrayLike],
              converged: bool = False) -> Columns: ...
    def search(self, key: str, lo: Number, hi: Number, objective: str = "range",
               goal: str = "maximise", target: Optional[Number] = None,
               converged: bool = False) -> Summary:
        """goal: "maximise", "minimise" or "target"; the summary led by "value"."""
    def spread(self, throws: int, tolerances: Optional[Tolerances] = None, seed: int = 0,
               zone: Optional[tuple[Number, Number]] = None, as_animated: bool = False,
               progress: Optional[Callable[[int, int], None]] = None) -> dict[str, Any]:
        """{"throws": Columns (with "index", a uint64 array, and each tolerance's
        drawn values under its key), "statistics": {"throws", "landed", "seed"
        (ints), per outcome {"mean", "sd", "p05", "p50", "p95", "min", "max"},
        "hit_probability", "hit_probability_se", unit names}}."""
    def sensitivity(self, tolerances: Optional[Tolerances] = None,
                    as_animated: bool = False) -> dict[str, Any]: ...
    def most_reliable(self, key: str, lo: Number, hi: Number, zone: tuple[Number, Number],
                      throws: int = 1000, tolerances: Optional[Tolerances] = None,
                      seed: int = 0, as_animated: bool = False) -> dict[str, Any]: ...
    def setting_chart(self, across: str, across_values: Union[Sequence[Number], npt.ArrayLike],
                      targets: Union[Sequence[Number], npt.ArrayLike], vary: str, lo: Number,
                      hi: Number, tolerances: Optional[Tolerances] = None, seed: int = 0,
                      throws: int = 200, as_animated: bool = False) -> dict[str, Any]:
        """"cells", "range", "miss_sd": longdouble arrays of shape
        (len(targets), len(across_values)), NaN where a cell has none."""
    def calibrate(self, measured: Union[str, "os.PathLike[str]", Mapping[str, Any], Any],
                  fit: Sequence[str], as_animated: bool = False) -> dict[str, Any]:
        """"fit", "correlation" (a square longdouble array), "rms", "dof",
        "converged", "iterations", "throws", "warnings" (what the throws cannot tell, in words), unit names and "catapult", the
        fitted Catapult."""

def load(path: str, *, strict: bool = False, separator: str = ".",
         **settings: Number) -> Catapult: ...
def keys() -> list[str]: ...
def aliases() -> dict[str, str]: ...
def sweep_values(start: Number, stop: Number, step: Number) -> npt.NDArray[np.longdouble]: ...
