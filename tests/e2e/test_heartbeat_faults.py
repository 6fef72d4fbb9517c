"""Faults around the heartbeat store, each run through keldan.exe: a read-only
store folder and a read-only store file, a store file held open by another
process, a store name as long as a file name may be, a full disk, two processes
creating the same app at once, and keldan.exe killed while it writes its store
files.

Every case seeds store files with earlier days through keldan_store_tool (the
store's own encoder), lets keldan.exe create the apps, and reads the files back
with the store's verifier. After each fault every store file must be valid and
hold every seeded day: either untouched or with today appended once. Wherever a
plain write of the file would store today, the store does too.
"""

import contextlib
import datetime
import getpass
import os
import random
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import unittest

from bridge_codec import INITIALIZE_APP, Options, Response, decode, encode
from keldan_e2e import (ROOT, local_appdata_dir, restart_wineserver, run_keldan, run_wine,
                        start_keldan, start_wine, wine_path)

STORE_TOOL = os.environ.get("KELDAN_STORE_TOOL") or os.path.join(
    ROOT, "build", "cross", "bin", "keldan_store_tool.exe")

# The agent string of every heartbeat that keldan.exe stores.
AGENT = ("fire-cpp/12.7.0 fire-cpp-arch/x86_64 fire-cpp-buildsrc/github_action_built "
         "fire-cpp-os/windows fire-cpp-stl/MD flutter-fire-core/3.15.2")
SEED_DAYS = ["2024-01-01", "2024-01-02", "2024-01-03"]
OPTIONS = Options(api_key="k", app_id="i", project_id="p")

# Characters that the store name loses in the file name.
_DROPPED = re.compile(r'[/\\?%*:|"<>.,;=]')

# A temporary file that a save writes beside the store before renaming it:
# "heartbeats.<hash of the store path>.<process id>.<process start time>.<thread id>.tmp".
TEMPORARY = re.compile(r"^heartbeats\.[0-9a-f]{8}\.[0-9a-f]+\.[0-9a-f]+\.[0-9a-f]+\.tmp$")


def today():
    return datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d")


def store_dir():
    return os.path.join(local_appdata_dir(), "firebase-heartbeat")


def store_path(app_name):
    return os.path.join(store_dir(), "heartbeats-" + _DROPPED.sub("", app_name))


def initialize(name):
    return "%s %s" % (INITIALIZE_APP, encode([name, OPTIONS]).hex())


def store_tool(*arguments):
    code, out, err = run_wine([STORE_TOOL] + list(arguments))
    if code != 0:
        raise AssertionError("keldan_store_tool %s failed (%d): %s%s" % (
            arguments[0], code, out, err))
    return out


def seed(path):
    """Writes a store holding SEED_DAYS under AGENT."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    store_tool("seed", wine_path(path), SEED_DAYS[-1], AGENT, *SEED_DAYS)


def dump(paths):
    """Each file's dump line: "missing", "empty", "invalid" or "valid latest=..."."""
    lines = store_tool("dump", *[wine_path(path) for path in paths]).splitlines()
    if len(lines) != len(paths):
        raise AssertionError("dump gave %d lines for %d files" % (len(lines), len(paths)))
    return lines


def valid_line(latest, days):
    return "valid latest=%s %s: %s" % (latest, AGENT, " ".join(days))


SEEDED = valid_line(SEED_DAYS[-1], SEED_DAYS)


def updated():
    return valid_line(today(), SEED_DAYS + [today()])


def temporary_prefix(app_name):
    """The start of the names of the store's temporary files: "heartbeats." and
    the FNV-1a hash of the store's path in UTF-16."""
    value = 2166136261
    for byte in windows_store_path(app_name).encode("utf-16-le"):
        value = ((value ^ byte) * 16777619) & 0xFFFFFFFF
    return "heartbeats.%08x." % value


def temporary_files(*app_names):
    """The temporary files of the apps' stores in the store folder (other
    tests may leave temporary files of their own stores)."""
    if not os.path.isdir(store_dir()):
        return []
    prefixes = tuple(temporary_prefix(name) for name in app_names)
    return sorted(name for name in os.listdir(store_dir()) if name.startswith(prefixes))


def remove_stores(prefix, temporary=True):
    """Removes the store files of a test's apps and, unless temporary is false,
    every leftover temporary file."""
    folder = store_dir()
    if not os.path.isdir(folder):
        return
    for name in os.listdir(folder):
        if name.startswith("heartbeats-" + prefix) or (temporary and TEMPORARY.match(name)):
            os.remove(os.path.join(folder, name))


