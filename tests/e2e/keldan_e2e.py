"""Runs keldan.exe end to end under Wine, for the tests in tests/e2e/test_*.py.

Every test_*.py file in this folder is one CTest entry of the Windows build
(python3 -m unittest, standard library only); CTest passes the locations of the
bundle and the tools in the environment. A test drives the host through the
scenario application (data\\app.so replaced by scenario_app.so): the scenario
lists platform messages to send, and the application records the arguments it
got and every reply in a replies file that this module parses.

    from keldan_e2e import run_keldan

    result = run_keldan(["some/channel 0c00"], args=["--flag"],
                        files={"google-services-desktop.json": "{...}"})
    assert result.exit_code == 0
    assert result.replies == [("some/channel", bytes.fromhex("..."))]

run_keldan(scenario_lines, args=(), files=None, timeout=60, env=None,
           remove=(), app="scenario", command_line=None) -> Result
    Copies the bundle into a fresh run folder (with the test build of
    flutter_windows.dll, $KELDAN_TEST_ENGINE, in place of the bundle's own),
    writes `files` there (a dict of relative path -> str or bytes; relative
    paths use "/"), deletes the relative paths in `remove`, writes the
    scenario and runs keldan.exe in that
    folder (its working directory) with `args` followed by
    "--scenario=PATH --replies=PATH", and waits for it to end.
    - scenario_lines: the scenario file's lines (see the scenario language in
      platform/apps/scenario/scenario_script.h: "CHANNEL HEX", "@wait MS",
      "@render TEXT", "@wait-file PATH", "@no-frame", "@keep-open", "@timing").
      "{run_dir}" in a line becomes the Windows path of the run folder.
    - app: "scenario" (default), "demo" (the bundle's own data\\app.so) or
      None (leave data\\app.so out).
    - command_line: instead of `args`, the exact text after the program name,
      passed through keldan_e2e_tool; "\\uXXXX" in it stands for one UTF-16
      code unit (for text Linux cannot carry, such as an unpaired surrogate).
      The scenario options are appended to it.
    - launch_as: "no-console", "debugger" or "console-debugger" starts
      keldan.exe through keldan_e2e_tool: without a parent console, without
      one under the tool as its debugger, or under the tool as its debugger
      with the tool's console as the parent console.
    - env: extra environment variables for Wine (merged into the defaults).
    - work_files: when given (a dict like `files`, may be empty), keldan.exe
      is started by its full path from a separate fresh working folder that
      holds these files, instead of from its own folder; run.work_dir and
      result.work_dir name it.
    Fails the test (AssertionError with the output so far) on timeout.

start_keldan(...) takes the same arguments, starts keldan.exe and returns a Run
at once, for tests that look at the running window:
    run.find_window()          -> Window(visible, left, top, right, bottom) or None
    run.wait_for_window(visible=True, timeout=30) -> Window (fails on timeout)
    run.post(message, wparam=0, lparam=0)
                               posts a window message (numbers) to the window
    run.touch(name)            creates a file in the run folder (for @wait-file)
    run.path(name)             Linux path of a file in the run folder
    run.windows_path(name)     Windows path of it
    run.wait(timeout=60)       -> Result
    run.kill()                 ends keldan.exe at once with SIGKILL to its Wine
                               process, as a crash would; then wait() as usual

Result: exit_code (int), stdout, stderr (str), work_dir, replies (list of
(channel, bytes or None): b"" for an empty reply, None for a timed-out one),
arguments (list of bytes: the arguments the application got, in order),
errors (list of str: the application's ERROR lines), run_dir (Linux path),
and under the scenario's "@timing": times (list of (channel, microseconds)
from sending each request to its reply, in order) and span ((requests,
microseconds) from sending the first request to the last reply; else None).

The test build of the engine answers UTF-8 text commands on its probe channel
"keldan/probe" (see the table in platform/flutter_windows/testing/probe_service.cc:
"registrations", "visible", "font-reloads", "window-rect", "send MSG WPARAM
LPARAM", ...):
    probe_line("visible")      -> the scenario line that sends that command
    probe_answers(result)      -> the probe's replies, in order, as str

Also: run_wine(command, timeout=60, env=None) -> (exit code, stdout, stderr)
runs a Windows program to its end; start_wine(command, output, cwd=None) -> Popen
starts one and returns at once (its stdout and stderr go to the open file output);
restart_wineserver(launcher=()) ends every Windows process of the prefix and
starts a fresh wineserver behind a Linux launcher command (for example setpriv,
so that the server, which opens and creates every file, has fewer privileges);
local_appdata_dir() (Linux path of the user's local application data
folder in the prefix), registry_value(key, name, dword) (a context manager that
sets a DWORD value and restores it afterwards), registry_dword_bytes(key, name,
data) (the same for a REG_DWORD value of any length, such as 0 or 2 bytes, or
None for no value), wine_path(linux_path).

The window of the host: WINDOW_CLASS and WINDOW_TITLE. Runs share the tests'
own Wine prefix ($KELDAN_TEST_PREFIX, else build/wineprefix-test; never the
user's $WINEPREFIX, which is ignored) and its wineserver, and the display
$DISPLAY: CTest starts every test through scripts/with-display, the one place
that starts a virtual display. The Windows build's tests run one at a time.
"""

