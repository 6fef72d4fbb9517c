# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
"""Faults around the heartbeat store, each run through keldan.exe: a read-only
store folder and a read-only store file, a store file held open by another
process, a store name as long as a file name may be, a full disk, two processes
creating the same app at once, and keldan.exe killed while it writes its store
files.

Every case seeds store files with earlier days through keldan_store_tool (the
store's own encoder), lets keldan.exe create the apps, and reads the files back
with keldan-doctor (the store's own verifier and decoder). After each fault every store file must be valid and
hold every seeded day: either untouched or with today appended once. Wherever a
plain write of the file would store today, the store does too.
"""

import contextlib
import datetime
import getpass
import json
import os
import random
import re
import stat
import subprocess
import time

import pytest

from bridge_codec import Options, Response, decode
from keldan_e2e import BUNDLE_DIR, STORE_TOOL, initialize_line, wine_path

# The bundle's doctor, which lists the store files as the program reads them.
DOCTOR = os.path.join(BUNDLE_DIR, "keldan-doctor.exe")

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


def initialize(name):
    return initialize_line(name, OPTIONS)


def valid_line(latest, days):
    return "valid latest=%s %s: %s" % (latest, AGENT, " ".join(days))


SEEDED = valid_line(SEED_DAYS[-1], SEED_DAYS)


def updated():
    return valid_line(today(), SEED_DAYS + [today()])


def windows_store_path(app_name):
    """The store file's path as the store's messages show it."""
    return "C:\\users\\%s\\AppData\\Local/firebase-heartbeat/heartbeats-%s" % (
        getpass.getuser(), _DROPPED.sub("", app_name))


def temporary_prefix(app_name):
    """The start of the names of the store's temporary files: "heartbeats." and
    the FNV-1a hash of the store's path in UTF-16."""
    value = 2166136261
    for byte in windows_store_path(app_name).encode("utf-16-le"):
        value = ((value ^ byte) * 16777619) & 0xFFFFFFFF
    return "heartbeats.%08x." % value


def _dump_line(store):
    """The line of one store of keldan-doctor's listing (None: not listed)."""
    if store is None:
        return "missing"
    if store["state"] != "valid":
        return {"damaged": "invalid"}.get(store["state"], store["state"])
    return "valid latest=%s %s" % (store["latest_day"], "; ".join(
        "%s: %s" % (agent["agent"], " ".join(agent["days"])) for agent in store["agents"]))


