# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
"""The core bridge's message encoding for the end-to-end tests, written from the
wire format: null, booleans, 32- and 64-bit integers, strings, lists, maps and
the bridge's two records (type codes 129 and 130).

    encode(["a", Options(api_key="k", app_id="i", project_id="p")]) -> bytes
    decode(reply_bytes) -> None, bool, int, str, list, dict, Options or Response

The channels these messages go on are in protocol.py.
"""

import struct

OPTION_FIELDS = ["api_key", "app_id", "messaging_sender_id", "project_id", "option_4",
                 "database_url", "storage_bucket", "option_7", "tracking_id", "option_9",
                 "option_10", "option_11", "option_12", "option_13"]


class Options:
    """A CoreFirebaseOptions record; absent optional fields are None."""

    def __init__(self, **fields):
        for name in OPTION_FIELDS:
            setattr(self, name, fields.pop(name, "" if name in OPTION_FIELDS[:4] else None))
        if fields:
            raise TypeError("unknown fields: %s" % sorted(fields))

    def fields(self):
        return [getattr(self, name) for name in OPTION_FIELDS]

    def __eq__(self, other):
        return isinstance(other, Options) and self.fields() == other.fields()

    def __repr__(self):
        return "Options(%s)" % ", ".join(
            "%s=%r" % (n, v) for n, v in zip(OPTION_FIELDS, self.fields()) if v is not None)


class Response:
    """A CoreInitializeResponse record."""

    def __init__(self, name, options, app_flag=None, extras=None):
        self.name, self.options, self.app_flag = name, options, app_flag
        self.extras = {} if extras is None else extras

    def fields(self):
        return [self.name, self.options, self.app_flag, self.extras]

    def __eq__(self, other):
        return isinstance(other, Response) and self.fields() == other.fields()

    def __repr__(self):
        return "Response(%r, %r, %r, %r)" % tuple(self.fields())


def _size(n):
    if n < 254:
        return bytes([n])
    if n <= 0xFFFF:
        return bytes([254]) + struct.pack("<H", n)
    return bytes([255]) + struct.pack("<I", n)


def _write(value, out):
    if value is None:
        out += b"\x00"
    elif value is True:
        out += b"\x01"
    elif value is False:
        out += b"\x02"
    elif isinstance(value, int):
        if -2**31 <= value < 2**31:
            out += b"\x03" + struct.pack("<i", value)
        else:
            out += b"\x04"
            out += b"\x00" * (-(len(out)) % 8)
            out += struct.pack("<q", value)
    elif isinstance(value, (str, bytes)):
        data = value.encode("utf-8") if isinstance(value, str) else value
        out += b"\x07" + _size(len(data)) + data
    elif isinstance(value, Options):
        out += b"\x81"
        _write(value.fields(), out)
    elif isinstance(value, Response):
        out += b"\x82"
        _write(value.fields(), out)
    elif isinstance(value, list):
        out += b"\x0c" + _size(len(value))
        for element in value:
            _write(element, out)
    elif isinstance(value, dict):
        out += b"\x0d" + _size(len(value))
        for key, element in value.items():
            _write(key, out)
            _write(element, out)
    else:
        raise TypeError("cannot encode %r" % (value,))


def encode(value):
    out = bytearray()
    _write(value, out)
    return bytes(out)


class _Reader:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("message ends early")
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def size(self):
        n = self.take(1)[0]
        if n == 254:
            return struct.unpack("<H", self.take(2))[0]
        if n == 255:
            return struct.unpack("<I", self.take(4))[0]
        return n

    def value(self):
        code = self.take(1)[0]
        if code == 0:
            return None
        if code in (1, 2):
            return code == 1
        if code == 3:
            return struct.unpack("<i", self.take(4))[0]
        if code == 4:
            self.take(-self.pos % 8)
            return struct.unpack("<q", self.take(8))[0]
        if code == 7:
            return self.take(self.size()).decode("utf-8", "surrogateescape")
        if code == 12:
            return [self.value() for _ in range(self.size())]
        if code == 13:
            result = {}
            for _ in range(self.size()):
                key = self.value()
                result[key] = self.value()
            return result
        if code == 0x81:
            return Options(**dict(zip(OPTION_FIELDS, self.value())))
        if code == 0x82:
            name, options, flag, extras = self.value()[:4]
            return Response(name, options, flag, extras)
        raise ValueError("type code %d not used on the bridge" % code)


def decode(data):
    reader = _Reader(data)
    value = reader.value()
    return value


def error_envelope(text):
    """The reply for a failed argument check with this text."""
    return encode([text, "Error", None])
