#!/usr/bin/env python3
"""The layering check's judgement of a build (check-layers.py --build, scripts/layerbuild.py) on a
small CMake project laid out as the tree is: a top CMakeLists.txt with the libraries' function and
the layers' table, src/CMakeLists.txt making a library of the model half (nuvra_formats, on
nuvra_base) and one of widgets (nuvra_gui). Each kind of plant that puts Qt Widgets into the model
library where the build files and the sources do not say so plainly (built static) fails with a line
that names the header or library and the file or target that brought it; the clean project passes
in the static and in the shared configuration; a project with every plant at once (built shared)
lists each plant's lines; a build that is not up to date fails.

NUVRA_CMAKE names cmake (set by CTest)."""
import os
import re
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

from scripttree import write

_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
_SCRIPT = os.path.join(_ROOT, 'scripts', 'check-layers.py')
# Projects configured and built side by side.
_JOBS = 2
_BUILD_TIMEOUT_S = 600

TOP = '''cmake_minimum_required(VERSION 3.25)
project(plant CXX)
set(CMAKE_CXX_STANDARD 17)
option(NUVRA_SHARED "Shared libraries" OFF)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
include_directories(${{CMAKE_SOURCE_DIR}}/src)
set(NUVRA_PCH_model <QtCore/QtGlobal>)
set(NUVRA_PCH_interface <QtCore/QtGlobal> <QtWidgets/QWidget>)
# As the tree's: one library of src/<name>, a precompiled header of its family's target.
function(nuvra_add_library name)
    cmake_parse_arguments(ARG "" "PCH" "DEPENDS" ${{ARGN}})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${{CMAKE_SOURCE_DIR}}/src/${{name}}/*.cpp)
    if(NUVRA_SHARED)
        add_library(nuvra_${{name}} SHARED ${{sources}})
    else()
        add_library(nuvra_${{name}} STATIC ${{sources}})
    endif()
    target_link_libraries(nuvra_${{name}} PUBLIC ${{ARG_DEPENDS}})
    if(ARG_PCH)
        if(NOT TARGET nuvra_pch_${{ARG_PCH}})
            file(WRITE ${{CMAKE_BINARY_DIR}}/pch/${{ARG_PCH}}.cpp "")
            add_library(nuvra_pch_${{ARG_PCH}} OBJECT ${{CMAKE_BINARY_DIR}}/pch/${{ARG_PCH}}.cpp)
            target_link_libraries(nuvra_pch_${{ARG_PCH}} PRIVATE Qt6::Core Qt6::Gui)
            if(ARG_PCH STREQUAL "interface")
                target_link_libraries(nuvra_pch_${{ARG_PCH}} PRIVATE Qt6::Widgets)
            endif()
            target_precompile_headers(nuvra_pch_${{ARG_PCH}} PRIVATE ${{NUVRA_PCH_${{ARG_PCH}}}})
        endif()
        target_precompile_headers(nuvra_${{name}} REUSE_FROM nuvra_pch_${{ARG_PCH}})
    endif()
    set_property(GLOBAL APPEND PROPERTY NUVRA_LAYERS "nuvra_${{name}}\\t${{name}}\\t")
endfunction()
include({module})
add_subdirectory(src)
'''

SRC = '''nuvra_add_library(base DEPENDS Qt6::Core)
nuvra_add_library(formats PCH model DEPENDS nuvra_base Qt6::Core Qt6::Gui)
nuvra_add_library(gui DEPENDS nuvra_formats Qt6::Widgets)
'''

FILES = {
    'src/base/types.h': '#pragma once\nint typeCount();\n',
    'src/base/types.cpp': '#include "base/types.h"\nint typeCount() { return 1; }\n',
    'src/formats/reader.cpp': '#include "base/types.h"\n#include <QtCore/QtGlobal>\n'
                              'int readerCount() { return typeCount() + qAbs(-1); }\n',
    'src/gui/slider.cpp': '#include <QtWidgets/qtwidgetsglobal.h>\nint sliderCount() { return 1; }\n',
    'README.md': '''# Plant

## Layout

| folder | what lives there | links |
|---|---|---|
| `src/base/` | codes | Qt Core |
| `src/formats/` | files | `base`, Qt Core, Qt Gui |
| `src/gui/` | widgets | `formats`, Qt Widgets |
''',
}



def widget_objects(p, target, name):
    """An object library of one widget file, src/panels/<name>.cpp."""
    p.add(f'src/panels/{name}.cpp', f'#include <QtWidgets/QWidget>\nvoid {name}(QWidget* w) {{ w->show(); }}\n')
    p.cmake(f'add_library({target} OBJECT panels/{name}.cpp)\ntarget_link_libraries({target} PRIVATE Qt6::Widgets)\n')


