"""End-to-end tests of the core bridge: the six channels served by keldan.exe,
driven by the scenario application."""

import os
import unittest

from bridge_codec import (DATA_COLLECTION, DELETE, INITIALIZE_APP, INITIALIZE_CORE,
                          OPTIONS_FROM_RESOURCE, RESOURCE_MANAGEMENT, Options, Response,
                          decode, encode, error_envelope)
from keldan_e2e import run_keldan

SUCCESS_WITHOUT_RESULT = bytes.fromhex("0c0100")


def line(channel, message):
    return "%s %s" % (channel, message.hex())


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


class BridgeTest(unittest.TestCase):

    def test_apps_are_created_listed_and_described(self):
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
        result = run_keldan([line(c, m) for c, m in requests])
        self.assertEqual(result.exit_code, 0, result.stderr)
        self.assertEqual([c for c, _ in result.replies], [c for c, _ in requests])
        replies = [reply for _, reply in result.replies]

        self.assertEqual(replies[0], bytes.fromhex("0c010c00"))
        first = decode(replies[1])
        self.assertEqual(first, [Response("a", options("first-key"))])
        self.assertEqual(decode(replies[2]), first)
        self.assertIn("ERROR: App a already created, options will not be applied.",
                      result.stdout)
        self.assertEqual(decode(replies[6]),
                         [Response("n", options("k", storage_bucket="bucket"))])
        self.assertEqual(replies[7:11], [SUCCESS_WITHOUT_RESULT] * 4)
        listed = decode(replies[11])[0]
        self.assertEqual([app.name for app in listed], ["B", "a", "b", "n", "__FIRAPP_DEFAULT"])

    def test_bad_requests_get_one_error_reply_each(self):
        name = "a"
        record_of_other_kind = Response("x", Options())
        cases = [
            (DELETE, encode([]), "invalid vector subscript"),
            (DELETE, encode([None]), "app_name_arg unexpectedly null."),
            (DELETE, encode("a"), "bad variant access"),
            (DATA_COLLECTION, encode([name, None]), "enabled_arg unexpectedly null."),
            (DATA_COLLECTION, encode([name]), "invalid vector subscript"),
            (RESOURCE_MANAGEMENT, encode([name, 1]), "bad variant access"),
            (INITIALIZE_APP, encode([name, None]),
             "initialize_app_request_arg unexpectedly null."),
            (INITIALIZE_APP, encode([name, record_of_other_kind]), "Bad any_cast"),
        ]
        undecodable = bytes.fromhex("0c020701618107") + b"\x00"  # record body not a list
        requests = [(c, m) for c, m, _ in cases] + [(INITIALIZE_APP, undecodable),
                                                     (OPTIONS_FROM_RESOURCE, b"")]
        result = run_keldan([line(c, m) for c, m in requests])
        self.assertEqual(result.exit_code, 0, result.stderr)
        replies = [reply for _, reply in result.replies]
        self.assertEqual(len(replies), len(requests))
        for (channel, _, text), reply in zip(cases, replies):
            with self.subTest(text=text, channel=channel.rsplit(".", 1)[1]):
                self.assertEqual(reply, error_envelope(text))
        self.assertEqual(replies[-2], b"")
        self.assertIn("Unable to decode message on channel " + INITIALIZE_APP, result.stderr)
        code, message, details = decode(replies[-1])
        self.assertEqual((code, details), ("no-options-resource", None))

    def test_log_lines_show_names_escaped_and_cut_at_510_characters(self):
        # A second initializeApp of a name logs "App %s already created, ...".
        already = " already created, options will not be applied."
        long_name = "n" * 600
        # (name, the log line it gives on standard output)
        cases = [
            ("x\nINFO: forged\r\x1b[2K\x07",
             "ERROR: App x\\nINFO: forged\\r\\x1b[2K\\x07" + already),
            ("tab\tand caf\u00e9", "ERROR: App tab\\tand caf\u00e9" + already),
            (long_name, "ERROR: " + ("App " + long_name + already)[:510]),
        ]
        requests = [line(INITIALIZE_APP, encode([name, options("k")]))
                    for name, _ in cases for _ in range(2)]
        result = run_keldan(requests, env={"WINEDEBUG": "-all,warn+debugstr"})
        self.assertEqual(result.exit_code, 0, result.stderr)
        self.assertEqual(len(result.replies), len(requests))
        # Read as bytes: only the line end's own carriage return is taken off, so
        # that one coming from a name would show.
        with open(os.path.join(result.run_dir, "stdout.txt"), "rb") as f:
            lines = [l[:-1] if l.endswith("\r") else l
                     for l in f.read().decode("utf-8").split("\n")]
        # Wine shows each debugger output string on standard error, quoted.
        debugger = [l.split(":OutputDebugStringA ", 1)[1] for l in result.stderr.splitlines()
                    if ":OutputDebugStringA " in l]
        for name, expected in cases:
            with self.subTest(name=name[:20]):
                self.assertIn(expected, lines)
                if len(expected) < 200:  # Wine shortens longer strings
                    self.assertIn(wine_quoted(expected), debugger)
        self.assertEqual([l for l in lines if l.startswith("INFO: forged")], [])

    def test_app_missing_required_options_is_not_created(self):
        result = run_keldan([
            line(INITIALIZE_APP, encode(["incomplete", Options(api_key="k")])),
            line(INITIALIZE_CORE, b""),
        ])
        self.assertEqual(result.exit_code, 0, result.stderr)
        code, message, details = decode(result.replies[0][1])
        self.assertEqual((code, details), ("missing-options", None))
        self.assertIn("App ID and project ID", message)
        self.assertIn("ERROR: App ID, API key, and Project ID must be specified in App options.",
                      result.stdout)
        self.assertEqual(result.replies[1][1], bytes.fromhex("0c010c00"))


if __name__ == "__main__":
    unittest.main()
