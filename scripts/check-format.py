#!/usr/bin/env python3
"""Checks that the project's own C++ sources are formatted as .clang-format says.

Runs clang-format --dry-run -Werror over every .h and .cpp file under the given folders (by default
src, tests, bench and fuzz of the checkout that holds this script) and fails, naming each file,
when clang-format would change one. Generated files live in the build folders and are never read.

    check-format.py [--clang-format PROGRAM] [FOLDER...]
"""
import argparse
import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ('src', 'tests', 'bench', 'fuzz')
SUFFIXES = ('.h', '.cpp')
# Files handed to one clang-format process: few enough for any command-line limit.
FILES_PER_CALL = 200


def sources(folders):
    found = []
    for folder in folders:
        for directory, subdirectories, names in os.walk(folder):
            subdirectories.sort()
            found.extend(os.path.join(directory, name) for name in sorted(names) if name.endswith(SUFFIXES))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument('--clang-format', default='clang-format')
    parser.add_argument('folders', nargs='*')
    arguments = parser.parse_args()
    program = shutil.which(arguments.clang_format)
    if not program:
        print(f'check-format: {arguments.clang_format} is not installed', file=sys.stderr)
        return 2
    folders = arguments.folders or [os.path.join(ROOT, f) for f in FOLDERS]
    files = sources(folders)
    rejected = set()
    for start in range(0, len(files), FILES_PER_CALL):
        batch = files[start:start + FILES_PER_CALL]
        run = subprocess.run([program, '--dry-run', '-Werror', '--style=file'] + batch,
                             capture_output=True, text=True)
        if run.returncode == 0:
            continue
        # Each complaint starts with "path:line:column: error: ..."; a failure without one is the
        # tool's own.
        named = {f for f in batch if f + ':' in run.stderr}
        if not named:
            print(run.stderr, file=sys.stderr)
            return 2
        rejected |= named
    for path in sorted(rejected):
        print(os.path.relpath(path, ROOT) + ': not formatted as .clang-format says '
              '(clang-format -i ' + os.path.relpath(path, ROOT) + ')')
    print(f'{len(files)} files: ' + ('formatted' if not rejected else f'{len(rejected)} not formatted'))
    return 1 if rejected else 0


if __name__ == '__main__':
    sys.exit(main())