class Stores:
    """The heartbeat store folder of the tests' prefix, keldan_store_tool and
    keldan-doctor."""

    def __init__(self, wine):
        self.wine = wine
        self.folder = os.path.join(wine.local_appdata_dir(), "firebase-heartbeat")

    def path(self, app_name):
        return os.path.join(self.folder, "heartbeats-" + _DROPPED.sub("", app_name))

    def tool(self, *arguments):
        code, out, err = self.wine.run([STORE_TOOL] + list(arguments))
        if code != 0:
            raise AssertionError("keldan_store_tool %s failed (%d): %s%s" % (
                arguments[0], code, out, err))
        return out

    def seed(self, path):
        """Writes a store holding SEED_DAYS under AGENT."""
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.tool("seed", wine_path(path), SEED_DAYS[-1], AGENT, *SEED_DAYS)

    def dump(self, paths):
        """Each file's line: "missing", "empty", "invalid", "too-large",
        "unreadable" or "valid latest=<day> <agent>: <days...>" (further agents
        after "; "), as keldan-doctor.exe's listing of the store folder says,
        which reads the files with the store's own verifier and decoder."""
        code, out, err = self.wine.run([DOCTOR, "stores", "--json", wine_path(self.folder)])
        try:
            listed = {store["name"]: store for store in json.loads(out)["stores"]}
        except ValueError:
            if os.path.isdir(self.folder):
                raise AssertionError("keldan-doctor stores failed (%d): %s%s" % (code, out, err))
            listed = {}
        return [_dump_line(listed.get(os.path.basename(path))) for path in paths]

    def read(self, path):
        """The file's bytes, or None when there is none."""
        try:
            with open(path, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def temporary_files_in_folder(self):
        """Every temporary file of the store folder."""
        if not os.path.isdir(self.folder):
            return []
        return sorted(name for name in os.listdir(self.folder) if TEMPORARY.match(name))

    def temporary_files(self, *app_names):
        """The temporary files of the apps' stores in the store folder (other
        tests may leave temporary files of their own stores)."""
        if not os.path.isdir(self.folder):
            return []
        prefixes = tuple(temporary_prefix(name) for name in app_names)
        return sorted(name for name in os.listdir(self.folder) if name.startswith(prefixes))

    def remove(self, prefix, temporary=True):
        """Removes the store files of a test's apps and, unless temporary is
        false, every leftover temporary file."""
        if not os.path.isdir(self.folder):
            return
        for name in os.listdir(self.folder):
            if name.startswith("heartbeats-" + prefix) or (temporary and TEMPORARY.match(name)):
                os.remove(os.path.join(self.folder, name))

    @contextlib.contextmanager
    def unprivileged_file_access(self):
        """Under root, Wine's file access obeys file permissions for the block.

        Wine opens and creates files in its wineserver, so the server is
        restarted without the capabilities that let root pass over permissions.
        """
        if os.geteuid() != 0:
            yield
            return
        caps = "-dac_override,-dac_read_search,-fowner"
        self.wine.restart_server(("setpriv", "--inh-caps=" + caps, "--bounding-set=" + caps))
        try:
            yield
        finally:
            self.wine.restart_server()


@pytest.fixture
def stores(wine, request):
    """The store folder, without the stores of the test class's apps (those
    whose names start with its PREFIX) before and after the test."""
    prefix = request.cls.PREFIX
    folder = Stores(wine)
    folder.remove(prefix)
    yield folder
    folder.remove(prefix)


# The last scenario step of a run whose heartbeat work the test waits for:
# ending the process ends its heartbeat workers, even in the middle of a
# write, so the run stays until released (see finish_when_stored).
UNTIL_RELEASED = "@wait-file {run_dir}\\release"


def finish_when_stored(stores, runs, replies, paths, expected, quiet=1.5, timeout=60):
    """Lets the runs (started with UNTIL_RELEASED last) end once their work is
    done, and gives their results: once every run has its `replies`, the
    stores' dump lines are `expected`, and neither the files nor the stores'
    temporary files have changed for `quiet` seconds (a run whose update
    started before the other's write ended still writes). After `timeout`
    seconds they are let go anyway, and the caller's checks tell what was
    missing. A fixed wait is not enough: on a loaded machine a worker may get
    its first time slice seconds after the app was created."""
    deadline = time.monotonic() + timeout
    seen, since, dumped = None, time.monotonic(), None
    while time.monotonic() < deadline:
        if not all(run.running() for run in runs):
            break  # a run ended early: its result tells why
        state = [stores.read(path) for path in paths] + [stores.temporary_files_in_folder()]
        if state != seen:
            seen, since = state, time.monotonic()
        elif (time.monotonic() - since >= quiet
              and all(len(run.replies_so_far().replies) >= replies for run in runs)):
            # The files are read through the verifier once per state they take.
            if dumped is None or dumped[0] != state:
                dumped = (state, stores.dump(paths))
            if dumped[1] == expected:
                break
        time.sleep(0.02)
    for run in runs:
        run.touch("release")
    return [run.wait() for run in runs]


def assert_created(result, names):
    assert result.exit_code == 0, result.stdout + result.stderr
    assert [decode(data) for _, data in result.replies] == [
        [Response(name, OPTIONS)] for name in names], result.stderr


def assert_errors(result, errors):
    """The run's error lines are exactly errors (texts after "ERROR: ")."""
    lines = [line[len("ERROR: "):] for line in result.stdout.splitlines()
             if line.startswith("ERROR: ")]
    assert lines == errors, result.stdout


class TestReadOnly:
    PREFIX = "faultsro"

    def test_read_only_folder_stores_today_where_the_file_is_writable(self, keldan, stores):
        # A plain write of the seeded file works in a read-only folder, so the
        # store writes it in place when no temporary file can be made there.
        seeded, fresh = "faults.ro.seeded", "faults.ro.fresh"
        stores.seed(stores.path(seeded))
        scenario = [initialize(seeded), initialize(fresh), "@wait 1000"]
        folder_mode = stat.S_IMODE(os.stat(stores.folder).st_mode)
        os.chmod(stores.folder, 0o555)
        try:
            with stores.unprivileged_file_access():
                result = keldan.run(scenario)
        finally:
            os.chmod(stores.folder, folder_mode)
        assert_created(result, [seeded, fresh])
        assert stores.dump([stores.path(seeded), stores.path(fresh)]) == [updated(), "missing"]
        assert_errors(result, ["Unable to open '%s'." % windows_store_path(fresh),
                               "Unable to open '%s' for reading." % windows_store_path(fresh)])
        assert stores.temporary_files(seeded, fresh) == []

        # Writable again: the next run stores today in the new one too.
        result = keldan.run(scenario)
        assert_created(result, [seeded, fresh])
        assert stores.dump([stores.path(seeded), stores.path(fresh)]) == [
            updated(), valid_line(today(), [today()])]

    def test_read_only_store_keeps_content_and_attributes(self, keldan, stores):
        name = "faults.ro.file"
        path = stores.path(name)
        stores.seed(path)
        with open(path, "rb") as f:
            before = f.read()
        os.chmod(path, 0o444)
        try:
            with stores.unprivileged_file_access():
                result = keldan.run([initialize(name), "@wait 1000"])
            assert_created(result, [name])
            with open(path, "rb") as f:
                assert f.read() == before
            assert stat.S_IMODE(os.stat(path).st_mode) == 0o444
        finally:
            os.chmod(path, 0o644)
        # The program's first open, for appending, is refused too.
        assert_errors(result, ["Unable to open '%s'." % windows_store_path(name),
                               "Unable to open '%s' for writing." % windows_store_path(name)])
        assert stores.temporary_files(name) == []


class TestHeldOpen:
    PREFIX = "faultsheld"

    @staticmethod
    def hold(keldan, path, share, release):
        """Starts keldan_store_tool holding path open; returns once it holds it."""
        out_path = release + ".out"
        with open(out_path, "w+b") as out:
            process = keldan.start_wine(
                [STORE_TOOL, "hold", wine_path(path), share, wine_path(release)], out)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            with open(out_path, "rb") as f:
                if b"held" in f.read():
                    return process
            if process.poll() is not None:
                break
            time.sleep(0.05)
        raise AssertionError("keldan_store_tool did not hold %s" % path)

    # A reader that lets others write does not keep today out (the store
    # writes in place when the rename is refused); one that shares nothing
    # stops a plain read and write too, and the store says so.
    @pytest.mark.parametrize("share, stored", [("none", False), ("rw", True), ("rwd", True)],
                             ids=["shares-nothing", "shares-read-write",
                                  "shares-read-write-delete"])
    def test_store_held_open_by_another_process_loses_nothing(self, keldan, stores, tmp_path,
                                                              share, stored):
        name = "faults.held." + share
        path = stores.path(name)
        stores.seed(path)
        release = str(tmp_path / "release")
        holder = self.hold(keldan, path, share, release)
        try:
            result = keldan.run([initialize(name), "@wait 1000"])
        finally:
            open(release, "w").close()
            assert holder.wait(timeout=60) == 0
        assert_created(result, [name])
        assert stores.dump([path]) == [updated() if stored else SEEDED]
        assert_errors(result, [] if stored else [
            "Unable to open '%s'." % windows_store_path(name),
            "Unable to open '%s' for reading." % windows_store_path(name)])
        assert stores.temporary_files(name) == []

        # Released: the next run stores today (or finds it stored).
        [result] = finish_when_stored(stores, [keldan.start([initialize(name), UNTIL_RELEASED])],
                                      1, [path], [updated()])
        assert_created(result, [name])
        assert stores.dump([path]) == [updated()]
        assert_errors(result, [])


class TestLongName:
    PREFIX = "faultslong"

    def test_store_name_as_long_as_a_file_name_may_be_gets_its_day(self, keldan, stores):
        # "heartbeats-" and 244 characters: the longest name a file may have.
        name = "faults.long." + "x" * (255 - len("heartbeats-faultslong"))
        path = stores.path(name)
        assert len(os.path.basename(path)) == 255
        stores.seed(path)
        [result] = finish_when_stored(stores, [keldan.start([initialize(name), UNTIL_RELEASED])],
                                      1, [path], [updated()])
        assert_created(result, [name])
        assert_errors(result, [])
        assert stores.dump([path]) == [updated()]
        assert stores.temporary_files(name) == []


class TestFullDisk:
    PREFIX = "faultsfull"

    @pytest.fixture
    def small_file_system(self, stores):
        """Mounts a 16 KiB file system over the store folder for the test."""
        os.makedirs(stores.folder, exist_ok=True)
        try:
            mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=16k", "tmpfs",
                                      stores.folder], capture_output=True, text=True, timeout=60)
        except OSError as error:
            pytest.skip("cannot mount a small file system over the store folder: %s" % error)
        if mounted.returncode != 0:
            pytest.skip("cannot mount a small file system over the store folder (it needs "
                        "root and mount rights): %s" % mounted.stderr.strip())
        yield
        subprocess.run(["umount", stores.folder], timeout=60)

    def test_full_disk_keeps_the_old_file_and_says_so(self, keldan, stores, small_file_system):
        name = "faults.full"
        path = stores.path(name)
        stores.seed(path)
        with open(path, "rb") as f:
            before = f.read()
        filler = os.path.join(stores.folder, "filler")
        # Unbuffered, so that the write that finds the disk full is the one
        # that fails.
        with open(filler, "wb", buffering=0) as f:
            try:
                while True:
                    f.write(b"\0" * 4096)
            except OSError:
                pass
        result = keldan.run([initialize(name), "@wait 1000"])
        assert_created(result, [name])
        with open(path, "rb") as f:
            assert f.read() == before
        lines = [line for line in result.stdout.splitlines() if line.startswith("ERROR: ")]
        assert len(lines) == 1, result.stdout
        assert re.search(r"^ERROR: Unable to write '%s' \(error code: \d+\); "
                         r"the file keeps its old content\.$" % re.escape(
                             windows_store_path(name)), lines[0]), lines[0]
        assert sorted(os.listdir(stores.folder)) == sorted(["filler", os.path.basename(path)])

        # Room again: the next run stores today.
        os.remove(filler)
        result = keldan.run([initialize(name), "@wait 1000"])
        assert_created(result, [name])
        assert_errors(result, [])
        assert stores.dump([path]) == [updated()]


