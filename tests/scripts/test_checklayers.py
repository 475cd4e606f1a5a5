#!/usr/bin/env python3
"""The layering check of scripts/check-layers.py on a small source tree, layers table and README
written by the test: every kind of violation planted in a copy of a tree that holds its layers
fails with its own message; links of Qt Widgets planted in the small tree's CMake project, in every
spelling, reach the table the build's own code writes (NUVRA_CMAKE names cmake) and fail; and the
real tree passes.

The real tree's table is the one the build wrote (NUVRA_LAYERS_TABLE, set by CTest; by hand the
test configuration's build/test/layers.txt)."""
import os
import subprocess
import sys
import tempfile
import unittest

from scripttree import write

_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
_SCRIPT = os.path.join(_ROOT, 'scripts', 'check-layers.py')

# (name, folder, subfolders of other libraries, links), lowest first, as CMake writes them.
LIBRARIES = [
    ('nuvra_base', 'base', '', 'Qt6::Core'),
    ('nuvra_platform', 'platform', '', 'Qt6::Core,Qt6::Gui'),
    ('nuvra_cmm', 'cmm', '', 'nuvra_base,nuvra_platform,md'),
    ('nuvra_datastorage', 'datastorage', '', 'nuvra_base,nuvra_cmm,Qt6::Gui'),
    ('nuvra_document', 'document', '', 'nuvra_datastorage,nuvra_platform'),
    ('nuvra_formats', 'formats', '', 'nuvra_document,ZLIB::ZLIB'),
    ('nuvra_filtercores', 'filtercores', '', 'nuvra_document,engine_helpers', 'engine_helpers>Qt6::Core'),
    ('nuvra_gui', 'gui', '', 'nuvra_datastorage,nuvra_document,Qt6::Widgets'),
    ('nuvra_workspace', 'workspace', '', 'nuvra_document,nuvra_gui'),
    ('nuvra_filters', 'filters', '', 'nuvra_workspace,nuvra_gui'),
]

# A file of each library that includes only what its library may.
FILES = {
    'base/types.h': '#pragma once\n',
    'platform/settings.h': '#pragma once\n',
    'cmm/profile.h': '#pragma once\n#include "base/types.h"\n#include "platform/settings.h"\n',
    'datastorage/tiles/tile.h': '#pragma once\n#include "cmm/profile.h"\n',
    'datastorage/plane.cpp': '#include "datastorage/tiles/tile.h"\n#include <QtGui/QImage>\n',
    'document/layer.h': '#pragma once\n#include "datastorage/tiles/tile.h"\n',
    'formats/reader.cpp': '#include "document/layer.h"\n#include <zlib.h>\n',
    'formats/tiff/tiffreader.cpp': '#include "../reader.h"\n#include "formats/tiff/tags.h"\n',
    'formats/tiff/tags.h': '#pragma once\n',
    'formats/reader.h': '#pragma once\n',
    'filtercores/blur.cpp': '#include "document/layer.h"\n#include <QtCore/QObject>\n',
    'gui/slider.h': '#pragma once\n#include "document/layer.h"\n',
    'workspace/workspace.h': '#pragma once\n#include "gui/slider.h"\n',
    'filters/filter.cpp': '#include "workspace/workspace.h"\n',
}

README = '''# A tree

## Layout

| folder | what lives there | links |
|---|---|---|
| `src/base/` | codes | Qt Core |
| `src/platform/` | desktop services | Qt Core, Qt Gui |
| `src/cmm/` | colour | `base`, `platform`, libmd |
| `src/datastorage/` | pixels | `base`, `cmm`, Qt Gui |
| `src/document/` | the model | `datastorage`, `platform` |
| `src/formats/` | files | `document`, zlib |
| `src/filtercores/` | engines | `document`, `engine_helpers` |
| `src/gui/` | widgets | `datastorage`, `document`, Qt Widgets |
| `src/workspace/` | the workspace | `document`, `gui` |
| `src/filters/` | filters | `workspace`, `gui` |
| `tests/` | the tests | — |

## Next
'''