class Project:
    """The small project in a folder: its files, and the lines a plant adds to src/CMakeLists.txt."""

    def __init__(self, folder):
        self.folder = folder
        self.files = dict(FILES)
        self.files['CMakeLists.txt'] = TOP.format(module=os.path.join(_ROOT, 'cmake', 'layerstable.cmake'))
        self.files['src/CMakeLists.txt'] = SRC

    def add(self, relative, text):
        self.files[relative] = text

    def cmake(self, lines):
        if lines not in self.files['src/CMakeLists.txt']:
            self.files['src/CMakeLists.txt'] += lines

    def replace(self, relative, old, new):
        assert old in self.files[relative], f'{relative} has no {old!r}'
        self.files[relative] = self.files[relative].replace(old, new)

    def build(self, shared):
        """Writes the project and configures and builds it in one configuration."""
        for relative, text in self.files.items():
            write(self.folder, relative, text)
        cmake = os.environ.get('NUVRA_CMAKE', 'cmake')
        for command in ([cmake, '-S', self.folder, '-B', self.build_folder, '-G', 'Ninja',
                         f'-DNUVRA_SHARED={"ON" if shared else "OFF"}'], [cmake, '--build', self.build_folder, '-j', '2']):
            result = subprocess.run(command, capture_output=True, text=True, timeout=_BUILD_TIMEOUT_S)
            if result.returncode != 0:
                raise AssertionError(result.stdout + result.stderr)

    @property
    def build_folder(self):
        return os.path.join(self.folder, 'build')

    def check(self):
        """(status, problems, output) of the check on the build."""
        result = subprocess.run([sys.executable, _SCRIPT, os.path.join(self.build_folder, 'layers.txt'),
                                 os.path.join(self.folder, 'src'), os.path.join(self.folder, 'README.md'),
                                 '--build', self.build_folder], capture_output=True, text=True, timeout=_BUILD_TIMEOUT_S)
        return result.returncode, result.stdout.strip().split('\n')[:-1], result.stdout + result.stderr


def imported_widgets_file(p):
    # Made in src/, where the table, written in the top folder, cannot see it.
    p.cmake('''get_target_property(widgets_file Qt6::Widgets LOCATION)
add_library(widget_file SHARED IMPORTED)
set_target_properties(widget_file PROPERTIES IMPORTED_LOCATION ${widgets_file})
target_link_libraries(nuvra_formats PRIVATE widget_file)
''')


def objects_as_source(p):
    widget_objects(p, 'widgetobjs', 'panel')
    p.cmake('target_sources(nuvra_formats PRIVATE $<TARGET_OBJECTS:widgetobjs>)\n')


def objects_as_link_item(p):
    widget_objects(p, 'widgetlinks', 'linked')
    p.cmake('target_link_libraries(nuvra_formats PRIVATE $<TARGET_OBJECTS:widgetlinks>)\n')


def response_files(p):
    # Ninja removes a response file once its command has read it: the objects of the archive or the
    # link, the options of each compile.
    widget_objects(p, 'widgetrsp', 'listed')
    p.cmake('set(CMAKE_NINJA_FORCE_RESPONSE_FILE ON)\ntarget_sources(nuvra_formats PRIVATE $<TARGET_OBJECTS:widgetrsp>)\n'
            'target_compile_options(nuvra_formats PRIVATE "SHELL:-include QtUiTools/QUiLoader")\n')


def linker_script(p):
    p.cmake('file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/widgets.ld "INPUT(-lQt6Widgets)\\n")\n'
            'target_link_libraries(nuvra_formats PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/widgets.ld)\n')


def file_of_a_new_folder(p):
    p.add('src/preview/previewpane.cpp', '#include <QtWidgets/QWidget>\nvoid preview(QWidget* w) { w->show(); }\n')
    p.cmake('target_sources(nuvra_formats PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/preview/previewpane.cpp)\n')


def forced_include(p):
    p.cmake('target_compile_options(nuvra_formats PRIVATE "SHELL:-include QtWidgets/QWidget")\n')


def interface_precompiled_header(p):
    p.replace('src/CMakeLists.txt', 'formats PCH model', 'formats PCH interface')


def linked_module(module):
    def plant(p):
        p.cmake(f'find_package(Qt6 REQUIRED COMPONENTS {module})\n'
                f'target_link_libraries(nuvra_formats PRIVATE Qt6::{module})\n')
    return plant


