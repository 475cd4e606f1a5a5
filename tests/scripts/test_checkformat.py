#!/usr/bin/env python3
"""The formatting check of scripts/check-format.py on a small checkout written by the test (the
script and the project's .clang-format copied beside a few sources): a file that clang-format
would change fails the check and is named, whatever folder or suffix of the project's own it is
in; files outside those folders are not read; a missing clang-format fails instead of passing."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from scripttree import write

_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))

FORMATTED = '#pragma once\n\nint answer(int value);\n'
MISFORMATTED = '#pragma once\nint   answer( int value ) ;\n'

# (case, files written besides src/ok.h, check's exit status, files it must name)
CASES = [
    ('every file formatted', {}, 0, []),
    ('a header in src', {'src/base/bad.h': MISFORMATTED}, 1, ['src/base/bad.h']),
    ('a source in tests', {'tests/test_bad.cpp': MISFORMATTED}, 1, ['tests/test_bad.cpp']),
    ('one in bench and one in fuzz', {'bench/bad.cpp': MISFORMATTED, 'fuzz/bad.h': MISFORMATTED}, 1,
     ['bench/bad.cpp', 'fuzz/bad.h']),
    ('files outside the own folders', {'build/gen/moc_bad.cpp': MISFORMATTED, 'docs/bad.h': MISFORMATTED}, 0, []),
    ('other suffixes', {'src/bad.txt': MISFORMATTED, 'src/bad.py': MISFORMATTED}, 0, []),
]


def checkout(folder):
    os.makedirs(os.path.join(folder, 'scripts'))
    shutil.copy(os.path.join(_ROOT, 'scripts', 'check-format.py'), os.path.join(folder, 'scripts'))
    shutil.copy(os.path.join(_ROOT, '.clang-format'), folder)
    write(folder, 'src/ok.h', FORMATTED)
    return os.path.join(folder, 'scripts', 'check-format.py')


class CheckFormat(unittest.TestCase):
    def test_misformatted_files_fail_and_are_named(self):
        for name, files, status, named in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                script = checkout(folder)
                for relative, text in files.items():
                    write(folder, relative, text)
                run = subprocess.run([sys.executable, script], capture_output=True, text=True)
                output = run.stdout + run.stderr
                self.assertEqual(run.returncode, status, output)
                rejected = sorted(line.split(':')[0] for line in run.stdout.splitlines() if ': not formatted' in line)
                self.assertEqual(rejected, named, output)

    def test_a_missing_clang_format_fails(self):
        with tempfile.TemporaryDirectory() as folder:
            script = checkout(folder)
            run = subprocess.run([sys.executable, script, '--clang-format', 'no-such-clang-format'],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 2, run.stdout + run.stderr)
            self.assertIn('is not installed', run.stderr)


if __name__ == '__main__':
    unittest.main()
