"""The scripts as a user meets them: --help and wrong options, and scripts/run
from a user's own folder: its options file, the checks before the start, and
the headless screenshot run.

scripts/run is driven with --no-build against the tested bundle, in a Wine
prefix of its own beside the tests' ($KELDAN_TEST_PREFIX-run), never the
user's."""

import os
import shutil
import struct
import subprocess
import tempfile
import unittest

from keldan_e2e import (APPS_DIR, BUNDLE_DIR, ROOT, TEST_PREFIX, local_appdata_dir,
                        parse_replies, wine_path)

SCRIPTS = os.path.join(ROOT, "scripts")
RUN_PREFIX = TEST_PREFIX + "-run"
EXAMPLE = os.path.join(ROOT, "examples", "google-services-desktop.json")


def script(name, *arguments, env=None, cwd=None, timeout=60):
    """Runs scripts/NAME; gives the CompletedProcess (text output)."""
    full_env = dict(os.environ)
    full_env.update(env or {})
    for key in [k for k, v in full_env.items() if v is None]:
        del full_env[key]
    return subprocess.run([os.path.join(SCRIPTS, name)] + list(arguments), env=full_env,
                          cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=timeout)


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    return struct.unpack(">II", header[16:24])


def mean_brightness(path, geometry):
    """Mean brightness (0 black .. 1 white) of one rectangle WxH+X+Y of a picture."""
    return float(subprocess.run(
        ["convert", path, "-crop", geometry, "+repage", "-colorspace", "Gray",
         "-format", "%[fx:mean]", "info:"],
        check=True, capture_output=True, text=True).stdout)


def bundle_listing():
    return sorted(os.path.relpath(os.path.join(folder, name), BUNDLE_DIR)
                  for folder, _, files in os.walk(BUNDLE_DIR) for name in files)


class OptionsTest(unittest.TestCase):

    def test_every_script_answers_help_and_refuses_an_unknown_option(self):
        # scripts/run hands arguments it does not know to keldan.exe instead.
        names = ["build", "run", "test", "bench", "package", "install-deps", "with-display",
                 "wine-exec"]
        for name in names:
            with self.subTest(name, asked="--help"):
                done = script(name, "--help")
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertTrue(done.stdout.startswith("Usage: scripts/" + name), done.stdout)
            if name == "run":
                continue
            with self.subTest(name, asked="--no-such-option"):
                done = script(name, "--no-such-option")
                self.assertNotEqual(done.returncode, 0)
                self.assertEqual(done.stdout, "")
                self.assertEqual(done.stderr.count("\n"), 1, done.stderr)
                self.assertIn('unknown option "--no-such-option"', done.stderr)


