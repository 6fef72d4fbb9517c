# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
"""End-to-end tests of the core bridge: the six channels served by keldan.exe,
driven by the scenario application."""

import os

import pytest

from bridge_codec import Options, Response, decode, encode, error_envelope
from keldan_e2e import request_line
from protocol import (BAD_ANY_CAST, BAD_SUBSCRIPT, BAD_VARIANT, DATA_COLLECTION, DELETE,
                      EMPTY, INITIALIZE_APP, INITIALIZE_CORE, MISSING_OPTIONS,
                      NO_OPTIONS_RESOURCE, NULL_ENABLED, NULL_NAME, NULL_REQUEST,
                      OPTIONS_FROM_RESOURCE, RESOURCE_MANAGEMENT, SUCCESS_NO_APPS,
                      SUCCESS_WITHOUT_RESULT)


def options(key, **more):
    return Options(api_key=key, app_id="1:1:web:1", messaging_sender_id="10",
                   project_id="proj", **more)


def wine_quoted(text):
    """A string as Wine's debug channels show it: quoted, with escapes."""
    named = {"\n": "\\n", "\r": "\\r", "\t": "\\t", '"': '\\"', "\\": "\\\\"}
    shown = ""
    for byte in text.encode("utf-8"):
        c = chr(byte)
        if c in named:
            shown += named[c]
        elif 0x20 <= byte <= 0x7e:
            shown += c
        else:
            shown += "\\x%02x" % byte
    return '"%s"' % shown


def test_apps_are_created_listed_and_described(keldan):
    requests = [
        (INITIALIZE_CORE, b""),
        (INITIALIZE_APP, encode(["a", options("first-key")])),
        (INITIALIZE_APP, encode(["a", options("second-key")])),
        (INITIALIZE_APP, encode(["b", options("k")])),
        (INITIALIZE_APP, encode(["__FIRAPP_DEFAULT", options("k")])),
        (INITIALIZE_APP, encode(["B", options("k")])),
        (INITIALIZE_APP, encode(["n\0hidden", options(
            "k\0x", database_url="", storage_bucket="bucket", tracking_id="T",
            option_4="4")])),
        (DELETE, encode(["a"])),
        (DELETE, encode(["never-created"])),
        (DATA_COLLECTION, encode(["a", True, 1, 2, 3])),
        (RESOURCE_MANAGEMENT, encode(["nobody", False])),
        (INITIALIZE_CORE, encode(None)),
    ]
    result = keldan.run([request_line(c, m) for c, m in requests])
    assert result.exit_code == 0, result.stderr
    assert [c for c, _ in result.replies] == [c for c, _ in requests]
    replies = [reply for _, reply in result.replies]

    assert replies[0] == SUCCESS_NO_APPS
    first = decode(replies[1])
    assert first == [Response("a", options("first-key"))]
    assert decode(replies[2]) == first
    assert "ERROR: App a already created, options will not be applied." in result.stdout
    assert decode(replies[6]) == [Response("n", options("k", storage_bucket="bucket"))]
    assert replies[7:11] == [SUCCESS_WITHOUT_RESULT] * 4
    listed = decode(replies[11])[0]
    assert [app.name for app in listed] == ["B", "a", "b", "n", "__FIRAPP_DEFAULT"]


# Requests that fail the handlers' argument checks, all sent in one run: each
# gets the error envelope of its own text.
ARGUMENT_FAULTS = {
    "delete-empty-list": (DELETE, encode([]), BAD_SUBSCRIPT),
    "delete-null-name": (DELETE, encode([None]), NULL_NAME),
    "delete-name-not-in-a-list": (DELETE, encode("a"), BAD_VARIANT),
    "data-collection-null-flag": (DATA_COLLECTION, encode(["a", None]), NULL_ENABLED),
    "data-collection-no-flag": (DATA_COLLECTION, encode(["a"]), BAD_SUBSCRIPT),
    "resource-management-number-flag": (RESOURCE_MANAGEMENT, encode(["a", 1]), BAD_VARIANT),
    "initialize-app-null-options": (INITIALIZE_APP, encode(["a", None]), NULL_REQUEST),
    "initialize-app-record-of-other-kind": (
        INITIALIZE_APP, encode(["a", Response("x", Options())]), BAD_ANY_CAST),
}
# Then a record body that is not a list, which cannot be decoded, and a
# request for an options resource, which does not exist.
UNDECODABLE = bytes.fromhex("0c020701618107") + b"\x00"
BAD_REQUESTS = ([(channel, message) for channel, message, _ in ARGUMENT_FAULTS.values()] +
                [(INITIALIZE_APP, UNDECODABLE), (OPTIONS_FROM_RESOURCE, b"")])