import atexit
import collections
import contextlib
import getpass
import os
import shutil
import signal
import subprocess
import tempfile
import time

WINDOW_CLASS = "FLUTTER_RUNNER_WIN32_WINDOW"
WINDOW_TITLE = "Keldan"

# Window messages the tests post.
WM_CLOSE = 0x0010
WM_QUIT = 0x0012
WM_FONTCHANGE = 0x001D
WM_DPICHANGED = 0x02E0

_HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.environ.get("KELDAN_ROOT") or os.path.dirname(os.path.dirname(_HERE))
BUNDLE_DIR = os.environ.get("KELDAN_BUNDLE_DIR") or os.path.join(ROOT, "out", "bundle")
APPS_DIR = os.environ.get("KELDAN_APPS_DIR") or os.path.join(ROOT, "out", "apps")
E2E_TOOL = os.environ.get("KELDAN_E2E_TOOL") or os.path.join(
    ROOT, "build", "cross", "bin", "keldan_e2e_tool.exe")
# The test build of flutter_windows.dll, which answers the probe channel: every
# run puts it in place of the bundle's own.
TEST_ENGINE = os.environ.get("KELDAN_TEST_ENGINE") or os.path.join(
    ROOT, "build", "cross", "bin", "testing", "flutter_windows.dll")
TEST_PREFIX = os.environ.get("KELDAN_TEST_PREFIX") or os.path.join(
    ROOT, "build", "wineprefix-test")

Result = collections.namedtuple(
    "Result", "exit_code stdout stderr replies arguments errors run_dir work_dir times span")
Window = collections.namedtuple("Window", "visible left top right bottom")

_state = {"prefix_ready": False}
_run_dirs = []
_processes = []


def _cleanup():
    # A test that failed before waiting leaves its keldan.exe running.
    for process in _processes:
        if process.poll() is None:
            process.kill()
            process.wait()
    for run_dir in _run_dirs:
        shutil.rmtree(run_dir, ignore_errors=True)


atexit.register(_cleanup)


def _check_display():
    if not os.environ.get("DISPLAY"):
        raise AssertionError(
            "no DISPLAY: run the tests through CTest, or put scripts/with-display in front")


def _wine_env(extra=None):
    env = dict(os.environ)
    env["WINEPREFIX"] = TEST_PREFIX
    # The prefix's own wineserver, never one named by the caller.
    env.pop("WINESERVER", None)
    env.setdefault("WINEDEBUG", "-all")
    env.setdefault("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d")
    # Wine turns the Linux arguments into UTF-16 by the locale's character set.
    env["LC_ALL"] = "C.UTF-8"
    if extra:
        env.update(extra)
    return env


