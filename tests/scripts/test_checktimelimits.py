#!/usr/bin/env python3
"""The time-limit check of scripts/check-time-limits.py on small test files written by the test:
each upper bound on a measured time that does not go through the build's scale fails, named with
its file, line and assertion; scaled bounds, lower bounds, bounds by another measured time and
mentions in comments and texts pass."""
import os
import subprocess
import sys
import tempfile
import unittest

from scripttree import write

_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
_SCRIPT = os.path.join(_ROOT, 'scripts', 'check-time-limits.py')

# The body of a test; the case's lines start on line 5 of the file.
FILE = '''#include "support/loopgapmeter.h"

TEST(Window, Case)
{{
{body}
}}
'''

# (case, the test's lines, the assertion and line of each problem)
BARE = [
    ('the longest loop gap against a bare figure', 'EXPECT_LT(meter.longestMs(), 100);', [('EXPECT_LT', 5)]),
    ('the gap through a name, against a named figure',
     'const qint64 gap = meter.longestMs();\nEXPECT_LT(gap, LongestGapMs);', [('EXPECT_LT', 6)]),
    ('the gap handed out of a lambda through a pointer, at or under the figure',
     'auto take = [&](qint64* gap) { *gap = meter.longestMs(); };\nqint64 gap = 0;\ntake(&gap);\n'
     'ASSERT_LE(gap, 100);', [('ASSERT_LE', 8)]),
    ('the gaps of an array', 'qint64 gaps[2];\ngaps[0] = meter.longestMs();\nEXPECT_LT(gaps[0], 100) << "load";',
     [('EXPECT_LT', 7)]),
    ('an elapsed time, over two lines',
     'EXPECT_LT(clock.elapsed(),\n    3000) << "the stop returned";', [('EXPECT_LT', 5)]),
    ('an elapsed time as the greater side', 'EXPECT_GT(5000, clock.elapsed());', [('EXPECT_GT', 5)]),
    ('a cancel latency', 'const double ms = Nuvra::Test::cancelLatencyMs(progress, delay, work);\n'
     'EXPECT_LT(ms, 10000.0);', [('EXPECT_LT', 6)]),
    ('the longest of several elapsed times',
     'qint64 longest = 0;\nlongest = std::max(longest, clock.elapsed() - since);\nEXPECT_LT(longest, 500);',
     [('EXPECT_LT', 7)]),
    ('a comparison in a condition', 'QVERIFY(timer.nsecsElapsed() < 1000000);\n'
     'EXPECT_TRUE(meter.longestMs() <= 50) << "pen";', [('QVERIFY', 5), ('EXPECT_TRUE', 6)]),
    ('a processor time', 'EXPECT_LT(meter.cpuMs(), 2000);', [('EXPECT_LT', 5)]),
]

HOLDING = [
    ('the meter\'s own comparison', 'EXPECT_TRUE(meter.within(100));\nEXPECT_TRUE(meter.within(100, 300));'),
    ('the gap against a scaled figure', 'EXPECT_LT(meter.longestMs(), LoopGapMeter::limitMs(LongestGapMs));'),
    ('a wait the product makes on purpose beside a scaled figure',
     'EXPECT_LT(meter->longestMs(), WorkJobContext::QuietWait.count() + LoopGapMeter::limitMs(100));'),
    ('an elapsed time against a scaled figure', 'EXPECT_LT(clock.elapsed(), Nuvra::Test::scaledMs(3000));'),
    ('a limit named from a scaled figure',
     'const qint64 limit = ended ? Nuvra::Test::scaledMs(1000) : QuitWait.count() + Nuvra::Test::scaledMs(500);\n'
     'EXPECT_LT(closeToReturnMs, limit);\nconst qint64 closeToReturnMs = sinceClose.elapsed();'),
    ('lower bounds', 'EXPECT_GE(clock.elapsed(), DelayMs - 20);\nEXPECT_LT(DelayMs, clock.elapsed());\n'
     'EXPECT_GT(meter.longestMs(), 0);'),
    ('a share of another measured time',
     'const qint64 still = clock.elapsed() - since;\nconst qint64 total = clock.elapsed();\n'
     'EXPECT_LT(double(still), 0.2 * double(total));'),
    ('mentions in comments and texts', '// EXPECT_LT(meter.longestMs(), 100);\n/* EXPECT_LT(clock.elapsed(), 5); */\n'
     'RecordProperty("EXPECT_LT(clock.elapsed(), 5)", int(meter.longestMs()));'),
    ('bounds on what is not a time', 'EXPECT_LT(size, 100);\nEXPECT_LE(elapsedTiles, 4);'),
]


def run(folder):
    result = subprocess.run([sys.executable, _SCRIPT, folder], capture_output=True, text=True, timeout=60)
    return result.returncode, result.stdout.strip().split('\n')[:-1], result.stdout + result.stderr


class CheckTimeLimits(unittest.TestCase):
    def test_each_bare_limit_fails_with_its_place(self):
        for case, body, expected in BARE:
            with self.subTest(case), tempfile.TemporaryDirectory() as folder:
                write(folder, 'window/test_window.cpp', FILE.format(body=body))
                status, problems, output = run(folder)
                self.assertEqual(status, 1, output)
                self.assertEqual([p.split(' bounds a measured time')[0] for p in problems],
                                 [f'window/test_window.cpp:{line}: {macro}' for macro, line in expected], output)

    def test_scaled_and_other_bounds_pass(self):
        for case, body in HOLDING:
            with self.subTest(case), tempfile.TemporaryDirectory() as folder:
                write(folder, 'window/test_window.cpp', FILE.format(body=body))
                status, problems, output = run(folder)
                self.assertEqual((status, problems), (0, []), output)


if __name__ == '__main__':
    unittest.main()