class TestConcurrentCreation:
    PREFIX = "faultspair"
    ROUNDS = 20

    # Merely concurrent writers: one valid record, and no error. The race
    # falls differently from round to round.
    @pytest.mark.slow
    @pytest.mark.parametrize("round_number", range(ROUNDS),
                             ids=["round-%02d" % (n + 1) for n in range(ROUNDS)])
    def test_two_processes_creating_the_same_app_store_today_once(self, keldan, stores,
                                                                  round_number):
        name = "faults.pair"
        path = stores.path(name)
        stores.seed(path)
        runs = [keldan.start([initialize(name), UNTIL_RELEASED]) for _ in range(2)]
        results = finish_when_stored(stores, runs, 1, [path], [updated()])
        for result in results:
            assert_created(result, [name])
            assert_errors(result, [])
        assert stores.dump([path]) == [updated()]
        assert stores.temporary_files(name) == []


class TestKilledWhileWriting:
    PREFIX = "faultskill"
    ROUNDS = 100
    APPS = ["faults.kill.%02d" % i for i in range(30)]
    RANDOM_SEED = 20240107

    @pytest.fixture
    def kill_rounds(self, keldan, stores, tmp_path):
        return KillRounds(keldan, stores, str(tmp_path / "seed"), self.PREFIX, self.APPS)

    @pytest.mark.slow
    @pytest.mark.timeout(900)
    def test_killed_while_writing_loses_no_day(self, kill_rounds, keldan, note):
        rounds = kill_rounds
        # The first run of a series starts slower; the window is taken from
        # warm runs.
        windows = [rounds.measure_write_window() for _ in range(3)][1:]
        first, last = min(w[0] for w in windows), max(w[1] for w in windows)
        assert rounds.stores.dump(rounds.paths) == [updated()] * len(rounds.paths)
        updated_bytes = windows[-1][2]
        # Kill moments from a little before the first write to just after the
        # last one; the start-up time of each run varies on its own too.
        low, high = 0.8 * first, last + 0.05
        note("write window %.3f-%.3f s; killing between %.3f and %.3f s (seed %d)" % (
            first, last, low, high, self.RANDOM_SEED))
        moments = random.Random(self.RANDOM_SEED)
        outcomes = {"none": 0, "some": 0, "all": 0}
        most_temporary = 0
        for round_number in range(1, self.ROUNDS + 1):
            delay = moments.uniform(low, high)
            label = "round %d, killed after %.3f s" % (round_number, delay)
            rounds.reseed()
            run = keldan.start(rounds.scenario)
            time.sleep(delay)
            run.kill()
            run.wait()
            # Both accepted contents were read back through the verifier
            # above, so comparing bytes checks every file; a stranger file is
            # dumped to show what it holds.
            contents = rounds.contents()
            for app, path, content in zip(self.APPS, rounds.paths, contents):
                if content not in (rounds.seed_bytes, updated_bytes):
                    pytest.fail("%s: %s: %s" % (label, app, rounds.stores.dump([path])[0]))
            most_temporary = max(most_temporary, rounds.count_temporary_files(label))
            stored = contents.count(updated_bytes)
            outcomes["none" if stored == 0 else "all" if stored == len(contents)
                     else "some"] += 1
        note("killed runs that had stored today in no / some / all stores: %d / %d / %d; "
             "most temporary files left at once: %d" % (
                 outcomes["none"], outcomes["some"], outcomes["all"], most_temporary))

        # The files left by the last killed run take today in the next run,
        # which also removes the temporary files that killed runs left.
        result = keldan.run(rounds.scenario[:-1] + ["@wait 1000"])
        assert_created(result, self.APPS)
        assert_errors(result, [])
        assert rounds.stores.dump(rounds.paths) == [updated()] * len(rounds.paths)
        assert rounds.count_temporary_files("after the rounds") == 0


class KillRounds:
    """The stores of the killed runs: seeded afresh before each round."""

    def __init__(self, keldan, stores, seed_path, prefix, apps):
        self.keldan, self.stores, self.prefix, self.apps = keldan, stores, prefix, apps
        self.paths = [stores.path(name) for name in apps]
        stores.seed(seed_path)
        with open(seed_path, "rb") as f:
            self.seed_bytes = f.read()
        self.scenario = [initialize(name) for name in apps] + ["@wait 3000"]

    def reseed(self):
        # Leftover temporary files stay: later saves of their stores must
        # remove them.
        self.stores.remove(self.prefix, temporary=False)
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
        run = self.keldan.start(self.scenario)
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

    def count_temporary_files(self, label):
        """Checks that the apps' stores are the only files of the test's
        prefix; gives how many temporary files of those stores there are."""
        stores = {os.path.basename(path) for path in self.paths}
        for entry in os.listdir(self.stores.folder):
            if entry.startswith("heartbeats-" + self.prefix):
                assert entry in stores, label
        temporary = self.stores.temporary_files(*self.apps)
        for entry in temporary:
            assert TEMPORARY.search(entry), "%s: %s" % (label, entry)
        return len(temporary)
