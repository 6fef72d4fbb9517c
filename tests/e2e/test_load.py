# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
"""Whole-system load: 10,000 mixed requests over the bridge's six channels, well
formed and malformed, through one keldan.exe (load_scenario.py makes them and
works out their replies). bench/load_figures.py runs the same load for its
figures."""

import time

import pytest

from load_scenario import build_load, check_replies, memory_figures

MIB = 1024 * 1024
# Boundedness, not speed: what 9,000 more requests may add to the peak working
# set over the first 1,000, which already created every app of the load.
PEAK_GROWTH_LIMIT = 64 * MIB


@pytest.mark.slow
@pytest.mark.timeout(300)
def test_every_request_is_answered_once_and_memory_stays_bounded(keldan, note):
    load = build_load(count=10000, seed=1, memory_after=(1000, 10000))
    started = time.monotonic()
    # "@timing": the application also times every request and the whole run;
    # the figures come from bench/load_figures.py, only their consistency is
    # checked here.
    result = keldan.run(["@timing"] + load.lines, timeout=240)
    seconds = time.monotonic() - started

    assert result.exit_code == 0, result.stderr[-2000:]
    assert result.errors == []
    problems = check_replies(load, result.replies)
    assert problems == [], "\n".join(problems)

    memory = memory_figures(load, result.replies)
    assert sorted(memory) == [1000, 10000], [result.replies[i] for i in load.memory_lines.values()
                                             if i < len(result.replies)]
    peak_1000, peak_10000 = memory[1000][1], memory[10000][1]
    note("load: %d requests in %.1f s; peak working set %.1f MiB after 1,000, "
         "%.1f MiB after 10,000" % (load.requests, seconds, peak_1000 / MIB, peak_10000 / MIB))
    assert peak_10000 < peak_1000 + PEAK_GROWTH_LIMIT

    # One reply time per request, in order, and the span from the first
    # request sent to the last reply holds every one of them.
    assert [channel for channel, _ in result.times] == [line.rpartition(" ")[0]
                                                       for line in load.lines]
    assert result.span is not None
    requests, span_us = result.span
    assert requests == len(load.lines)
    assert span_us >= sum(us for _, us in result.times)
    assert span_us > 0


def test_timing_of_one_request_spans_exactly_its_reply(keldan):
    load = build_load(count=1, seed=1, memory_after=())
    result = keldan.run(["@timing"] + load.lines)
    assert result.exit_code == 0, result.stderr[-2000:]
    assert check_replies(load, result.replies) == []
    assert len(result.times) == 1
    assert result.span == (1, result.times[0][1])
