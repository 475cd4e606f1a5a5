#!/usr/bin/env python3
"""Checks that the libraries under src/ form layers, and that the README's layout table says so.

Reads the table that CMake writes while configuring (one library a line: name, folder, the
subfolders that belong to other libraries, what it links: libraries of src/ and other targets;
what it links through those other targets, helper, INTERFACE and imported targets among them (an
imported target's library file too), each as "target>linked"; and its link options) and fails when
- the libraries' link graph has a cycle;
- a file includes a header of a library that its own library does not link, directly or
  through the libraries it links: an include from a higher layer. Every include form counts, found
  as the compiler finds it: "x.h" beside the including file first, then from src/; <x.h> from src/;
  the <header> lines of Designer forms from src/ (their generated headers live in the build);
- a file of the document model, the formats or the effects' engines includes from the interface
  layers, whatever the table says (they stay usable without widgets, views and windows);
- a file of the model half includes a header of Qt Widgets or of a Qt module built on it, in any
  spelling (<QtWidgets/QWidget>, <QWidget>, <qwidget.h>, <qt6/QtWidgets/QWidget>,
  "../QtWidgets/QWidget": any folder of the path named as such a module); the bare class headers
  are those of the Qt installation (NUVRA_QT_HEADERS names its header folder, else the usual places
  are searched);
- a library of the model half (platform, base, cmm, datastorage, document, formats, filtercores,
  and the libraries inside their folders) links Qt Widgets, directly, through the libraries it
  links, or through a helper, INTERFACE or imported target: as a target, as the library file by name
  or path (Qt6Widgets, libQt6Widgets.so.6, -lQt6Widgets), in a link option, as the file an imported
  target stands for, and inside a generator expression
  ($<BUILD_INTERFACE:Qt6::Widgets>, $<LINK_ONLY:...>, $<$<CONFIG:Debug>:...>), whatever the
  expression's condition;
- the links column of the README's layout table differs from the link lines of the table;
- with an ARCHITECTURE page (docs/architecture.md): its folder table leaves a library unnamed (the
  row of the library's folder, or of the nearest folder above it, names it in backticks).
Those read what the build files and the sources say: a quick first pass. With --build, the check
then judges what the compiler and the linker used for each library of the model half in that Ninja
build folder, after its build (scripts/layerbuild.py): every header its compiles reached, every
input of its link and of its users' link, a shared library's NEEDED entries and the symbols of Qt
Widgets its objects refer to; any of those that is Qt Widgets or a module built on it fails, named
with the file or target that brought it. Every problem found is listed.

    check-layers.py LAYERS_TABLE SOURCE_DIR README [ARCHITECTURE] [--build BUILD_DIR]
"""
import argparse
import glob
import os
import re
import sys

import layerbuild

# Folders that the document model, the formats and the engines never include, even if a link were added.
MODEL_FOLDERS = ('document/', 'formats/', 'filtercores/')
INTERFACE_FOLDERS = ('gui/', 'style/', 'gpu/', 'dataview/', 'workspace/', 'filters/', 'panels/',
                     'filedialogs/', 'crop/', 'print/', 'publish/', 'app/')

# The model half: these libraries and those whose folders lie inside theirs (read from the table,
# so that a library may move).
MODEL_LIBRARIES = ('nuvra_platform', 'nuvra_base', 'nuvra_cmm', 'nuvra_datastorage', 'nuvra_document',
                   'nuvra_formats', 'nuvra_filtercores')
# Qt Widgets and the Qt modules built on it, as a target, a library file or a linker flag.
WIDGETS_LINK = re.compile(r'^Qt6?::(\w*Widgets|PrintSupport)(Private)?$')
WIDGETS_FILE = re.compile(r'(^|/|-l)(lib)?Qt6?(\w*Widgets|PrintSupport)\b')
# The header folders of those modules, and what an include of them looks like.
WIDGETS_MODULE = re.compile(r'^Qt(\w*Widgets|PrintSupport)$')