def included(relative, text):
    return lambda p: p.add(relative, text)


def included_through(header, text, user):
    return lambda p: p.add(header, text) or p.add(user, f'#include "{header[len("src/"):]}"\n')


WIDGETS = r'/\S+/QtWidgets/QWidget \(Qt Widgets\)'
HEAD = r'^nuvra_formats \(src/formats/\) is of the model half but '
# What every compile of the library takes: told once, with one of them.
EVERY_COMPILE = r'its (compile of src/formats/reader\.cpp takes|\d+ compiles \(src/formats/\S+ first\) take) '
LINK = r'(its link \(src/libnuvra_formats\.so\)|the link of its users) takes '


def compile_of(source, header=WIDGETS, through=None):
    return HEAD + rf'its compile of {re.escape(source)} reaches {header}' + (
        rf' through {re.escape(through)}$' if through else '$')


# (case, plant, the lines it must give, each a regular expression matched against one whole line)
PLANTS = [
    ('an imported target made in src/ whose file is the Widgets library', imported_widgets_file,
     [HEAD + LINK + r'/\S+/libQt6Widgets\.so[.\d]* \(Qt Widgets\)$']),
    ("a widget's objects as a source", objects_as_source,
     [HEAD + r'its (archive \(src/libnuvra_formats\.a\)|link \(src/libnuvra_formats\.so\)) takes '
      r'src/CMakeFiles/widgetobjs\.dir/panels/panel\.cpp\.o of widgetobjs, whose compile of src/panels/panel\.cpp '
      r'reaches ' + WIDGETS + '$',
      HEAD + r'its \S+ \(src/libnuvra_formats\.\w+\) takes src/CMakeFiles/widgetobjs\.dir/panels/panel\.cpp\.o of '
      r'widgetobjs, which refers to QWidget::show\(\) of Qt Widgets']),
    ("a widget's objects as a link item", objects_as_link_item,
     [HEAD + LINK + r'src/CMakeFiles/widgetlinks\.dir/panels/linked\.cpp\.o of widgetlinks, whose compile of '
      r'src/panels/linked\.cpp reaches ' + WIDGETS + '$',
      HEAD + LINK + r'src/CMakeFiles/widgetlinks\.dir/panels/linked\.cpp\.o of widgetlinks, which refers to '
      r'QWidget::show\(\) of Qt Widgets']),
    ("a widget's objects and a forced include in response files", response_files,
     [HEAD + r'its (archive \(src/libnuvra_formats\.a\)|link \(src/libnuvra_formats\.so\)) takes '
      r'src/CMakeFiles/widgetrsp\.dir/panels/listed\.cpp\.o of widgetrsp, whose compile of src/panels/listed\.cpp '
      r'reaches ' + WIDGETS + '$',
      HEAD + EVERY_COMPILE + r'the forced include QtUiTools/QUiLoader \(/\S+/QtUiTools/QUiLoader, Qt UiTools, built on '
      r'Qt Widgets: libQt6UiTools\.so\.6 needs libQt6Widgets\.so\.6\)$']),
    ('a linker script that names the Widgets library', linker_script,
     [HEAD + LINK + r'src/widgets\.ld \(a linker script that names -lQt6Widgets: Qt Widgets\)$']),
    ('a widget file of a new folder by target_sources', file_of_a_new_folder,
     [compile_of('src/preview/previewpane.cpp'),
      HEAD + r'its object src/CMakeFiles/nuvra_formats\.dir/preview/previewpane\.cpp\.o refers to QWidget::show\(\) '
      'of Qt Widgets']),
    ('a forced include', forced_include,
     [HEAD + EVERY_COMPILE + r'the forced include QtWidgets/QWidget '
      r'\(/\S+/QtWidgets/QWidget, Qt Widgets\)$']),
    ("the interface family's precompiled header in place of the model's", interface_precompiled_header,
     [HEAD + EVERY_COMPILE + r'the precompiled header '
      r'src/CMakeFiles/nuvra_pch_interface\.dir/cmake_pch\.hxx of nuvra_pch_interface, which reaches '
      r'/\S+/QtWidgets/\S+ \(Qt Widgets\)$']),
    ('Qt UiTools by link', linked_module('UiTools'),
     [HEAD + LINK + r'/\S+/libQt6UiTools\.so[.\d]* \(built on Qt Widgets: it needs libQt6Widgets\.so\.6\)$']),
    ('Qt Help by link', linked_module('Help'),
     [HEAD + LINK + r'/\S+/libQt6Help\.so[.\d]* \(built on Qt Widgets: it needs libQt6Widgets\.so\.6\)$']),
    ('Qt UiTools by include', included('src/formats/loader.cpp', '#include <QtUiTools/QUiLoader>\n'),
     [compile_of('src/formats/loader.cpp', r'/\S+/QtUiTools/QUiLoader \(Qt UiTools, built on Qt Widgets: '
                 r'libQt6UiTools\.so\.6 needs libQt6Widgets\.so\.6\)')]),
    ('Qt Help by include', included('src/formats/help.cpp', '#include <QtHelp/QHelpEngineCore>\n'),
     [compile_of('src/formats/help.cpp', r'/\S+/QtHelp/QHelpEngineCore \(Qt Help, built on Qt Widgets: '
                 r'libQt6Help\.so\.6 needs libQt6Widgets\.so\.6\)')]),
    ('an include of a macro',
     included('src/formats/macro.cpp', '#define PANEL_HEADER <QtWidgets/QWidget>\n#include PANEL_HEADER\n'),
     [compile_of('src/formats/macro.cpp')]),
    ('#include_next',
     included_through('src/formats/widgetnext.h', '#pragma once\n#include_next <QtWidgets/QWidget>\n',
                      'src/formats/nextuser.cpp'),
     [compile_of('src/formats/nextuser.cpp', through='src/formats/widgetnext.h')]),
    ('a comment before the name',
     included('src/formats/commented.cpp', '#include /* the panel */ <QtWidgets/QWidget>\n'),
     [compile_of('src/formats/commented.cpp')]),
    ('a .inl file', included_through('src/formats/tables.inl', '#include <QtWidgets/QWidget>\n', 'src/formats/tables.cpp'),
     [compile_of('src/formats/tables.cpp', through='src/formats/tables.inl')]),
    ('a .hpp file', included_through('src/formats/codec.hpp', '#include <QtWidgets/QWidget>\n', 'src/formats/codec.cpp'),
     [compile_of('src/formats/codec.cpp', through='src/formats/codec.hpp')]),
]