ARCHITECTURE = '''# Architecture

| folder | what lives there |
|---|---|
| `src/base/` | `nuvra_base`: codes |
| `src/platform/` | `nuvra_platform`: desktop services |
| `src/cmm/` | `nuvra_cmm`: colour |
| `src/datastorage/` | `nuvra_datastorage`: pixels, in `tiles/` and more |
| `src/document/` | `nuvra_document`: the model |
| `src/formats/` | `nuvra_formats`: files |
| `src/formats/tiff/` | the TIFF format |
| `src/filtercores/` | `nuvra_filtercores`: engines |
| `src/gui/` | `nuvra_gui`: widgets |
| `src/workspace/` | `nuvra_workspace`: the workspace |
| `src/filters/` | `nuvra_filters`: filters |
'''


def append(root, relative, text):
    with open(os.path.join(root, relative), 'a', encoding='utf-8') as out:
        out.write(text)


def relink(libraries, name, links):
    return [(line[0], line[1], line[2], links if line[0] == name else line[3]) + line[4:] for line in libraries]


def replace(root, relative, old, new):
    path = os.path.join(root, relative)
    with open(path, encoding='utf-8') as text:
        content = text.read()
    if old not in content:
        raise AssertionError(f'{relative} has no {old!r}')
    with open(path, 'w', encoding='utf-8') as out:
        out.write(content.replace(old, new))


def run_check(table, source, readme, qt_headers=None, architecture=None):
    env = dict(os.environ)
    env.pop('NUVRA_QT_HEADERS', None)
    if qt_headers:
        env['NUVRA_QT_HEADERS'] = qt_headers
    result = subprocess.run([sys.executable, _SCRIPT, table, source, readme] + ([architecture] if architecture else []),
                            capture_output=True, text=True, env=env)
    return result.returncode, result.stdout.strip().split('\n')[:-1], result.stdout + result.stderr


class Tree:
    """A copy of the small tree in a temporary folder: src/, layers.txt, README.md and
    docs/architecture.md."""

    def __init__(self, folder, libraries=LIBRARIES):
        self.root = folder
        self.source = os.path.join(folder, 'src')
        for relative, text in FILES.items():
            write(self.source, relative, text)
        write(folder, 'README.md', README)
        write(folder, 'docs/architecture.md', ARCHITECTURE)
        self.table(libraries)

    def table(self, libraries):
        write(self.root, 'layers.txt', ''.join('\t'.join(line) + '\n' for line in libraries))
        # Qt's header folder, as much of it as the check reads.
        for module, header in (('QtCore', 'QObject'), ('QtWidgets', 'QWidget'), ('QtWidgets', 'qpushbutton.h'),
                               ('QtOpenGLWidgets', 'QOpenGLWidget'), ('QtGui', 'QImage')):
            write(self.root, f'qt/{module}/{header}', '')

    def check(self):
        return run_check(os.path.join(self.root, 'layers.txt'), self.source, os.path.join(self.root, 'README.md'),
                         os.path.join(self.root, 'qt'), os.path.join(self.root, 'docs', 'architecture.md'))


def link_cycle(tree):
    # Both the table and the README say so: the cycle is the only fault.
    tree.table(relink(LIBRARIES, 'nuvra_base', 'Qt6::Core,nuvra_document'))
    replace(tree.root, 'README.md', '| codes | Qt Core |', '| codes | Qt Core, `document` |')


def widgets_in_formats(tree):
    tree.table(relink(LIBRARIES, 'nuvra_formats', 'nuvra_document,ZLIB::ZLIB,Qt6::Widgets'))
    replace(tree.root, 'README.md', '`document`, zlib', '`document`, zlib, Qt Widgets')


def widgets_through_a_helper(tree):
    # An INTERFACE target that the table has no row of carries the link.
    tree.table([line if line[0] != 'nuvra_filtercores' else line[:4] + ('engine_helpers>Qt6::Core,engine_helpers>Qt6::Widgets',)
                for line in LIBRARIES])


def widgets_through_a_library(tree):
    tree.table(relink(LIBRARIES, 'nuvra_platform', 'Qt6::Core,Qt6::Gui,Qt6::OpenGLWidgets'))
    replace(tree.root, 'README.md', '| Qt Core, Qt Gui |', '| Qt Core, Qt Gui, Qt OpenGLWidgets |')


