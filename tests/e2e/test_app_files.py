"""End-to-end tests of the two files behind the bridge: the options file that
completes an app's missing options, and the per-app heartbeat store."""

import datetime
import json
import os
import unittest

from bridge_codec import INITIALIZE_APP, Options, Response, decode, encode
from keldan_e2e import local_appdata_dir, run_keldan

ROOT = os.environ.get("KELDAN_ROOT", os.path.join(os.path.dirname(__file__), "..", ".."))
with open(os.path.join(ROOT, "examples", "google-services-desktop.json"), encoding="utf-8") as f:
    EXAMPLE = f.read()
EXAMPLE_CLIENT = json.loads(EXAMPLE)["client"][0]
EXAMPLE_APP_ID = EXAMPLE_CLIENT["client_info"]["mobilesdk_app_id"]
EXAMPLE_API_KEY = EXAMPLE_CLIENT["api_key"][0]["current_key"]
EXAMPLE_PROJECT_ID = json.loads(EXAMPLE)["project_info"]["project_id"]


def initialize(name, options=None):
    return "%s %s" % (INITIALIZE_APP, encode([name, options or Options()]).hex())


class OptionsFileTest(unittest.TestCase):

    def test_missing_options_are_completed_from_the_working_directory(self):
        completed = Options(api_key=EXAMPLE_API_KEY, app_id=EXAMPLE_APP_ID,
                            project_id=EXAMPLE_PROJECT_ID)
        # A desktop file that fails must give none of its values: each one
        # below names another project than the second file.
        other = EXAMPLE.replace('"project_id": "keldan-demo"', '"project_id": "other"')
        assert other != EXAMPLE
        desktop = "google-services-desktop.json"
        parse_failed = "ERROR: Failed to parse Firebase config: "
        plain = {"google-services.json": EXAMPLE}
        # (label, files, text of the desktop file's parse error or None when no
        # error is logged)
        cases = [
            ("desktop file", {desktop: EXAMPLE}, None),
            ("second file after a malformed first", {**plain, desktop: '{"project_info": {'}, ""),
            ("duplicate declared key",
             {**plain, desktop: other.replace('"project_id": "other"',
                                              '"project_id": "other", "project_id": "other"')},
             "field set more than once: project_id"),
            ("invalid UTF-8 in a string",
             {**plain, desktop: other.encode().replace(b'"other"', b'"other\xff"')},
             "illegal UTF-8 sequence"),
            ("doubled byte order mark",
             {**plain, desktop: b"\xef\xbb\xbf\xef\xbb\xbf" + other.encode()},
             "illegal character"),
            ("folder named like the desktop file", {**plain, desktop + "/inside.json": other}, None),
            # Schema statements are refused before they are acted on: the
            # include names a schema that would be read and accepted.
            ("include statement",
             {**plain, "more.fbs": "table More { a:int; }",
              desktop: 'include "more.fbs"; root_type firebase.fbs.GoogleServices; ' + other},
             "expecting: { instead got: include"),
            ("schema statement", {**plain, desktop: "table Extra { a:int; } " + other},
             "expecting: { instead got: table"),
        ]
        for label, files, error in cases:
            with self.subTest(label):
                result = run_keldan([initialize("completed")], files=files)
                self.assertEqual(result.exit_code, 0, result.stderr)
                self.assertEqual(decode(result.replies[0][1]), [Response("completed", completed)])
                errors = [l for l in result.stdout.splitlines() if l.startswith("ERROR: ")]
                if error is None:
                    self.assertEqual(errors, [])
                else:
                    self.assertEqual(len(errors), 1, result.stdout)
                    self.assertTrue(errors[0].startswith(parse_failed), errors[0])
                    self.assertIn(error, errors[0])

    def test_given_options_are_kept_and_only_required_ones_are_taken(self):
        given = Options(app_id="given-id", messaging_sender_id="", database_url="db")
        result = run_keldan([initialize("partial", given)],
                            files={"google-services-desktop.json": EXAMPLE})
        self.assertEqual(result.exit_code, 0, result.stderr)
        expected = Options(api_key=EXAMPLE_API_KEY, app_id="given-id",
                           project_id=EXAMPLE_PROJECT_ID, database_url="db")
        self.assertEqual(decode(result.replies[0][1]), [Response("partial", expected)])


class HeartbeatTest(unittest.TestCase):

    def test_store_records_today_once_per_day(self):
        store = os.path.join(local_appdata_dir(), "firebase-heartbeat", "heartbeats-e2ehb")
        if os.path.exists(store):
            os.remove(store)
        scenario = [initialize("e2e.hb", Options(api_key="k", app_id="i", project_id="p")),
                    "@wait 2000"]

        result = run_keldan(scenario)
        self.assertEqual(result.exit_code, 0, result.stderr)
        with open(store, "rb") as f:
            first = f.read()
        today = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d")
        self.assertIn(today.encode(), first)

        result = run_keldan(scenario)
        self.assertEqual(result.exit_code, 0, result.stderr)
        with open(store, "rb") as f:
            self.assertEqual(f.read(), first)


if __name__ == "__main__":
    unittest.main()
