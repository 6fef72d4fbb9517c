"""End-to-end tests of the desktop host: window, plugins, message routing,
arguments, start failures and close."""

import os
import time
import unittest

from bridge_codec import Options, Response, decode
from keldan_e2e import (APPS_DIR, BUNDLE_DIR, WM_CLOSE, WM_DPICHANGED, WM_QUIT, probe_answers,
                        probe_line, registry_dword_bytes, registry_value, run_keldan,
                        start_keldan)
from test_app_files import (EXAMPLE, EXAMPLE_API_KEY, EXAMPLE_APP_ID, EXAMPLE_PROJECT_ID,
                            initialize)

DPI_KEY = r"HKCU\Control Panel\Desktop"
THEME_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize"
THEME_VALUE = "AppsUseLightTheme"
WM_DESTROY = 0x0002
WM_ACTIVATE = 0x0006
WM_SYSCOLORCHANGE = 0x0015
WM_SETTINGCHANGE = 0x001A
WM_THEMECHANGED = 0x031A
WM_DWMCOLORIZATIONCOLORCHANGED = 0x0320
FAILURE_TEXT = "Failed to create view controller."
WM_FONTCHANGE = 0x001D

PLUGIN_NAMES = [
    "ConnectivityPlusWindowsPlugin",
    "FirebaseCorePluginCApi",
    "FlutterSecureStorageWindowsPlugin",
    "ScreenRetrieverPlugin",
    "UrlLauncherWindows",
    "WindowManagerPlugin",
]
# The five library plugins; each answers on "keldan.plugins/<registrar name>".
LIBRARY_PLUGINS = [name for name in PLUGIN_NAMES if name != "FirebaseCorePluginCApi"]


def run_probes(commands, prefix=(), **kwargs):
    """Runs a scenario of probe commands; gives (result, answers)."""
    result = run_keldan(list(prefix) + [probe_line(c) for c in commands], **kwargs)
    return result, probe_answers(result)


class WindowTest(unittest.TestCase):

    def test_window_is_placed_at_its_dpi_scaled_origin_and_size(self):
        # Origin (10, 10) and outer size 1280 x 800, scaled by DPI / 96.
        cases = [
            (96, "10 10 1290 810"),
            (120, "12 12 1612 1012"),
            (144, "15 15 1935 1215"),
            # 17.5 truncates to 17 (rounding would give 18).
            (168, "17 17 2257 1417"),
        ]
        for dpi, rect in cases:
            with self.subTest(dpi=dpi), registry_value(DPI_KEY, "LogPixels", dpi):
                result, answers = run_probes(["dpi", "window-rect"])
                self.assertEqual(result.exit_code, 0, result.stderr)
                self.assertEqual(answers, [str(dpi), rect])

    def test_first_frame_shows_the_window_with_the_view_filling_it(self):
        result, answers = run_probes(["visible", "title", "client-size", "view-rect", "focus"])
        self.assertEqual(result.exit_code, 0, result.stderr)
        visible, title, client_size, view_rect, focus = answers
        # The host writes no messages of its own.
        self.assertEqual((result.stdout, result.stderr), ("", ""))
        self.assertEqual((visible, title, focus), ("1", "Keldan", "view"))
        self.assertEqual(view_rect, "0 0 " + client_size)

    def test_window_stays_hidden_until_a_frame_is_produced(self):
        result, answers = run_probes(["frames", "visible"], prefix=["@no-frame"])
        self.assertEqual(result.exit_code, 0, result.stderr)
        self.assertEqual(answers, ["0", "0"])

        # Seen from outside too: the window exists but is not shown.
        run = start_keldan(["@no-frame", "@wait-file {run_dir}\\go"])
        self.assertFalse(run.wait_for_window(visible=False).visible)
        time.sleep(1.5)
        window = run.find_window()
        self.assertIsNotNone(window)
        self.assertFalse(window.visible)
        run.touch("go")
        self.assertEqual(run.wait().exit_code, 0)

    def test_closing_the_window_ends_the_process_with_0(self):
        run = start_keldan(["@keep-open"])
        window = run.wait_for_window(visible=True)
        self.assertTrue(window.visible)
        run.post(WM_CLOSE)
        result = run.wait()
        self.assertEqual(result.exit_code, 0, result.stderr)
        self.assertEqual(result.errors, [])

    def test_window_closed_by_a_request_stops_the_scenario_before_its_next_step(self):
        # The application asks the engine, without waiting, whether it shut
        # down before every step; the close comes from inside a request.
        result, _ = run_probes(["send %d 0 0" % WM_CLOSE, "visible"])
        self.assertEqual(result.exit_code, 0, result.stderr)
        self.assertEqual(result.errors, ["the engine shut down before the scenario ended"])
        self.assertEqual([channel for channel, _ in result.replies], ["keldan/probe"])