# (case, how the violation is planted, the problems it must give, each a piece of its line)
VIOLATIONS = [
    ('formats includes gui',
     lambda t: append(t.source, 'formats/reader.cpp', '#include "gui/slider.h"\n'),
     ['formats/reader.cpp:3: includes "gui/slider.h": the document model, the formats and the engines include '
      'nothing of the interface layers']),
    ('the engines include a widget of gui',
     lambda t: append(t.source, 'filtercores/blur.cpp', '#include "gui/slider.h"\n'),
     ['filtercores/blur.cpp:3: includes "gui/slider.h": the document model, the formats and the engines include '
      'nothing of the interface layers']),
    ('datastorage includes document',
     lambda t: append(t.source, 'datastorage/plane.cpp', '#include "document/layer.h"\n'),
     ['datastorage/plane.cpp:3: includes "document/layer.h" of nuvra_document, which nuvra_datastorage does '
      'not link']),
    ('cmm includes datastorage/tiles, beside the base it may include',
     lambda t: append(t.source, 'cmm/profile.h', '#include "datastorage/tiles/tile.h"\n'),
     ['cmm/profile.h:4: includes "datastorage/tiles/tile.h" of nuvra_datastorage, which nuvra_cmm does not link']),
    ('workspace includes filters',
     lambda t: write(t.source, 'workspace/attach.cpp', '#include "filters/filter.h"\n')
     or write(t.source, 'filters/filter.h', '#pragma once\n'),
     ['workspace/attach.cpp:1: includes "filters/filter.h" of nuvra_filters, which nuvra_workspace does not link']),
    ('gui includes formats',
     lambda t: append(t.source, 'gui/slider.h', '#include "formats/reader.h"\n'),
     ['gui/slider.h:3: includes "formats/reader.h" of nuvra_formats, which nuvra_gui does not link']),
    ('the libraries link in a cycle', link_cycle,
     ['the libraries link in a cycle: nuvra_base -> nuvra_document -> nuvra_datastorage -> nuvra_base']),
    ('a quoted include relative to the including file',
     lambda t: append(t.source, 'formats/tiff/tiffreader.cpp', '#include "../../gui/slider.h"\n'),
     ['formats/tiff/tiffreader.cpp:3: includes "../../gui/slider.h" (gui/slider.h): the document model, the '
      'formats and the engines include nothing of the interface layers']),
    ('an include in angle brackets',
     lambda t: append(t.source, 'formats/reader.cpp', '#include <gui/slider.h>\n'),
     ['formats/reader.cpp:3: includes <gui/slider.h>: the document model, the formats and the engines include '
      'nothing of the interface layers']),
    ('an include in angle brackets is found from src/, not beside the file',
     lambda t: write(t.source, 'datastorage/document/layer.h', '#pragma once\n')
     or append(t.source, 'datastorage/plane.cpp', '#include <document/layer.h>\n'),
     ['datastorage/plane.cpp:3: includes <document/layer.h> of nuvra_document, which nuvra_datastorage does not '
      'link']),
    ('the header of a custom widget in a Designer form',
     lambda t: write(t.source, 'formats/options.ui',
                     '<ui version="4.0">\n <customwidgets>\n  <customwidget>\n   <class>Slider</class>\n'
                     '   <header>gui/slider.h</header>\n  </customwidget>\n </customwidgets>\n</ui>\n'),
     ['formats/options.ui:5: includes <header>gui/slider.h</header>: the document model, the formats and the '
      'engines include nothing of the interface layers']),
    ("Qt's widget header in a model file",
     lambda t: append(t.source, 'document/layer.h', '#include <QtWidgets/QWidget>\n'),
     ['document/layer.h:3: includes <QtWidgets/QWidget>, a header of Qt Widgets: the model half includes no '
      'widget header']),
    ("Qt's widget class headers by their bare names, in the engines and the base",
     lambda t: append(t.source, 'filtercores/blur.cpp', '#include <QWidget>\n#include <qpushbutton.h>\n')
     or append(t.source, 'base/types.h', '#include <QtOpenGLWidgets/QOpenGLWidget>\n'),
     ['base/types.h:2: includes <QtOpenGLWidgets/QOpenGLWidget>, a header of Qt Widgets: the model half includes '
      'no widget header',
      'filtercores/blur.cpp:3: includes <QWidget>, a header of Qt Widgets: the model half includes no widget '
      'header',
      'filtercores/blur.cpp:4: includes <qpushbutton.h>, a header of Qt Widgets: the model half includes no '
      'widget header']),
    ("Qt's widget header through a path that climbs or starts above the module folders",
     lambda t: append(t.source, 'document/layer.h', '#include <../QtWidgets/QWidget>\n#include "../QtWidgets/QWidget"\n'
                      '#include <QtCore/../QtWidgets/QWidget>\n#include <qt6/QtWidgets/QWidget>\n'),
     ['document/layer.h:3: includes <../QtWidgets/QWidget>, a header of Qt Widgets: the model half includes no '
      'widget header',
      'document/layer.h:4: includes "../QtWidgets/QWidget", a header of Qt Widgets: the model half includes no '
      'widget header',
      'document/layer.h:5: includes <QtCore/../QtWidgets/QWidget>, a header of Qt Widgets: the model half includes '
      'no widget header',
      'document/layer.h:6: includes <qt6/QtWidgets/QWidget>, a header of Qt Widgets: the model half includes no '
      'widget header']),
    ('formats links Qt Widgets', widgets_in_formats,
     ['nuvra_formats (src/formats/) is of the model half but links Qt Widgets (Qt6::Widgets)']),
    ('a library of the model half links a widget module, and those above it through it',
     widgets_through_a_library,
     ['nuvra_cmm (src/cmm/) is of the model half but links Qt Widgets (Qt6::OpenGLWidgets) through nuvra_platform',
      'nuvra_datastorage (src/datastorage/) is of the model half but links Qt Widgets (Qt6::OpenGLWidgets) '
      'through nuvra_platform',
      'nuvra_document (src/document/) is of the model half but links Qt Widgets (Qt6::OpenGLWidgets) through '
      'nuvra_platform',
      'nuvra_filtercores (src/filtercores/) is of the model half but links Qt Widgets (Qt6::OpenGLWidgets) '
      'through nuvra_platform',
      'nuvra_formats (src/formats/) is of the model half but links Qt Widgets (Qt6::OpenGLWidgets) through '
      'nuvra_platform',
      'nuvra_platform (src/platform/) is of the model half but links Qt Widgets (Qt6::OpenGLWidgets)']),
    ('the engines link Qt Widgets through a helper target', widgets_through_a_helper,
     ['nuvra_filtercores (src/filtercores/) is of the model half but links Qt Widgets (Qt6::Widgets) through '
      'engine_helpers']),
    ('a library of the model half links a helper target that links the Widgets library file',
     lambda t: t.table(LIBRARIES[:4] + [('nuvra_document', 'document', '', 'nuvra_datastorage,nuvra_platform,fs',
                                          'fs>/usr/lib/x86_64-linux-gnu/libQt6Widgets.so.6')] + LIBRARIES[5:])
     or replace(t.root, 'README.md', '`datastorage`, `platform` |', '`datastorage`, `platform`, `fs` |'),
     ['nuvra_document (src/document/) is of the model half but links Qt Widgets '
      '(/usr/lib/x86_64-linux-gnu/libQt6Widgets.so.6) through fs',
      'nuvra_filtercores (src/filtercores/) is of the model half but links Qt Widgets '
      '(/usr/lib/x86_64-linux-gnu/libQt6Widgets.so.6) through fs of nuvra_document',
      'nuvra_formats (src/formats/) is of the model half but links Qt Widgets '
      '(/usr/lib/x86_64-linux-gnu/libQt6Widgets.so.6) through fs of nuvra_document']),
    ('the engines link Qt Widgets through a helper target, inside a generator expression',
     lambda t: t.table([line if line[0] != 'nuvra_filtercores' else
                        line[:4] + ('engine_helpers>Qt6::Core,engine_helpers>$<BUILD_INTERFACE:Qt6::Widgets>',)
                        for line in LIBRARIES]),
     ['nuvra_filtercores (src/filtercores/) is of the model half but links Qt Widgets (Qt6::Widgets) through '
      'engine_helpers']),
    ('formats links Qt Widgets inside a generator expression',
     lambda t: t.table(relink(LIBRARIES, 'nuvra_formats', 'nuvra_document,ZLIB::ZLIB,$<BUILD_INTERFACE:Qt6::Widgets>'))
     or replace(t.root, 'README.md', '`document`, zlib', '`document`, zlib, Qt Widgets'),
     ['nuvra_formats (src/formats/) is of the model half but links Qt Widgets (Qt6::Widgets)']),
    ('formats links the Widgets library file by name',
     lambda t: t.table(relink(LIBRARIES, 'nuvra_formats', 'nuvra_document,ZLIB::ZLIB,Qt6Widgets'))
     or replace(t.root, 'README.md', '`document`, zlib', '`document`, zlib, `Qt6Widgets`'),
     ['nuvra_formats (src/formats/) is of the model half but links Qt Widgets (Qt6Widgets)']),
    ('the README names a link the build does not have',
     lambda t: replace(t.root, 'README.md', '`document`, zlib |', '`document`, zlib, Qt Widgets |'),
     ["README.md:12: the layout table's links of nuvra_formats (src/formats/) differ from the build's: the table "
      'names Qt Widgets, which the build does not link']),
    ('the build links what the README does not name',
     lambda t: t.table(relink(LIBRARIES, 'nuvra_gui', 'nuvra_datastorage,nuvra_document,Qt6::Widgets,Qt6::Svg')),
     ["README.md:14: the layout table's links of nuvra_gui (src/gui/) differ from the build's: the build links "
      'Qt Svg, which the table does not name']),
    ('the README leaves a library out',
     lambda t: replace(t.root, 'README.md', '| `src/filters/` | filters | `workspace`, `gui` |\n', ''),
     ['README.md: the layout table gives no links of nuvra_filters (src/filters/)']),
    ('the README gives links of a folder that is no library',
     lambda t: replace(t.root, 'README.md', '`cmm`, Qt Gui |', '`cmm`, Qt Gui; `blend/`: `base` |'),
     ["README.md:10: the layout table gives links of src/datastorage/blend/, which is no library's folder"]),
    ('the architecture page does not name a library',
     lambda t: replace(t.root, 'docs/architecture.md', '`nuvra_cmm`: colour', 'colour management'),
     ['architecture.md:7: the folder table does not name nuvra_cmm (src/cmm/)']),
    ('the architecture page names a library only in a subfolder\'s row',
     lambda t: replace(t.root, 'docs/architecture.md', '`nuvra_formats`: files |', 'files |')
     or replace(t.root, 'docs/architecture.md', '| the TIFF format |', '| the TIFF format of `nuvra_formats` |'),
     ['architecture.md:10: the folder table does not name nuvra_formats (src/formats/)']),
    ('the architecture page has no row of a library',
     lambda t: replace(t.root, 'docs/architecture.md', '| `src/filters/` | `nuvra_filters`: filters |\n', ''),
     ['architecture.md: the folder table has no row of src/filters/, the folder of nuvra_filters']),
]

