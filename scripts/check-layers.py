#!/usr/bin/env python3
"""Checks that the libraries under src/ form layers.

Reads the table that CMake writes while configuring (one library a line: name, folder, the
subfolders that belong to other libraries, the libraries it links) and fails when
- the libraries' link graph has a cycle;
- a file includes a header of a library that its own library does not link, directly or
  through the libraries it links: an include from a higher layer;
- a file of the document model or of the formats includes from the interface layers, whatever
  the table says (the model and the formats stay usable without widgets, views and windows).

    check-layers.py LAYERS_TABLE SOURCE_DIR
"""
import os
import re
import sys

# Folders that the document model and the formats never include, even if a link were added.
MODEL_FOLDERS = ('document/', 'formats/')
INTERFACE_FOLDERS = ('gui/', 'style/', 'gpu/', 'dataview/', 'workspace/', 'filters/', 'panels/',
                     'filedialogs/', 'crop/', 'print/', 'publish/', 'app/')

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_table(path):
    libraries = {}
    with open(path, encoding='utf-8') as table:
        for line in table:
            line = line.rstrip('\n')
            if not line:
                continue
            name, folder, excluded, depends = (line.split('\t') + ['', '', ''])[:4]
            libraries[name] = {
                'folder': folder.rstrip('/') + '/',
                'excluded': [folder.rstrip('/') + '/' + e.rstrip('/') + '/' for e in excluded.split(',') if e],
                'depends': [d for d in depends.split(',') if d],
            }
    for library in libraries.values():
        library['depends'] = [d for d in library['depends'] if d in libraries]
    return libraries


def find_cycle(libraries):
    state = {}
    stack = []

    def visit(name):
        state[name] = 1
        stack.append(name)
        for dep in libraries[name]['depends']:
            if state.get(dep) == 1:
                return stack[stack.index(dep):] + [dep]
            if dep not in state:
                cycle = visit(dep)
                if cycle:
                    return cycle
        stack.pop()
        state[name] = 2
        return None

    for name in sorted(libraries):
        if name not in state:
            cycle = visit(name)
            if cycle:
                return cycle
    return None


def closure(libraries, name):
    seen = set()
    todo = [name]
    while todo:
        current = todo.pop()
        for dep in libraries[current]['depends']:
            if dep not in seen:
                seen.add(dep)
                todo.append(dep)
    return seen


def owner(libraries, relative):
    best = None
    for name, library in libraries.items():
        folder = library['folder']
        if relative.startswith(folder) and not any(relative.startswith(e) for e in library['excluded']):
            if best is None or len(folder) > len(libraries[best]['folder']):
                best = name
    return best


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    libraries = read_table(sys.argv[1])
    source = sys.argv[2]
    problems = []

    cycle = find_cycle(libraries)
    if cycle:
        problems.append('the libraries link in a cycle: ' + ' -> '.join(cycle))

    reach = {name: closure(libraries, name) | {name} for name in libraries}
    files = 0
    for directory, _, names in os.walk(source):
        for file_name in sorted(names):
            if not file_name.endswith(('.h', '.cpp', '.ui')):
                continue
            path = os.path.join(directory, file_name)
            relative = os.path.relpath(path, source).replace(os.sep, '/')
            library = owner(libraries, relative)
            files += 1
            with open(path, encoding='utf-8', errors='replace') as text:
                lines = text.read().split('\n')
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if file_name.endswith('.ui'):
                    ui = re.search(r'<header>([^<]+)</header>', line)
                    match = ui
                if not match:
                    continue
                target = match.group(1)
                if not os.path.isfile(os.path.join(source, target)):
                    continue
                if relative.startswith(MODEL_FOLDERS) and target.startswith(INTERFACE_FOLDERS):
                    problems.append(f'{relative}:{number}: includes "{target}": the document model and the '
                                    'formats include nothing of the interface layers')
                    continue
                if library is None:
                    continue
                target_library = owner(libraries, target)
                if target_library and target_library not in reach[library]:
                    problems.append(f'{relative}:{number}: includes "{target}" of {target_library}, which '
                                    f'{library} does not link')

    for problem in problems:
        print(problem)
    print(f'{len(libraries)} libraries, {files} files: '
          + ('layers hold' if not problems else f'{len(problems)} problem' + ('s' if len(problems) > 1 else '')))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
