#!/usr/bin/env python3
"""Runs `vhhost run` on the document scenarios of examples/documents and checks what they leave:
the callback lines in the log, the saved drawing (reopened by a second scenario) and the PNG
pictures of the views. Also checks that a broken scenario is refused with its line number."""
import os
import struct
import sys
import tempfile
import zlib

from scenario_run import run_scenario

host, examples = sys.argv[1], sys.argv[2]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def run(scenario, out, *extra):
    return run_scenario(host, scenario, out, *extra)


def png_size(path):
    """Width and height of a PNG whose image data decompresses, else None."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    pos, size, idat = 8, None, b""
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            size = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if size is None or len(zlib.decompress(idat)) != size[1] * (1 + 4 * size[0]):
        return None
    return size


with tempfile.TemporaryDirectory() as out:
    scenario = os.path.join(examples, "plan_view.txt")
    done, log = run(scenario, out)
    if check(done.returncode == 0, f"plan_view failed:\n{done.stderr}\n{log[-3000:]}"):
        for line in ['callback promptChanged "Unknown command VhNoSuchCmd"', "callback layerModified",
                     "callback documentChanged", "callback undoRedoState", "failed as expected: save:"]:
            check(line in log, f"the log lacks {line!r}")
        # Up to the zoom (a command of its own, which ends with its report), nothing ran.
        before_zoom = log.split("zoom-extents")[0]
        check(not any(line.startswith("callback commandEnded") for line in before_zoom.splitlines()),
              "an unknown command reported commandEnded")
        drawing = os.path.join(out, "drawings", "plan_view.dwg")
        check(os.path.getsize(drawing) > 0, "the saved drawing is empty")
        for name, size in [("plan_view.png", (800, 600)), ("plan_view_reopened.png", (640, 480))]:
            check(png_size(os.path.join(out, "pictures", name)) == size, f"{name} is no {size} PNG")

        # The saved drawing reopens in a fresh engine with the layer as it was saved.
        reopen = os.path.join(out, "reopen.txt")
        with open(reopen, "w") as f:
            f.write("start\nopen drawings/plan_view.dwg\nexpect modified no\n"
                    "expect layer 0 on color 200 40 40\nclose\nstop\n")
        done, log = run(reopen, out)
        check(done.returncode == 0, f"the saved drawing does not reopen:\n{done.stderr}\n{log}")

    done, log = run(os.path.join(examples, "input_answers.txt"), out)
    check(done.returncode == 0, f"input_answers failed:\n{done.stderr}\n{log[-3000:]}")

    # A scenario is checked before it runs: a bad line stops it with its number.
    for text, message in [("start\nfly away\n", ":2: unknown step \"fly\""),
                          ("start\nview plan 0 10\n", ":2: view: width and height"),
                          ("run\n", ":1: \"run\" takes a command line")]:
        bad = os.path.join(out, "bad.txt")
        with open(bad, "w") as f:
            f.write(text)
        done, log = run(bad, out)
        check(done.returncode == 2 and message in done.stderr and log == "",
              f"{text!r}: exit {done.returncode}, {done.stderr!r}")

    # A step that fails ends the scenario with its line number and a failing exit code.
    bad = os.path.join(out, "bad.txt")
    with open(bad, "w") as f:
        f.write("start\nnew\nexpect layer NoSuchLayer\nstop\n")
    done, log = run(bad, out)
    check(done.returncode == 1 and ":3: expected a layer \"NoSuchLayer\"" in done.stderr,
          f"a failed expectation: exit {done.returncode}, {done.stderr!r}")
    check("error " in log, "the failed expectation is not in the log")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("vhhost run: scenarios checked")
