# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
"""The release package: named with the version, holding exactly what a user
ships with stripped binaries, and runnable once unpacked."""

import os
import subprocess
import time
import zipfile

import pefile
import pytest

from keldan_e2e import (BUNDLE_DIR, DOCTOR_DEV, E2E_TOOL, PACKAGE, TEST_ENGINE, VERSION,
                        WINDOW_CLASS, WINDOW_TITLE, WM_CLOSE, wine_path)

TOP = "keldan-" + VERSION

# What only tests use, each by a text that the test build of
# flutter_windows.dll carries for it: (id, text).
TEST_INSTRUMENTS = [
    ("probe-channel", b"keldan/probe"),
    ("probe-commands", b"registrations"),
    ("probe-window-messages", b"usage: send MSG WPARAM LPARAM"),
    ("title-bar-recorder-import-hook", b"DwmSetWindowAttribute"),
]


def shipped_from_bundle():
    """What the package must hold: the bundle's programs, libraries and data,
    the text that says what the folder is, the changes of each release, the
    licence, the third-party notices and the bill of materials."""
    names = {name for name in os.listdir(BUNDLE_DIR)
             if name.endswith((".exe", ".dll")) and os.path.isfile(os.path.join(BUNDLE_DIR, name))}
    names.update(["README.txt", "CHANGELOG.md", "LICENSE", "THIRD-PARTY-NOTICES.txt",
                  "keldan-%s.spdx.json" % VERSION, "keldan-%s.cdx.json" % VERSION])
    for folder, _, files in os.walk(os.path.join(BUNDLE_DIR, "data")):
        for name in files:
            names.add(os.path.relpath(os.path.join(folder, name), BUNDLE_DIR).replace(os.sep, "/"))
    return {TOP + "/" + name for name in names}


def packed_binaries():
    """The programs and libraries in the package, found when the tests are
    collected (none when there is no package: the contents test says so)."""
    if not os.path.isfile(PACKAGE):
        return []
    with zipfile.ZipFile(PACKAGE) as package:
        return [name for name in package.namelist() if name.endswith((".exe", ".dll", ".so"))]


def without_stamp(data):
    """The image with its time stamp and checksum zeroed: strip writes a new
    time stamp each time."""
    pe = pefile.PE(data=data, fast_load=True)
    data = bytearray(data)
    for header, field in [(pe.FILE_HEADER, "TimeDateStamp"), (pe.OPTIONAL_HEADER, "CheckSum")]:
        offset = header.get_field_absolute_offset(field)
        data[offset:offset + 4] = bytes(4)
    return bytes(data)


def test_package_is_named_with_the_version_and_holds_what_a_user_ships():
    assert os.path.basename(PACKAGE) == TOP + ".zip"
    with zipfile.ZipFile(PACKAGE) as package:
        files = {name for name in package.namelist() if not name.endswith("/")}
    assert files == shipped_from_bundle()
    for name in ["keldan.exe", "keldan-doctor.exe", "flutter_windows.dll",
                 "connectivity_plus_plugin.dll",
                 "flutter_secure_storage_windows_plugin.dll", "screen_retriever_plugin.dll",
                 "url_launcher_windows_plugin.dll", "window_manager_plugin.dll",
                 "data/app.so", "data/icudtl.dat", "data/flutter_assets/AssetManifest.json"]:
        assert TOP + "/" + name in files
    assert [name for name in files if "test" in name.lower() or "scenario" in name.lower()] == []
    assert len(packed_binaries()) >= 8


def test_readme_says_what_the_folder_is_and_how_to_start_it():
    with zipfile.ZipFile(PACKAGE) as package:
        text = package.read(TOP + "/README.txt").decode("ascii")
    # Windows line ends, for every editor there.
    assert "\n" not in text.replace("\r\n", "")
    assert text.startswith("Keldan %s\r\n" % VERSION), text
    for words in ["double-click keldan.exe", TOP + "\\keldan.exe", "keldan-doctor.exe",
                  "CHANGELOG.md"]:
        assert words in text


