# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
"""Load throughput and memory of keldan.exe under Wine. Prints figures; it
asserts no speed or size (it exits 1 only when a request goes unanswered or is
answered wrongly, or a program fails).

    python3 bench/load_figures.py [--count N] [--seed S] [--apps N] [--runs N]

Load: one keldan.exe answers a seeded mix of N requests (10,000) over the
bridge's six channels (tests/e2e/load_scenario.py), with a memory probe after
the first 1,000 and after the last. The scenario application times the run
itself ("@timing"): every request from sending to its reply, and the span from
sending the first request to the reply of the last. Printed: requests per
second over that span, the median, 99th percentile and sum of the reply times,
and the span over that sum (the share of the application's own work between
requests).

Memory: the peak working set of keldan.exe after the load, against that of
keldan_first_paint.exe (a window program of our own that closes at its first
paint; the median of --runs runs), and their ratio. Then the cost of one
created app: a second keldan.exe creates 10 apps, then --apps more (100), and
the growth of its working set over the second batch is divided by their count.
Each app holds a heartbeat worker thread, which under Wine is most of that.

Needs DISPLAY and an initialised WINEPREFIX (scripts/bench sets both up), and:
  KELDAN_BUNDLE_DIR  the bundle (keldan.exe, DLLs, data/)
  KELDAN_APPS_DIR    scenario_app.so
  KELDAN_BENCH_DIR   keldan_first_paint.exe (the wine_bench target)
Each of them defaults to its place under out/. The memory probes need the test
build of flutter_windows.dll: KELDAN_TEST_ENGINE, by default
build/cross/bin/testing/flutter_windows.dll.
"""

import argparse
import math
import os
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from bridge_codec import Options  # noqa: E402
from keldan_e2e import TEST_PREFIX, Keldan, WinePrefix, initialize_line, probe_line  # noqa: E402
from protocol import PROBE_CHANNEL  # noqa: E402
from load_scenario import APP_NAMES, build_load, check_replies, memory_figures  # noqa: E402

BENCH_DIR = os.path.abspath(os.environ.get("KELDAN_BENCH_DIR") or
                            os.path.join(ROOT, "out", "bench"))
MIB = 1024 * 1024
# Goals, printed beside the figures (never asserted).
GOAL_REQUESTS_PER_SECOND = 20000
GOAL_SPAN_OVER_REPLIES = 1.1
GOAL_MEMORY_RATIO = 2.5
# Apps created before the counted ones, so that one-time costs of the first
# apps (the heartbeat code's first use, the log) stay out of the per-app figure.
WARM_APPS = 10


def percentile(values, fraction):
    """Nearest-rank percentile: the smallest value with at least `fraction` of
    the values at or below it."""
    ordered = sorted(values)
    rank = max(1, math.ceil(fraction * len(ordered)))
    return ordered[rank - 1]


def goal(met, text):
    return "(goal %s: %s)" % (text, "met" if met else "NOT met")


