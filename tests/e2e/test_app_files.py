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
        cases = [
            ("desktop file", {"google-services-desktop.json": EXAMPLE}),
            ("second file after a malformed first",
             {"google-services-desktop.json": '{"project_info": {', "google-services.json": EXAMPLE}),
        ]
        for label, files in cases:
            with self.subTest(label):
                result = run_keldan([initialize("completed")], files=files)
                self.assertEqual(result.exit_code, 0, result.stderr)
                self.assertEqual(decode(result.replies[0][1]), [Response("completed", completed)])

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
