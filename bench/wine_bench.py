# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
"""Start-up and initializeApp latency of keldan.exe under Wine. Prints figures;
it passes or fails nothing.

    python3 bench/wine_bench.py [--runs N] [--only startup|initialize]

Start-up: keldan.exe with a scenario that asks to close at the first frame,
against keldan_first_paint.exe (a window program of our own that closes at its
first paint) and keldan_floor.exe (the same window, which first loads
keldan.exe's seven libraries and initialises COM as keldan.exe's entry point
does: the floor of keldan.exe's start-up).
keldan_launch_timer.exe, inside Wine, takes the time from just before
CreateProcessW to the window becoming visible and to the process end. The
three programs take turns, run after run (in reversed order every other
round), under one Wine prefix and display. Then a few runs of keldan.exe with
the test build of the engine give its start-up timeline: the marks that the
engine takes (startup-marks on its probe channel) beside the launch timer's,
printed for the middle run of them.

initializeApp: one request creating a new app (a new name every run, so the
heartbeat store always writes), timed by the scenario application from sending
to the reply ("@timing"), with keldan.exe and with keldan_slow_store.exe, whose
store sleeps before each write. The scenario then waits longer than that sleep,
and afterwards the store file is checked, to show that the slow write did happen
after the reply. A few more runs close 200 ms after the reply: the slow store's
file is then still empty, which shows that its delay was in force.

Needs DISPLAY and an initialised WINEPREFIX (scripts/bench sets both up), and:
  KELDAN_BUNDLE_DIR  the bundle (keldan.exe, DLLs, data/)
  KELDAN_APPS_DIR    scenario_app.so
  KELDAN_BENCH_DIR   the programs of the wine_bench target
  KELDAN_TEST_ENGINE the test build of flutter_windows.dll, for the timeline
Each of them defaults to its place under out/ (the test engine under build/cross).
"""

import argparse
import getpass
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from bridge_codec import Options, encode  # noqa: E402
from keldan_e2e import TEST_ENGINE, probe_line  # noqa: E402
from protocol import INITIALIZE_APP, PROBE_CHANNEL  # noqa: E402

BUNDLE_DIR = os.path.abspath(os.environ.get("KELDAN_BUNDLE_DIR") or os.path.join(ROOT, "out", "bundle"))
APPS_DIR = os.path.abspath(os.environ.get("KELDAN_APPS_DIR") or os.path.join(ROOT, "out", "apps"))
BENCH_DIR = os.path.abspath(os.environ.get("KELDAN_BENCH_DIR") or os.path.join(ROOT, "out", "bench"))

KELDAN_WINDOW = ("FLUTTER_RUNNER_WIN32_WINDOW", "Keldan")
FIRST_PAINT_WINDOW = ("KELDAN_BENCH_WINDOW", "Keldan bench")
RUN_TIMEOUT_S = 120
SETTLE_MS = 500
CHECK_RUNS = 3
CHECK_AFTER_MS = 200
TIMELINE_RUNS = 5


def wine_path(linux_path):
    return "Z:" + os.path.abspath(linux_path).replace("/", "\\")


def wine_env():
    env = dict(os.environ)
    env.setdefault("WINEDEBUG", "-all")
    env.setdefault("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d")
    env["LC_ALL"] = "C.UTF-8"
    return env


def launch(window, program, tail, cwd):
    """One timed run; gives the launch timer's figures as a dict (see
    bench/launch_timer.cc): shown_us, ended_us, exit, seen_by, showing_us, ...,
    start_counter, counter_frequency."""
    command = ["wine", os.path.join(BENCH_DIR, "keldan_launch_timer.exe"), window[0], window[1],
               wine_path(program), tail]
    # Output goes to files: Wine's lasting helper processes would hold a pipe open.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        finished = subprocess.run(command, cwd=cwd, env=wine_env(), stdin=subprocess.DEVNULL,
                                  stdout=out, stderr=err, timeout=RUN_TIMEOUT_S, check=False)
        out.seek(0)
        text = out.read().decode("utf-8", errors="replace")
        err.seek(0)
        errors = err.read().decode("utf-8", errors="replace")
    for line in text.splitlines():
        if line.startswith("shown_us="):
            fields = dict(part.split("=", 1) for part in line.split())
            return {key: value if key == "seen_by" else int(value)
                    for key, value in fields.items()}
    raise RuntimeError("the launch timer printed no figures for %s (wine exited with %d): %r, "
                       "on standard error: %r" % (os.path.basename(program), finished.returncode,
                                                  text, errors[-2000:]))