QT_HEADER_ROOTS = ('/usr/include/*/qt6', '/usr/include/qt6', '/usr/lib/qt6/include', '/usr/local/include/qt6')

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
UI_HEADER = re.compile(r'<header(?:\s[^>]*)?>([^<]+)</header>')

# How the README names the targets that are not libraries of src/; a Qt module is "Qt <Module>"
# and anything else is named as CMake names it, in backticks.
README_NAMES = {
    'md': 'libmd',
    'ZLIB::ZLIB': 'zlib',
    'JPEG::JPEG': 'libjpeg',
    'PkgConfig::XCB': 'libxcb',
    'PkgConfig::FONTCONFIG': 'fontconfig',
    'PkgConfig::MINIZIP': 'minizip',
    'PkgConfig::LIBSECRET': 'libsecret',
}
README_TARGETS = {name: target for target, name in README_NAMES.items()}
LAYOUT_HEADING = '## Layout'
QT_TARGET = re.compile(r'^Qt6?::(\w+)$')


# Generator expressions whose value is the item they wrap, and those whose items follow a first
# argument (a condition, a feature).
UNWRAPPED = ('LINK_ONLY', 'BUILD_INTERFACE', 'BUILD_LOCAL_INTERFACE', 'INSTALL_INTERFACE', 'TARGET_FILE',
             'TARGET_LINKER_FILE', 'TARGET_NAME')
LISTED = ('IF', 'LINK_LIBRARY', 'LINK_GROUP')


def unwrap(link):
    """What a link item names once its generator expressions are taken off, as the build's table
    does (cmake/layerstable.cmake): $<LINK_ONLY:x>, $<BUILD_INTERFACE:x> and the like, and a
    conditional $<$<...>:x>, give x; $<IF:c,x,y>, $<LINK_LIBRARY:f,x,...> and $<LINK_GROUP:f,x,...>
    their items. Another expression stays as it is written."""
    if not (link.startswith('$<') and link.endswith('>')):
        return [link] if link else []
    depth, head, body, pieces, piece = 0, None, '', [], ''
    inside = link[2:-1]
    i = 0
    while i < len(inside):
        char = inside[i]
        if inside.startswith('$<', i):
            depth += 1
        elif char == '>' and depth:
            depth -= 1
        elif not depth and head is None and char == ':':
            head = inside[:i]
            i += 1
            continue
        if head is not None:
            body += char
            if not depth and char == ',':
                pieces.append(piece)
                piece = ''
            else:
                piece += char
        i += 1
    pieces.append(piece)
    if head is None:
        return [link]
    if head.startswith('$<') or head in UNWRAPPED:
        return unwrap(body)
    if head in LISTED:
        return [item for p in pieces[1:] for item in unwrap(p)]
    return [link]


def unwrapped(links):
    found = []
    for link in links:
        for item in unwrap(link):
            if item not in found:
                found.append(item)
    return found


def read_table(path):
    libraries = {}
    with open(path, encoding='utf-8') as table:
        for line in table:
            line = line.rstrip('\n')
            if not line:
                continue
            name, folder, excluded, links, through, options = (line.split('\t') + ['', '', '', '', ''])[:6]
            folder = folder.strip('/')
            libraries[name] = {
                'folder': folder,
                'excluded': [folder + '/' + e.strip('/') + '/' for e in excluded.split(',') if e],
                'links': unwrapped(split_links(links)),
                'through': [(helper, item) for helper, linked in
                            (d.split('>', 1) for d in split_links(through) if '>' in d) for item in unwrap(linked)],
                'options': unwrapped(split_links(options)),
            }
    for library in libraries.values():
        library['depends'] = [d for d in library['links'] if d in libraries]
        library['targets'] = [d for d in library['links'] if d not in libraries]
    return libraries


