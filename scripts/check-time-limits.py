#!/usr/bin/env python3
"""Checks that every upper bound a test puts on a measured time goes through the build's scale.

A limit is stated for the product's build; a sanitizer build takes longer over the same work, and a
loaded machine longer still, so a bound compared bare fails there for nothing. The scale is
Nuvra::Test::scaledMs (tests/support/buildscale.h), which the loop-gap meter's limitMs and within
use. A measured time is a call of longestMs(), cpuMs(), elapsed(), nsecsElapsed() or
cancelLatencyMs(...) (tests/support/cancellatency.h), or a name that one of them is assigned to in
the same file (gap = meter.longestMs(), *gap = ..., gap[0] = ..., longest = std::max(longest,
clock.elapsed() - since)). A test fails the check, named with file and line, where an assertion
bounds one from above with a limit that names neither scaledMs nor limitMs, nor a name that such a
limit is assigned to:
- EXPECT_LT/LE, ASSERT_LT/LE with the measured time first, EXPECT_GT/GE, ASSERT_GT/GE with it second;
- EXPECT_TRUE/FALSE, ASSERT_TRUE/FALSE, QVERIFY and QVERIFY2 of a comparison that names it.
A lower bound (the time is at least a delay) holds all the more on a slow machine, and a bound by
another measured time (a share of the whole run) slows down with it: both pass.

    check-time-limits.py [TESTS_FOLDER]
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MEASURED_CALL = r'\b(?:longestMs|cpuMs|elapsed|nsecsElapsed)\s*\(\s*\)|\bcancelLatencyMs\s*\('
# A name given a value: the value is looked ahead at, so that an assignment inside another's value
# (a lambda's body) is found as well.
ASSIGNED = re.compile(r'(?<![\w.>:])(\w+)\s*(?:\[[^\]]*\])?\s*=(?!=)(?=([^;]*))')
SCALED_CALL = r'\b(?:scaledMs|limitMs)\s*\('
MACRO = re.compile(r'\b((?:EXPECT|ASSERT)_(?:LT|LE|GT|GE|TRUE|FALSE)|QVERIFY2?)\s*\(')
RELATION = re.compile(r'<=?|>=?')
# Comments and string literals are blanked before the scan, keeping the lines where they are.
TOKENS = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def blank(text):
    return TOKENS.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)) if m.group(0)[0] == '/' else '""', text)


def arguments(text, start):
    """The top-level arguments of the call whose '(' is at start, and the index after its ')'."""
    depth, args, current, i = 0, [], '', start
    while i < len(text):
        char = text[i]
        if char in '([{':
            depth += 1
            if depth == 1:
                i += 1
                continue
        elif char in ')]}':
            depth -= 1
            if depth == 0:
                args.append(current)
                return args, i + 1
        elif char == ',' and depth == 1:
            args.append(current)
            current = ''
            i += 1
            continue
        current += char
        i += 1
    return args, i


def grown(text, base):
    """The pattern of base and of the names that an expression matching it is assigned to in the file,
    and the names assigned from those, and so on."""
    names = set()
    while True:
        pattern = re.compile(base + ''.join(r'|\b' + re.escape(n) + r'\b' for n in sorted(names)))
        found = {m.group(1) for m in ASSIGNED.finditer(text) if pattern.search(m.group(2))} - names
        if not found:
            return pattern
        names |= found


def problems_in(path, relative):
    with open(path, encoding='utf-8', errors='replace') as source:
        text = blank(source.read())
    measured = grown(text, MEASURED_CALL)
    scaled = grown(text, SCALED_CALL)
    problems = []
    for match in MACRO.finditer(text):
        macro = match.group(1)
        args, _ = arguments(text, match.end() - 1)
        if not args:
            continue
        if macro.endswith(('_LT', '_LE', '_GT', '_GE')):
            if len(args) < 2:
                continue
            bounded, limit = (args[0], args[1]) if macro.endswith(('_LT', '_LE')) else (args[1], args[0])
            if not measured.search(bounded) or scaled.search(limit) or measured.search(limit):
                continue
            shown = f'{" ".join(bounded.split())} by {" ".join(limit.split())}'
        else:
            condition = args[0]
            if not measured.search(condition) or not RELATION.search(condition) or scaled.search(condition):
                continue
            shown = ' '.join(condition.split())
        line = text.count('\n', 0, match.start()) + 1
        problems.append(f'{relative}:{line}: {macro} bounds a measured time with a limit not scaled to the build '
                        f'({shown}): take the limit through Nuvra::Test::scaledMs or LoopGapMeter::limitMs, '
                        'or compare with LoopGapMeter::within')
    return problems


def main():
    if len(sys.argv) > 2:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    folder = sys.argv[1] if len(sys.argv) == 2 else os.path.join(ROOT, 'tests')
    problems, files = [], 0
    for directory, folders, names in os.walk(folder):
        folders.sort()
        for name in sorted(names):
            if name.endswith(('.cpp', '.h')):
                path = os.path.join(directory, name)
                files += 1
                problems += problems_in(path, os.path.relpath(path, folder).replace(os.sep, '/'))
    for problem in problems:
        print(problem)
    print(f'{files} files: ' + ('every time limit is scaled' if not problems else
                                f'{len(problems)} limit' + ('s' if len(problems) > 1 else '') + ' not scaled'))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
