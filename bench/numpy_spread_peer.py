#!/usr/bin/python3
"""A spread of throws of the spring catapult as a user would write it with
numpy alone: every throw at once, as arrays, stepped by the classical
fourth-order Runge-Kutta method at fixed steps; the release (the stopper,
the beam slowing down, the spring's pull along the beam) and the landing
located by linear interpolation within the step where they happen. The
stopper angle and gravity vary as velmora-studies-bench's spread varies them.

usage: numpy_spread_peer.py THROWS INITIAL FINAL D FX FY K I PD G DRAG GROUND FIRESECS FLIGHTSECS
  (angles in radians, the model's numbers as velmora's model holds them)
Prints the seconds the spread took on standard output, the mean range and
its standard deviation on standard error.
"""
import sys
import time

import numpy as np

# At these steps the nominal throw of Sample.cat lands 1.3e-6 m short of the
# continuous answer (8e-8 of its range); five times them, 2.1e-5 m; a fifth,
# 5e-8 m, at five times the cost. The interpolated events, not the steps,
# set the error.
FIRE_STEP = 1e-4    # s
FLIGHT_STEP = 1e-3  # s


def swing(a, w, d, fx, fy, k, inertia):
    """The beam's angular acceleration and the spring's angle to the beam."""
    px, py = np.cos(a) * d, -np.sin(a) * d
    force = k * np.hypot(px - fx, py - fy)
    phi = np.arctan2(fy - py, fx - px) + a
    return -np.sin(phi) * d * force / inertia, phi


def rk4(f, y, dt):
    k1 = f(y)
    k2 = f(y + dt / 2 * k1)
    k3 = f(y + dt / 2 * k2)
    k4 = f(y + dt * k3)
    return y + dt / 6 * (k1 + 2 * k2 + 2 * k3 + k4)


def fire(n, initial, final, d, fx, fy, k, inertia, fire_secs):
    """Angle and angular speed of each beam at its release."""
    def f(y):
        alpha, _ = swing(y[0], y[1], d, fx, fy, k, inertia)
        return np.stack([y[1], alpha])

    y = np.stack([np.full(n, initial), np.zeros(n)])
    _, phi0 = swing(y[0], y[1], d, fx, fy, k, inertia)
    side = np.sign(phi0)
    released = np.zeros(n, bool)
    out = y.copy()
    t = 0.0
    while not released.all() and t < fire_secs:
        nxt = rk4(f, y, FIRE_STEP)
        alpha, phi = swing(nxt[0], nxt[1], d, fx, fy, k, inertia)
        # How far into the step each rule fires, by linear interpolation.
        stop = nxt[0] > final
        frac_stop = np.where(stop, (final - y[0]) / (nxt[0] - y[0] + 1e-300), 1.0)
        alpha0, _ = swing(y[0], y[1], d, fx, fy, k, inertia)
        slow = alpha < 0
        frac_slow = np.where(slow, alpha0 / (alpha0 - alpha + 1e-300), 1.0)
        along = side * phi < 0.001
        frac = np.minimum(frac_stop, frac_slow)
        frac = np.where(along & ~stop & ~slow, 1.0, frac)
        now = (stop | slow | along) & ~released
        at = y + np.clip(frac, 0, 1) * (nxt - y)
        at[0] = np.where(stop & (frac_stop <= frac_slow), final, at[0])
        out = np.where(now, at, out)
        released |= now
        y = nxt
        t += FIRE_STEP
    return np.where(released, out, y)


def fly(a, w, pd, g, drag, ground, flight_secs):
    """The range of each throw from its release point."""
    speed = w * pd
    x0 = -np.cos(a) * pd
    y = np.stack([x0, np.sin(a) * speed, np.sin(a) * pd, np.cos(a) * speed])

    def f(s):
        ay = np.where(s[3] > 0, -g - drag * s[3], drag * s[3] - g)
        return np.stack([s[1], -drag * s[1], s[3], ay])

    landed = np.zeros(a.size, bool)
    ranges = np.full(a.size, np.nan)
    t = 0.0
    while not landed.all() and t < flight_secs:
        nxt = rk4(f, y, FLIGHT_STEP)
        down = (nxt[2] < ground) & ~landed
        frac = (y[2] - ground) / (y[2] - nxt[2] + 1e-300)
        ranges = np.where(down, y[0] + frac * (nxt[0] - y[0]) - x0, ranges)
        landed |= down
        y = nxt
        t += FLIGHT_STEP
    return ranges


def main():
    if len(sys.argv) != 15:
        sys.exit(__doc__)
    n = int(sys.argv[1])
    initial, final, d, fx, fy, k, inertia, pd, g, drag, ground, fire_secs, flight_secs = map(
        float, sys.argv[2:])
    start = time.perf_counter()
    draws = np.random.default_rng(1)
    finals = final + np.radians(0.5) * draws.standard_normal(n)
    gravities = g + 0.01 * draws.standard_normal(n)
    a, w = fire(n, initial, finals, d, fx, fy, k, inertia, fire_secs)
    ranges = fly(a, w, pd, gravities, drag, ground, flight_secs)
    seconds = time.perf_counter() - start
    print(f"{seconds:.6f}")
    print(f"range mean {np.nanmean(ranges):.6f} m, sd {np.nanstd(ranges, ddof=1):.6f} m",
          file=sys.stderr)


if __name__ == "__main__":
    main()
