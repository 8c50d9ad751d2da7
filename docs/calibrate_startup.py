#!/usr/bin/python3
"""Calibrates the start-up catapult to throws measured on the real one, then
makes its setting chart (plotted with matplotlib where it is installed) and
throws it a thousand times under the tolerances of the workshop.

Run it from the source tree with the module built:

    PYTHONPATH=build/python /usr/bin/python3 docs/calibrate_startup.py --plot chart.png
"""

import argparse
import sys
from pathlib import Path

import numpy as np

import velmora

SAMPLE = Path(__file__).resolve().parents[1] / "samples" / "Sample.cat"

# What was measured: the landing distance of four throws at four final
# angles, each to about 10 cm. The spring is not quite what its label says,
# and nobody is sure of the air drag.
MEASURED = {
    "Geometry/Final Angle": [40, 45, 50, 55],
    "range": [12.64, 14.81, 16.42, 17.79],
    "range_sd": [0.1, 0.1, 0.1, 0.1],
}
FIT = ["Geometry/Spring Constant", "General/Air Drag Coef"]
# How much each throw differs from the next on the day.
TOLERANCES = {"final_angle": 0.5, "projectile_mass": "±0.02", "spring_constant": 0.3}


def calibrated(catapult):
    calibration = catapult.calibrate(MEASURED, fit=FIT)
    unit = calibration["length_unit"]
    for key, fitted in calibration["fit"].items():
        print(f"{key}: {float(fitted['start']):.4g} -> {float(fitted['value']):.4g}"
              f" ± {float(fitted['sigma']):.2g}")
    print(f"  correlation between the two: {float(calibration['correlation'][0][1]):.2f}")
    for row in calibration["throws"]:
        print(f"  throw of row {row['row']}: {float(row['range']):.2f} {unit} measured,"
              f" {float(row['range_predicted']):.2f} {unit} predicted")
    return calibration["catapult"]


def chart_of(catapult):
    chart = catapult.setting_chart("projectile_mass", velmora.sweep_values(0.8, 1.2, 0.2),
                                   velmora.sweep_values(12, 16, 1), "final_angle", 20, 70)
    print("final angle (deg) for each target range, by projectile mass:")
    for target, row in zip(chart["targets"], chart["cells"]):
        cells = "  ".join("  --  " if np.isnan(c) else f"{float(c):6.2f}" for c in row)
        print(f"  {float(target):5.1f} {chart['length_unit']}: {cells}")
    return chart


def plot(chart, path):
    try:
        import matplotlib.pyplot as plt
    except ImportError:
        print("matplotlib is not installed: no plot of the chart")
        return
    figure, axes = plt.subplots()
    for mass, column in zip(chart["across"]["values"], chart["cells"].T):
        axes.plot(chart["targets"].astype(float), column.astype(float),
                  marker="o", label=f"{float(mass):.1f} {chart['mass_unit']}")
    axes.set_xlabel(f"target range ({chart['length_unit']})")
    axes.set_ylabel("final angle (deg)")
    axes.legend(title="projectile mass")
    figure.savefig(path)
    print(f"chart plotted in {path}")


def spread_of(catapult):
    spread = catapult.spread(1000, tolerances=TOLERANCES, seed=1, zone=(15, 0.5))
    statistics = spread["statistics"]
    rng = statistics["range"]
    print(f"{statistics['landed']} of {statistics['throws']} throws landed:"
          f" range {float(rng['mean']):.2f} ± {float(rng['sd']):.2f} {statistics['length_unit']},"
          f" {float(statistics['hit_probability']) * 100:.0f} % within 0.5 of 15")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--plot", default="setting-chart.png", help="where the chart's plot goes")
    args = parser.parse_args()
    catapult = calibrated(velmora.load(str(SAMPLE)))
    plot(chart_of(catapult), args.plot)
    spread_of(catapult)
    return 0


if __name__ == "__main__":
    sys.exit(main())
