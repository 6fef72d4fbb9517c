# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
"""The installer (keldan-VERSION.msi): it holds what the zip holds, and under
Wine's msiexec it installs silently for the user, gives a runnable program
with its shortcut and its entry in the installed programs, replaces an older
version in place and uninstalls without touching the user's data.

Every Wine test runs in a fresh prefix of its own: a copy of one prefix made
for this module and never used, which costs seconds where making one costs a
minute. The tests from the silent install to the uninstall share one
installed prefix, in the order of this file."""

import getpass
import os
import shutil
import subprocess

import pytest

from keldan_e2e import (INSTALLER, PACKAGE, ROOT, VERSION, VERSION_NUMBERS, WinePrefix,
                        wine_path)
from package_files import installer_version, msi_tree, tree, zip_tree

BUILD_MSI = os.path.join(ROOT, "packaging", "build-msi")
EXAMPLE = os.path.join(ROOT, "examples", "google-services-desktop.json")
UNINSTALL_KEYS = [r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall",
                  r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"]


# ---- What the installer holds

def test_installer_holds_exactly_what_the_zip_holds(tmp_path):
    packed = zip_tree(PACKAGE)
    installed = msi_tree(INSTALLER, tmp_path)
    assert sorted(installed) == sorted(packed)
    assert [name for name in packed if installed[name] != packed[name]] == []


def msi_table(installer, table):
    """The rows of one table of an installer, each a dict by column."""
    out = subprocess.run(["msiinfo", "export", installer, table], check=True,
                         capture_output=True, text=True, timeout=60).stdout
    lines = out.splitlines()
    return [dict(zip(lines[0].split("\t"), line.split("\t"))) for line in lines[3:]]


def test_installer_installs_per_user_without_elevation():
    out = subprocess.run(["msiinfo", "suminfo", INSTALLER], check=True, capture_output=True,
                         text=True, timeout=60).stdout
    source = int(next(line for line in out.splitlines()
                      if line.startswith("Source:")).split()[1])
    assert source & 8, "the package asks for elevated privileges:\n" + out
    properties = {row["Property"]: row["Value"] for row in msi_table(INSTALLER, "Property")}
    # ALLUSERS set would make it a per-machine install.
    assert "ALLUSERS" not in properties
    assert properties["ProductVersion"] == installer_version(VERSION)


# ---- Under Wine's msiexec

@pytest.fixture(scope="module")
def pristine_prefix(tmp_path_factory):
    """A Wine prefix made for these tests and never used, with no wineserver
    left running: the template of the fresh ones."""
    if not os.environ.get("DISPLAY"):
        raise AssertionError("no DISPLAY: run the tests through CTest, or put "
                             "scripts/with-display in front")
    path = str(tmp_path_factory.mktemp("pristine") / "prefix")
    subprocess.run(["bash", "-c", '. "$1/scripts/lib/wine.sh" && keldan_prefix_init --no-keep',
                    "bash", ROOT], env=WinePrefix(path).env(), check=True,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=600)
    yield path
    shutil.rmtree(path, ignore_errors=True)


class Installation:
    """A fresh Wine prefix (a copy of the pristine one) and what msiexec and
    the installed program do in it."""

    def __init__(self, pristine, folder):
        self.folder = folder
        self.prefix = WinePrefix(os.path.join(folder, "prefix"))
        shutil.copytree(pristine, self.prefix.path, symlinks=True)
        self._logs = 0

    def close(self):
        self.prefix.end_processes()
        shutil.rmtree(self.prefix.path, ignore_errors=True)

    def msiexec(self, *arguments):
        """Runs msiexec with a verbose log; fails with the log's end unless it
        exits with 0."""
        self._logs += 1
        log = os.path.join(self.folder, "msiexec-%d.log" % self._logs)
        code, out, err = self.prefix.run(["msiexec"] + list(arguments) + ["/l*v", wine_path(log)],
                                         timeout=300)
        if code != 0:
            text = ""
            if os.path.exists(log):
                with open(log, encoding="utf-16", errors="replace") as f:
                    text = f.read()[-3000:]
            raise AssertionError("msiexec %s exited with %d\n%s%s\n%s" % (
                " ".join(arguments), code, out, err, text))

    def install(self, installer):
        self.msiexec("/i", wine_path(installer), "/qn")

    def uninstall(self, installer):
        self.msiexec("/x", wine_path(installer), "/qn")

    @property
    def install_dir(self):
        return os.path.join(self.prefix.local_appdata_dir(), "Programs", "Keldan")

    @property
    def start_menu(self):
        return os.path.join(os.path.dirname(self.prefix.local_appdata_dir()), "Roaming",
                            "Microsoft", "Windows", "Start Menu", "Programs")

    @property
    def heartbeat_dir(self):
        return os.path.join(self.prefix.local_appdata_dir(), "firebase-heartbeat")

    def entries(self):
        """The installed programs named Keldan: {product code: {value: data}}
        with the values of their uninstall entries."""
        code, out, err = self.prefix.run(["uninstaller", "--list"])
        assert code == 0, err
        found = {}
        for line in out.splitlines():
            product, _, name = line.partition("|||")
            if name.strip() != "Keldan":
                continue
            for key in UNINSTALL_KEYS:
                code, values, _ = self.prefix.run(["reg", "query", key + "\\" + product])
                if code == 0:
                    break
            assert code == 0, "no uninstall entry for " + product
            found[product] = {}
            for value in values.splitlines():
                parts = value.split(None, 2)
                if len(parts) >= 2 and parts[1].startswith("REG_"):
                    found[product][parts[0]] = parts[2] if len(parts) == 3 else ""
        return found


@pytest.fixture(scope="module")
def installed(pristine_prefix, tmp_path_factory):
    """One prefix where the out/ installer was installed silently."""
    installation = Installation(pristine_prefix, str(tmp_path_factory.mktemp("installed")))
    installation.install(INSTALLER)
    yield installation
    installation.close()


@pytest.fixture
def fresh(pristine_prefix, tmp_path):
    installation = Installation(pristine_prefix, str(tmp_path))
    yield installation
    installation.close()


def shortcut_target(path):
    """The text of a shortcut (.lnk) file, as Latin-1 and UTF-16 text: where
    its target's path is written."""
    with open(path, "rb") as f:
        data = f.read()
    return data.decode("latin-1") + data.decode("utf-16-le", errors="replace")


@pytest.mark.slow
@pytest.mark.timeout(900)
def test_silent_install_puts_every_file_and_the_start_menu_shortcut(installed):
    assert tree(installed.install_dir) == zip_tree(PACKAGE)
    shortcut = os.path.join(installed.start_menu, "Keldan.lnk")
    assert os.path.isfile(shortcut), os.listdir(installed.start_menu)
    assert "Programs\\Keldan\\keldan.exe" in shortcut_target(shortcut)


@pytest.mark.slow
@pytest.mark.timeout(900)
def test_installed_programs_show_one_entry_with_name_version_and_publisher(installed):
    entries = installed.entries()
    assert len(entries) == 1, entries
    values = next(iter(entries.values()))
    assert (values["DisplayName"], values["DisplayVersion"], values["Publisher"]) == (
        "Keldan", installer_version(VERSION), "Keldan")


@pytest.mark.slow
@pytest.mark.timeout(900)
def test_installed_program_started_from_another_folder_shows_its_window_and_records(
        installed, tmp_path):
    user = tmp_path / "user"
    user.mkdir()
    shutil.copy(EXAMPLE, user)
    shot = user / "window.png"
    done = subprocess.run(
        [os.path.join(ROOT, "scripts", "run"), "--no-build", "--screenshot", str(shot), "shop.eu"],
        env=dict(os.environ, WINEPREFIX=installed.prefix.path,
                 KELDAN_BUNDLE_DIR=installed.install_dir),
        cwd=str(user), stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    with open(shot, "rb") as f:
        header = f.read(24)
    # A PNG of the window's outer size at 96 DPI.
    assert header[:8] == b"\x89PNG\r\n\x1a\n"
    assert (int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")) == (
        1280, 800)
    # The app was created from the options file of the user's folder, and
    # its heartbeat recorded.
    store = os.path.join(installed.heartbeat_dir, "heartbeats-shopeu")
    assert os.path.getsize(store) > 0, done.stderr


@pytest.mark.slow
@pytest.mark.timeout(900)
def test_doctor_in_the_install_folder_says_the_bundle_is_complete(installed, tmp_path):
    doctor = "C:\\users\\%s\\AppData\\Local\\Programs\\Keldan\\keldan-doctor.exe" % (
        getpass.getuser())
    code, out, err = installed.prefix.run([doctor, "bundle"], cwd=str(tmp_path))
    assert code == 0, out + err
    # Against the bill of materials that the installer put there.
    assert ("Everything keldan.exe needs is there, and every file is as it was built."
            in out), out
    assert "Version: " + VERSION in out


@pytest.mark.slow
@pytest.mark.timeout(900)
def test_uninstall_leaves_no_installed_file_or_shortcut_and_keeps_the_heartbeats(installed):
    # The user's data: what the runs recorded, and a store of the user's own.
    os.makedirs(installed.heartbeat_dir, exist_ok=True)
    with open(os.path.join(installed.heartbeat_dir, "heartbeats-users.own"), "wb") as f:
        f.write(b"kept as it is")
    before = {name: (data, os.stat(os.path.join(installed.heartbeat_dir, name)).st_mtime_ns)
              for name, data in tree(installed.heartbeat_dir).items()}

    installed.uninstall(INSTALLER)

    assert not os.path.exists(installed.install_dir), tree(installed.install_dir)
    assert not os.path.exists(os.path.join(installed.start_menu, "Keldan.lnk"))
    assert installed.entries() == {}
    after = {name: (data, os.stat(os.path.join(installed.heartbeat_dir, name)).st_mtime_ns)
             for name, data in tree(installed.heartbeat_dir).items()}
    assert after == before


def next_versions():
    major, minor, patch, build = VERSION_NUMBERS
    return [pytest.param("%d.%d.%d+1" % (major, minor, patch + 1), id="next-release"),
            # The installer compares only the first three numbers.
            pytest.param("%d.%d.%d+%d" % (major, minor, patch, build + 1),
                         id="same-release-next-build")]


@pytest.mark.slow
@pytest.mark.timeout(900)
@pytest.mark.parametrize("version", next_versions())
def test_newer_version_replaces_the_installed_one_in_place(version, fresh, tmp_path):
    # Version N+1 from the same tree, with a README of its own, one file
    # less and one more: what it leaves shows whose files are installed.
    newer = tmp_path / "newer"
    for name, data in zip_tree(PACKAGE).items():
        path = newer / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    (newer / "README.txt").write_bytes(
        (newer / "README.txt").read_bytes().replace(VERSION.encode(), version.encode()))
    (newer / "data" / "icudtl.dat").unlink()
    (newer / "data" / "NOTICES.txt").write_bytes(b"new in " + version.encode())
    installer = str(tmp_path / ("keldan-%s.msi" % version))
    done = subprocess.run([BUILD_MSI, "--version", version, "--output", installer, str(newer)],
                          capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr

    fresh.install(INSTALLER)
    fresh.install(installer)

    entries = fresh.entries()
    assert [values["DisplayVersion"] for values in entries.values()] == [
        installer_version(version)]
    assert tree(fresh.install_dir) == tree(str(newer))
