"""Runs one vhhost scenario for the check scripts: the finished process and the text of its log
(empty when the run left none)."""
import os
import subprocess


def run_scenario(host, scenario, out, *extra):
    log = os.path.join(out, os.path.splitext(os.path.basename(scenario))[0] + ".log")
    done = subprocess.run([host, "run", scenario, "--out", out, "--log", log, *extra],
                          capture_output=True, text=True, timeout=600)
    text = open(log, encoding="utf-8").read() if os.path.exists(log) else ""
    return done, text
