# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
"""One run through the whole program: the window shown at the first frame, one
initializeApp answered, and the new app's heartbeat store written. Every
Windows build runs it; the build by the second compiler (the cross-clang
preset) runs only this one of the end-to-end tests (its CTest label is
"smoke")."""

import datetime
import os
import time

from bridge_codec import Options, Response, decode
from keldan_e2e import initialize_line, probe_answers, probe_line
from protocol import PROBE_CHANNEL

OPTIONS = Options(api_key="key-smoke", app_id="1:1:web:1", project_id="keldan-smoke")


def test_window_shown_app_created_and_its_store_written(keldan, wine):
    store = os.path.join(wine.local_appdata_dir(), "firebase-heartbeat", "heartbeats-smoke")
    if os.path.exists(store):
        os.remove(store)
    run = keldan.start([probe_line("visible"), initialize_line("smoke", OPTIONS),
                        "@wait-file {run_dir}\\release"])
    # The app's worker writes the store in its own time: the run is let go once
    # the store holds a day, or after a minute (the checks below then fail).
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and run.running() and not os.path.exists(store):
        time.sleep(0.05)
    while time.monotonic() < deadline and run.running() and os.path.getsize(store) == 0:
        time.sleep(0.05)
    run.touch("release")
    result = run.wait()
    today = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d")

    assert result.exit_code == 0, result.stdout + result.stderr
    assert probe_answers(result) == ["1"]
    assert [decode(data) for channel, data in result.replies if channel != PROBE_CHANNEL] == [
        [Response("smoke", OPTIONS)]]
    with open(store, "rb") as f:
        assert today.encode() in f.read()