@contextlib.contextmanager
def unprivileged_file_access():
    """Under root, Wine's file access obeys file permissions for the block.

    Wine opens and creates files in its wineserver, so the server is restarted
    without the capabilities that let root pass over permissions.
    """
    if os.geteuid() != 0:
        yield
        return
    caps = "-dac_override,-dac_read_search,-fowner"
    restart_wineserver(("setpriv", "--inh-caps=" + caps, "--bounding-set=" + caps))
    try:
        yield
    finally:
        restart_wineserver()


def windows_store_path(app_name):
    """The store file's path as the store's messages show it."""
    return "C:\\users\\%s\\AppData\\Local/firebase-heartbeat/heartbeats-%s" % (
        getpass.getuser(), _DROPPED.sub("", app_name))


def note(text):
    sys.stderr.write(text + "\n")
    sys.stderr.flush()


class StoreFaultCase(unittest.TestCase):
    PREFIX = "faults"

    def setUp(self):
        remove_stores(self.PREFIX)
        self.addCleanup(remove_stores, self.PREFIX)
        self._started = time.monotonic()

    def tearDown(self):
        note("%s: %.1f s" % (self.id(), time.monotonic() - self._started))

    def assertCreated(self, result, names):
        self.assertEqual(result.exit_code, 0, result.stdout + result.stderr)
        self.assertEqual([decode(data) for _, data in result.replies],
                         [[Response(name, OPTIONS)] for name in names], result.stderr)

    def assertErrors(self, result, errors):
        """The run's error lines are exactly errors (texts after "ERROR: ")."""
        lines = [line[len("ERROR: "):] for line in result.stdout.splitlines()
                 if line.startswith("ERROR: ")]
        self.assertEqual(lines, errors, result.stdout)


class ReadOnlyTest(StoreFaultCase):
    PREFIX = "faultsro"

    def test_read_only_folder_stores_today_where_the_file_is_writable(self):
        # A plain write of the seeded file works in a read-only folder, so the
        # store writes it in place when no temporary file can be made there.
        seeded, fresh = "faults.ro.seeded", "faults.ro.fresh"
        seed(store_path(seeded))
        scenario = [initialize(seeded), initialize(fresh), "@wait 1000"]
        folder_mode = stat.S_IMODE(os.stat(store_dir()).st_mode)
        os.chmod(store_dir(), 0o555)
        try:
            with unprivileged_file_access():
                result = run_keldan(scenario)
        finally:
            os.chmod(store_dir(), folder_mode)
        self.assertCreated(result, [seeded, fresh])
        self.assertEqual(dump([store_path(seeded), store_path(fresh)]), [updated(), "missing"])
        self.assertErrors(result, ["Unable to open '%s'." % windows_store_path(fresh),
                                   "Unable to open '%s' for reading." % windows_store_path(fresh)])
        self.assertEqual(temporary_files(seeded, fresh), [])

        # Writable again: the next run stores today in the new one too.
        result = run_keldan(scenario)
        self.assertCreated(result, [seeded, fresh])
        self.assertEqual(dump([store_path(seeded), store_path(fresh)]),
                         [updated(), valid_line(today(), [today()])])

    def test_read_only_store_keeps_content_and_attributes(self):
        name = "faults.ro.file"
        path = store_path(name)
        seed(path)
        with open(path, "rb") as f:
            before = f.read()
        os.chmod(path, 0o444)
        self.addCleanup(os.chmod, path, 0o644)
        with unprivileged_file_access():
            result = run_keldan([initialize(name), "@wait 1000"])
        self.assertCreated(result, [name])
        with open(path, "rb") as f:
            self.assertEqual(f.read(), before)
        self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o444)
        # The program's first open, for appending, is refused too.
        self.assertErrors(result, ["Unable to open '%s'." % windows_store_path(name),
                                   "Unable to open '%s' for writing." % windows_store_path(name)])
        self.assertEqual(temporary_files(name), [])


