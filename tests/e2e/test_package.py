"""The release package: named with the version, holding exactly what a user
ships with stripped binaries, and runnable once unpacked."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest
import zipfile

import pefile

from keldan_e2e import (BUNDLE_DIR, E2E_TOOL, ROOT, TEST_ENGINE, WINDOW_CLASS, WINDOW_TITLE,
                        WM_CLOSE, run_wine, start_wine, wine_path)

PACKAGE = os.environ.get("KELDAN_PACKAGE") or os.path.join(ROOT, "out", "keldan-1.2.4+1.zip")
TOP = "keldan-1.2.4+1"

# What only tests use, each by a text that the test build of
# flutter_windows.dll carries for it.
TEST_INSTRUMENTS = [
    ("the probe channel", b"keldan/probe"),
    ("the probe's commands", b"registrations"),
    ("the probe's window messages", b"usage: send MSG WPARAM LPARAM"),
    ("the title-bar recorder's import hook", b"DwmSetWindowAttribute"),
]


def shipped_from_bundle():
    """What the package must hold: the bundle's programs, libraries and data,
    and the text that says what the folder is."""
    names = {name for name in os.listdir(BUNDLE_DIR)
             if name.endswith((".exe", ".dll")) and os.path.isfile(os.path.join(BUNDLE_DIR, name))}
    names.add("README.txt")
    for folder, _, files in os.walk(os.path.join(BUNDLE_DIR, "data")):
        for name in files:
            names.add(os.path.relpath(os.path.join(folder, name), BUNDLE_DIR).replace(os.sep, "/"))
    return {TOP + "/" + name for name in names}


def without_stamp(data):
    """The image with its time stamp and checksum zeroed: strip writes a new
    time stamp each time."""
    pe = pefile.PE(data=data, fast_load=True)
    data = bytearray(data)
    for header, field in [(pe.FILE_HEADER, "TimeDateStamp"), (pe.OPTIONAL_HEADER, "CheckSum")]:
        offset = header.get_field_absolute_offset(field)
        data[offset:offset + 4] = bytes(4)
    return bytes(data)


class PackageTest(unittest.TestCase):

    def test_package_is_named_with_the_version_and_holds_what_a_user_ships(self):
        self.assertEqual(os.path.basename(PACKAGE), TOP + ".zip")
        with zipfile.ZipFile(PACKAGE) as package:
            files = {name for name in package.namelist() if not name.endswith("/")}
        self.assertEqual(files, shipped_from_bundle())
        for name in ["keldan.exe", "flutter_windows.dll", "connectivity_plus_plugin.dll",
                     "flutter_secure_storage_windows_plugin.dll", "screen_retriever_plugin.dll",
                     "url_launcher_windows_plugin.dll", "window_manager_plugin.dll",
                     "data/app.so", "data/icudtl.dat", "data/flutter_assets/AssetManifest.json"]:
            self.assertIn(TOP + "/" + name, files)
        self.assertFalse([name for name in files if "test" in name.lower()
                          or "scenario" in name.lower()])

    def test_readme_says_what_the_folder_is_and_how_to_start_it(self):
        with zipfile.ZipFile(PACKAGE) as package:
            text = package.read(TOP + "/README.txt").decode("ascii")
        # Windows line ends, for every editor there.
        self.assertNotIn("\n", text.replace("\r\n", ""))
        self.assertTrue(text.startswith("Keldan 1.2.4+1\r\n"), text)
        for words in ["double-click keldan.exe", TOP + "\\keldan.exe", "keldan-doctor.exe"]:
            self.assertIn(words, text)

    def test_binaries_are_the_bundles_stripped(self):
        folder = tempfile.mkdtemp(prefix="keldan-strip-")
        self.addCleanup(shutil.rmtree, folder, True)
        with zipfile.ZipFile(PACKAGE) as package:
            binaries = [name for name in package.namelist()
                        if name.endswith((".exe", ".dll", ".so"))]
            self.assertGreaterEqual(len(binaries), 8)
            for name in binaries:
                with self.subTest(name):
                    packed = package.read(name)
                    header = pefile.PE(data=packed, fast_load=True).FILE_HEADER
                    self.assertEqual((header.PointerToSymbolTable, header.NumberOfSymbols), (0, 0))
                    # The bundle's own file (so data/app.so is the demo
                    # application), stripped and nothing else.
                    stripped = os.path.join(folder, os.path.basename(name))
                    subprocess.run(["x86_64-w64-mingw32-strip", "--strip-all", "-o", stripped,
                                    os.path.join(BUNDLE_DIR, name[len(TOP) + 1:])], check=True)
                    with open(stripped, "rb") as f:
                        self.assertTrue(without_stamp(f.read()) == without_stamp(packed),
                                        "differs from the bundle's file, stripped")

    def test_packaged_engine_holds_no_test_instrument(self):
        with open(TEST_ENGINE, "rb") as f:
            test_build = f.read()
        with zipfile.ZipFile(PACKAGE) as package:
            packaged = package.read(TOP + "/flutter_windows.dll")
        for label, text in TEST_INSTRUMENTS:
            with self.subTest(label):
                # The test build shows that the text stands for the instrument.
                self.assertTrue(text in test_build, "the test build lacks %r" % text)
                self.assertFalse(text in packaged, "the package's library holds %r" % text)

    def test_unpacked_package_runs_from_another_folder_and_closes_with_0(self):
        folder = tempfile.mkdtemp(prefix="keldan-package-")
        self.addCleanup(shutil.rmtree, folder, True)
        with zipfile.ZipFile(PACKAGE) as package:
            package.extractall(folder)
        work = os.path.join(folder, "work")
        os.mkdir(work)
        output = open(os.path.join(work, "output.txt"), "w+b")
        self.addCleanup(output.close)
        exe = wine_path(os.path.join(folder, TOP, "keldan.exe"))
        process = start_wine([exe, "unpacked"], output, cwd=work)
        deadline = time.monotonic() + 60
        visible = False
        while time.monotonic() < deadline and process.poll() is None:
            code, out, _ = run_wine([E2E_TOOL, "find-window", WINDOW_CLASS, WINDOW_TITLE])
            if code == 0 and out.startswith("visible=1"):
                visible = True
                break
            time.sleep(0.3)
        output.seek(0)
        self.assertTrue(visible, "no visible window: %s" % output.read())
        code, _, err = run_wine([E2E_TOOL, "post", WINDOW_CLASS, WINDOW_TITLE, str(WM_CLOSE)])
        self.assertEqual(code, 0, err)
        self.assertEqual(process.wait(timeout=60), 0)


if __name__ == "__main__":
    unittest.main()
