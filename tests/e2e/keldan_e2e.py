# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
"""Runs keldan.exe and other Windows programs under Wine, for the end-to-end
tests of this folder (pytest: the fixtures in conftest.py hand these objects
out; README.md tells how to run them) and for bench/load_figures.py.

WinePrefix is a Wine prefix with what our runs rely on; Keldan starts
keldan.exe runs, each in its own copy of the bundle with the test build of
flutter_windows.dll (which answers the probe channel) in place of the bundle's
own, and ends every process it started that still runs when it is closed. The locations of the bundle and the
tools come from the environment (CTest sets them), else from their places in
the source tree.
"""

import collections
import contextlib
import getpass
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

from bridge_codec import Options, encode
from protocol import INITIALIZE_APP, PROBE_CHANNEL

_HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.environ.get("KELDAN_ROOT") or os.path.dirname(os.path.dirname(_HERE))
BUNDLE_DIR = os.environ.get("KELDAN_BUNDLE_DIR") or os.path.join(ROOT, "out", "bundle")
APPS_DIR = os.environ.get("KELDAN_APPS_DIR") or os.path.join(ROOT, "out", "apps")
E2E_TOOL = os.environ.get("KELDAN_E2E_TOOL") or os.path.join(
    ROOT, "build", "cross", "bin", "keldan_e2e_tool.exe")
STORE_TOOL = os.environ.get("KELDAN_STORE_TOOL") or os.path.join(
    ROOT, "build", "cross", "bin", "keldan_store_tool.exe")
# The developer's doctor, with the bridge's request and replies commands,
# which the bundle's doctor leaves out.
DOCTOR_DEV = os.environ.get("KELDAN_DOCTOR_DEV") or os.path.join(
    ROOT, "build", "cross", "bin", "keldan-doctor-dev.exe")
# The test build of flutter_windows.dll: the shipped one answers no probe.
TEST_ENGINE = os.environ.get("KELDAN_TEST_ENGINE") or os.path.join(
    ROOT, "build", "cross", "bin", "testing", "flutter_windows.dll")
# The tests' own prefix: never the user's WINEPREFIX nor the one scripts/run
# keeps, so that nothing a user did changes a test's outcome.
TEST_PREFIX = os.environ.get("KELDAN_TEST_PREFIX") or os.path.join(
    ROOT, "build", "wineprefix-test")


def _read_version():
    with open(os.path.join(ROOT, "VERSION"), encoding="utf-8") as f:
        return f.readline().strip()


# The program's version as the file VERSION holds it ("1.2.4+1"), and its four
# numbers.
VERSION = _read_version()
VERSION_NUMBERS = tuple(int(n) for n in re.fullmatch(r"(\d+)\.(\d+)\.(\d+)\+(\d+)",
                                                     VERSION).groups())
PACKAGE = os.environ.get("KELDAN_PACKAGE") or os.path.join(ROOT, "out",
                                                           "keldan-%s.zip" % VERSION)
# The installer of the same tree as the package.
INSTALLER = os.environ.get("KELDAN_INSTALLER") or os.path.join(ROOT, "out",
                                                               "keldan-%s.msi" % VERSION)

# The sample options file, and the options an app created with empty required
# options gets from it.
with open(os.path.join(ROOT, "examples", "google-services-desktop.json"),
          encoding="utf-8") as _f:
    EXAMPLE_OPTIONS = _f.read()
_client = json.loads(EXAMPLE_OPTIONS)["client"][0]
EXAMPLE_COMPLETED = Options(api_key=_client["api_key"][0]["current_key"],
                            app_id=_client["client_info"]["mobilesdk_app_id"],
                            project_id=json.loads(EXAMPLE_OPTIONS)["project_info"]["project_id"])

# The host's window.
WINDOW_CLASS = "FLUTTER_RUNNER_WIN32_WINDOW"
WINDOW_TITLE = "Keldan"

