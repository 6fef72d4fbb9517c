# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
"""End-to-end tests of the desktop host: window, plugins, message routing,
arguments, start failures and close."""

import os
import time

import pytest

from bridge_codec import Response, decode
from keldan_e2e import (APPS_DIR, BUNDLE_DIR, EXAMPLE_COMPLETED, EXAMPLE_OPTIONS, WM_ACTIVATE,
                        WM_CLOSE, WM_DESTROY, WM_DPICHANGED, WM_DWMCOLORIZATIONCOLORCHANGED,
                        WM_FONTCHANGE, WM_QUIT, WM_SETTINGCHANGE, WM_SYSCOLORCHANGE,
                        WM_THEMECHANGED, initialize_line, probe_answers, probe_line)
from protocol import PLUGIN_CHANNEL_PREFIX, PROBE_CHANNEL

DPI_KEY = r"HKCU\Control Panel\Desktop"
THEME_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize"
THEME_VALUE = "AppsUseLightTheme"
FAILURE_TEXT = "Failed to create view controller."

PLUGIN_NAMES = [
    "ConnectivityPlusWindowsPlugin",
    "FirebaseCorePluginCApi",
    "FlutterSecureStorageWindowsPlugin",
    "ScreenRetrieverPlugin",
    "UrlLauncherWindows",
    "WindowManagerPlugin",
]
# The five library plugins; each answers on its channel with its registrar's name.
LIBRARY_PLUGINS = [name for name in PLUGIN_NAMES if name != "FirebaseCorePluginCApi"]


def run_probes(keldan, commands, prefix=(), **kwargs):
    """Runs a scenario of probe commands; gives (result, answers)."""
    result = keldan.run(list(prefix) + [probe_line(c) for c in commands], **kwargs)
    return result, probe_answers(result)


# Origin (10, 10) and outer size 1280 x 800, scaled by DPI / 96.
@pytest.mark.parametrize("dpi, rect", [
    pytest.param(96, "10 10 1290 810", id="dpi-96"),
    pytest.param(120, "12 12 1612 1012", id="dpi-120"),
    pytest.param(144, "15 15 1935 1215", id="dpi-144"),
    # 17.5 truncates to 17 (rounding would give 18).
    pytest.param(168, "17 17 2257 1417", id="dpi-168"),
])
def test_window_is_placed_at_its_dpi_scaled_origin_and_size(keldan, wine, dpi, rect):
    with wine.registry_value(DPI_KEY, "LogPixels", dpi):
        result, answers = run_probes(keldan, ["dpi", "window-rect"])
    assert result.exit_code == 0, result.stderr
    assert answers == [str(dpi), rect]


def test_first_frame_shows_the_window_with_the_view_filling_it(keldan):
    result, answers = run_probes(keldan, ["visible", "title", "client-size", "view-rect",
                                          "focus"])
    assert result.exit_code == 0, result.stderr
    visible, title, client_size, view_rect, focus = answers
    # The host writes no messages of its own.
    assert (result.stdout, result.stderr) == ("", "")
    assert (visible, title, focus) == ("1", "Keldan", "view")
    assert view_rect == "0 0 " + client_size


def test_window_stays_hidden_until_a_frame_is_produced(keldan):
    result, answers = run_probes(keldan, ["frames", "visible"], prefix=["@no-frame"])
    assert result.exit_code == 0, result.stderr
    assert answers == ["0", "0"]

    # Seen from outside too: the window exists but is not shown.
    run = keldan.start(["@no-frame", "@wait-file {run_dir}\\go"])
    assert not run.wait_for_window(visible=False).visible
    time.sleep(1.5)
    window = run.find_window()
    assert window is not None
    assert not window.visible
    run.touch("go")
    assert run.wait().exit_code == 0


def test_closing_the_window_ends_the_process_with_0(keldan):
    run = keldan.start(["@keep-open"])
    window = run.wait_for_window(visible=True)
    assert window.visible
    run.post(WM_CLOSE)
    result = run.wait()
    assert result.exit_code == 0, result.stderr
    assert result.errors == []


def test_window_closed_by_a_request_stops_the_scenario_before_its_next_step(keldan):
    # The application asks the engine, without waiting, whether it shut down
    # before every step; the close comes from inside a request.
    result, _ = run_probes(keldan, ["send %d 0 0" % WM_CLOSE, "visible"])
    assert result.exit_code == 0, result.stderr
    assert result.errors == ["the engine shut down before the scenario ended"]
    assert [channel for channel, _ in result.replies] == [PROBE_CHANNEL]