def split_links(column):
    """The items of a links column; a comma inside a generator expression does not split."""
    items, item, depth = [], '', 0
    for i, char in enumerate(column):
        if column.startswith('$<', i):
            depth += 1
        elif char == '>' and depth:
            depth -= 1
        if char == ',' and not depth:
            items.append(item)
            item = ''
        else:
            item += char
    items.append(item)
    return [i for i in items if i]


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
        folder = library['folder'] + '/'
        if relative.startswith(folder) and not any(relative.startswith(e) for e in library['excluded']):
            if best is None or len(library['folder']) > len(libraries[best]['folder']):
                best = name
    return best


def resolve(source, directory, form, target):
    """The file of src/ an include names, relative to src/, or None (a system or generated header)."""
    candidates = [os.path.join(directory, target)] if form == '"' else []
    candidates.append(os.path.join(source, target))
    for candidate in candidates:
        path = os.path.normpath(candidate)
        relative = os.path.relpath(path, source).replace(os.sep, '/')
        if not relative.startswith('../') and os.path.isfile(path):
            return relative
    return None


def includes(path):
    """(line number, spelling, form, target) of each include of a source file or Designer form."""
    with open(path, encoding='utf-8', errors='replace') as text:
        lines = text.read().split('\n')
    for number, line in enumerate(lines, 1):
        if path.endswith('.ui'):
            for match in UI_HEADER.finditer(line):
                yield number, f'<header>{match.group(1)}</header>', '<', match.group(1).strip()
            continue
        match = INCLUDE.match(line)
        if match:
            form, target = match.groups()
            closing = '"' if form == '"' else '>'
            yield number, form + target + closing, form, target


def widget_headers():
    """The bare names of the widget modules' headers (QWidget, qwidget.h, ...), or None when no Qt
    header folder is found."""
    roots = [os.environ['NUVRA_QT_HEADERS']] if os.environ.get('NUVRA_QT_HEADERS') else \
        sorted(r for pattern in QT_HEADER_ROOTS for r in glob.glob(pattern))
    names = None
    for root in roots:
        if not os.path.isdir(os.path.join(root, 'QtCore')):
            continue
        names = names or set()
        for module in os.listdir(root):
            if WIDGETS_MODULE.match(module) and os.path.isdir(os.path.join(root, module)):
                names.update(os.listdir(os.path.join(root, module)))
    return names


def names_widgets(target, bare_widgets):
    """Whether an include that is no file of src/ names a header of the widget modules: a bare class
    header of theirs, or any path through one of their folders, however it gets there
    (<QtCore/../QtWidgets/QWidget>, <qt6/QtWidgets/QWidget>)."""
    folders = [part for part in re.split(r'[/\\]+', target)[:-1]]
    return target in bare_widgets or any(WIDGETS_MODULE.match(folder) for folder in folders)


def check_includes(libraries, source, problems):
    reach = {name: closure(libraries, name) | {name} for name in libraries}
    model = set(model_half(libraries))
    bare_widgets = widget_headers()
    if bare_widgets is None:
        problems.append('no Qt header folder found to read the widget headers from (set NUVRA_QT_HEADERS)')
        bare_widgets = set()
    files = 0
    for directory, folders, names in os.walk(source):
        folders.sort()
        for file_name in sorted(names):
            if not file_name.endswith(('.h', '.cpp', '.ui')):
                continue
            path = os.path.join(directory, file_name)
            relative = os.path.relpath(path, source).replace(os.sep, '/')
            library = owner(libraries, relative)
            files += 1
            # Designer forms: the generated header finds its includes from src/ only.
            here = directory if not file_name.endswith('.ui') else source
            model_file = relative.startswith(MODEL_FOLDERS) or library in model
            for number, spelled, form, target in includes(path):
                found = resolve(source, here, form, target)
                if not found:
                    if model_file and names_widgets(target, bare_widgets):
                        problems.append(f'{relative}:{number}: includes {spelled}, a header of Qt Widgets: the model '
                                        'half includes no widget header')
                    continue
                shown = spelled if found == target else f'{spelled} ({found})'
                if relative.startswith(MODEL_FOLDERS) and found.startswith(INTERFACE_FOLDERS):
                    problems.append(f'{relative}:{number}: includes {shown}: the document model, the formats and '
                                    'the engines include nothing of the interface layers')
                    continue
                if library is None:
                    continue
                target_library = owner(libraries, found)
                if target_library and target_library not in reach[library]:
                    problems.append(f'{relative}:{number}: includes {shown} of {target_library}, which '
                                    f'{library} does not link')
    return files


