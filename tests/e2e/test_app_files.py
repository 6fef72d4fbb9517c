# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
"""End-to-end tests of the two files behind the bridge: the options file that
completes an app's missing options, and the per-app heartbeat store."""

import datetime
import os

import pytest

from bridge_codec import Options, Response, decode
from keldan_e2e import EXAMPLE_COMPLETED, EXAMPLE_OPTIONS, initialize_line

DESKTOP = "google-services-desktop.json"
PLAIN = {"google-services.json": EXAMPLE_OPTIONS}
PARSE_FAILED = "ERROR: Failed to parse Firebase config: "
# A desktop file that fails must give none of its values: each one below names
# another project than the second file.
OTHER = EXAMPLE_OPTIONS.replace('"project_id": "keldan-demo"', '"project_id": "other"')
assert OTHER != EXAMPLE_OPTIONS


# (files, text of the desktop file's parse error or None when no error is logged)
@pytest.mark.parametrize("files, error", [
    pytest.param({DESKTOP: EXAMPLE_OPTIONS}, None, id="desktop-file"),
    pytest.param({**PLAIN, DESKTOP: '{"project_info": {'}, "",
                 id="second-file-after-a-malformed-first"),
    pytest.param({**PLAIN, DESKTOP: OTHER.replace(
        '"project_id": "other"', '"project_id": "other", "project_id": "other"')},
        "field set more than once: project_id", id="duplicate-declared-key"),
    pytest.param({**PLAIN, DESKTOP: OTHER.encode().replace(b'"other"', b'"other\xff"')},
                 "illegal UTF-8 sequence", id="invalid-utf8-in-a-string"),
    pytest.param({**PLAIN, DESKTOP: b"\xef\xbb\xbf\xef\xbb\xbf" + OTHER.encode()},
                 "illegal character", id="doubled-byte-order-mark"),
    pytest.param({**PLAIN, DESKTOP + "/inside.json": OTHER}, None,
                 id="folder-named-like-the-desktop-file"),
    # Schema statements are refused before they are acted on: the include
    # names a schema that would be read and accepted.
    pytest.param({**PLAIN, "more.fbs": "table More { a:int; }",
                  DESKTOP: 'include "more.fbs"; root_type firebase.fbs.GoogleServices; ' + OTHER},
                 "expecting: { instead got: include", id="include-statement"),
    pytest.param({**PLAIN, DESKTOP: "table Extra { a:int; } " + OTHER},
                 "expecting: { instead got: table", id="schema-statement"),
])
def test_missing_options_are_completed_from_the_working_directory(keldan, files, error):
    result = keldan.run([initialize_line("completed")], files=files)
    assert result.exit_code == 0, result.stderr
    assert decode(result.replies[0][1]) == [Response("completed", EXAMPLE_COMPLETED)]
    errors = [line for line in result.stdout.splitlines() if line.startswith("ERROR: ")]
    if error is None:
        assert errors == []
    else:
        assert len(errors) == 1, result.stdout
        assert errors[0].startswith(PARSE_FAILED), errors[0]
        assert error in errors[0]


def test_given_options_are_kept_and_only_required_ones_are_taken(keldan):
    given = Options(app_id="given-id", messaging_sender_id="", database_url="db")
    result = keldan.run([initialize_line("partial", given)], files={DESKTOP: EXAMPLE_OPTIONS})
    assert result.exit_code == 0, result.stderr
    expected = Options(api_key=EXAMPLE_COMPLETED.api_key, app_id="given-id",
                       project_id=EXAMPLE_COMPLETED.project_id, database_url="db")
    assert decode(result.replies[0][1]) == [Response("partial", expected)]


def test_heartbeat_store_records_today_once_per_day(keldan, wine):
    store = os.path.join(wine.local_appdata_dir(), "firebase-heartbeat", "heartbeats-e2ehb")
    if os.path.exists(store):
        os.remove(store)
    scenario = [initialize_line("e2e.hb", Options(api_key="k", app_id="i", project_id="p")),
                "@wait 2000"]

    result = keldan.run(scenario)
    assert result.exit_code == 0, result.stderr
    with open(store, "rb") as f:
        first = f.read()
    today = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d")
    assert today.encode() in first

    result = keldan.run(scenario)
    assert result.exit_code == 0, result.stderr
    with open(store, "rb") as f:
        assert f.read() == first
