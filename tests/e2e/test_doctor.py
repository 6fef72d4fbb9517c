# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
"""End-to-end tests of keldan-doctor.exe, the bundle's checking tool, under Wine:
its options check says word for word what keldan.exe logs for the same folder,
it finds the store that a run wrote, and the files of a bundle that differ
from its bill of materials; and the requests of the developer's doctor get the
bridge's replies, which it reads back."""

import datetime
import json
import os

import pytest

from bridge_codec import Options, encode
from keldan_e2e import (DOCTOR_DEV, EXAMPLE_OPTIONS, VERSION, initialize_line, request_line,
                        wine_path)
from protocol import DELETE, INITIALIZE_APP

LOG_PREFIXES = ("INFO: ", "WARNING: ", "ERROR: ", "ASSERT: ")


def doctor(wine, folder, *arguments):
    """Runs the keldan-doctor.exe of a folder; gives (exit code, stdout, stderr)."""
    return wine.run([os.path.join(folder, "keldan-doctor.exe")] + list(arguments))


def doctor_dev(wine, *arguments):
    """Runs the developer's doctor; gives (exit code, stdout, stderr)."""
    return wine.run([DOCTOR_DEV] + list(arguments))


def parsed(result):
    """(exit code, the JSON document) of a doctor's run with --json."""
    code, out, err = result
    try:
        return code, json.loads(out)
    except ValueError:
        raise AssertionError("no JSON from keldan-doctor (exit %d):\n%s\n%s" % (code, out, err))


def doctor_json(wine, folder, *arguments):
    return parsed(doctor(wine, folder, *arguments))


# (files, whether the app is created, a text the first log line holds)
@pytest.mark.parametrize("files, created, first_line", [
    pytest.param({"google-services-desktop.json": EXAMPLE_OPTIONS}, True, None, id="good-file"),
    pytest.param({"google-services-desktop.json": '{"project_info": {\n  "x": 1,'}, False,
                 "(2, 9): error:", id="broken-file"),
    pytest.param({}, False, None, id="no-file"),
])
def test_options_check_prints_what_the_program_logs(keldan, wine, files, created, first_line):
    result = keldan.run([initialize_line("e2e.doctor")], files=files)
    assert result.exit_code == 0, result.stderr
    program_log = [line for line in result.stdout.splitlines() if line.startswith(LOG_PREFIXES)]

    code, check = doctor_json(wine, result.run_dir, "options", "--json",
                              wine_path(result.run_dir))
    assert [m["line"] for m in check["messages"]] == program_log
    assert check["app_created"] == created
    assert code == (0 if created else 1)
    # The program's reply agrees: an app, or the error envelope.
    assert (result.replies[0][1][:2] == b"\x0c\x01") == created
    if first_line is not None:
        assert first_line in program_log[0]


def test_requests_made_by_the_tool_get_the_expected_replies(keldan, wine, tmp_path):
    staging = str(tmp_path / "staging")
    os.mkdir(staging)
    with open(os.path.join(staging, "requests.txt"), "w", encoding="utf-8") as f:
        f.write("# apps for the round trip\n"
                'initializeApp "doctor app" apiKey=k appId=1:1:web:1 projectId=p '
                "storageBucket=s databaseUrl=\n"
                "initializeCore\n"
                'delete "doctor app"\n'
                "setAutomaticDataCollectionEnabled x 1\n")
    code, _, err = doctor_dev(wine, "request", "--file",
                          wine_path(os.path.join(staging, "requests.txt")))
    assert code == 1, "a bad line stops the file"
    assert ("requests.txt line 5: setAutomaticDataCollectionEnabled takes the app's "
            "name and true or false.") in err

    lines = []
    for words in (["initializeApp", "doctor app", "apiKey=k", "appId=1:1:web:1",
                   "projectId=p", "storageBucket=s", "databaseUrl="],
                  ["initializeCore"], ["delete", "doctor app"], ["optionsFromResource"]):
        code, out, err = doctor_dev(wine, "request", *words)
        assert code == 0, err
        lines.append(out.strip())
    # The same bytes as the tests' own encoder, written from the wire format.
    request = Options(api_key="k", app_id="1:1:web:1", project_id="p", storage_bucket="s",
                      database_url="")
    assert lines[0] == request_line(INITIALIZE_APP, encode(["doctor app", request]))
    assert lines[2] == request_line(DELETE, encode(["doctor app"]))

    result = keldan.run(lines)
    assert result.exit_code == 0, result.stderr
    code, replies = parsed(doctor_dev(wine, "replies", "--json",
                                      wine_path(os.path.join(result.run_dir, "replies.txt"))))
    assert code == 0
    assert any(a.startswith("--replies=") for a in replies["arguments"]), replies
    outcomes = [(r["operation"], r["outcome"]) for r in replies["replies"]]
    assert outcomes == [("initializeApp", "success"), ("initializeCore", "success"),
                        ("delete", "success"), ("optionsFromResource", "error")]
    app = replies["replies"][0]["result"]
    assert (app["type"], app["name"]) == ("CoreInitializeResponse", "doctor app")
    assert ((app["options"]["api_key"], app["options"]["storage_bucket"],
             app["options"]["database_url"]) == ("k", "s", None))
    assert [a["name"] for a in replies["replies"][1]["result"]] == ["doctor app"]
    assert replies["replies"][2]["result"] is None
    assert replies["replies"][3]["code"] == "no-options-resource"

    code, text, _ = doctor_dev(wine, "replies",
                           wine_path(os.path.join(result.run_dir, "replies.txt")))
    assert 'initializeApp  success\n    app "doctor app": apiKey "k"' in text
    assert "delete  success (no result)\n" in text