def model_half(libraries):
    folders = [libraries[n]['folder'] + '/' for n in MODEL_LIBRARIES if n in libraries]
    return sorted(n for n, library in libraries.items()
                  if n in MODEL_LIBRARIES or (library['folder'] + '/').startswith(tuple(folders)))


def check_widgets(libraries, problems):
    for name in model_half(libraries):
        for via in sorted(closure(libraries, name) | {name}):
            found = [(target, via) for target in libraries[via]['targets']
                     if WIDGETS_LINK.match(target) or WIDGETS_FILE.search(target)]
            found += [(linked, helper if via == name else f'{helper} of {via}')
                      for helper, linked in libraries[via]['through']
                      if WIDGETS_LINK.match(linked) or WIDGETS_FILE.search(linked)]
            found += [(option, 'a link option' if via == name else f'a link option of {via}')
                      for option in libraries[via]['options'] if WIDGETS_FILE.search(option)]
            for target, through in found:
                through = '' if through == name else f' through {through}'
                problems.append(f'{name} (src/{libraries[name]["folder"]}/) is of the model half but links '
                                f'Qt Widgets ({target}){through}')


def readme_name(libraries, link):
    if link in libraries:
        return '`' + link[len('nuvra_'):] + '`' if link.startswith('nuvra_') else '`' + link + '`'
    qt = QT_TARGET.match(link)
    if qt:
        return 'Qt ' + qt.group(1)
    return README_NAMES.get(link, '`' + link + '`')


def readme_link(libraries, text):
    """The link line's name of one item of a links cell."""
    quoted = re.fullmatch(r'`([^`]+)`', text)
    if quoted:
        name = quoted.group(1)
        return 'nuvra_' + name if 'nuvra_' + name in libraries else name
    if text.startswith('Qt '):
        return 'Qt6::' + text[len('Qt '):].strip()
    return README_TARGETS.get(text, text)


def split_cells(row):
    """The cells of a table row; a | inside backticks does not split."""
    cells, cell, quoted = [], '', False
    for char in row.strip().strip('|'):
        if char == '`':
            quoted = not quoted
        if char == '|' and not quoted:
            cells.append(cell.strip())
            cell = ''
        else:
            cell += char
    cells.append(cell.strip())
    return cells


def read_layout_table(path):
    """{folder under src/: (row number, [link names as written])}, or an error text."""
    with open(path, encoding='utf-8') as text:
        lines = text.read().split('\n')
    try:
        start = lines.index(LAYOUT_HEADING)
    except ValueError:
        return None, f'no "{LAYOUT_HEADING}" section'
    rows = []
    for number in range(start + 1, len(lines)):
        line = lines[number]
        if line.startswith('## '):
            break
        if line.startswith('|'):
            rows.append((number + 1, split_cells(line)))
        elif rows:
            break
    if len(rows) < 2:
        return None, 'no layout table'
    header = [cell.lower() for cell in rows[0][1]]
    if 'folder' not in header or 'links' not in header:
        return None, 'the layout table has no "folder" and "links" columns'
    folder_column, links_column = header.index('folder'), header.index('links')
    entries = {}
    for number, cells in rows[2:]:
        if len(cells) != len(header):
            return None, f'line {number}: {len(cells)} cells where the header has {len(header)}'
        folders = [f.strip('/')[len('src/'):] for f in re.findall(r'`([^`]+)`', cells[folder_column])
                   if f.startswith('src/')]
        if not folders:
            continue
        for segment in cells[links_column].split(';'):
            segment = segment.strip()
            prefixed = re.fullmatch(r'`([^`]+)/`\s*:\s*(.*)', segment)
            if prefixed:
                sub, segment = prefixed.groups()
                folder = sub[len('src/'):] if sub.startswith('src/') else folders[0] + '/' + sub
            elif len(folders) == 1:
                folder = folders[0]
            else:
                return None, f'line {number}: links of several folders without the folder they belong to'
            if folder in entries:
                return None, f'line {number}: the links of src/{folder}/ a second time'
            items = [i.strip() for i in segment.split(',')]
            entries[folder] = (number, [i for i in items if i and i != '—'])
    return entries, None


