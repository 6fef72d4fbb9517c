# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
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

import pytest

from keldan_e2e import (APPS_DIR, BUNDLE_DIR, ROOT, TEST_PREFIX, WinePrefix, parse_replies,
                        wine_path)

SCRIPTS = os.path.join(ROOT, "scripts")
EXAMPLE = os.path.join(ROOT, "examples", "google-services-desktop.json")
# Every program in scripts/ (scripts/lib holds what they source), read from
# the folder so that a new script is checked without being listed here.
SCRIPT_NAMES = sorted(name for name in os.listdir(SCRIPTS)
                      if os.path.isfile(os.path.join(SCRIPTS, name))
                      and os.access(os.path.join(SCRIPTS, name), os.X_OK))
# Every tool a user or a build runs, by its path from the top folder.
TOOLS = ["scripts/" + name for name in SCRIPT_NAMES] + ["packaging/build-msi", "packaging/sign"]


def script(name, *arguments, env=None, cwd=None, timeout=60):
    """Runs scripts/NAME (or NAME, when it holds a folder: a path from the
    top folder); gives the CompletedProcess (text output). A None in env
    removes that variable."""
    full_env = dict(os.environ)
    full_env.update(env or {})
    for key in [k for k, v in full_env.items() if v is None]:
        del full_env[key]
    path = os.path.join(ROOT, name) if "/" in name else os.path.join(SCRIPTS, name)
    return subprocess.run([path] + list(arguments), env=full_env,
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


@pytest.mark.parametrize("name", TOOLS)
def test_script_answers_help(name):
    done = script(name, "--help")
    assert done.returncode == 0, done.stderr
    assert done.stdout.startswith("Usage: " + name), done.stdout


# scripts/run hands arguments it does not know to keldan.exe instead.
@pytest.mark.parametrize("name", [name for name in TOOLS if name != "scripts/run"])
def test_script_refuses_an_unknown_option_in_one_sentence(name):
    done = script(name, "--no-such-option")
    assert done.returncode != 0
    assert done.stdout == ""
    assert done.stderr.count("\n") == 1, done.stderr
    assert 'unknown option "--no-such-option"' in done.stderr


@pytest.fixture(scope="module")
def run_prefix():
    """scripts/run's Wine prefix for these tests; its wineserver ends with them."""
    prefix = WinePrefix(TEST_PREFIX + "-run")
    yield prefix
    prefix.end_processes()


@pytest.fixture
def user_folder(tmp_path):
    """A user's folder holding the sample options file."""
    folder = tmp_path / "user"
    folder.mkdir()
    shutil.copy(EXAMPLE, folder)
    return str(folder)


@pytest.fixture
def incomplete_bundle(bundle):
    os.remove(os.path.join(bundle, "window_manager_plugin.dll"))
    return bundle


@pytest.fixture
def broken_bundle(bundle):
    # A library that is there but cannot be loaded: Wine refuses the start.
    with open(os.path.join(bundle, "window_manager_plugin.dll"), "r+b") as f:
        f.truncate(4096)
    return bundle


@pytest.mark.parametrize("env, bundle_kind, exit_code, words", [
    pytest.param({"DISPLAY": None}, None, 1, ["--screenshot"], id="no-display"),
    pytest.param({"DISPLAY": ":9999"}, None, 1, ['cannot open the display ":9999"'],
                 id="a-display-that-cannot-be-opened"),
    pytest.param({}, "incomplete_bundle", 1,
                 ["missing: window_manager_plugin.dll (needed by keldan.exe)"],
                 id="a-library-missing-from-the-bundle"),
    pytest.param({}, "broken_bundle", 53,
                 ["window_manager_plugin.dll", "keldan.exe could not start"],
                 id="a-library-wine-cannot-load-wines-words-then-ours"),
])
def test_failures_before_and_at_the_start_say_what_to_do(request, run_prefix, user_folder, env,
                                                         bundle_kind, exit_code, words):
    env = dict(env, WINEPREFIX=run_prefix.path)
    if bundle_kind is not None:
        env["KELDAN_BUNDLE_DIR"] = request.getfixturevalue(bundle_kind)
    done = script("run", "--no-build", "shop.eu", env=env, cwd=user_folder)
    assert done.returncode == exit_code, done.stderr
    for word in words:
        assert word in done.stderr


def test_arguments_reach_the_program_unchanged_whatever_the_callers_locale(run_prefix, bundle,
                                                                          user_folder):
    # The scenario application, run in place of the bundle's own, records
    # the arguments it got.
    bundle_app = os.path.join(bundle, "data", "app.so")
    with open(bundle_app, "rb") as f:
        bundle_app_bytes = f.read()
    open(os.path.join(user_folder, "scenario.txt"), "w").close()
    replies = os.path.join(user_folder, "replies.txt")
    arguments = ["plain", "two words", "", "\u00fc", "--no-such-option", "--", "--screenshot",
                 "x.png", "--help",
                 "--scenario=" + wine_path(os.path.join(user_folder, "scenario.txt")),
                 "--replies=" + wine_path(replies)]
    done = script("run", "--no-build", "--app", os.path.join(APPS_DIR, "scenario_app.so"),
                  *arguments, cwd=user_folder, timeout=120,
                  env={"WINEPREFIX": run_prefix.path, "KELDAN_BUNDLE_DIR": bundle,
                       "LC_ALL": "C", "LANG": "C"})
    assert done.returncode == 0, done.stderr
    with open(replies, encoding="utf-8") as f:
        got = parse_replies(f.read()).arguments
    # Everything but scripts/run's own options and "--", in order.
    assert got == [a.encode("utf-8") for a in arguments if a != "--"]
    # The bundle keeps its own application.
    with open(bundle_app, "rb") as f:
        assert f.read() == bundle_app_bytes


# Headless whatever DISPLAY holds: the run starts a display of its own, so one
# that cannot be opened is never used.
@pytest.mark.timeout(360)
@pytest.mark.parametrize("display", [None, ":9999"], ids=["no-display", "unusable-display"])
def test_screenshot_run_from_a_users_folder_uses_its_options_file(run_prefix, user_folder,
                                                                  display):
    store = os.path.join(run_prefix.local_appdata_dir(), "firebase-heartbeat", "heartbeats-shopeu")
    if os.path.exists(store):
        os.remove(store)
    # Wine draws the title bar's buttons with its Marlett font, which
    # scripts/run puts into the prefix when it is not there.
    marlett = os.path.join(run_prefix.path, "drive_c", "windows", "Fonts", "marlett.ttf")
    if os.path.exists(marlett):
        os.remove(marlett)
    before = bundle_listing()
    done = script("run", "--no-build", "--screenshot", "window.png", "shop.eu",
                  env={"WINEPREFIX": run_prefix.path, "DISPLAY": display}, cwd=user_folder,
                  timeout=300)
    assert done.returncode == 0, done.stderr
    shot = os.path.join(user_folder, "window.png")
    # The window's outer size at 96 DPI.
    assert png_size(shot) == (1280, 800)
    # Wine's title bar is dark; the demo's white page holds dark text.
    assert mean_brightness(shot, "1280x18+0+0") < 0.8
    page = mean_brightness(shot, "600x240+0+30")
    assert 0.7 < page < 0.995, page
    # The app got its options from the file in the user's folder: it was
    # created, and its heartbeat store with it.
    assert os.path.exists(store), done.stderr
    assert os.path.exists(marlett)
    # Nothing was written into the bundle.
    assert bundle_listing() == before