@pytest.mark.parametrize("name", packed_binaries(), ids=lambda name: name[len(TOP) + 1:])
def test_binary_is_the_bundles_stripped(tmp_path, name):
    with zipfile.ZipFile(PACKAGE) as package:
        packed = package.read(name)
    header = pefile.PE(data=packed, fast_load=True).FILE_HEADER
    assert (header.PointerToSymbolTable, header.NumberOfSymbols) == (0, 0)
    # The bundle's own file (so data/app.so is the demo application),
    # stripped and nothing else.
    stripped = tmp_path / os.path.basename(name)
    subprocess.run(["x86_64-w64-mingw32-strip", "--strip-all", "-o", str(stripped),
                    os.path.join(BUNDLE_DIR, name[len(TOP) + 1:])], check=True)
    assert without_stamp(stripped.read_bytes()) == without_stamp(packed), \
        "differs from the bundle's file, stripped"


@pytest.mark.parametrize("text", [text for _, text in TEST_INSTRUMENTS],
                         ids=[label for label, _ in TEST_INSTRUMENTS])
def test_packaged_engine_holds_no_test_instrument(text):
    with open(TEST_ENGINE, "rb") as f:
        test_build = f.read()
    with zipfile.ZipFile(PACKAGE) as package:
        packaged = package.read(TOP + "/flutter_windows.dll")
    # The test build shows that the text stands for the instrument. (The
    # libraries themselves are too long to print.)
    in_test_build, in_package = text in test_build, text in packaged
    assert in_test_build, "the test build lacks %r" % text
    assert not in_package, "the package's library holds %r" % text


def test_packaged_doctor_has_only_the_setup_commands(wine, tmp_path):
    """request and replies serve the scenario application, which no package
    holds: the shipped doctor lists bundle, options and stores (and help),
    knows no request, and holds no reader of the replies file."""
    with zipfile.ZipFile(PACKAGE) as package:
        package.extract(TOP + "/keldan-doctor.exe", str(tmp_path))
    doctor = str(tmp_path / TOP / "keldan-doctor.exe")
    code, out, err = wine.run([doctor, "--help"])
    assert code == 0, err
    listed = out.split("\nCommands:\n")[1].split("\n\n")[0].splitlines()
    assert [line.split()[0] for line in listed] == ["bundle", "options", "stores", "help"], out
    code, out, err = wine.run([doctor, "request", "initializeCore"])
    assert (code, out) == (2, "")
    assert err.startswith('keldan-doctor: "request" is not a command; the commands are bundle, '
                          'options, stores and help.'), err
    # The replies command's words, which the developer's doctor shows to be its own.
    with open(doctor, "rb") as f:
        assert b"not a replies file line" not in f.read()
    with open(DOCTOR_DEV, "rb") as f:
        assert b"not a replies file line" in f.read()


def test_unpacked_package_runs_from_another_folder_and_closes_with_0(keldan, wine, tmp_path):
    folder = tmp_path / "unpacked"
    with zipfile.ZipFile(PACKAGE) as package:
        package.extractall(folder)
    work = folder / "work"
    work.mkdir()
    with open(work / "output.txt", "w+b") as output:
        exe = wine_path(os.path.join(folder, TOP, "keldan.exe"))
        process = keldan.start_wine([exe, "unpacked"], output, cwd=str(work))
        deadline = time.monotonic() + 60
        visible = False
        while time.monotonic() < deadline and process.poll() is None:
            code, out, _ = wine.run([E2E_TOOL, "find-window", WINDOW_CLASS, WINDOW_TITLE])
            if code == 0 and out.startswith("visible=1"):
                visible = True
                break
            time.sleep(0.3)
        output.seek(0)
        assert visible, "no visible window: %s" % output.read()
    code, _, err = wine.run([E2E_TOOL, "post", WINDOW_CLASS, WINDOW_TITLE, str(WM_CLOSE)])
    assert code == 0, err
    assert process.wait(timeout=60) == 0