# Window messages the tests post or have the engine send.
WM_DESTROY = 0x0002
WM_ACTIVATE = 0x0006
WM_CLOSE = 0x0010
WM_QUIT = 0x0012
WM_SYSCOLORCHANGE = 0x0015
WM_SETTINGCHANGE = 0x001A
WM_FONTCHANGE = 0x001D
WM_DPICHANGED = 0x02E0
WM_THEMECHANGED = 0x031A
WM_DWMCOLORIZATIONCOLORCHANGED = 0x0320

Result = collections.namedtuple(
    "Result", "exit_code stdout stderr replies arguments errors run_dir work_dir times span")
Result.__doc__ = """The end of one keldan.exe run.

exit_code (int), stdout and stderr (str), replies (list of (channel, bytes or
None): b"" for an empty reply, None for one that timed out), arguments (list of
bytes: what the application got, in order), errors (the application's ERROR
lines), run_dir (the run's bundle copy, its working directory unless
work_files was given), work_dir; under the scenario's "@timing": times (list of
(channel, microseconds) from sending each request to its reply) and span
((requests, microseconds) from the first request sent to the last reply), else
[] and None."""
Window = collections.namedtuple("Window", "visible left top right bottom")


def wine_path(linux_path):
    """The Windows path under which Wine sees a Linux path (drive Z:)."""
    return "Z:" + os.path.abspath(linux_path).replace("/", "\\")


def _text(data):
    return data.decode("utf-8", errors="replace").replace("\r\n", "\n")


def require_bundle():
    if not os.path.isfile(os.path.join(BUNDLE_DIR, "keldan.exe")):
        raise AssertionError("no bundle at %s: build the Windows build first (scripts/build cross)"
                             % BUNDLE_DIR)


def request_line(channel, message):
    """The scenario line that sends message (bytes) on channel."""
    return "%s %s" % (channel, message.hex())


def initialize_line(name, options=None):
    """The scenario line of an initializeApp request (empty options if None)."""
    return request_line(INITIALIZE_APP, encode([name, options or Options()]))


def probe_line(command):
    """The scenario line that sends a text command on the engine's probe channel."""
    return request_line(PROBE_CHANNEL, command.encode("utf-8"))


def probe_answers(result):
    """The replies on the probe channel, in order, as text (None if timed out)."""
    return [None if data is None else data.decode("utf-8", errors="replace")
            for channel, data in result.replies if channel == PROBE_CHANNEL]


Replies = collections.namedtuple("Replies", "arguments replies errors times span")


def parse_replies(text):
    """Splits a replies file into its parts (see Result)."""
    arguments, replies, errors, times, span = [], [], [], [], None
    for line in text.splitlines():
        if line.startswith("ARG "):
            arguments.append(bytes.fromhex(line[4:]))
        elif line == "ARG":
            arguments.append(b"")
        elif line.startswith("ERROR "):
            errors.append(line[6:])
        elif line.startswith("TIME "):
            channel, _, value = line[5:].rpartition(" ")
            times.append((channel, int(value)))
        elif line.startswith("SPAN "):
            requests, microseconds = line[5:].split()
            span = (int(requests), int(microseconds))
        elif line:
            channel, _, value = line.rpartition(" ")
            if value == "EMPTY":
                replies.append((channel, b""))
            elif value == "TIMEOUT":
                replies.append((channel, None))
            else:
                replies.append((channel, bytes.fromhex(value)))
    return Replies(arguments, replies, errors, times, span)