class ThemeTest(unittest.TestCase):

    def test_title_bar_follows_a_4_byte_apps_use_light_theme_value_only(self):
        # "dark-mode" lists the dark-title-bar values the host set: "1" dark,
        # "0" light, nothing when it left the window alone.
        cases = [
            ("4-byte 0 is dark", b"\x00\x00\x00\x00", "1"),
            ("4-byte 1 is light", b"\x01\x00\x00\x00", "0"),
            ("2-byte value counts as missing", b"\x00\x00", ""),
            ("zero-length value counts as missing", b"", ""),
            ("no value changes nothing", None, ""),
        ]
        for label, data, expected in cases:
            with self.subTest(label), registry_dword_bytes(THEME_KEY, THEME_VALUE, data):
                result, answers = run_probes(["dark-mode"])
                self.assertEqual(result.exit_code, 0, result.stderr)
                self.assertEqual(answers, [expected])

    def test_theme_is_read_at_creation_and_again_only_on_colorization_change(self):
        others = [WM_SETTINGCHANGE, WM_THEMECHANGED, WM_SYSCOLORCHANGE, WM_ACTIVATE]
        commands = (["dark-mode"] + ["send %d 1 0" % message for message in others] +
                    ["dark-mode", "send %d 0 0" % WM_DWMCOLORIZATIONCOLORCHANGED, "dark-mode"])
        lines = [probe_line(commands[0]), "@wait-file {run_dir}\\go"] + [
            probe_line(command) for command in commands[1:]]
        with registry_value(THEME_KEY, THEME_VALUE, 0):
            run = start_keldan(lines)
            run.wait_for_window(visible=True)
            # Dark from the start; the user then switches to the light theme.
            with registry_value(THEME_KEY, THEME_VALUE, 1):
                run.touch("go")
                result = run.wait()
        self.assertEqual(result.exit_code, 0, result.stderr)
        answers = probe_answers(result)
        self.assertEqual(len(answers), len(commands))
        dark_modes = [answers[i] for i, command in enumerate(commands) if command == "dark-mode"]
        self.assertEqual(dark_modes, ["1", "1", "1,0"])


class PluginsTest(unittest.TestCase):

    def test_six_plugins_are_registered_once_in_table_order(self):
        plugin_requests = ["keldan.plugins/%s 00" % name for name in LIBRARY_PLUGINS]
        result, answers = run_probes(["registrations"], prefix=plugin_requests)
        self.assertEqual(result.exit_code, 0, result.stderr)
        self.assertEqual(answers, [",".join(PLUGIN_NAMES)])
        # Each library's entry got the registrar of its own name.
        plugin_replies = [(channel, data) for channel, data in result.replies
                          if channel.startswith("keldan.plugins/")]
        self.assertEqual(plugin_replies, [("keldan.plugins/" + name, name.encode())
                                          for name in LIBRARY_PLUGINS])


