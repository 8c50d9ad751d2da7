"""Ctrl+C stops a study and raises KeyboardInterrupt; the study runs without
the GIL, so another thread sends the signal while it runs."""

import signal
import threading

import pytest

import velmora


def test_ctrl_c_stops_a_long_spread(sample):
    catapult = velmora.load(sample())
    running = threading.Event()
    done = []

    def progress(made, total):
        done.append(made)
        running.set()

    def press_ctrl_c():
        running.wait()
        signal.pthread_kill(threading.main_thread().ident, signal.SIGINT)

    presser = threading.Thread(target=press_ctrl_c)
    presser.start()
    throws = 10_000_000
    with pytest.raises(KeyboardInterrupt):
        catapult.spread(throws, tolerances={"final_angle": 0.5}, progress=progress)
    presser.join()
    assert done and done[-1] < throws


def test_an_exception_of_the_progress_stops_the_spread_and_goes_on(sample):
    class Enough(Exception):
        pass

    def progress(made, total):
        raise Enough()

    with pytest.raises(Enough):
        velmora.load(sample()).spread(100_000, tolerances={"final_angle": 0.5}, progress=progress)