# "dark-mode" lists the dark-title-bar values the host set: "1" dark, "0"
# light, nothing when it left the window alone.
@pytest.mark.parametrize("data, expected", [
    pytest.param(b"\x00\x00\x00\x00", "1", id="4-byte-0-is-dark"),
    pytest.param(b"\x01\x00\x00\x00", "0", id="4-byte-1-is-light"),
    pytest.param(b"\x00\x00", "", id="2-byte-value-counts-as-missing"),
    pytest.param(b"", "", id="zero-length-value-counts-as-missing"),
    pytest.param(None, "", id="no-value-changes-nothing"),
])
def test_title_bar_follows_a_4_byte_apps_use_light_theme_value_only(keldan, wine, data,
                                                                    expected):
    with wine.registry_dword_bytes(THEME_KEY, THEME_VALUE, data):
        result, answers = run_probes(keldan, ["dark-mode"])
    assert result.exit_code == 0, result.stderr
    assert answers == [expected]


def test_theme_is_read_at_creation_and_again_only_on_colorization_change(keldan, wine):
    others = [WM_SETTINGCHANGE, WM_THEMECHANGED, WM_SYSCOLORCHANGE, WM_ACTIVATE]
    commands = (["dark-mode"] + ["send %d 1 0" % message for message in others] +
                ["dark-mode", "send %d 0 0" % WM_DWMCOLORIZATIONCOLORCHANGED, "dark-mode"])
    lines = [probe_line(commands[0]), "@wait-file {run_dir}\\go"] + [
        probe_line(command) for command in commands[1:]]
    with wine.registry_value(THEME_KEY, THEME_VALUE, 0):
        run = keldan.start(lines)
        run.wait_for_window(visible=True)
        # Dark from the start; the user then switches to the light theme.
        with wine.registry_value(THEME_KEY, THEME_VALUE, 1):
            run.touch("go")
            result = run.wait()
    assert result.exit_code == 0, result.stderr
    answers = probe_answers(result)
    assert len(answers) == len(commands)
    dark_modes = [answers[i] for i, command in enumerate(commands) if command == "dark-mode"]
    assert dark_modes == ["1", "1", "1,0"]


def test_six_plugins_are_registered_once_in_table_order(keldan):
    plugin_requests = ["%s%s 00" % (PLUGIN_CHANNEL_PREFIX, name) for name in LIBRARY_PLUGINS]
    result, answers = run_probes(keldan, ["registrations"], prefix=plugin_requests)
    assert result.exit_code == 0, result.stderr
    assert answers == [",".join(PLUGIN_NAMES)]
    # Each library's entry got the registrar of its own name.
    plugin_replies = [(channel, data) for channel, data in result.replies
                      if channel.startswith(PLUGIN_CHANNEL_PREFIX)]
    assert plugin_replies == [(PLUGIN_CHANNEL_PREFIX + name, name.encode())
                              for name in LIBRARY_PLUGINS]


FONT_CHANGE = "send %d 0 0" % WM_FONTCHANGE


@pytest.mark.parametrize("commands, expected", [
    pytest.param([FONT_CHANGE, "font-reloads"], ["0", "1"],
                 id="unanswered-font-change-reloads-fonts-then-default-processing"),
    pytest.param(["answer %d 7" % WM_FONTCHANGE, FONT_CHANGE, "font-reloads"], ["ok", "7", "0"],
                 id="answered-font-change-does-neither"),
    pytest.param(["answer %d 0" % WM_CLOSE, "send %d 0 0" % WM_CLOSE, "visible",
                  "answer %d" % WM_CLOSE], ["ok", "0", "1", "ok"],
                 id="answered-close-never-reaches-default-processing"),
])
def test_engine_sees_messages_first_and_unanswered_font_changes_reload_fonts(keldan, commands,
                                                                             expected):
    result, answers = run_probes(keldan, commands)
    assert result.exit_code == 0, result.stderr
    assert answers == expected


# Any program on the desktop can post to the window.
@pytest.mark.parametrize("prefix, posts", [
    # The system only ever sends WM_DPICHANGED; a posted one carries a pointer
    # into another process, or none at all.
    pytest.param([], [(WM_DPICHANGED, 0x00A800A8, 0x1234), (WM_CLOSE, 0, 0)],
                 id="posted-dpi-change-with-a-junk-pointer-then-close"),
    pytest.param([], [(WM_QUIT, 42, 0)], id="quit-carrying-42-ends-with-0"),
    # The engine (or a plugin's window hook through it) answers WM_DESTROY:
    # the window still releases the engine and ends the loop.
    pytest.param([probe_line("answer %d 0" % WM_DESTROY)], [(WM_CLOSE, 0, 0)],
                 id="destroy-answered-by-the-engine-then-close"),
])
def test_foreign_messages_neither_crash_nor_keep_the_process_alive(keldan, prefix, posts):
    run = keldan.start(prefix + ["@keep-open"])
    run.wait_for_window(visible=True)
    for message, wparam, lparam in posts:
        run.post(message, wparam, lparam)
    result = run.wait(timeout=30)
    assert result.exit_code == 0, result.stderr
    assert result.errors == []


