#!/usr/bin/env python3
"""Runs each test-program command that the README shows and fails unless it runs a case.

A command is a line of a ```sh block of the README that names a test program
(build/<dir>/tests/test_<name>): its variable assignments go into the program's environment, its
arguments (a GoogleTest filter) go to the program, and the program is the one of the build folder
given (the README's build/test is this build's). A command fails, named with its line, when its
program does not exist, when it ends in failure, when it runs no case ("[  PASSED  ] 0 tests", as a
filter that matches nothing does), or when the line is not of that form and cannot be run alone.

    check-readme-commands.py --build BUILD_DIR [--readme README]
"""
import argparse
import os
import re
import shlex
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = re.compile(r'^build/[^/]+/tests/(test_\w+)$')
ASSIGNMENT = re.compile(r'^[A-Za-z_]\w*=')
PASSED = re.compile(r'^\[  PASSED  \] (\d+) tests?\.', re.M)
TIMEOUT_S = 600


def commands(readme):
    """(line number, line) of each line of a ```sh block that names a test program."""
    with open(readme, encoding='utf-8') as text:
        lines = text.read().split('\n')
    inside = False
    for number, line in enumerate(lines, 1):
        stripped = line.strip()
        if stripped.startswith('```'):
            inside = not inside and stripped[3:].strip() in ('sh', 'bash', 'shell')
            continue
        if inside and re.search(r'\btests/test_\w', stripped):
            yield number, stripped


def run(line, build):
    """The fault of one command, or None when it ran at least one case and passed."""
    try:
        words = shlex.split(line)
    except ValueError as error:
        return f'cannot be read ({error})'
    environment = dict(os.environ)
    while words and ASSIGNMENT.match(words[0]):
        name, value = words.pop(0).split('=', 1)
        environment[name] = value
    program = PROGRAM.match(words[0]) if words else None
    if not program:
        return 'is not a test program called alone (VARIABLE=value ... build/<dir>/tests/test_<name> ARGUMENTS)'
    path = os.path.join(build, 'tests', program.group(1))
    if not os.access(path, os.X_OK):
        return f'names {program.group(1)}, which the build has no program of ({path})'
    try:
        result = subprocess.run([path] + words[1:], cwd=ROOT, env=environment, capture_output=True, text=True,
                                timeout=TIMEOUT_S)
    except subprocess.TimeoutExpired:
        return f'did not end within {TIMEOUT_S} s'
    output = result.stdout + result.stderr
    passed = PASSED.findall(result.stdout)
    if result.returncode != 0:
        return f'ends with status {result.returncode}:\n{output[-2000:]}'
    if not passed:
        return f'runs no GoogleTest case (no "[  PASSED  ]" line):\n{output[-2000:]}'
    if int(passed[-1]) == 0:
        return 'runs no case: its filter matches none of the program\'s cases'
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument('--build', required=True)
    parser.add_argument('--readme', default=os.path.join(ROOT, 'README.md'))
    args = parser.parse_args()
    where = os.path.basename(args.readme)
    faults = 0
    found = 0
    for number, line in commands(args.readme):
        found += 1
        fault = run(line, os.path.abspath(args.build))
        if fault:
            faults += 1
            print(f'{where}:{number}: `{line}` {fault}')
    print(f'{found} command' + ('s' if found != 1 else '') + ': ' + ('each runs its cases' if not faults else
                                   f'{faults} fault' + ('s' if faults > 1 else '')))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
