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


def run_sample_scenario(vhsample, command, host, scenario, out):
    """Writes vhsample's sample COMMAND as out/drawings/COMMAND.dwg, then plays the scenario on
    it; True when both ran, else False with what they said printed."""
    drawing = os.path.join(out, "drawings", command + ".dwg")
    os.makedirs(os.path.dirname(drawing), exist_ok=True)
    made = subprocess.run([vhsample, command, drawing], capture_output=True, text=True, timeout=600)
    if made.returncode != 0:
        print(made.stdout, made.stderr)
        return False
    done, log = run_scenario(host, scenario, out)
    if done.returncode != 0:
        print(done.stdout, done.stderr, log)
        return False
    return True


def run_building_scenario(vhsample, host, examples, name, out):
    """Makes examples/levels' building description NAME into out/drawings/NAME.dwg and plays its
    scenario of the same name on it; None when both ran, else what failed."""
    dwg = os.path.join(out, "drawings", name + ".dwg")
    os.makedirs(os.path.dirname(dwg), exist_ok=True)
    done = subprocess.run([vhsample, "building", os.path.join(examples, name + ".txt"), dwg],
                          capture_output=True, text=True, timeout=300)
    if done.returncode != 0:
        return f"vhsample {name}: {done.stderr}"
    done, log = run_scenario(host, os.path.join(examples, "scenarios", name + ".txt"), out)
    if done.returncode != 0:
        return f"{name} scenario failed:\n{done.stderr}\n{log[-3000:]}"
    return None