def missing(expected, problems):
    return [pattern for pattern in expected if not any(re.search(pattern, line) for line in problems)]


def checked(plants, shared):
    with tempfile.TemporaryDirectory() as folder:
        project = Project(folder)
        for plant in plants:
            plant(project)
        project.build(shared)
        return project.check()


class CheckLayersBuild(unittest.TestCase):
    def test_the_clean_project_passes_in_both_configurations(self):
        with ThreadPoolExecutor(_JOBS) as pool:
            results = list(pool.map(lambda shared: checked([], shared), (False, True)))
        for shared, (status, problems, output) in zip((False, True), results):
            with self.subTest('shared' if shared else 'static'):
                self.assertEqual((status, problems), (0, []), output)

    def test_each_plant_fails_naming_what_brought_it(self):
        with ThreadPoolExecutor(_JOBS) as pool:
            results = list(pool.map(lambda row: checked([row[1]], shared=False), PLANTS))
        for (case, _, expected), (status, problems, output) in zip(PLANTS, results):
            with self.subTest(case):
                self.assertEqual(status, 1, output)
                self.assertEqual(missing(expected, problems), [], output)

    def test_a_build_that_is_not_up_to_date_fails(self):
        with tempfile.TemporaryDirectory() as folder:
            project = Project(folder)
            project.build(shared=False)
            write(folder, 'src/formats/reader.cpp', FILES['src/formats/reader.cpp'] + '#include <QtWidgets/QWidget>\n')
            status, problems, output = project.check()
            self.assertEqual(status, 1, output)
            self.assertEqual(missing([r'^the build in \S+ is not up to date \(ninja would still run \d+ commands, '
                                      r'\[1/\d+\] Building CXX object src/CMakeFiles/nuvra_formats\.dir/formats/reader\.cpp\.o '
                                      r'first\)'], problems), [], output)
            write(folder, 'src/CMakeLists.txt', SRC + '# changed\n')
            status, problems, output = project.check()
            self.assertEqual(status, 1, output)
            self.assertEqual(missing([r'^the build in \S+ is not up to date \(it is due to configure again: '
                                      r'\S+/src/CMakeLists\.txt changed\)'], problems), [], output)

    def test_every_fault_is_listed(self):
        status, problems, output = checked([plant for _, plant, _ in PLANTS], shared=True)
        self.assertEqual(status, 1, output)
        for case, _, expected in PLANTS:
            with self.subTest(case):
                self.assertEqual(missing(expected, problems), [], output)


if __name__ == '__main__':
    unittest.main()