class RunFolder:
    """A copy of the bundle whose data/app.so is the scenario application."""

    def __init__(self, executable=None, engine=None):
        self.path = tempfile.mkdtemp(prefix="keldan-bench-")
        shutil.copytree(BUNDLE_DIR, self.path, dirs_exist_ok=True)
        shutil.copyfile(os.path.join(APPS_DIR, "scenario_app.so"),
                        os.path.join(self.path, "data", "app.so"))
        if executable is not None:
            shutil.copyfile(executable, self.program)
        if engine is not None:
            shutil.copyfile(engine, os.path.join(self.path, "flutter_windows.dll"))

    @property
    def program(self):
        return os.path.join(self.path, "keldan.exe")

    def add_program(self, program):
        """A copy of program in the folder, beside the bundle's libraries."""
        copy = os.path.join(self.path, os.path.basename(program))
        shutil.copyfile(program, copy)
        return copy

    def write_scenario(self, lines):
        with open(os.path.join(self.path, "scenario.txt"), "w", encoding="utf-8") as f:
            f.write("".join(line + "\n" for line in lines))
        replies = os.path.join(self.path, "replies.txt")
        if os.path.exists(replies):
            os.remove(replies)
        return "--scenario=%s --replies=%s" % (wine_path(os.path.join(self.path, "scenario.txt")),
                                               wine_path(replies))

    def replies(self, channel):
        """The replies on channel in the replies file, as bytes (None for
        an empty reply or a timeout)."""
        result = []
        with open(os.path.join(self.path, "replies.txt"), encoding="utf-8") as f:
            for line in f.read().splitlines():
                head, _, value = line.rpartition(" ")
                if head == channel:
                    result.append(None if value in ("EMPTY", "TIMEOUT") else bytes.fromhex(value))
        return result

    def times(self):
        """The TIME lines of the replies file: (channel, microseconds)."""
        result = []
        with open(os.path.join(self.path, "replies.txt"), encoding="utf-8") as f:
            for line in f.read().splitlines():
                if line.startswith("TIME "):
                    channel, _, value = line[5:].rpartition(" ")
                    result.append((channel, int(value)))
        return result

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


def taking_turns(contenders, index):
    """The contenders in one order on even rounds and the other on odd ones, so
    that none of them always runs right after the same other."""
    return contenders if index % 2 == 0 else contenders[::-1]


def summary(values_us):
    """median [min-max] in milliseconds."""
    ms = [v / 1000.0 for v in values_us]
    return "%8.1f [%7.1f - %7.1f]" % (statistics.median(ms), min(ms), max(ms))


KELDAN = "keldan.exe"
BARE_WINDOW = "first-paint window"
FLOOR = "floor"


def startup(runs):
    print("start-up runs: %d each and one uncounted ..." % runs, flush=True)
    folder = RunFolder()
    try:
        tail = folder.write_scenario(["# closes at the first frame"])
        # The floor loads the libraries of the bundle, so it runs from the copy.
        floor = folder.add_program(os.path.join(BENCH_DIR, "keldan_floor.exe"))
        contenders = [(KELDAN, KELDAN_WINDOW, folder.program, tail),
                      (BARE_WINDOW, FIRST_PAINT_WINDOW,
                       os.path.join(BENCH_DIR, "keldan_first_paint.exe"), ""),
                      (FLOOR, FIRST_PAINT_WINDOW, floor, "")]
        results = {name: [] for name, _, _, _ in contenders}
        # One run each first, not counted: the first start after the prefix's
        # wineserver came up reads every DLL from disk.
        for _, window, program, arguments in contenders:
            launch(window, program, arguments, folder.path)
        for index in range(runs):
            for name, window, program, arguments in taking_turns(contenders, index):
                results[name].append(launch(window, program, arguments, folder.path))
    finally:
        folder.remove()

    print("Start-up under Wine: %d runs each, taking turns; ms from CreateProcessW, "
          "median [min - max]" % runs)
    print("  (floor: the first-paint window after it loaded keldan.exe's seven libraries "
          "and initialised COM)")
    columns = [("ShowWindow called", "showing_us"), ("window shown", "shown_us"),
               ("process end", "ended_us")]
    print("  %-20s %s notes" % ("program", "".join("%-29s" % c for c, _ in columns)))
    medians = {}
    for name, _, _, _ in contenders:
        rows = results[name]
        cells = []
        for key in ["showing_us", "shown_us", "ended_us", "started_us", "creating_us"]:
            values = [r[key] for r in rows if r[key] >= 0]
            medians[name, key] = statistics.median(values) if values else None
            if key in dict(columns).values():
                cells.append(summary(values) if values else "-")
        missed = sum(1 for r in rows if r["shown_us"] < 0)
        exits = sorted({r["exit"] for r in rows})
        seen = sorted({r["seen_by"] for r in rows})
        notes = "exit %s; shown seen by %s%s" % (",".join(map(str, exits)), "/".join(seen),
                                                "; not seen %d times" % missed if missed else "")
        print("  %-20s %s %s" % (name, "".join("%-29s" % c for c in cells), notes))
    print("  medians of the earlier marks: " + "; ".join(
        "%s: process started %s, window creation begun %s" % (
            name, milliseconds(medians[name, "started_us"]),
            milliseconds(medians[name, "creating_us"])) for name, _, _, _ in contenders))
    for yardstick, label in [(BARE_WINDOW, BARE_WINDOW),
                             (FLOOR, "floor (libraries loaded, COM initialised)")]:
        ratios = []
        for column, key in columns[1:]:
            keldan, other = medians[KELDAN, key], medians[yardstick, key]
            ratios.append("%s %s" % (column, "%.2f" % (keldan / other)
                                     if keldan and other else "-"))
        print("  ratio of medians keldan.exe / %s: %s" % (label, ", ".join(ratios)))
    print("  goal: keldan.exe's window shown at most 1.03x the floor's")