def load_run(keldan, count, seed, problems):
    """Runs the load; gives (load, result, process seconds)."""
    marks = sorted({min(1000, count), count})
    load = build_load(count=count, seed=seed, memory_after=marks)
    started = time.monotonic()
    result = keldan.run(["@timing"] + load.lines, timeout=max(240, count // 20))
    seconds = time.monotonic() - started
    if result.exit_code != 0:
        problems.append("the load run ended with exit code %d" % result.exit_code)
    problems.extend("the scenario application: " + error for error in result.errors)
    problems.extend(check_replies(load, result.replies))
    if len(result.times) != len(load.lines) or result.span is None:
        problems.append("%d reply times and %s span for %d requests" % (
            len(result.times), "a" if result.span else "no", len(load.lines)))
    return load, result, seconds


def print_load(load, result, seconds, seed):
    probes = len(load.lines) - load.requests
    print("load requests            %d (%d of the mix, seed %d, and %d memory probes)" % (
        len(load.lines), load.requests, seed, probes))
    if not result.times or result.span is None:
        print("load figures             - (no timing from the scenario application)")
        return
    requests, span_us = result.span
    replies_us = [us for _, us in result.times]
    total_us = sum(replies_us)
    rate = requests / (span_us / 1e6) if span_us > 0 else float("inf")
    print("load time in the app     %.3f s from the first request sent to the last reply" % (
        span_us / 1e6))
    print("load requests/s          %.0f %s" % (
        rate, goal(rate >= GOAL_REQUESTS_PER_SECOND, "at least %d" % GOAL_REQUESTS_PER_SECOND)))
    print("load reply time          median %.0f us, 99th percentile %.0f us, sum %.3f s" % (
        statistics.median(replies_us), percentile(replies_us, 0.99), total_us / 1e6))
    ratio = span_us / total_us if total_us > 0 else float("inf")
    print("load app time / replies  %.3f %s" % (
        ratio, goal(ratio <= GOAL_SPAN_OVER_REPLIES, "at most %.1f" % GOAL_SPAN_OVER_REPLIES)))
    print("load process             %.2f s from start to end (start-up and close included; "
          "not a throughput figure)" % seconds)


def keldan_peak(load, result, problems):
    """Prints the probes' working sets; gives the peak after the whole load."""
    memory = memory_figures(load, result.replies)
    for mark in sorted(load.memory_lines):
        if mark not in memory:
            problems.append("no memory figure after %d requests" % mark)
            continue
        current, peak = memory[mark]
        print("keldan.exe working set   peak %.1f MiB after %d requests (current %.1f MiB)" % (
            peak / MIB, mark, current / MIB))
    last = max(load.memory_lines)
    return memory[last][1] if last in memory else None


def bare_window_peak(wine, runs, problems):
    """The median peak working set of keldan_first_paint.exe over `runs` runs."""
    program = os.path.join(BENCH_DIR, "keldan_first_paint.exe")
    if not os.path.isfile(program):
        problems.append("no %s: build the wine_bench target" % program)
        return None
    peaks = []
    for _ in range(runs):
        code, out, err = wine.run([program, "--peak-memory"], timeout=60)
        fields = dict(part.split("=", 1) for part in out.split() if "=" in part)
        if code != 0 or "peak_working_set" not in fields:
            problems.append("keldan_first_paint.exe --peak-memory: exit %d, %r %r" % (
                code, out.strip(), err.strip()))
            continue
        peaks.append(int(fields["peak_working_set"]))
    if not peaks:
        return None
    peak = statistics.median(peaks)
    print("bare window working set  peak %.1f MiB (keldan_first_paint.exe, median of %d runs; "
          "%.1f - %.1f)" % (peak / MIB, len(peaks), min(peaks) / MIB, max(peaks) / MIB))
    return peak


def app_cost(keldan, apps, problems):
    """Working set growth per created app, over `apps` apps after WARM_APPS.
    Gives (bytes per app, peak working set before any app), or None."""
    options = Options(api_key="bench-key", app_id="1:1:windows:1", project_id="bench")
    lines = [probe_line("memory")]
    for index in range(WARM_APPS + apps):
        lines.append(initialize_line("bench-app-%04d" % index, options))
        if index + 1 == WARM_APPS:
            lines.append(probe_line("memory"))
    lines.append(probe_line("memory"))
    result = keldan.run(lines, timeout=240)
    answers = [data for channel, data in result.replies if channel == PROBE_CHANNEL]
    figures = []
    for data in answers:
        words = (data or b"").decode("utf-8", "replace").split()
        if len(words) == 2 and all(word.isdigit() for word in words):
            figures.append((int(words[0]), int(words[1])))
    if result.exit_code != 0 or result.errors or len(figures) != 3:
        problems.append("the app cost run: exit %d, %s, %d memory figures" % (
            result.exit_code, result.errors, len(figures)))
        return None
    (start, start_peak), (warm, warm_peak), (end, end_peak) = figures
    print("cost per created app     %.2f MiB of working set (%.1f MiB at the start, %.1f MiB "
          "after %d apps, %.1f MiB after %d; each app holds one heartbeat worker thread)" % (
              (end - warm) / apps / MIB, start / MIB, warm / MIB, WARM_APPS, end / MIB,
              WARM_APPS + apps))
    print("cost per created app     %.2f MiB of peak working set" % (
        (end_peak - warm_peak) / apps / MIB))
    return (end - warm) / apps, start_peak


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--count", type=int, default=10000, help="requests of the load mix")
    parser.add_argument("--seed", type=int, default=1, help="seed of the load mix")
    parser.add_argument("--apps", type=int, default=100,
                        help="apps counted for the cost per created app")
    parser.add_argument("--runs", type=int, default=3, help="runs of the bare window program")
    options = parser.parse_args()
    for name in ("count", "apps", "runs"):
        if getattr(options, name) < 1:
            parser.error("--%s must be at least 1" % name)
    if not os.environ.get("DISPLAY") or not os.environ.get("WINEPREFIX"):
        sys.exit("load_figures.py needs DISPLAY and WINEPREFIX (run it through scripts/bench)")

    problems = []
    print("load average at the start: %.2f %.2f %.2f" % os.getloadavg())
    # The runs' copies of the bundle go into a temporary folder; the e2e
    # harness takes its prefix from $KELDAN_TEST_PREFIX, which scripts/bench sets.
    with tempfile.TemporaryDirectory(prefix="keldan-load-") as folder, \
            Keldan(WinePrefix(TEST_PREFIX), folder) as keldan:
        print("load run: %d requests through one keldan.exe ..." % options.count, flush=True)
        load, result, seconds = load_run(keldan, options.count, options.seed, problems)
        print_load(load, result, seconds, options.seed)
        keldan_peak_set = keldan_peak(load, result, problems)
        print("bare window runs ...", flush=True)
        bare = bare_window_peak(keldan.wine, options.runs, problems)
        print("app cost run: %d apps ..." % (WARM_APPS + options.apps), flush=True)
        cost = app_cost(keldan, options.apps, problems)
    if keldan_peak_set and bare:
        ratio = keldan_peak_set / bare
        print("working set ratio        %.2f, keldan.exe after the load / bare window %s" % (
            ratio, goal(ratio <= GOAL_MEMORY_RATIO, "at most %.1f" % GOAL_MEMORY_RATIO)))
    if cost and bare:
        per_app, before_apps = cost
        # Every name of the load's mix is created once, in its first requests.
        print("working set ratio        %.2f, keldan.exe before any app / bare window; the "
              "load's %d apps add about %.1f MiB at the cost per app" % (
                  before_apps / bare, len(APP_NAMES), len(APP_NAMES) * per_app / MIB))
    print("load average at the end: %.2f %.2f %.2f" % os.getloadavg())
    for problem in problems:
        print("load problem: " + problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
