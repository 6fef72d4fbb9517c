"""End-to-end tests of keldan-doctor.exe, the bundle's checking tool, under Wine:
its options check says word for word what keldan.exe logs for the same folder,
its requests get the bridge's replies, which it reads back, and it finds the
store that a run wrote and the files a bundle lacks."""

import datetime
import json
import os
import shutil
import tempfile
import unittest

from bridge_codec import DELETE, INITIALIZE_APP, Options, encode
from keldan_e2e import BUNDLE_DIR, local_appdata_dir, run_keldan, run_wine, wine_path

ROOT = os.environ.get("KELDAN_ROOT", os.path.join(os.path.dirname(__file__), "..", ".."))
with open(os.path.join(ROOT, "examples", "google-services-desktop.json"), encoding="utf-8") as f:
    EXAMPLE = f.read()

LOG_PREFIXES = ("INFO: ", "WARNING: ", "ERROR: ", "ASSERT: ")


def doctor(run_dir, *arguments):
    """Runs the run folder's keldan-doctor.exe; gives (exit code, stdout, stderr)."""
    return run_wine([os.path.join(run_dir, "keldan-doctor.exe")] + list(arguments))


def doctor_json(run_dir, *arguments):
    code, out, err = doctor(run_dir, *arguments)
    try:
        return code, json.loads(out)
    except ValueError:
        raise AssertionError("no JSON from keldan-doctor %s (exit %d):\n%s\n%s"
                             % (" ".join(arguments), code, out, err))


class DoctorOptionsTest(unittest.TestCase):

    def test_options_check_prints_what_the_program_logs(self):
        empty_options = "%s %s" % (INITIALIZE_APP, encode(["e2e.doctor", Options()]).hex())
        cases = [
            ("good file", {"google-services-desktop.json": EXAMPLE}, True),
            ("broken file", {"google-services-desktop.json": '{"project_info": {\n  "x": 1,'},
             False),
            ("no file", {}, False),
        ]
        for label, files, created in cases:
            with self.subTest(label):
                result = run_keldan([empty_options], files=files)
                self.assertEqual(result.exit_code, 0, result.stderr)
                program_log = [line for line in result.stdout.splitlines()
                               if line.startswith(LOG_PREFIXES)]

                code, check = doctor_json(result.run_dir, "options", "--json",
                                          wine_path(result.run_dir))
                self.assertEqual([m["line"] for m in check["messages"]], program_log)
                self.assertEqual(check["app_created"], created)
                self.assertEqual(code, 0 if created else 1)
                # The program's reply agrees: an app, or the error envelope.
                self.assertEqual(result.replies[0][1][:2] == b"\x0c\x01", created)
                if label == "broken file":
                    self.assertIn("(2, 9): error:", program_log[0])


