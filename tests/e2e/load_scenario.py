# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
"""A seeded mix of requests over the core bridge's six channels, for load runs of
keldan.exe, with the reply each request must get.

    load = build_load(count=10000, seed=1, memory_after=(1000, 10000))
    load.lines           scenario lines (see platform/apps/scenario/scenario_script.h)
    load.expected        one Expect per line, in order (memory probes included)
    load.memory_lines    {request count: index of the "memory" probe line after it}
    check_replies(load, replies) -> list of mismatch descriptions (empty when all match)

The same count and seed always give the same lines. The mix holds well-formed
requests (initializeApp for a bounded set of names, initializeCore,
optionsFromResource, both setAutomatic calls, delete) and malformed ones (wrong
kinds, nulls, short lists, unknown type codes, record bodies that cannot be
read, truncated and random bytes, channels nobody serves). The replies are
worked out here from the bridge's rules, tracking which apps exist: an app is
created by the first complete initializeApp of its name and every later
request for that name describes it with its first options.

App names come from a fixed set: apps are never destroyed and each holds a
heartbeat worker thread, so distinct names without bound would grow memory
for a legitimate reason.
"""

import collections
import random

from bridge_codec import Options, Response, decode, encode, error_envelope
from protocol import (BAD_ANY_CAST, BAD_SUBSCRIPT, BAD_VARIANT, BRIDGE_CHANNELS,
                      DATA_COLLECTION, DEFAULT_APP, DELETE, EMPTY, INITIALIZE_APP,
                      INITIALIZE_CORE, MISSING_OPTIONS, NO_OPTIONS_RESOURCE, NULL_ENABLED,
                      NULL_NAME, NULL_REQUEST, OPTIONS_FROM_RESOURCE, PROBE_CHANNEL,
                      RESOURCE_MANAGEMENT, SUCCESS_WITHOUT_RESULT)

# Names the load creates apps for. One holds a NUL: the app is named by the
# text before it. The default app's name sorts last in listings.
APP_NAMES = ["load-%02d" % i for i in range(22)] + ["Load-Upper", "load-nul\0tail", DEFAULT_APP]
# Names only ever sent with incomplete options: never created, so every
# request for them fails.
INCOMPLETE_NAMES = ["load-incomplete-%d" % i for i in range(3)]

# Type codes that neither the standard format nor the bridge knows: each reads
# as null and consumes no payload.
UNKNOWN_TYPE_CODES = [15, 100, 128, 131, 200, 255]


class Expect(collections.namedtuple("Expect", "kind value")):
    """What one reply must be.

    kind "bytes": exactly `value`; "error": an error envelope whose code is
    `value`, whose message is a text and whose details are null; "any": some
    reply (the message's meaning is not worked out here, only that it is
    answered once).
    """

    def matches(self, reply):
        if reply is None:
            return False
        if self.kind == "bytes":
            return reply == self.value
        if self.kind == "error":
            try:
                envelope = decode(reply)
            except ValueError:
                return False
            return (isinstance(envelope, list) and len(envelope) == 3 and
                    envelope[0] == self.value and isinstance(envelope[1], str) and
                    envelope[2] is None)
        return True

    def describe(self):
        if self.kind == "bytes":
            return "EMPTY" if self.value == b"" else self.value.hex()
        return "error envelope %r" % self.value if self.kind == "error" else "any reply"


def exactly(data):
    return Expect("bytes", data)


Load = collections.namedtuple("Load", "lines expected memory_lines requests")


def _raw_list(*elements):
    """A list value from already encoded elements (fewer than 254)."""
    return bytes([0x0C, len(elements)]) + b"".join(elements)


def _cut_at_nul(text):
    return text.split("\0", 1)[0]


def _response_of(name, options):
    """The description of an app created with `options` (after NUL cuts)."""
    kept = Options(api_key=_cut_at_nul(options.api_key), app_id=_cut_at_nul(options.app_id),
                   messaging_sender_id=_cut_at_nul(options.messaging_sender_id),
                   project_id=_cut_at_nul(options.project_id))
    if options.database_url:
        kept.database_url = _cut_at_nul(options.database_url) or None
    if options.storage_bucket:
        kept.storage_bucket = _cut_at_nul(options.storage_bucket) or None
    return Response(_cut_at_nul(name), kept)


def _listing(apps):
    """initializeCore's result: byte order of names, the default app last."""
    names = sorted(apps, key=lambda n: (n == DEFAULT_APP, n.encode("utf-8")))
    return [apps[name] for name in names]