class RunTest(unittest.TestCase):

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=RUN_PREFIX),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def user_folder(self):
        folder = tempfile.mkdtemp(prefix="keldan-user-")
        self.addCleanup(shutil.rmtree, folder, True)
        shutil.copy(EXAMPLE, folder)
        return folder

    def test_failures_before_and_at_the_start_say_what_to_do(self):
        incomplete = tempfile.mkdtemp(prefix="keldan-bundle-")
        self.addCleanup(shutil.rmtree, incomplete, True)
        shutil.copytree(BUNDLE_DIR, incomplete, dirs_exist_ok=True)
        os.remove(os.path.join(incomplete, "window_manager_plugin.dll"))
        # A library that is there but cannot be loaded: Wine refuses the start.
        broken = tempfile.mkdtemp(prefix="keldan-bundle-")
        self.addCleanup(shutil.rmtree, broken, True)
        shutil.copytree(BUNDLE_DIR, broken, dirs_exist_ok=True)
        with open(os.path.join(broken, "window_manager_plugin.dll"), "r+b") as f:
            f.truncate(4096)
        cases = [
            ("no DISPLAY", {"DISPLAY": None}, 1, ["--screenshot"]),
            ("a display that cannot be opened", {"DISPLAY": ":9999"}, 1,
             ['cannot open the display ":9999"']),
            ("a library missing from the bundle", {"KELDAN_BUNDLE_DIR": incomplete}, 1,
             ["missing: window_manager_plugin.dll (needed by keldan.exe)"]),
            ("a library Wine cannot load: Wine's words, then ours", {"KELDAN_BUNDLE_DIR": broken},
             53, ["window_manager_plugin.dll", "keldan.exe could not start"]),
        ]
        for label, env, exit_code, words in cases:
            with self.subTest(label):
                env = dict(env, WINEPREFIX=RUN_PREFIX)
                done = script("run", "--no-build", "shop.eu", env=env, cwd=self.user_folder())
                self.assertEqual(done.returncode, exit_code, done.stderr)
                for word in words:
                    self.assertIn(word, done.stderr)

    def test_arguments_reach_the_program_unchanged_whatever_the_callers_locale(self):
        # The scenario application records the arguments it got.
        bundle = tempfile.mkdtemp(prefix="keldan-bundle-")
        self.addCleanup(shutil.rmtree, bundle, True)
        shutil.copytree(BUNDLE_DIR, bundle, dirs_exist_ok=True)
        shutil.copy(os.path.join(APPS_DIR, "scenario_app.so"), os.path.join(bundle, "data", "app.so"))
        folder = self.user_folder()
        open(os.path.join(folder, "scenario.txt"), "w").close()
        replies = os.path.join(folder, "replies.txt")
        arguments = ["plain", "two words", "", "\u00fc", "--no-such-option", "--", "--screenshot",
                     "x.png", "--help", "--scenario=" + wine_path(os.path.join(folder, "scenario.txt")),
                     "--replies=" + wine_path(replies)]
        done = script("run", "--no-build", *arguments, cwd=folder, timeout=120,
                      env={"WINEPREFIX": RUN_PREFIX, "KELDAN_BUNDLE_DIR": bundle,
                           "LC_ALL": "C", "LANG": "C"})
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(replies, encoding="utf-8") as f:
            got = parse_replies(f.read()).arguments
        # Everything but scripts/run's own "--", in order.
        expected = [a.encode("utf-8") for a in arguments if a != "--"]
        self.assertEqual(got, expected)

    def test_screenshot_run_from_a_users_folder_uses_its_options_file(self):
        folder = self.user_folder()
        store = os.path.join(local_appdata_dir({"WINEPREFIX": RUN_PREFIX}), "firebase-heartbeat",
                             "heartbeats-shopeu")
        if os.path.exists(store):
            os.remove(store)
        # Wine draws the title bar's buttons with its Marlett font, which
        # scripts/run puts into the prefix when it is not there.
        marlett = os.path.join(RUN_PREFIX, "drive_c", "windows", "Fonts", "marlett.ttf")
        if os.path.exists(marlett):
            os.remove(marlett)
        before = bundle_listing()
        # Headless: no DISPLAY needed.
        done = script("run", "--no-build", "--screenshot", "window.png", "shop.eu",
                      env={"WINEPREFIX": RUN_PREFIX, "DISPLAY": None}, cwd=folder, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        shot = os.path.join(folder, "window.png")
        # The window's outer size at 96 DPI.
        self.assertEqual(png_size(shot), (1280, 800))
        # Wine's title bar is dark; the demo's white page holds dark text.
        self.assertLess(mean_brightness(shot, "1280x18+0+0"), 0.8)
        page = mean_brightness(shot, "600x240+0+30")
        self.assertTrue(0.7 < page < 0.995, page)
        # The app got its options from the file in the user's folder: it was
        # created, and its heartbeat store with it.
        self.assertTrue(os.path.exists(store), done.stderr)
        self.assertTrue(os.path.exists(marlett))
        # Nothing was written into the bundle.
        self.assertEqual(bundle_listing(), before)


if __name__ == "__main__":
    unittest.main()