class DoctorBridgeTest(unittest.TestCase):

    def test_requests_made_by_the_tool_get_the_expected_replies(self):
        staging = tempfile.mkdtemp(prefix="keldan-doctor-")
        self.addCleanup(shutil.rmtree, staging, True)
        shutil.copy(os.path.join(BUNDLE_DIR, "keldan-doctor.exe"), staging)
        with open(os.path.join(staging, "requests.txt"), "w", encoding="utf-8") as f:
            f.write("# apps for the round trip\n"
                    'initializeApp "doctor app" apiKey=k appId=1:1:web:1 projectId=p '
                    "storageBucket=s databaseUrl=\n"
                    "initializeCore\n"
                    'delete "doctor app"\n'
                    "setAutomaticDataCollectionEnabled x 1\n")
        code, _, err = doctor(staging, "request", "--file", wine_path(
            os.path.join(staging, "requests.txt")))
        self.assertEqual(code, 1, "a bad line stops the file")
        self.assertIn("requests.txt line 5: setAutomaticDataCollectionEnabled takes the app's "
                      "name and true or false.", err)

        lines = []
        for words in (["initializeApp", "doctor app", "apiKey=k", "appId=1:1:web:1",
                       "projectId=p", "storageBucket=s", "databaseUrl="],
                      ["initializeCore"], ["delete", "doctor app"], ["optionsFromResource"]):
            code, out, err = doctor(staging, "request", *words)
            self.assertEqual(code, 0, err)
            lines.append(out.strip())
        # The same bytes as the tests' own encoder, written from the wire format.
        request = Options(api_key="k", app_id="1:1:web:1", project_id="p", storage_bucket="s",
                          database_url="")
        self.assertEqual(lines[0], "%s %s" % (INITIALIZE_APP, encode(["doctor app", request]).hex()))
        self.assertEqual(lines[2], "%s %s" % (DELETE, encode(["doctor app"]).hex()))

        result = run_keldan(lines)
        self.assertEqual(result.exit_code, 0, result.stderr)
        code, replies = doctor_json(staging, "replies", "--json",
                                    wine_path(os.path.join(result.run_dir, "replies.txt")))
        self.assertEqual(code, 0)
        self.assertTrue(any(a.startswith("--replies=") for a in replies["arguments"]), replies)
        outcomes = [(r["operation"], r["outcome"]) for r in replies["replies"]]
        self.assertEqual(outcomes, [("initializeApp", "success"), ("initializeCore", "success"),
                                    ("delete", "success"), ("optionsFromResource", "error")])
        app = replies["replies"][0]["result"]
        self.assertEqual((app["type"], app["name"]), ("CoreInitializeResponse", "doctor app"))
        self.assertEqual((app["options"]["api_key"], app["options"]["storage_bucket"],
                          app["options"]["database_url"]), ("k", "s", None))
        self.assertEqual([a["name"] for a in replies["replies"][1]["result"]], ["doctor app"])
        self.assertIsNone(replies["replies"][2]["result"])
        self.assertEqual(replies["replies"][3]["code"], "no-options-resource")

        code, text, _ = doctor(staging, "replies", wine_path(
            os.path.join(result.run_dir, "replies.txt")))
        self.assertIn('initializeApp  success\n    app "doctor app": apiKey "k"', text)
        self.assertIn("delete  success (no result)\n", text)


class DoctorStoresAndBundleTest(unittest.TestCase):

    def test_stores_show_the_day_a_run_recorded(self):
        store = os.path.join(local_appdata_dir(), "firebase-heartbeat", "heartbeats-e2edoctorhb")
        if os.path.exists(store):
            os.remove(store)
        result = run_keldan([
            "%s %s" % (INITIALIZE_APP, encode(["e2e/doctor.hb", Options(
                api_key="k", app_id="i", project_id="p")]).hex()),
            "@wait 1500"])
        self.assertEqual(result.exit_code, 0, result.stderr)
        code, listing = doctor_json(result.run_dir, "stores", "--json")
        stores = {s["name"]: s for s in listing["stores"]}
        self.assertIn("heartbeats-e2edoctorhb", stores, listing)
        store = stores["heartbeats-e2edoctorhb"]
        today = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d")
        self.assertEqual((store["state"], store["latest_day"]), ("valid", today))
        self.assertEqual(store["agents"][0]["last"], today)

    def test_bundle_check_finds_a_missing_file_and_the_version(self):
        bundle = tempfile.mkdtemp(prefix="keldan-doctor-bundle-")
        self.addCleanup(shutil.rmtree, bundle, True)
        shutil.copytree(BUNDLE_DIR, bundle, dirs_exist_ok=True)
        code, report = doctor_json(bundle, "bundle", "--json")
        self.assertEqual((code, report["complete"], report["version"]), (0, True, "1.2.4+1"))

        os.remove(os.path.join(bundle, "window_manager_plugin.dll"))
        code, out, _ = doctor(bundle, "bundle")
        self.assertEqual(code, 1)
        self.assertIn("MISSING      window_manager_plugin.dll", out)


if __name__ == "__main__":
    unittest.main()