class _Generator:
    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.apps = {}  # app name (cut at NUL) -> Response
        self.next_name = 0

    def _text(self, prefix):
        return "%s-%d" % (prefix, self.rng.randrange(1000000))

    def _options(self):
        rng = self.rng
        more = {}
        for field in ("database_url", "storage_bucket", "tracking_id", "option_4", "option_9"):
            roll = rng.random()
            if roll < 0.3:
                more[field] = self._text(field)
            elif roll < 0.4:
                more[field] = ""
        api_key = self._text("key")
        if rng.random() < 0.05:
            api_key += "\0after-nul"
        return Options(api_key=api_key, app_id="1:%d:web:1" % rng.randrange(1000),
                       messaging_sender_id=str(rng.randrange(10**9)),
                       project_id=self._text("project"), **more)

    def _any_name(self):
        return self.rng.choice(APP_NAMES + INCOMPLETE_NAMES + ["never-created"])

    # Well-formed requests -------------------------------------------------

    def initialize_app(self):
        # Names are taken in turn, so every one exists after the first pass.
        name = APP_NAMES[self.next_name % len(APP_NAMES)]
        self.next_name += 1
        options = self._options()
        extra = [True, 7] if self.rng.random() < 0.1 else []
        app = _cut_at_nul(name)
        if app not in self.apps:
            self.apps[app] = _response_of(name, options)
        return INITIALIZE_APP, encode([name, options] + extra), exactly(encode([self.apps[app]]))

    def initialize_app_incomplete(self):
        # Without an options file the missing App ID and project ID cannot be
        # completed: only a name that already exists gets an answer with an app.
        name = self.rng.choice(INCOMPLETE_NAMES + APP_NAMES)
        message = encode([name, Options(api_key=self._text("key"))])
        app = self.apps.get(_cut_at_nul(name))
        if app is None:
            return INITIALIZE_APP, message, Expect("error", MISSING_OPTIONS)
        return INITIALIZE_APP, message, exactly(encode([app]))

    def initialize_core(self):
        message = self.rng.choice([b"", encode(None), encode(["ignored", 1]), bytes([131])])
        return INITIALIZE_CORE, message, exactly(encode([_listing(self.apps)]))

    def options_from_resource(self):
        message = self.rng.choice([b"", encode(None), encode([self._any_name()])])
        return OPTIONS_FROM_RESOURCE, message, Expect("error", NO_OPTIONS_RESOURCE)

    def set_automatic(self):
        channel = self.rng.choice([DATA_COLLECTION, RESOURCE_MANAGEMENT])
        arguments = [self._any_name(), self.rng.random() < 0.5]
        if self.rng.random() < 0.1:
            arguments += ["extra", None]
        return channel, encode(arguments), exactly(SUCCESS_WITHOUT_RESULT)

    def delete(self):
        return DELETE, encode([self._any_name()]), exactly(SUCCESS_WITHOUT_RESULT)

    # Malformed requests ---------------------------------------------------

    def argument_fault(self):
        """A decodable message that fails the handler's argument checks."""
        name = self._any_name()
        unknown = bytes([self.rng.choice(UNKNOWN_TYPE_CODES)])
        other_record = Response("x", Options())
        cases = [
            (DELETE, encode(name), BAD_VARIANT),
            (DELETE, b"", BAD_VARIANT),
            (DELETE, encode({"a": 1}), BAD_VARIANT),
            (DELETE, encode([]), BAD_SUBSCRIPT),
            (DELETE, encode([None]), NULL_NAME),
            (DELETE, encode([7]), BAD_VARIANT),
            (DELETE, unknown, BAD_VARIANT),
            (DELETE, _raw_list(unknown), NULL_NAME),
            (DATA_COLLECTION, encode([name, None]), NULL_ENABLED),
            (DATA_COLLECTION, encode([name]), BAD_SUBSCRIPT),
            (DATA_COLLECTION, encode([name, 1]), BAD_VARIANT),
            (DATA_COLLECTION, encode([None, True]), NULL_NAME),
            (RESOURCE_MANAGEMENT, encode([name, "true"]), BAD_VARIANT),
            (RESOURCE_MANAGEMENT, encode([True, True]), BAD_VARIANT),
            (RESOURCE_MANAGEMENT, encode([]), BAD_SUBSCRIPT),
            (RESOURCE_MANAGEMENT, _raw_list(encode(name), unknown), NULL_ENABLED),
            (INITIALIZE_APP, encode([name, None]), NULL_REQUEST),
            (INITIALIZE_APP, encode([name]), BAD_SUBSCRIPT),
            (INITIALIZE_APP, encode([name, "options"]), BAD_VARIANT),
            (INITIALIZE_APP, encode([name, other_record]), BAD_ANY_CAST),
            (INITIALIZE_APP, encode([None, Options()]), NULL_NAME),
            (INITIALIZE_APP, encode(None), BAD_VARIANT),
        ]
        channel, message, text = self.rng.choice(cases)
        return channel, message, exactly(error_envelope(text))

    def undecodable(self):
        """A message the codec cannot read: an empty reply, whatever the channel."""
        rng = self.rng
        channel = rng.choice(BRIDGE_CHANNELS)
        name = self._any_name()
        whole = encode([name, self._options()])
        name_bytes = encode(name)
        kinds = [
            # A well-formed message cut short anywhere after its first byte.
            lambda: whole[:rng.randrange(1, len(whole))],
            # A record body that is not a list.
            lambda: _raw_list(name_bytes, b"\x81" + encode("not a list")),
            # A record list shorter than the record.
            lambda: _raw_list(name_bytes, b"\x81" + encode(["k", "i", "s"])),
            # A record list with a required field of the wrong kind.
            lambda: _raw_list(name_bytes, b"\x81" + encode([None, "i", "s", "p"] + [None] * 10)),
            # A response record (code 130) whose options are the other record.
            lambda: _raw_list(name_bytes, b"\x82" + encode(["x", Response("y", Options()), None, {}])),
            # Sizes beyond the bytes that remain.
            lambda: bytes.fromhex("07ffffffff7f") + b"abc",
            lambda: bytes.fromhex("0cfeffff00"),
            lambda: bytes.fromhex("0dff00000001") + b"\x00" * 8,
            # A double whose padding or bytes are missing.
            lambda: bytes.fromhex("0c0106000000"),
        ]
        return channel, rng.choice(kinds)(), exactly(EMPTY)

    def random_bytes(self):
        """Bytes of no particular shape: one reply of some kind."""
        rng = self.rng
        channel = rng.choice(BRIDGE_CHANNELS)
        message = bytes(rng.randrange(256) for _ in range(rng.randrange(1, 48)))
        return channel, message, Expect("any", None)

    def unserved_channel(self):
        """A channel name next to the bridge's own: nobody serves it."""
        channel = self.rng.choice([INITIALIZE_APP + ".suffix", DELETE.upper(),
                                   INITIALIZE_CORE[:-1]])
        return channel, encode([self._any_name()]), exactly(EMPTY)