# (case, a change that keeps the layers)
HOLDING = [
    ('the tree as written', lambda t: None),
    ('a quoted include found beside the including file is its own folder\'s',
     lambda t: write(t.source, 'formats/gui/slider.h', '#pragma once\n')
     or append(t.source, 'formats/reader.cpp', '#include "gui/slider.h"\n')),
    ('a library named in the row of the folder above its own',
     lambda t: t.table(LIBRARIES + [('nuvra_tiffcodec', 'formats/tiff', '', 'nuvra_formats')])
     or replace(t.root, 'README.md', '| `src/gui/` |', '| `src/formats/tiff/` | tiff | `formats` |\n| `src/gui/` |')
     or replace(t.root, 'docs/architecture.md', '`nuvra_formats`: files |', '`nuvra_formats`: files; `nuvra_tiffcodec` |')
     or replace(t.root, 'docs/architecture.md', '| `src/formats/tiff/` | the TIFF format |\n', '')),
    ('includes of headers outside the tree',
     lambda t: write(t.root, 'tests/x.h', '#pragma once\n')
     or append(t.source, 'document/layer.h', '#include "ui_panel.h"\n#include "../../tests/x.h"\n')),
    ("Qt's widget headers above the model half",
     lambda t: append(t.source, 'gui/slider.h', '#include <QtWidgets/QWidget>\n#include <QWidget>\n')),
]


