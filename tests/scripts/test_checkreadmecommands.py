#!/usr/bin/env python3
"""The README commands' check of scripts/check-readme-commands.py on a small README and stand-in test
programs written by the test: commands that run cases pass; a filter that matches no case, a
program the build lacks, a failing case and a line that is not a test program called alone each
fail, named with the README's line."""
import os
import stat
import subprocess
import sys
import tempfile
import unittest

from scripttree import write

_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
_SCRIPT = os.path.join(_ROOT, 'scripts', 'check-readme-commands.py')

# A stand-in test program: its cases are Region.Empty and Region.Union; it prints what GoogleTest
# prints for the cases a filter picks, and fails one when asked to. It runs only on the offscreen
# platform, as the README's commands ask for it.
PROGRAM = '''#!/usr/bin/env python3
import fnmatch, os, sys
cases = ['Region.Empty', 'Region.Union']
pattern = next((a.split('=', 1)[1] for a in sys.argv[1:] if a.startswith('--gtest_filter=')), '*')
if os.environ.get('QT_QPA_PLATFORM') != 'offscreen':
    print('could not connect to display', file=sys.stderr)
    sys.exit(134)
picked = [c for c in cases if fnmatch.fnmatch(c, pattern)]
failing = os.environ.get('FAIL_CASE')
for case in picked:
    print('[       OK ] ' + case if case != failing else '[  FAILED  ] ' + case)
passed = [c for c in picked if c != failing]
print('[  PASSED  ] %d test%s.' % (len(passed), '' if len(passed) == 1 else 's'))
sys.exit(1 if failing in picked else 0)
'''

README = '''# A tree

To run a group of cases:

```sh
{line}
```

```text
build/test/tests/test_other is not a command here
```
'''

GOOD = "QT_QPA_PLATFORM=offscreen build/test/tests/test_base --gtest_filter='Region.*'"

# (case, the README's command, a piece of the fault it must give, or None when it passes)
CASES = [
    ('a filter that runs cases', GOOD, None),
    ('a filter that runs one case', "QT_QPA_PLATFORM=offscreen build/test/tests/test_base --gtest_filter=Region.Union",
     None),
    ('the README names another build folder', GOOD.replace('build/test/', 'build/release/'), None),
    ('a filter that matches no case', GOOD.replace('Region.*', 'Regions.*'),
     "runs no case: its filter matches none of the program's cases"),
    ('a program the build has not', GOOD.replace('test_base', 'test_datastorage'),
     'names test_datastorage, which the build has no program of'),
    ('a case that fails', 'FAIL_CASE=Region.Union ' + GOOD, 'ends with status 1'),
    ('the environment the command sets is its program\'s', GOOD.replace('QT_QPA_PLATFORM=offscreen ', ''),
     'ends with status 134'),
    ('a line that is not a test program called alone', 'cd build/test && tests/test_base',
     'is not a test program called alone'),
]


def check(folder, line):
    write(folder, 'README.md', README.format(line=line))
    program = os.path.join(folder, 'build', 'tests', 'test_base')
    write(folder, os.path.join('build', 'tests', 'test_base'), PROGRAM)
    os.chmod(program, os.stat(program).st_mode | stat.S_IXUSR)
    env = dict(os.environ)
    env.pop('FAIL_CASE', None)
    env.pop('QT_QPA_PLATFORM', None)
    result = subprocess.run([sys.executable, _SCRIPT, '--build', os.path.join(folder, 'build'), '--readme',
                             os.path.join(folder, 'README.md')], capture_output=True, text=True, env=env, timeout=120)
    return result.returncode, result.stdout


class CheckReadmeCommands(unittest.TestCase):
    def test_each_command_runs_its_cases_or_fails_with_its_line(self):
        for case, line, fault in CASES:
            with self.subTest(case), tempfile.TemporaryDirectory() as folder:
                status, output = check(folder, line)
                if fault is None:
                    self.assertEqual((status, output.strip()), (0, '1 command: each runs its cases'), output)
                else:
                    self.assertEqual(status, 1, output)
                    self.assertIn(f'README.md:6: `{line}` {fault}', output)


if __name__ == '__main__':
    unittest.main()
