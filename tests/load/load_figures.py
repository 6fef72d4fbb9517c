"""Prints the figures of one load run of keldan.exe: requests, duration,
requests per second, and the peak working set after 1,000 requests and at the
end (see load_scenario.py for the mix).

    KELDAN_BUNDLE_DIR=... KELDAN_APPS_DIR=... WINEPREFIX=... \\
        /usr/bin/python3 tests/load/load_figures.py [--count N] [--seed S]

The duration is the whole run of the process; the rate leaves out the
start-up and close measured by a run without requests. Exits 1 when a request
goes unanswered or the process does not end with 0.
"""

import argparse
import os
import sys
import time

_HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(_HERE, "..", "e2e"))

from keldan_e2e import run_keldan  # noqa: E402
from load_scenario import build_load, check_replies, memory_figures  # noqa: E402

MIB = 1024 * 1024


def timed_run(lines, timeout):
    started = time.monotonic()
    result = run_keldan(lines, timeout=timeout)
    return result, time.monotonic() - started


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--count", type=int, default=10000)
    parser.add_argument("--seed", type=int, default=1)
    options = parser.parse_args()
    if options.count < 1:
        parser.error("--count must be at least 1")

    marks = sorted({min(1000, options.count), options.count})
    load = build_load(count=options.count, seed=options.seed, memory_after=marks)
    _, idle_seconds = timed_run([], timeout=120)
    result, seconds = timed_run(load.lines, timeout=max(240, options.count // 20))

    problems = check_replies(load, result.replies)
    if result.exit_code != 0:
        problems.insert(0, "exit code %d" % result.exit_code)
    memory = memory_figures(load, result.replies)

    print("load requests            %d (seed %d)" % (load.requests, options.seed))
    print("load duration            %.2f s (start-up and close %.2f s)" % (seconds, idle_seconds))
    busy = seconds - idle_seconds
    if busy > 0:
        print("load requests/s          %.0f" % (load.requests / busy))
    for mark in marks:
        if mark in memory:
            current, peak = memory[mark]
            print("load peak working set    %.1f MiB after %d requests (current %.1f MiB)" % (
                peak / MIB, mark, current / MIB))
        else:
            problems.append("no memory figure after %d requests" % mark)
    for problem in problems:
        print("load problem: " + problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