# The small tree's libraries as a CMake project that writes its table as the build does
# (cmake/layerstable.cmake): Qt's modules and zlib stand-in imported targets, each library one
# empty file.
PROJECT = '''cmake_minimum_required(VERSION 3.25)
project(plant CXX)
include({module})
{qt}
add_library(engine_helpers INTERFACE)
target_link_libraries(engine_helpers INTERFACE Qt6::Core)
file(WRITE ${{CMAKE_BINARY_DIR}}/empty.cpp "")
{libraries}
{plant}
'''


# Qt's modules as stand-ins, or the installation's own (its resources and static libraries make
# link items of their own).
QT_STAND_INS = '''foreach(target Qt6::Core Qt6::Gui Qt6::Widgets ZLIB::ZLIB)
    add_library(${target} INTERFACE IMPORTED)
endforeach()'''
QT_INSTALLED = '''find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
add_library(ZLIB::ZLIB INTERFACE IMPORTED)'''


def project_libraries(static=()):
    lines = []
    for name, folder, excluded, links, *through in LIBRARIES:
        kind = 'STATIC' if name in static else 'SHARED'
        lines.append(f'add_library({name} {kind} ${{CMAKE_BINARY_DIR}}/empty.cpp)')
        lines.append(f'target_link_libraries({name} PRIVATE {links.replace(",", " ")})')
        lines.append(f'set_property(GLOBAL APPEND PROPERTY NUVRA_LAYERS "{name}\\t{folder}\\t{excluded}")')
    return '\n'.join(lines)