class HeldOpenTest(StoreFaultCase):
    PREFIX = "faultsheld"

    def hold(self, path, share, release):
        """Starts keldan_store_tool holding path open; returns once it holds it."""
        out_path = release + ".out"
        out = open(out_path, "w+b")
        self.addCleanup(out.close)
        process = start_wine([STORE_TOOL, "hold", wine_path(path), share, wine_path(release)],
                             out)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            with open(out_path, "rb") as f:
                if b"held" in f.read():
                    return process
            if process.poll() is not None:
                break
            time.sleep(0.05)
        process.kill()
        process.wait()
        raise AssertionError("keldan_store_tool did not hold %s" % path)

    def test_store_held_open_by_another_process_loses_nothing(self):
        # A reader that lets others write does not keep today out (the store
        # writes in place when the rename is refused); one that shares
        # nothing stops a plain read and write too, and the store says so.
        work = tempfile.mkdtemp(prefix="keldan-hold-")
        self.addCleanup(shutil.rmtree, work, True)
        for share, stored in [("none", False), ("rw", True), ("rwd", True)]:
            with self.subTest(share=share):
                name = "faults.held." + share
                path = store_path(name)
                seed(path)
                release = os.path.join(work, "release-" + share)
                holder = self.hold(path, share, release)
                try:
                    result = run_keldan([initialize(name), "@wait 1000"])
                finally:
                    open(release, "w").close()
                    self.assertEqual(holder.wait(timeout=60), 0)
                self.assertCreated(result, [name])
                self.assertEqual(dump([path]), [updated() if stored else SEEDED])
                self.assertErrors(result, [] if stored else [
                    "Unable to open '%s'." % windows_store_path(name),
                    "Unable to open '%s' for reading." % windows_store_path(name)])
                self.assertEqual(temporary_files(name), [])

                # Released: the next run stores today (or finds it stored).
                result = run_keldan([initialize(name), "@wait 1000"])
                self.assertCreated(result, [name])
                self.assertEqual(dump([path]), [updated()])
                self.assertErrors(result, [])


class LongNameTest(StoreFaultCase):
    PREFIX = "faultslong"

    def test_store_name_as_long_as_a_file_name_may_be_gets_its_day(self):
        # "heartbeats-" and 244 characters: the longest name a file may have.
        name = "faults.long." + "x" * (255 - len("heartbeats-faultslong"))
        path = store_path(name)
        self.assertEqual(len(os.path.basename(path)), 255)
        seed(path)
        result = run_keldan([initialize(name), "@wait 1000"])
        self.assertCreated(result, [name])
        self.assertErrors(result, [])
        self.assertEqual(dump([path]), [updated()])
        self.assertEqual(temporary_files(name), [])


class FullDiskTest(StoreFaultCase):
    PREFIX = "faultsfull"

    def mount_small_file_system(self):
        """Mounts a 16 KiB file system over the store folder for the test."""
        os.makedirs(store_dir(), exist_ok=True)
        try:
            mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=16k", "tmpfs",
                                      store_dir()], capture_output=True, text=True, timeout=60)
        except OSError as error:
            self.skipTest("cannot mount a small file system over the store folder: %s" % error)
        if mounted.returncode != 0:
            self.skipTest("cannot mount a small file system over the store folder (it needs "
                          "root and mount rights): %s" % mounted.stderr.strip())
        self.addCleanup(subprocess.run, ["umount", store_dir()], timeout=60)

    def test_full_disk_keeps_the_old_file_and_says_so(self):
        self.mount_small_file_system()
        name = "faults.full"
        path = store_path(name)
        seed(path)
        with open(path, "rb") as f:
            before = f.read()
        filler = os.path.join(store_dir(), "filler")
        # Unbuffered, so that the write that finds the disk full is the one
        # that fails.
        with open(filler, "wb", buffering=0) as f:
            try:
                while True:
                    f.write(b"\0" * 4096)
            except OSError:
                pass
        result = run_keldan([initialize(name), "@wait 1000"])
        self.assertCreated(result, [name])
        with open(path, "rb") as f:
            self.assertEqual(f.read(), before)
        lines = [line for line in result.stdout.splitlines() if line.startswith("ERROR: ")]
        self.assertEqual(len(lines), 1, result.stdout)
        self.assertRegex(lines[0], r"^ERROR: Unable to write '%s' \(error code: \d+\); "
                         r"the file keeps its old content\.$" % re.escape(
                             windows_store_path(name)))
        self.assertEqual(sorted(os.listdir(store_dir())),
                         sorted(["filler", os.path.basename(path)]))

        # Room again: the next run stores today.
        os.remove(filler)
        result = run_keldan([initialize(name), "@wait 1000"])
        self.assertCreated(result, [name])
        self.assertErrors(result, [])
        self.assertEqual(dump([path]), [updated()])


class ConcurrentCreationTest(StoreFaultCase):
    PREFIX = "faultspair"
    ROUNDS = 20

    def test_two_processes_creating_the_same_app_store_today_once(self):
        # Merely concurrent writers: one valid record, and no error.
        name = "faults.pair"
        path = store_path(name)
        for round_number in range(self.ROUNDS):
            with self.subTest(round=round_number):
                seed(path)
                runs = [start_keldan([initialize(name), "@wait 500"]) for _ in range(2)]
                results = [run.wait() for run in runs]
                for result in results:
                    self.assertCreated(result, [name])
                    self.assertErrors(result, [])
                self.assertEqual(dump([path]), [updated()])
                self.assertEqual(temporary_files(name), [])