class MessageRoutingTest(unittest.TestCase):

    def test_engine_sees_messages_first_and_unanswered_font_changes_reload_fonts(self):
        font_change = "send %d 0 0" % WM_FONTCHANGE
        cases = [
            ("unanswered font change reloads the fonts, then default processing",
             [font_change, "font-reloads"], ["0", "1"]),
            ("answered font change does neither",
             ["answer %d 7" % WM_FONTCHANGE, font_change, "font-reloads"], ["ok", "7", "0"]),
            ("an answered WM_CLOSE never reaches the default processing",
             ["answer %d 0" % WM_CLOSE, "send %d 0 0" % WM_CLOSE, "visible",
              "answer %d" % WM_CLOSE], ["ok", "0", "1", "ok"]),
        ]
        for label, commands, expected in cases:
            with self.subTest(label):
                result, answers = run_probes(commands)
                self.assertEqual(result.exit_code, 0, result.stderr)
                self.assertEqual(answers, expected)


class ForeignMessagesTest(unittest.TestCase):

    def test_foreign_messages_neither_crash_nor_keep_the_process_alive(self):
        # Any program on the desktop can post to the window.
        cases = [
            # The system only ever sends WM_DPICHANGED; a posted one carries a
            # pointer into another process, or none at all.
            ("posted WM_DPICHANGED with a junk pointer, then WM_CLOSE", [],
             [(WM_DPICHANGED, 0x00A800A8, 0x1234), (WM_CLOSE, 0, 0)]),
            ("WM_QUIT carrying 42 ends the process with 0", [], [(WM_QUIT, 42, 0)]),
            # The engine (or a plugin's window hook through it) answers
            # WM_DESTROY: the window still releases the engine and ends the loop.
            ("WM_DESTROY answered by the engine, then WM_CLOSE",
             [probe_line("answer %d 0" % WM_DESTROY)], [(WM_CLOSE, 0, 0)]),
        ]
        for label, prefix, posts in cases:
            with self.subTest(label):
                run = start_keldan(prefix + ["@keep-open"])
                run.wait_for_window(visible=True)
                for message, wparam, lparam in posts:
                    run.post(message, wparam, lparam)
                result = run.wait(timeout=30)
                self.assertEqual(result.exit_code, 0, result.stderr)
                self.assertEqual(result.errors, [])

    def test_wm_destroy_answered_by_the_engine_still_ends_the_process(self):
        # Closed by the application at the end of its scenario.
        result, answers = run_probes(["answer %d 0" % WM_DESTROY, "visible"], timeout=30)
        self.assertEqual(result.exit_code, 0, result.stderr)
        self.assertEqual(answers, ["ok", "1"])


class ArgumentsTest(unittest.TestCase):

    def test_arguments_reach_the_application_in_order_as_utf8(self):
        cases = [
            ("plain, quoted, empty, non-ASCII, outside the BMP",
             dict(args=["plain", "two words", "", "\u00fc", "\U0001F600"]),
             [b"plain", b"two words", b"", b"\xc3\xbc", b"\xf0\x9f\x98\x80"]),
            ("unpaired surrogate keeps its place",
             dict(command_line="a \\uD800 b"), [b"a", b"", b"b"]),
            ("program name never passed", dict(args=[]), []),
        ]
        for label, kwargs, expected in cases:
            with self.subTest(label):
                result = run_keldan([], **kwargs)
                self.assertEqual(result.exit_code, 0, result.stderr)
                # The scenario options come last.
                self.assertEqual(result.arguments[:-2], expected)
                self.assertTrue(result.arguments[-2].startswith(b"--scenario="))
                self.assertTrue(result.arguments[-1].startswith(b"--replies="))