def configure(tree, plant, qt=QT_STAND_INS, static=()):
    """Configures the small tree's project with the plant's CMake lines; the table replaces the tree's."""
    project = os.path.join(tree.root, 'project')
    module = os.path.join(_ROOT, 'cmake', 'layerstable.cmake')
    write(project, 'CMakeLists.txt',
          PROJECT.format(module=module, qt=qt, libraries=project_libraries(static), plant=plant))
    cmake = os.environ.get('NUVRA_CMAKE', 'cmake')
    result = subprocess.run([cmake, '-S', project, '-B', os.path.join(project, 'build')], capture_output=True,
                            text=True, timeout=300)
    if result.returncode != 0:
        raise AssertionError(result.stdout + result.stderr)
    os.replace(os.path.join(project, 'build', 'layers.txt'), os.path.join(tree.root, 'layers.txt'))


# (case, the CMake lines that plant a link of Qt Widgets into a library of the model half, how the
# README names it, the problems it must give)
BUILD_PLANTS = [
    ('inside a generator expression of a helper INTERFACE target',
     'target_link_libraries(engine_helpers INTERFACE $<BUILD_INTERFACE:Qt6::Widgets>)', None,
     ['nuvra_filtercores (src/filtercores/) is of the model half but links Qt Widgets (Qt6::Widgets) through '
      'engine_helpers']),
    ('inside a generator expression on the library',
     'target_link_libraries(nuvra_formats PRIVATE $<BUILD_INTERFACE:Qt6::Widgets>)', 'Qt Widgets',
     ['nuvra_formats (src/formats/) is of the model half but links Qt Widgets (Qt6::Widgets)']),
    ('under a condition on the library',
     'target_link_libraries(nuvra_formats PRIVATE $<$<CONFIG:Debug>:Qt6::Widgets>)', 'Qt Widgets',
     ['nuvra_formats (src/formats/) is of the model half but links Qt Widgets (Qt6::Widgets)']),
    ('the library file by name',
     'target_link_libraries(nuvra_formats PRIVATE Qt6Widgets)', '`Qt6Widgets`',
     ['nuvra_formats (src/formats/) is of the model half but links Qt Widgets (Qt6Widgets)']),
    ('for its users only',
     'target_link_libraries(nuvra_formats INTERFACE Qt6::Widgets)', 'Qt Widgets',
     ['nuvra_formats (src/formats/) is of the model half but links Qt Widgets (Qt6::Widgets)']),
    ('as a link option',
     'target_link_options(nuvra_formats PRIVATE -lQt6Widgets)', None,
     ['nuvra_formats (src/formats/) is of the model half but links Qt Widgets (-lQt6Widgets) through a link '
      'option']),
    ('as the file an imported target stands for',
     'add_library(widget_file SHARED IMPORTED)\n'
     'set_target_properties(widget_file PROPERTIES IMPORTED_LOCATION /usr/lib/x86_64-linux-gnu/libQt6Widgets.so.6)\n'
     'target_link_libraries(nuvra_formats PRIVATE widget_file)', '`widget_file`',
     ['nuvra_formats (src/formats/) is of the model half but links Qt Widgets '
      '(/usr/lib/x86_64-linux-gnu/libQt6Widgets.so.6) through widget_file']),
]