def test_stores_show_the_day_a_run_recorded(keldan, wine):
    store = os.path.join(wine.local_appdata_dir(), "firebase-heartbeat", "heartbeats-e2edoctorhb")
    if os.path.exists(store):
        os.remove(store)
    result = keldan.run([
        initialize_line("e2e/doctor.hb", Options(api_key="k", app_id="i", project_id="p")),
        "@wait 1500"])
    assert result.exit_code == 0, result.stderr
    code, listing = doctor_json(wine, result.run_dir, "stores", "--json")
    stores = {s["name"]: s for s in listing["stores"]}
    assert "heartbeats-e2edoctorhb" in stores, listing
    store = stores["heartbeats-e2edoctorhb"]
    today = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d")
    assert (store["state"], store["latest_day"]) == ("valid", today)
    assert store["agents"][0]["last"] == today


def change_one_byte(bundle):
    """One byte in the middle of a library: it still loads, and is not the one built."""
    path = os.path.join(bundle, "flutter_windows.dll")
    with open(path, "r+b") as f:
        f.seek(os.path.getsize(path) // 2)
        byte = f.read(1)
        f.seek(-1, os.SEEK_CUR)
        f.write(bytes([byte[0] ^ 0x01]))


def plant_version_dll(bundle):
    """A library by the name of a system one, beside keldan.exe, where Windows
    looks first."""
    with open(os.path.join(bundle, "screen_retriever_plugin.dll"), "rb") as source, \
            open(os.path.join(bundle, "version.dll"), "wb") as planted:
        planted.write(source.read())


# (change to the bundle, exit code, words of the text, the JSON findings)
@pytest.mark.parametrize("change, code, words, findings", [
    pytest.param(lambda bundle: None, 0,
                 "Everything keldan.exe needs is there, and every file is as it was built.",
                 [], id="intact"),
    pytest.param(change_one_byte, 1,
                 "  CHANGED      flutter_windows.dll  (not the file that was built: its SHA-256 "
                 "differs)\nFiles of Keldan are missing or not as they were built (damaged, or "
                 "changed by someone): reinstall Keldan.\n",
                 [{"path": "flutter_windows.dll", "state": "changed"}], id="dll-byte-changed"),
    pytest.param(lambda bundle: os.remove(os.path.join(bundle, "window_manager_plugin.dll")), 1,
                 "  MISSING      window_manager_plugin.dll  (listed, not there)\n",
                 [{"path": "window_manager_plugin.dll", "state": "missing"}], id="file-missing"),
    pytest.param(plant_version_dll, 1,
                 "  EXTRA        version.dll  (not listed; Windows would load it)\n"
                 "Remove version.dll: not part of Keldan, and Windows would load it into "
                 "keldan.exe",
                 [{"path": "version.dll", "state": "extra"}], id="stray-version-dll"),
])
def test_bundle_check_against_the_bill_of_materials(wine, bundle, change, code, words,
                                                     findings):
    change(bundle)
    result, out, err = doctor(wine, bundle, "bundle")
    assert result == code, out + err
    assert words in out, out
    result, report = doctor_json(wine, bundle, "bundle", "--json")
    assert (result, report["version"], report["findings"]) == (code, VERSION, findings)
    assert report["bill_of_materials"]["name"] == "keldan-%s.spdx.json" % VERSION