class WinePrefix:
    """A Wine prefix, created on first use with what our runs rely on
    (keldan_prefix_init of scripts/lib/wine.sh: Wine draws the window frames
    itself, and one wineserver stays alive between runs), and the display
    $DISPLAY that its programs draw on."""

    def __init__(self, path):
        self.path = path
        self._ready = False

    def prepare(self):
        """Checks for a display and creates the prefix when it is not there."""
        if self._ready:
            return
        if not os.environ.get("DISPLAY"):
            raise AssertionError("no DISPLAY: run the tests through CTest, or put "
                                 "scripts/with-display in front")
        subprocess.run(
            ["bash", "-c", '. "$1/scripts/lib/wine.sh" && keldan_prefix_init', "bash", ROOT],
            env=self.env(), check=True, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        self._ready = True

    def env(self, extra=None):
        """The environment of a Wine program in this prefix, plus `extra`."""
        env = dict(os.environ)
        env["WINEPREFIX"] = self.path
        # The prefix's own wineserver, never one named by the caller.
        env.pop("WINESERVER", None)
        env.setdefault("WINEDEBUG", "-all")
        env.setdefault("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d")
        # Wine turns the Linux arguments into UTF-16 by the locale's character set.
        env["LC_ALL"] = "C.UTF-8"
        if extra:
            env.update(extra)
        return env

    def run(self, command, cwd=None, timeout=60, env=None):
        """Runs a Windows program (list: path, then arguments) to its end;
        gives (exit code, stdout, stderr).

        The output goes to files, not pipes: Wine's long-lived helper
        processes inherit the output handles and would keep a pipe open.
        """
        self.prepare()
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            process = subprocess.Popen(["wine"] + list(command), cwd=cwd, env=self.env(env),
                                       stdin=subprocess.DEVNULL, stdout=out, stderr=err)
            try:
                code = process.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
                raise AssertionError("%s did not end within %s s" % (command[0], timeout))
            out.seek(0)
            err.seek(0)
            return code, _text(out.read()), _text(err.read())

    def popen(self, command, stdout, stderr, cwd=None, env=None):
        """Starts a Windows program and returns its Popen at once. The wine
        command execs the loader, so the Popen's process is the program's own
        Wine process."""
        self.prepare()
        return subprocess.Popen(["wine"] + list(command), cwd=cwd, env=self.env(env),
                                stdin=subprocess.DEVNULL, stdout=stdout, stderr=stderr)

    def _server(self, arguments, launcher=(), check=False):
        subprocess.run(list(launcher) + ["wineserver"] + arguments, env=self.env(),
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60, check=check)

    def end_processes(self):
        """Ends every Windows process of the prefix, and its wineserver."""
        self._server(["-k"])

    def restart_server(self, launcher=()):
        """Ends the prefix's processes and starts its wineserver behind a Linux
        launcher command (for example setpriv, so that the server, which opens
        and creates every file, has fewer privileges)."""
        self.prepare()
        self._server(["-k"])
        self._server(["-w"])
        # The server forks into the background and stays 60 s after its last client.
        self._server(["-p60"], launcher=launcher, check=True)

    def local_appdata_dir(self):
        """Linux path of C:\\users\\<user>\\AppData\\Local in the prefix."""
        return os.path.join(self.path, "drive_c", "users", getpass.getuser(), "AppData", "Local")

    def _reg(self, arguments):
        return self.run(["reg"] + arguments, timeout=60)

    def _registry_dword(self, key, name):
        """The REG_DWORD value's number, or None when there is no such value."""
        code, out, _ = self._reg(["query", key, "/v", name])
        if code == 0:
            for line in out.splitlines():
                parts = line.split()
                if len(parts) == 3 and parts[0] == name and parts[1] == "REG_DWORD":
                    return int(parts[2], 16)
        return None

    def _set_registry_dword(self, key, name, dword):
        if dword is None:
            self._reg(["delete", key, "/v", name, "/f"])
        else:
            self._reg(["add", key, "/v", name, "/t", "REG_DWORD", "/d", str(dword), "/f"])

    @contextlib.contextmanager
    def registry_value(self, key, name, dword):
        """Sets a REG_DWORD value for the block (None: no value); restores it after."""
        previous = self._registry_dword(key, name)
        self._set_registry_dword(key, name, dword)
        try:
            yield
        finally:
            self._set_registry_dword(key, name, previous)

    @contextlib.contextmanager
    def registry_dword_bytes(self, key, name, data):
        """Gives a value the type REG_DWORD and exactly the bytes `data` (of any
        length; None removes the value) for the block; restores it after."""
        previous = self._registry_dword(key, name)
        if data is None:
            self._set_registry_dword(key, name, None)
        else:
            # reg add writes 4 bytes always; an imported file can hold any
            # length. Key paths in the file take the long root names.
            root, _, path = key.partition("\\")
            root = {"HKCU": "HKEY_CURRENT_USER", "HKLM": "HKEY_LOCAL_MACHINE"}.get(root, root)
            with tempfile.NamedTemporaryFile("w", suffix=".reg", delete=False,
                                             encoding="utf-16") as f:
                f.write("Windows Registry Editor Version 5.00\r\n\r\n[%s\\%s]\r\n"
                        "\"%s\"=hex(4):%s\r\n"
                        % (root, path, name, ",".join("%02x" % b for b in data)))
                reg_file = f.name
            try:
                code, _, err = self._reg(["import", wine_path(reg_file)])
            finally:
                os.remove(reg_file)
            if code != 0:
                raise AssertionError("importing a registry value failed: %s" % err)
        try:
            yield
        finally:
            self._set_registry_dword(key, name, previous)


def _write_files(folder, files):
    """Writes files (relative path with "/" -> str or bytes) under folder."""
    for name, contents in (files or {}).items():
        path = os.path.join(folder, *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(contents.encode("utf-8") if isinstance(contents, str) else contents)


class Keldan:
    """Starts keldan.exe runs in a Wine prefix, each in a fresh copy of the
    bundle under `folder`, and other Windows programs; close() (or the end of
    a with block) ends every one of them that still runs.

    keldan.exe runs with the scenario application (data\\app.so replaced by
    scenario_app.so): the scenario lists the platform messages to send, and the
    application records the arguments it got and every reply in a replies file
    that Run.wait() parses.
    """

    def __init__(self, wine, folder):
        self.wine = wine
        self.folder = folder
        self._processes = []
        self._folders = 0
        self.runs = []

    def __enter__(self):
        return self

    def __exit__(self, *exc_info):
        self.close()

    def new_folder(self, kind):
        """A fresh folder under the launcher's own."""
        self._folders += 1
        path = os.path.join(self.folder, "%s-%d" % (kind, self._folders))
        os.makedirs(path)
        return path

    def start(self, scenario_lines=(), **kwargs):
        """Starts keldan.exe and returns its Run at once (see Run)."""
        run = Run(self, scenario_lines, **kwargs)
        self._processes.append(run._process)
        self.runs.append(run)
        return run

    def report(self):
        """What each keldan.exe run started here did, for the report of a
        failed test (see Run.describe)."""
        return "\n".join(run.describe() for run in self.runs)

    def run(self, scenario_lines=(), timeout=60, **kwargs):
        """Runs keldan.exe to its end (see Run); fails (AssertionError with the
        output so far) when it does not end within `timeout` seconds."""
        return self.start(scenario_lines, **kwargs).wait(timeout=timeout)

    def start_wine(self, command, output, cwd=None, env=None):
        """Starts a Windows program (list: path, then arguments) with its
        standard output and error going to the open file `output`; gives its
        Popen at once."""
        process = self.wine.popen(command, output, output, cwd=cwd, env=env)
        self._processes.append(process)
        return process

    def close(self):
        """Ends the programs started here that still run. A program launched
        through keldan_e2e_tool runs on when the tool ends, so then every
        process of the prefix is ended."""
        stray = False
        for process in self._processes:
            if process.poll() is None:
                stray = True
                process.kill()
                process.wait()
        self._processes = []
        if stray:
            self.wine.end_processes()


class Run:
    """One running keldan.exe in its own copy of the bundle, whose
    flutter_windows.dll is the test build (TEST_ENGINE).

    Arguments, all but the first optional:
    - scenario_lines: the scenario file's lines (the language is described in
      platform/apps/scenario/scenario_script.h: "CHANNEL HEX", "@wait MS",
      "@render TEXT", "@wait-file PATH", "@no-frame", "@keep-open",
      "@timing"); "{run_dir}" in a line becomes the run folder's Windows path.
    - args: keldan.exe's arguments, followed by "--scenario=PATH
      --replies=PATH".
    - files: files to write into the run folder (relative path with "/" ->
      str or bytes); remove: relative paths to delete from it.
    - app: "scenario" (the default), "demo" (the bundle's own data\\app.so) or
      None (no data\\app.so).
    - command_line: instead of args, the exact text after the program name,
      passed through keldan_e2e_tool; "\\uXXXX" in it stands for one UTF-16
      code unit (for text Linux cannot carry). The scenario options follow it.
    - launch_as: "no-console", "debugger" or "console-debugger" starts
      keldan.exe through keldan_e2e_tool: without a parent console, with the
      tool as its debugger, or with the tool as its debugger and the tool's
      console as the parent console.
    - env: more environment variables for Wine.
    - work_files: when given (a dict like files, may be empty), keldan.exe is
      started by its full path from a separate fresh working folder that holds
      these files, instead of from its own folder.
    """

    def __init__(self, launcher, scenario_lines, args=(), files=None, env=None, remove=(),
                 app="scenario", command_line=None, launch_as=None, work_files=None):
        require_bundle()
        if not os.path.isfile(TEST_ENGINE):
            raise AssertionError("no test build of the engine at %s: build the Windows build "
                                 "first (scripts/build cross)" % TEST_ENGINE)
        self._wine = launcher.wine
        self.run_dir = launcher.new_folder("run")
        shutil.copytree(BUNDLE_DIR, self.run_dir, dirs_exist_ok=True)
        shutil.copyfile(TEST_ENGINE, os.path.join(self.run_dir, "flutter_windows.dll"))
        app_path = os.path.join(self.run_dir, "data", "app.so")
        if app == "scenario":
            shutil.copyfile(os.path.join(APPS_DIR, "scenario_app.so"), app_path)
        elif app is None:
            os.remove(app_path)
        _write_files(self.run_dir, files)
        self.work_dir = self.run_dir
        program = "keldan.exe"
        if work_files is not None:
            self.work_dir = launcher.new_folder("work")
            _write_files(self.work_dir, work_files)
            program = self.windows_path("keldan.exe")
        for name in remove:
            path = self.path(name)
            if os.path.isdir(path):
                shutil.rmtree(path)
            else:
                os.remove(path)

        run_dir_windows = wine_path(self.run_dir)
        with open(self.path("scenario.txt"), "w", encoding="utf-8") as f:
            for line in scenario_lines:
                f.write(line.replace("{run_dir}", run_dir_windows) + "\n")
        options = ["--scenario=" + self.windows_path("scenario.txt"),
                   "--replies=" + self.windows_path("replies.txt")]
        if command_line is None and launch_as is None:
            command = [program] + list(args) + options
        else:
            if command_line is None:
                command_line = " ".join('"%s"' % a for a in args)
            tail = " ".join([command_line] + ['"%s"' % o for o in options])
            if launch_as is None:
                command = [E2E_TOOL, "launch", program, tail]
            else:
                command = [E2E_TOOL, "launch-as", launch_as, program, tail]

        self._out = open(self.path("stdout.txt"), "w+b")
        self._err = open(self.path("stderr.txt"), "w+b")
        self._env = env
        self._command = command
        self._started = time.monotonic()
        self._ended = None
        self._process = self._wine.popen(command, self._out, self._err, cwd=self.work_dir,
                                         env=env)

    def path(self, name):
        """Linux path of a file in the run folder."""
        return os.path.join(self.run_dir, *name.split("/"))

    def windows_path(self, name):
        """Windows path of a file in the run folder."""
        return wine_path(self.path(name))

    def replies_so_far(self):
        """The replies file as far as the run has written it (see Replies)."""
        if not os.path.exists(self.path("replies.txt")):
            return parse_replies("")
        with open(self.path("replies.txt"), encoding="utf-8", errors="replace") as f:
            return parse_replies(f.read())

    def touch(self, name):
        """Creates a file in the run folder (for "@wait-file")."""
        with open(self.path(name), "ab"):
            pass

    def _tool(self, *arguments):
        return self._wine.run([E2E_TOOL] + list(arguments), env=self._env)

    def find_window(self):
        """The host's window as a Window, or None when there is none."""
        code, out, _ = self._tool("find-window", WINDOW_CLASS, WINDOW_TITLE)
        if code != 0:
            return None
        # "visible=0|1 rect=LEFT TOP RIGHT BOTTOM"
        parts = out.split()
        rect = [int(value) for value in [parts[1][len("rect="):]] + parts[2:5]]
        return Window(parts[0] == "visible=1", *rect)

    def wait_for_window(self, visible=True, timeout=30):
        """Waits until the window exists (and is visible when asked)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            window = self.find_window()
            if window is not None and (window.visible or not visible):
                return window
            if self._process.poll() is not None:
                break
            time.sleep(0.2)
        raise AssertionError("no %swindow %r appeared%s" % (
            "visible " if visible else "", WINDOW_TITLE, self._output_note()))

    def post(self, message, wparam=0, lparam=0):
        """Posts a window message (numbers) to the window."""
        code, _, err = self._tool("post", WINDOW_CLASS, WINDOW_TITLE, str(message), str(wparam),
                                  str(lparam))
        if code != 0:
            raise AssertionError("posting %#x failed: %s" % (message, err))

    def _output_note(self):
        self._out.seek(0)
        self._err.seek(0)
        return "\nstdout:\n%s\nstderr:\n%s" % (_text(self._out.read()), _text(self._err.read()))

    def running(self):
        """Whether keldan.exe still runs."""
        return self._process.poll() is None

    def kill(self):
        """Ends keldan.exe at once with SIGKILL, as a crash would; wait() as usual."""
        if self._process.poll() is None:
            self._process.send_signal(signal.SIGKILL)

    def describe(self):
        """The run's command, exit code (or that it still runs or was killed),
        duration, replies and output: a failed test shows this for each of
        its runs, since a bare exit code says little when a loaded machine
        makes a start fail."""
        code = self._process.poll()
        if code is None:
            state = "still running after %.1f s" % (time.monotonic() - self._started)
        else:
            ended = self._ended if self._ended is not None else time.monotonic()
            state = "exit code %s, ended within %.1f s" % (
                "killed (signal %d)" % -code if code < 0 else code, ended - self._started)
        lines = ["keldan.exe run in %s: %s" % (self.run_dir, state),
                 "  command: wine %s" % " ".join(self._command),
                 "  replies file: %d replies, errors %r" % (
                     len(self.replies_so_far().replies), self.replies_so_far().errors)]
        for name in ("stdout.txt", "stderr.txt"):
            with open(self.path(name), "rb") as f:
                text = _text(f.read())
            if len(text) > 4000:
                text = "[...]" + text[-4000:]
            lines.append("  %s: %s" % (name, "(empty)" if not text else
                                       "\n    " + text.rstrip("\n").replace("\n", "\n    ")))
        return "\n".join(lines)

    def wait(self, timeout=60):
        """Waits for the end of keldan.exe; gives its Result."""
        try:
            code = self._process.wait(timeout=timeout)
            self._ended = time.monotonic()
        except subprocess.TimeoutExpired:
            self._process.send_signal(signal.SIGKILL)
            self._process.wait()
            note = self._output_note()
            self._out.close()
            self._err.close()
            raise AssertionError("keldan.exe did not end within %s s%s" % (timeout, note))
        self._out.seek(0)
        self._err.seek(0)
        stdout, stderr = _text(self._out.read()), _text(self._err.read())
        self._out.close()
        self._err.close()
        replies_text = ""
        if os.path.exists(self.path("replies.txt")):
            with open(self.path("replies.txt"), encoding="utf-8", errors="replace") as f:
                replies_text = f.read()
        parts = parse_replies(replies_text)
        return Result(code, stdout, stderr, parts.replies, parts.arguments, parts.errors,
                      self.run_dir, self.work_dir, parts.times, parts.span)