# Static libraries with Qt's compiled resources, as the default configuration builds them: Qt links
# each one's resource objects to its users, which is no link of the library.
STATIC_RESOURCES = '''file(WRITE ${CMAKE_BINARY_DIR}/profile.icc "icc")
qt_add_resources(nuvra_cmm "cmm_profiles" PREFIX "/" BASE ${CMAKE_BINARY_DIR} FILES ${CMAKE_BINARY_DIR}/profile.icc)
qt_add_resources(nuvra_datastorage "cursors" PREFIX "/" BASE ${CMAKE_BINARY_DIR}
                 FILES ${CMAKE_BINARY_DIR}/profile.icc)'''


class CheckLayers(unittest.TestCase):
    def test_each_violation_fails_with_its_message(self):
        for case, plant, expected in VIOLATIONS:
            with self.subTest(case), tempfile.TemporaryDirectory() as folder:
                tree = Tree(folder)
                plant(tree)
                status, problems, output = tree.check()
                self.assertEqual(status, 1, output)
                self.assertEqual(problems, expected, output)

    def test_trees_that_keep_their_layers_pass(self):
        for case, change in HOLDING:
            with self.subTest(case), tempfile.TemporaryDirectory() as folder:
                tree = Tree(folder)
                change(tree)
                status, problems, output = tree.check()
                self.assertEqual((status, problems), (0, []), output)

    def test_the_table_the_build_writes_holds_each_widgets_link(self):
        with tempfile.TemporaryDirectory() as folder:
            tree = Tree(folder)
            configure(tree, '')
            status, problems, output = tree.check()
            self.assertEqual((status, problems), (0, []), output)
        for case, plant, named, expected in BUILD_PLANTS:
            with self.subTest(case), tempfile.TemporaryDirectory() as folder:
                tree = Tree(folder)
                configure(tree, plant)
                if named:
                    replace(tree.root, 'README.md', '`document`, zlib', '`document`, zlib, ' + named)
                status, problems, output = tree.check()
                self.assertEqual(status, 1, output)
                self.assertEqual(problems, expected, output)

    def test_resources_of_static_libraries_are_no_links(self):
        with tempfile.TemporaryDirectory() as folder:
            tree = Tree(folder)
            configure(tree, STATIC_RESOURCES, qt=QT_INSTALLED, static=('nuvra_cmm', 'nuvra_datastorage'))
            status, problems, output = tree.check()
            self.assertEqual((status, problems), (0, []), output)
        # What the resources' objects link is still seen.
        with tempfile.TemporaryDirectory() as folder:
            tree = Tree(folder)
            configure(tree, STATIC_RESOURCES + '\ntarget_link_libraries(nuvra_cmm_resources_1 INTERFACE Qt6::Widgets)',
                      qt=QT_INSTALLED, static=('nuvra_cmm', 'nuvra_datastorage'))
            status, problems, output = tree.check()
            self.assertEqual(status, 1, output)
            self.assertIn('nuvra_cmm (src/cmm/) is of the model half but links Qt Widgets (Qt6::Widgets) through '
                          'nuvra_cmm_resources_1', problems, output)

    def test_the_real_tree_passes(self):
        table = os.environ.get('NUVRA_LAYERS_TABLE', os.path.join(_ROOT, 'build', 'test', 'layers.txt'))
        self.assertTrue(os.path.isfile(table), f'no layers table at {table}: configure the build first')
        status, problems, output = run_check(table, os.path.join(_ROOT, 'src'), os.path.join(_ROOT, 'README.md'),
                                             architecture=os.path.join(_ROOT, 'docs', 'architecture.md'))
        self.assertEqual((status, problems), (0, []), output)


if __name__ == '__main__':
    unittest.main()