class KilledWhileWritingTest(StoreFaultCase):
    PREFIX = "faultskill"
    ROUNDS = 100
    APPS = ["faults.kill.%02d" % i for i in range(30)]
    RANDOM_SEED = 20240107

    def setUp(self):
        super().setUp()
        self.paths = [store_path(name) for name in self.APPS]
        template = os.path.join(tempfile.mkdtemp(prefix="keldan-seed-"), "seed")
        self.addCleanup(shutil.rmtree, os.path.dirname(template), True)
        seed(template)
        with open(template, "rb") as f:
            self.seed_bytes = f.read()
        self.scenario = [initialize(name) for name in self.APPS] + ["@wait 3000"]

    def reseed(self):
        # Leftover temporary files stay: later saves of their stores must
        # remove them.
        remove_stores(self.PREFIX, temporary=False)
        for path in self.paths:
            with open(path, "wb") as f:
                f.write(self.seed_bytes)

    def contents(self):
        contents = []
        for path in self.paths:
            with open(path, "rb") as f:
                contents.append(f.read())
        return contents

    def measure_write_window(self):
        """Seconds from the start until the first and the last store file
        changes, and the bytes of an updated store."""
        self.reseed()
        run = start_keldan(self.scenario)
        started = time.monotonic()
        first = None
        try:
            while time.monotonic() - started < 60:
                contents = self.contents()
                changed = sum(content != self.seed_bytes for content in contents)
                if changed and first is None:
                    first = time.monotonic() - started
                if changed == len(contents):
                    return first, time.monotonic() - started, contents[0]
                time.sleep(0.005)
            raise AssertionError("keldan.exe did not write every store within 60 s")
        finally:
            run.kill()
            run.wait()

    def count_temporary_files(self):
        """Checks that the apps' stores are the only files of the test's
        prefix; gives how many temporary files of those stores there are."""
        stores = {os.path.basename(path) for path in self.paths}
        for entry in os.listdir(store_dir()):
            if entry.startswith("heartbeats-" + self.PREFIX):
                self.assertIn(entry, stores)
        temporary = temporary_files(*self.APPS)
        for entry in temporary:
            self.assertRegex(entry, TEMPORARY)
        return len(temporary)

    def test_killed_while_writing_loses_no_day(self):
        # The first run of a series starts slower; the window is taken from
        # warm runs.
        windows = [self.measure_write_window() for _ in range(3)][1:]
        first, last = min(w[0] for w in windows), max(w[1] for w in windows)
        self.assertEqual(dump(self.paths), [updated()] * len(self.paths))
        updated_bytes = windows[-1][2]
        # Kill moments from a little before the first write to just after the
        # last one; the start-up time of each run varies on its own too.
        low, high = 0.8 * first, last + 0.05
        note("write window %.3f-%.3f s; killing between %.3f and %.3f s (seed %d)" % (
            first, last, low, high, self.RANDOM_SEED))
        moments = random.Random(self.RANDOM_SEED)
        outcomes = {"none": 0, "some": 0, "all": 0}
        most_temporary = 0
        for round_number in range(self.ROUNDS):
            delay = moments.uniform(low, high)
            with self.subTest(round=round_number, delay=delay):
                self.reseed()
                run = start_keldan(self.scenario)
                time.sleep(delay)
                run.kill()
                run.wait()
                # Both accepted contents were read back through the verifier
                # above, so comparing bytes checks every file; a stranger file
                # is dumped to show what it holds.
                contents = self.contents()
                for app, path, content in zip(self.APPS, self.paths, contents):
                    if content not in (self.seed_bytes, updated_bytes):
                        self.fail("%s: %s" % (app, dump([path])[0]))
                most_temporary = max(most_temporary, self.count_temporary_files())
                stored = contents.count(updated_bytes)
                outcomes["none" if stored == 0 else "all" if stored == len(contents)
                         else "some"] += 1
        note("killed runs that had stored today in no / some / all stores: %d / %d / %d; "
             "most temporary files left at once: %d" % (
                 outcomes["none"], outcomes["some"], outcomes["all"], most_temporary))

        # The files left by the last killed run take today in the next run,
        # which also removes the temporary files that killed runs left.
        result = run_keldan(self.scenario[:-1] + ["@wait 1000"])
        self.assertCreated(result, self.APPS)
        self.assertErrors(result, [])
        self.assertEqual(dump(self.paths), [updated()] * len(self.paths))
        self.assertEqual(self.count_temporary_files(), 0)


if __name__ == "__main__":
    unittest.main()