def test_wm_destroy_answered_by_the_engine_still_ends_the_process(keldan):
    # Closed by the application at the end of its scenario.
    result, answers = run_probes(keldan, ["answer %d 0" % WM_DESTROY, "visible"], timeout=30)
    assert result.exit_code == 0, result.stderr
    assert answers == ["ok", "1"]


@pytest.mark.parametrize("kwargs, expected", [
    pytest.param(dict(args=["plain", "two words", "", "\u00fc", "\U0001F600"]),
                 [b"plain", b"two words", b"", b"\xc3\xbc", b"\xf0\x9f\x98\x80"],
                 id="plain-quoted-empty-non-ascii-outside-the-bmp"),
    pytest.param(dict(command_line="a \\uD800 b"), [b"a", b"", b"b"],
                 id="unpaired-surrogate-keeps-its-place"),
    pytest.param(dict(args=[]), [], id="program-name-never-passed"),
])
def test_arguments_reach_the_application_in_order_as_utf8(keldan, kwargs, expected):
    result = keldan.run([], **kwargs)
    assert result.exit_code == 0, result.stderr
    # The scenario options come last.
    assert result.arguments[:-2] == expected
    assert result.arguments[-2].startswith(b"--scenario=")
    assert result.arguments[-1].startswith(b"--replies=")


# "console" answers how many processes share the console (0: none) and
# whether the C standard streams write to a console.
@pytest.mark.parametrize("launch_as, expected", [
    # No parent console, no debugger: no console.
    ("no-console", "processes=0 stdout=other stderr=other"),
    # No parent console, under a debugger: a console of its own that standard
    # output and error write to.
    ("debugger", "processes=1 stdout=console stderr=console"),
    # A parent console, under a debugger: the parent's, streams as they were.
    ("console-debugger", "processes=2 stdout=other stderr=other"),
], ids=["no-console", "debugger", "console-debugger"])
def test_own_console_only_under_a_debugger_without_a_parent_console(keldan, launch_as,
                                                                    expected):
    result, answers = run_probes(keldan, ["console"], launch_as=launch_as)
    assert result.exit_code == 0, result.stderr
    assert answers == [expected]


@pytest.mark.parametrize("kwargs", [
    pytest.param(dict(app=None), id="no-app-so"),
    pytest.param(dict(remove=["data/flutter_assets"]), id="no-flutter-assets"),
    pytest.param(dict(remove=["data/icudtl.dat"]), id="no-icudtl-dat"),
])
def test_missing_engine_files_end_the_process_with_1(keldan, kwargs):
    result = keldan.run([], **kwargs)
    assert result.exit_code == 1
    assert FAILURE_TEXT in result.stderr
    # The application never ran.
    assert result.arguments == []


def test_missing_plugin_library_stops_the_process_from_starting(keldan):
    # The plugin libraries are load-time imports: without one, Windows
    # refuses to start the program, so no window and no application.
    result = keldan.run([], remove=["window_manager_plugin.dll"])
    assert result.exit_code != 0
    assert result.arguments == []


# keldan.exe started from a folder other than its own: the engine finds data\
# beside the executable and never loads code from the working directory,
# which stays where the options file is read.

@pytest.mark.parametrize("app, exit_code", [
    pytest.param("demo", 0, id="own-application-runs-planted-one-stays-unloaded"),
    pytest.param(None, 1, id="no-app-so-in-the-bundle-no-fallback-to-the-working-directory"),
])
def test_own_application_runs_and_a_planted_one_is_never_loaded(keldan, app, exit_code):
    with open(os.path.join(APPS_DIR, "scenario_app.so"), "rb") as f:
        scenario_app = f.read()
    with open(os.path.join(BUNDLE_DIR, "data", "icudtl.dat"), "rb") as f:
        icu_data = f.read()
    # A complete data folder in the working directory whose app.so would
    # answer the scenario too, so loading it would be seen.
    planted = {"data/app.so": scenario_app, "data/icudtl.dat": icu_data,
               "data/flutter_assets/AssetManifest.json": "{}"}
    run = keldan.start([probe_line("frames")], work_files=planted, app=app)
    if exit_code == 0:
        # The demo application shows its window and stays.
        run.wait_for_window(visible=True)
        run.post(WM_CLOSE)
    result = run.wait()
    assert result.exit_code == exit_code, result.stderr
    # The scenario application (the planted one) never ran.
    assert not os.path.exists(os.path.join(result.run_dir, "replies.txt"))
    assert result.arguments == []
    if exit_code == 1:
        assert FAILURE_TEXT in result.stderr


def test_scenario_runs_from_another_folder_and_reads_the_options_file_there(keldan):
    result = keldan.run([initialize_line("elsewhere")],
                        work_files={"google-services-desktop.json": EXAMPLE_OPTIONS})
    assert result.exit_code == 0, result.stderr
    assert result.work_dir != result.run_dir
    assert decode(result.replies[0][1]) == [Response("elsewhere", EXAMPLE_COMPLETED)]