def _prepare():
    """Makes sure there is a display and an initialised Wine prefix."""
    _check_display()
    if _state["prefix_ready"]:
        return
    subprocess.run(
        ["bash", "-c", '. "$1/scripts/lib/wine.sh" && keldan_prefix_init', "bash", ROOT],
        env=_wine_env(), check=True, stdin=subprocess.DEVNULL,
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    _state["prefix_ready"] = True


def _run_wine(command, cwd=None, timeout=60, env=None):
    """Runs a Windows program; gives (exit code, stdout, stderr).

    The output goes to files, not pipes: Wine's long-lived helper processes
    inherit the output handles and would keep a pipe open.
    """
    _prepare()
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        process = subprocess.Popen(["wine"] + list(command), cwd=cwd, env=_wine_env(env),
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


def run_wine(command, timeout=60, env=None):
    """Runs a Windows program (list: path, then arguments) to its end."""
    return _run_wine(command, timeout=timeout, env=env)


def start_wine(command, output, cwd=None):
    """Starts a Windows program (list: path, then arguments); gives its Popen."""
    _prepare()
    process = subprocess.Popen(["wine"] + list(command), cwd=cwd, env=_wine_env(),
                               stdin=subprocess.DEVNULL, stdout=output, stderr=output)
    _processes.append(process)
    return process


def restart_wineserver(launcher=()):
    """Ends the prefix's processes and starts its wineserver behind launcher."""
    _prepare()
    env = _wine_env()
    for arguments in (["-k"], ["-w"]):
        subprocess.run(["wineserver"] + arguments, env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    # The server forks into the background and stays 60 s after its last client.
    subprocess.run(list(launcher) + ["wineserver", "-p60"], env=env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60, check=True)


def _text(data):
    return data.decode("utf-8", errors="replace").replace("\r\n", "\n")


def wine_path(linux_path):
    """The Windows path under which Wine sees a Linux path (drive Z:)."""
    return "Z:" + os.path.abspath(linux_path).replace("/", "\\")


def local_appdata_dir(env=None):
    """Linux path of C:\\users\\<user>\\AppData\\Local in the prefix."""
    prefix = _wine_env(env)["WINEPREFIX"]
    return os.path.join(prefix, "drive_c", "users", getpass.getuser(), "AppData", "Local")


def _reg(arguments):
    return _run_wine(["reg"] + arguments, timeout=60)


def _registry_dword(key, name):
    """The REG_DWORD value's number, or None when there is no such value."""
    code, out, _ = _reg(["query", key, "/v", name])
    if code == 0:
        for line in out.splitlines():
            parts = line.split()
            if len(parts) == 3 and parts[0] == name and parts[1] == "REG_DWORD":
                return int(parts[2], 16)
    return None


def _set_registry_dword(key, name, dword):
    if dword is None:
        _reg(["delete", key, "/v", name, "/f"])
    else:
        _reg(["add", key, "/v", name, "/t", "REG_DWORD", "/d", str(dword), "/f"])


@contextlib.contextmanager
def registry_value(key, name, dword):
    """Sets a REG_DWORD value in the prefix for the block; restores it after."""
    previous = _registry_dword(key, name)
    _set_registry_dword(key, name, dword)
    try:
        yield
    finally:
        _set_registry_dword(key, name, previous)


@contextlib.contextmanager
def registry_dword_bytes(key, name, data):
    """Gives a value the type REG_DWORD and exactly the bytes `data` (of any
    length; None removes the value) for the block; restores it after."""
    previous = _registry_dword(key, name)
    if data is None:
        _set_registry_dword(key, name, None)
    else:
        # reg add writes 4 bytes always; an imported file can hold any length.
        # Key paths in the file take the long root names.
        root, _, path = key.partition("\\")
        root = {"HKCU": "HKEY_CURRENT_USER", "HKLM": "HKEY_LOCAL_MACHINE"}.get(root, root)
        with tempfile.NamedTemporaryFile("w", suffix=".reg", delete=False,
                                         encoding="utf-16") as f:
            f.write("Windows Registry Editor Version 5.00\r\n\r\n[%s\\%s]\r\n\"%s\"=hex(4):%s\r\n"
                    % (root, path, name, ",".join("%02x" % b for b in data)))
            reg_file = f.name
        try:
            code, _, err = _reg(["import", wine_path(reg_file)])
        finally:
            os.remove(reg_file)
        if code != 0:
            raise AssertionError("importing a registry value failed: %s" % err)
    try:
        yield
    finally:
        _set_registry_dword(key, name, previous)


PROBE_CHANNEL = "keldan/probe"


def probe_line(command):
    """The scenario line that sends `command` on the engine's probe channel."""
    return PROBE_CHANNEL + " " + command.encode("utf-8").hex()


def probe_answers(result):
    """The replies on the probe channel, in order, as text (None if timed out)."""
    return [None if data is None else data.decode("utf-8", errors="replace")
            for channel, data in result.replies if channel == PROBE_CHANNEL]


def _write_files(folder, files):
    """Writes files (relative path with "/" -> str or bytes) under folder."""
    for name, contents in (files or {}).items():
        path = os.path.join(folder, *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(contents.encode("utf-8") if isinstance(contents, str) else contents)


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


class Run:
    """One running keldan.exe in its own copy of the bundle."""

    def __init__(self, scenario_lines, args=(), files=None, env=None, remove=(),
                 app="scenario", command_line=None, launch_as=None, work_files=None):
        for path in (os.path.join(BUNDLE_DIR, "keldan.exe"), TEST_ENGINE):
            if not os.path.isfile(path):
                raise AssertionError("no %s: build the Windows build first" % path)
        self.run_dir = tempfile.mkdtemp(prefix="keldan-e2e-")
        _run_dirs.append(self.run_dir)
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
            self.work_dir = tempfile.mkdtemp(prefix="keldan-e2e-work-")
            _run_dirs.append(self.work_dir)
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

        _prepare()
        self._out = open(self.path("stdout.txt"), "w+b")
        self._err = open(self.path("stderr.txt"), "w+b")
        self._env = env
        self._process = subprocess.Popen(
            ["wine"] + command, cwd=self.work_dir, env=_wine_env(env),
            stdin=subprocess.DEVNULL, stdout=self._out, stderr=self._err)
        _processes.append(self._process)

    def path(self, name):
        return os.path.join(self.run_dir, *name.split("/"))

    def windows_path(self, name):
        return wine_path(self.path(name))

    def touch(self, name):
        with open(self.path(name), "ab"):
            pass

    def _tool(self, *arguments):
        return _run_wine([E2E_TOOL] + list(arguments), env=self._env)

    def find_window(self):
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
        code, _, err = self._tool("post", WINDOW_CLASS, WINDOW_TITLE, str(message), str(wparam),
                                  str(lparam))
        if code != 0:
            raise AssertionError("posting %#x failed: %s" % (message, err))

    def _output_note(self):
        self._out.seek(0)
        self._err.seek(0)
        return "\nstdout:\n%s\nstderr:\n%s" % (_text(self._out.read()), _text(self._err.read()))

    def kill(self):
        # The wine command execs the loader, so the started process is
        # keldan.exe's own Wine process.
        if self._process.poll() is None:
            self._process.send_signal(signal.SIGKILL)

    def wait(self, timeout=60):
        try:
            code = self._process.wait(timeout=timeout)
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


def start_keldan(scenario_lines=(), **kwargs):
    return Run(scenario_lines, **kwargs)


def run_keldan(scenario_lines=(), timeout=60, **kwargs):
    return Run(scenario_lines, **kwargs).wait(timeout=timeout)
