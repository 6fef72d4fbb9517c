"""Whole-system load: 10,000 mixed requests over the bridge's six channels, well
formed and malformed, through one keldan.exe (load_scenario.py makes them and
works out their replies). bench/load_figures.py runs the same load for its
figures."""

import sys
import time
import unittest

from keldan_e2e import run_keldan
from load_scenario import build_load, check_replies, memory_figures

MIB = 1024 * 1024
# Boundedness, not speed: what 9,000 more requests may add to the peak working
# set over the first 1,000, which already created every app of the load.
PEAK_GROWTH_LIMIT = 64 * MIB


class LoadTest(unittest.TestCase):

    def test_every_request_is_answered_once_and_memory_stays_bounded(self):
        load = build_load(count=10000, seed=1, memory_after=(1000, 10000))
        started = time.monotonic()
        # "@timing": the application also times every request and the whole
        # run; the figures come from bench/load_figures.py, only their
        # consistency is checked here.
        result = run_keldan(["@timing"] + load.lines, timeout=240)
        seconds = time.monotonic() - started

        self.assertEqual(result.exit_code, 0, result.stderr[-2000:])
        self.assertEqual(result.errors, [])
        problems = check_replies(load, result.replies)
        self.assertEqual(problems, [], "\n".join(problems))

        memory = memory_figures(load, result.replies)
        self.assertEqual(sorted(memory), [1000, 10000],
                         [result.replies[i] for i in load.memory_lines.values()
                          if i < len(result.replies)])
        peak_1000, peak_10000 = memory[1000][1], memory[10000][1]
        print("\nload: %d requests in %.1f s; peak working set %.1f MiB after 1,000, "
              "%.1f MiB after 10,000" % (load.requests, seconds, peak_1000 / MIB,
                                         peak_10000 / MIB), file=sys.stderr)
        self.assertLess(peak_10000, peak_1000 + PEAK_GROWTH_LIMIT)

        # One reply time per request, in order, and the span from the first
        # request sent to the last reply holds every one of them.
        self.assertEqual([channel for channel, _ in result.times],
                         [line.rpartition(" ")[0] for line in load.lines])
        self.assertIsNotNone(result.span)
        requests, span_us = result.span
        self.assertEqual(requests, len(load.lines))
        self.assertGreaterEqual(span_us, sum(us for _, us in result.times))
        self.assertGreater(span_us, 0)

    def test_timing_of_one_request_spans_exactly_its_reply(self):
        load = build_load(count=1, seed=1, memory_after=())
        result = run_keldan(["@timing"] + load.lines)
        self.assertEqual(result.exit_code, 0, result.stderr[-2000:])
        self.assertEqual(check_replies(load, result.replies), [])
        self.assertEqual(len(result.times), 1)
        self.assertEqual(result.span, (1, result.times[0][1]))


if __name__ == "__main__":
    unittest.main()