# (weight, generator method); the weights add up to 100.
_MIX = [
    (20, _Generator.initialize_app),
    (4, _Generator.initialize_app_incomplete),
    (10, _Generator.initialize_core),
    (5, _Generator.options_from_resource),
    (14, _Generator.set_automatic),
    (7, _Generator.delete),
    (20, _Generator.argument_fault),
    (12, _Generator.undecodable),
    (5, _Generator.random_bytes),
    (3, _Generator.unserved_channel),
]


def build_load(count=10000, seed=1, memory_after=(1000, 10000)):
    generator = _Generator(seed)
    weights = [weight for weight, _ in _MIX]
    methods = [method for _, method in _MIX]
    lines, expected, memory_lines = [], [], {}
    memory_probe = PROBE_CHANNEL + " " + b"memory".hex()
    for number in range(1, count + 1):
        method = generator.rng.choices(methods, weights)[0]
        channel, message, expect = method(generator)
        lines.append("%s %s" % (channel, message.hex()))
        expected.append(expect)
        if number in memory_after:
            memory_lines[number] = len(lines)
            lines.append(memory_probe)
            expected.append(Expect("any", None))
    return Load(lines, expected, memory_lines, count)


def check_replies(load, replies, limit=10):
    """Compares (channel, bytes or None) replies with the load; gives at most
    `limit` descriptions of mismatches, plus a count of the rest."""
    problems = []
    if len(replies) != len(load.lines):
        problems.append("%d replies for %d requests" % (len(replies), len(load.lines)))
    mismatches = 0
    for index, (line, expect, reply) in enumerate(zip(load.lines, load.expected, replies)):
        channel = line.rpartition(" ")[0]
        got_channel, data = reply
        if got_channel == channel and expect.matches(data):
            continue
        mismatches += 1
        if mismatches <= limit:
            got = "TIMEOUT" if data is None else ("EMPTY" if data == b"" else data.hex())
            problems.append("line %d on %s: want %s, got %s on %s" % (
                index + 1, channel, expect.describe(), got[:200], got_channel))
    if mismatches > limit:
        problems.append("... and %d more mismatches" % (mismatches - limit))
    return problems


def memory_figures(load, replies):
    """{request count: (current, peak) working set bytes} from the probe replies."""
    figures = {}
    for count, index in load.memory_lines.items():
        if index >= len(replies) or replies[index][1] is None:
            continue
        words = replies[index][1].decode("utf-8", "replace").split()
        if len(words) == 2 and all(word.isdigit() for word in words):
            figures[count] = (int(words[0]), int(words[1]))
    return figures