@pytest.fixture(scope="module")
def bad_requests(module_keldan):
    result = module_keldan.run([request_line(c, m) for c, m in BAD_REQUESTS])
    assert result.exit_code == 0, result.stderr
    return result


def test_bad_requests_get_one_reply_each(bad_requests):
    assert [channel for channel, _ in bad_requests.replies] == [c for c, _ in BAD_REQUESTS]


@pytest.mark.parametrize("case", ARGUMENT_FAULTS)
def test_failed_argument_check_gets_an_error_envelope(bad_requests, case):
    _, _, text = ARGUMENT_FAULTS[case]
    index = list(ARGUMENT_FAULTS).index(case)
    assert bad_requests.replies[index][1] == error_envelope(text)


def test_undecodable_request_gets_an_empty_reply_and_a_log_line(bad_requests):
    assert bad_requests.replies[-2][1] == EMPTY
    assert "Unable to decode message on channel " + INITIALIZE_APP in bad_requests.stderr


def test_options_from_resource_gets_an_error_envelope(bad_requests):
    code, message, details = decode(bad_requests.replies[-1][1])
    assert (code, details) == (NO_OPTIONS_RESOURCE, None)


# A second initializeApp of a name logs "App %s already created, ...".
ALREADY = " already created, options will not be applied."
LONG_NAME = "n" * 600
# name -> the log line it gives on standard output
LOGGED_NAMES = {
    "control-characters": ("x\nINFO: forged\r\x1b[2K\x07",
                           "ERROR: App x\\nINFO: forged\\r\\x1b[2K\\x07" + ALREADY),
    "tab-and-non-ascii": ("tab\tand caf\u00e9", "ERROR: App tab\\tand caf\u00e9" + ALREADY),
    "cut-at-510": (LONG_NAME, "ERROR: " + ("App " + LONG_NAME + ALREADY)[:510]),
}


@pytest.fixture(scope="module")
def logged_names(module_keldan):
    """Each name sent twice, in one run; gives (result, standard output's
    lines, the debugger output strings)."""
    requests = [request_line(INITIALIZE_APP, encode([name, options("k")]))
                for name, _ in LOGGED_NAMES.values() for _ in range(2)]
    result = module_keldan.run(requests, env={"WINEDEBUG": "-all,warn+debugstr"})
    assert result.exit_code == 0, result.stderr
    assert len(result.replies) == len(requests)
    # Read as bytes: only the line end's own carriage return is taken off, so
    # that one coming from a name would show.
    with open(os.path.join(result.run_dir, "stdout.txt"), "rb") as f:
        lines = [line[:-1] if line.endswith("\r") else line
                 for line in f.read().decode("utf-8").split("\n")]
    # Wine shows each debugger output string on standard error, quoted.
    debugger = [line.split(":OutputDebugStringA ", 1)[1] for line in result.stderr.splitlines()
                if ":OutputDebugStringA " in line]
    return result, lines, debugger


@pytest.mark.parametrize("case", LOGGED_NAMES)
def test_log_lines_show_names_escaped_and_cut_at_510_characters(logged_names, case):
    _, expected = LOGGED_NAMES[case]
    _, lines, debugger = logged_names
    assert expected in lines
    if len(expected) < 200:  # Wine shortens longer strings
        assert wine_quoted(expected) in debugger


def test_no_name_forges_a_log_line(logged_names):
    _, lines, _ = logged_names
    assert [line for line in lines if line.startswith("INFO: forged")] == []


def test_app_missing_required_options_is_not_created(keldan):
    result = keldan.run([
        request_line(INITIALIZE_APP, encode(["incomplete", Options(api_key="k")])),
        request_line(INITIALIZE_CORE, b""),
    ])
    assert result.exit_code == 0, result.stderr
    code, message, details = decode(result.replies[0][1])
    assert (code, details) == (MISSING_OPTIONS, None)
    assert "App ID and project ID" in message
    assert ("ERROR: App ID, API key, and Project ID must be specified in App options."
            in result.stdout)
    assert result.replies[1][1] == SUCCESS_NO_APPS