def milliseconds(value_us):
    return "-" if value_us is None else "%.1f ms" % (value_us / 1000.0)


# The timeline's marks in start-up order: (label, where the figure comes from).
# The launch timer's are microseconds since CreateProcessW; the engine's
# (startup-marks on the probe channel) are counter values.
TIMELINE = [
    ("process started (CreateProcessW returned)", "timer", "started_us"),
    ("libraries mapped (the engine library started)", "engine", "libraries-mapped"),
    ("window creation begun (WM_NCCREATE)", "timer", "creating_us"),
    ("engine created", "engine", "engine-created"),
    ("application library loaded", "engine", "application-loaded"),
    ("view created", "engine", "view-created"),
    ("application library started (its thread)", "engine", "application-started"),
    ("first frame (presented by the engine)", "engine", "first-frame"),
    ("ShowWindow called (WM_SHOWWINDOW)", "timer", "showing_us"),
    ("window shown (WM_WINDOWPOSCHANGED)", "timer", "hook_us"),
    ("process end", "timer", "ended_us"),
]


def timeline(runs):
    """keldan.exe's start-up marks in one run: the middle one, by window
    shown, of `runs` runs with the test build of the engine."""
    if not os.path.isfile(TEST_ENGINE):
        print("Start-up timeline: no test build of the engine at %s (build the Windows "
              "build's flutter_windows_testing target)" % TEST_ENGINE)
        return
    print("start-up timeline runs: %d ..." % runs, flush=True)
    folder = RunFolder(engine=TEST_ENGINE)
    measured = []
    try:
        tail = folder.write_scenario([probe_line("startup-marks")])
        launch(KELDAN_WINDOW, folder.program, tail, folder.path)  # not counted
        for _ in range(runs):
            tail = folder.write_scenario([probe_line("startup-marks")])
            run = launch(KELDAN_WINDOW, folder.program, tail, folder.path)
            answers = folder.replies(PROBE_CHANNEL)
            if run["exit"] != 0 or run["hook_us"] < 0 or len(answers) != 1 or answers[0] is None:
                continue
            marks = dict(part.split("=", 1) for part in answers[0].decode().split())
            measured.append((run, {name: int(value) for name, value in marks.items()}))
    finally:
        folder.remove()
    if not measured:
        print("Start-up timeline: no run gave its marks")
        return
    measured.sort(key=lambda entry: entry[0]["hook_us"])
    run, marks = measured[len(measured) // 2]
    print("Start-up timeline of keldan.exe: the middle run by window shown of %d (test build "
          "of the engine); ms from CreateProcessW, and since the mark before" % len(measured))
    previous = 0.0
    for label, source, key in TIMELINE:
        if source == "timer":
            value_us = run[key] if run[key] >= 0 else None
        else:
            counter = marks.get(key, -1)
            value_us = (None if counter < 0 else
                        (counter - run["start_counter"]) * 1e6 / run["counter_frequency"])
        if value_us is None:
            print("  %-48s %8s" % (label, "-"))
            continue
        print("  %-48s %8.1f %+8.1f" % (label, value_us / 1000.0, value_us / 1000.0 - previous))
        previous = value_us / 1000.0


def store_file(app_name):
    prefix = os.environ["WINEPREFIX"]
    # The store name is "." plus the app name with its dots and other
    # separators removed; the bench names are letters and digits only.
    return os.path.join(prefix, "drive_c", "users", getpass.getuser(), "AppData", "Local",
                        "firebase-heartbeat", "heartbeats-" + app_name)


def timed_initialize(folder, after_ms):
    """One run creating a new app; the window closes after_ms after the reply.
    Gives (launch figures, the request's reply times in us, store file written)."""
    options = Options(api_key="bench-key", app_id="1:1:windows:1", project_id="bench")
    app_name = "bench" + uuid.uuid4().hex[:12]
    tail = folder.write_scenario([
        "@timing",
        # Start-up settles first: the window is shown on the thread that also
        # delivers the channel messages.
        "@wait %d" % SETTLE_MS,
        "%s %s" % (INITIALIZE_APP, encode([app_name, options]).hex()),
        "@wait %d" % after_ms])
    run = launch(KELDAN_WINDOW, folder.program, tail, folder.path)
    times = [us for channel, us in folder.times() if channel == INITIALIZE_APP]
    path = store_file(app_name)
    written = os.path.isfile(path) and os.path.getsize(path) > 0
    if os.path.exists(path):
        os.remove(path)
    return run, times, written


def initialize(runs, delay_ms):
    print("initializeApp runs: %d each and one uncounted, then %d closing early ..." % (
        runs, CHECK_RUNS), flush=True)
    slow_exe = os.path.join(BENCH_DIR, "keldan_slow_store.exe")
    variants = [("keldan.exe", RunFolder())]
    if os.path.isfile(slow_exe):
        variants.append(("slow store (%d ms)" % delay_ms, RunFolder(slow_exe)))
    results = {name: {"reply": [], "ended": [], "written": 0, "bad": 0, "early": 0}
               for name, _ in variants}
    try:
        for index in range(runs + 1):
            for name, folder in taking_turns(variants, index):
                # Long enough for the slow store's write to finish.
                run, times, written = timed_initialize(folder, delay_ms + 500)
                if index == 0:
                    continue  # not counted, as in the start-up runs
                entry = results[name]
                if run["exit"] != 0 or len(times) != 1:
                    entry["bad"] += 1
                    continue
                entry["reply"].append(times[0])
                entry["ended"].append(run["ended_us"])
                entry["written"] += 1 if written else 0
        # The other way round: closing soon after the reply shows whether the
        # write had already happened, so that the delay is seen to be real.
        for _ in range(CHECK_RUNS):
            for name, folder in variants:
                _, _, written = timed_initialize(folder, CHECK_AFTER_MS)
                results[name]["early"] += 1 if written else 0
    finally:
        for _, folder in variants:
            folder.remove()

    print("initializeApp under Wine: %d runs each, a new app per run, sent %d ms after the "
          "first frame; ms from sending to the reply, median [min - max]" % (runs, SETTLE_MS))
    print("  %-22s %-28s %-28s %-22s %s" % (
        "variant", "reply", "process end", "store file written",
        "written when closed %d ms after the reply" % CHECK_AFTER_MS))
    for name, _ in variants:
        entry = results[name]
        counted = len(entry["reply"])
        bad = "; %d runs failed" % entry["bad"] if entry["bad"] else ""
        print("  %-22s %-28s %-28s %-22s %d of %d%s" % (
            name, summary(entry["reply"]) if counted else "-",
            summary(entry["ended"]) if counted else "-",
            "%d of %d" % (entry["written"], counted), entry["early"], CHECK_RUNS, bad))
    if len(variants) == 1:
        print("  (no keldan_slow_store.exe in %s)" % BENCH_DIR)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--only", choices=["startup", "initialize"])
    arguments = parser.parse_args()
    if not os.environ.get("DISPLAY") or not os.environ.get("WINEPREFIX"):
        sys.exit("wine_bench.py needs DISPLAY and WINEPREFIX (run it through scripts/bench)")
    delay_file = os.path.join(BENCH_DIR, "slow_store_delay_ms")
    delay_ms = 1000
    if os.path.isfile(delay_file):
        with open(delay_file, encoding="utf-8") as f:
            delay_ms = int(f.read().strip() or delay_ms)
    # Other work on the machine moves every figure; the load shows how much.
    print("load average at the start: %.2f %.2f %.2f" % os.getloadavg())
    if arguments.only in (None, "startup"):
        startup(arguments.runs)
        timeline(TIMELINE_RUNS)
    if arguments.only in (None, "initialize"):
        initialize(arguments.runs, delay_ms)
    print("load average at the end: %.2f %.2f %.2f" % os.getloadavg())


if __name__ == "__main__":
    main()