def check_readme(libraries, path, problems):
    entries, error = read_layout_table(path)
    where = os.path.basename(path)
    if error:
        problems.append(f'{where}: {error}')
        return
    by_folder = {library['folder']: name for name, library in libraries.items()}
    for folder, (number, items) in sorted(entries.items()):
        name = by_folder.get(folder)
        if not name:
            if items:
                problems.append(f'{where}:{number}: the layout table gives links of src/{folder}/, which is no '
                                "library's folder")
            continue
        written = {readme_link(libraries, item) for item in items}
        built = set(libraries[name]['links'])
        if written == built:
            continue
        differences = []
        if written - built:
            differences.append('the table names ' + ', '.join(
                readme_name(libraries, n) for n in sorted(written - built)) + ', which the build does not link')
        if built - written:
            differences.append('the build links ' + ', '.join(
                readme_name(libraries, n) for n in sorted(built - written)) + ', which the table does not name')
        problems.append(f'{where}:{number}: the layout table\'s links of {name} (src/{folder}/) differ from '
                        'the build\'s: ' + '; '.join(differences))
    for folder, name in sorted(by_folder.items()):
        if folder not in entries:
            problems.append(f'{where}: the layout table gives no links of {name} (src/{folder}/)')


def check_architecture(libraries, path, problems):
    """Each library is named in the architecture page's folder table, in the row of its folder or
    of the nearest folder above it."""
    where = os.path.basename(path)
    with open(path, encoding='utf-8') as text:
        rows = {}
        for number, line in enumerate(text.read().split('\n'), 1):
            cells = split_cells(line) if line.startswith('|') else []
            folder = re.fullmatch(r'`src/([^`]+?)/?`', cells[0]) if cells else None
            if folder:
                rows[folder.group(1)] = (number, line)
    if not rows:
        problems.append(f'{where}: no folder table (rows that start with | `src/<folder>/` |)')
        return
    for name, library in sorted(libraries.items()):
        folder = library['folder']
        row = next((rows[f] for f in sorted(rows, key=len, reverse=True)
                    if folder == f or folder.startswith(f + '/')), None)
        if row is None:
            problems.append(f'{where}: the folder table has no row of src/{folder}/, the folder of {name}')
        elif f'`{name}`' not in row[1]:
            problems.append(f'{where}:{row[0]}: the folder table does not name {name} (src/{folder}/)')


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument('table')
    parser.add_argument('source')
    parser.add_argument('readme')
    parser.add_argument('architecture', nargs='?')
    parser.add_argument('--build', help='a Ninja build folder whose compiles and links are judged, after its build')
    arguments = parser.parse_args()
    libraries = read_table(arguments.table)
    problems = []

    cycle = find_cycle(libraries)
    if cycle:
        problems.append('the libraries link in a cycle: ' + ' -> '.join(cycle))
    files = check_includes(libraries, arguments.source, problems)
    check_widgets(libraries, problems)
    check_readme(libraries, arguments.readme, problems)
    if arguments.architecture:
        check_architecture(libraries, arguments.architecture, problems)
    if arguments.build:
        problems += layerbuild.check_build(arguments.build, arguments.source, libraries, model_half(libraries))

    for problem in problems:
        print(problem)
    print(f'{len(libraries)} libraries, {files} files' + (', the build judged' if arguments.build else '') + ': '
          + ('layers hold' if not problems else f'{len(problems)} problem' + ('s' if len(problems) > 1 else '')))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