class ConsoleTest(unittest.TestCase):

    def test_own_console_only_under_a_debugger_without_a_parent_console(self):
        # "console" answers how many processes share the console (0: none)
        # and whether the C standard streams write to a console.
        cases = [
            ("no parent console, no debugger: no console", "no-console",
             "processes=0 stdout=other stderr=other"),
            ("no parent console, under a debugger: a console of its own that "
             "standard output and error write to", "debugger",
             "processes=1 stdout=console stderr=console"),
            ("parent console, under a debugger: the parent's, streams as they were",
             "console-debugger", "processes=2 stdout=other stderr=other"),
        ]
        for label, launch_as, expected in cases:
            with self.subTest(label):
                result, answers = run_probes(["console"], launch_as=launch_as)
                self.assertEqual(result.exit_code, 0, result.stderr)
                self.assertEqual(answers, [expected])


class StartFailureTest(unittest.TestCase):

    def test_missing_engine_files_end_the_process_with_1(self):
        cases = [
            ("no data\\app.so", dict(app=None)),
            ("no data\\flutter_assets", dict(remove=["data/flutter_assets"])),
            ("no data\\icudtl.dat", dict(remove=["data/icudtl.dat"])),
        ]
        for label, kwargs in cases:
            with self.subTest(label):
                result = run_keldan([], **kwargs)
                self.assertEqual(result.exit_code, 1)
                self.assertIn(FAILURE_TEXT, result.stderr)
                # The application never ran.
                self.assertEqual(result.arguments, [])

    def test_missing_plugin_library_stops_the_process_from_starting(self):
        # The plugin libraries are load-time imports: without one, Windows
        # refuses to start the program, so no window and no application.
        result = run_keldan([], remove=["window_manager_plugin.dll"])
        self.assertNotEqual(result.exit_code, 0)
        self.assertEqual(result.arguments, [])


class StartFolderTest(unittest.TestCase):
    """keldan.exe started from a folder other than its own: the engine finds
    data\\ beside the executable and never loads code from the working
    directory, which stays where the options file is read."""

    def test_own_application_runs_and_a_planted_one_is_never_loaded(self):
        with open(os.path.join(APPS_DIR, "scenario_app.so"), "rb") as f:
            scenario_app = f.read()
        with open(os.path.join(BUNDLE_DIR, "data", "icudtl.dat"), "rb") as f:
            icu_data = f.read()
        # A complete data folder in the working directory whose app.so would
        # answer the scenario too, so loading it would be seen.
        planted = {"data/app.so": scenario_app, "data/icudtl.dat": icu_data,
                   "data/flutter_assets/AssetManifest.json": "{}"}
        cases = [
            ("the bundle's own application runs; the planted one stays unloaded",
             dict(app="demo"), 0),
            ("the bundle lacks data\\app.so: no fallback to the working directory",
             dict(app=None), 1),
        ]
        for label, kwargs, exit_code in cases:
            with self.subTest(label):
                run = start_keldan([probe_line("frames")], work_files=planted, **kwargs)
                if exit_code == 0:
                    # The demo application shows its window and stays.
                    run.wait_for_window(visible=True)
                    run.post(WM_CLOSE)
                result = run.wait()
                self.assertEqual(result.exit_code, exit_code, result.stderr)
                # The scenario application (the planted one) never ran.
                self.assertFalse(os.path.exists(os.path.join(result.run_dir, "replies.txt")))
                self.assertEqual(result.arguments, [])
                if exit_code == 1:
                    self.assertIn(FAILURE_TEXT, result.stderr)

    def test_scenario_runs_from_another_folder_and_reads_the_options_file_there(self):
        options = {"google-services-desktop.json": EXAMPLE}
        result = run_keldan([initialize("elsewhere")], work_files=options)
        self.assertEqual(result.exit_code, 0, result.stderr)
        self.assertNotEqual(result.work_dir, result.run_dir)
        completed = Options(api_key=EXAMPLE_API_KEY, app_id=EXAMPLE_APP_ID,
                            project_id=EXAMPLE_PROJECT_ID)
        self.assertEqual(decode(result.replies[0][1]), [Response("elsewhere", completed)])


if __name__ == "__main__":
    unittest.main()
