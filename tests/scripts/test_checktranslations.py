#!/usr/bin/env python3
"""The translation check of scripts/check-translations.py on a small tree written by the test (the
script copied beside a source file, a Designer form and two catalogues): a text missing from a
catalogue, unfinished, empty or with an empty numerus form fails the check and is named with its
catalogue and context, whether lupdate reads it itself or it reaches translate() through a named
context or a helper; a text marked notr is not asked for; a text meant to stay empty passes only
when it is listed; a missing lupdate fails instead of passing. The catalogues are never written."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from scripttree import write

_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))

SOURCE = r'''#include <QtCore/QCoreApplication>

class Panel : public QObject
{
    Q_OBJECT
public:
    void show(int count);
};

void Panel::show(int count)
{
    tr("Open");
    tr("%n file(s)", nullptr, count);
    QCoreApplication::translate("Menu", "Close");
    QCoreApplication::translate("Menu", "Close", "window");
}

constexpr const char* Context = "Errors";

QString shown(const char* text)
{
    return QCoreApplication::translate("Hints", text);
}

QString translatedIn(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

void report()
{
    QCoreApplication::translate(Context, "Disk full");
    shown("Drag to move");
    shown("Drop \"here\" \u2192 "
          "done");
    translatedIn("Status", "Ready");
}
'''

FORM = '''<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Form</class>
 <widget class="QWidget" name="Form">
  <property name="windowTitle">
   <string>Title</string>
  </property>
  <layout class="QVBoxLayout" name="layout">
   <item>
    <widget class="QLabel" name="label">
     <property name="text">
      <string notr="true">{placeholder}</string>
     </property>
    </widget>
   </item>
  </layout>
 </widget>
</ui>
'''

# (context, source, comment) -> translation, or a list of numerus forms.
MESSAGES = {
    ('Panel', 'Open', ''): 'Öffnen',
    ('Panel', '%n file(s)', ''): ['%n Datei', '%n Dateien'],
    ('Menu', 'Close', ''): 'Schließen',
    ('Menu', 'Close', 'window'): 'Fenster schließen',
    ('Errors', 'Disk full', ''): 'Datenträger voll',
    ('Hints', 'Drag to move', ''): 'Zum Verschieben ziehen',
    ('Hints', 'Drop "here" \u2192 done', ''): '„Hier“ ablegen \u2192 fertig',
    ('Status', 'Ready', ''): 'Bereit',
    ('Form', 'Title', ''): 'Titel',
}


def catalogue(language, messages, unfinished=()):
    """A catalogue in lupdate's form; the keys in unfinished are marked so."""
    lines = ['<?xml version="1.0" encoding="utf-8"?>', '<!DOCTYPE TS>', f'<TS version="2.1" language="{language}">']
    contexts = {}
    for key, translation in messages.items():
        contexts.setdefault(key[0], []).append((key, translation))
    for context, entries in contexts.items():
        lines += ['<context>', f'    <name>{context}</name>']
        for (_, source, comment), translation in entries:
            numerus = isinstance(translation, list)
            lines.append('    <message numerus="yes">' if numerus else '    <message>')
            lines.append(f'        <source>{source}</source>')
            if comment:
                lines.append(f'        <comment>{comment}</comment>')
            state = ' type="unfinished"' if (context, source, comment) in unfinished else ''
            if numerus:
                lines.append(f'        <translation{state}>')
                lines += [f'            <numerusform>{form}</numerusform>' for form in translation]
                lines.append('        </translation>')
            else:
                lines.append(f'        <translation{state}>{translation}</translation>')
            lines.append('    </message>')
        lines.append('</context>')
    lines.append('</TS>')
    return '\n'.join(lines) + '\n'


def without(key):
    return {k: v for k, v in MESSAGES.items() if k != key}


def replaced(key, translation):
    return {**MESSAGES, key: translation}


# (case, German messages or None for all, German keys marked unfinished, files written besides the
# tree, left-empty list or None for none, check's exit status, lines it must print)
CASES = [
    ('every text present', None, (), {}, None, 0, []),
    ('a message removed', without(('Menu', 'Close', '')), (), {}, None, 1,
     ['app_de.ts: missing: [Menu] "Close"']),
    ('a message unfinished', None, (('Panel', 'Open', ''),), {}, None, 1, ['app_de.ts: unfinished: [Panel] "Open"']),
    ('a translation empty', replaced(('Menu', 'Close', 'window'), ''), (), {}, None, 1,
     ['app_de.ts: unfinished: [Menu] "Close" (window)']),
    ('a numerus form empty', replaced(('Panel', '%n file(s)', ''), ['%n Datei', '']), (), {}, None, 1,
     ['app_de.ts: unfinished: [Panel] "%n file(s)" (numerus forms)']),
    ('a numerus message unfinished', None, (('Panel', '%n file(s)', ''),), {}, None, 1,
     ['app_de.ts: unfinished: [Panel] "%n file(s)" (numerus forms)']),
    ('a text of a form', without(('Form', 'Title', '')), (), {}, None, 1, ['app_de.ts: missing: [Form] "Title"']),
    ('a context held in a constant', without(('Errors', 'Disk full', '')), (), {}, None, 1,
     ['app_de.ts: missing: [Errors] "Disk full"']),
    ('a text handed to a helper', without(('Hints', 'Drag to move', '')), (), {}, None, 1,
     ['app_de.ts: missing: [Hints] "Drag to move"']),
    ('a helper\'s text with escapes, in two pieces', without(('Hints', 'Drop "here" \u2192 done', '')), (), {},
     None, 1, ['app_de.ts: missing: [Hints] "Drop "here" \u2192 done"']),
    ('a helper that takes the context', without(('Status', 'Ready', '')), (), {}, None, 1,
     ['app_de.ts: missing: [Status] "Ready"']),
    ('a new text marked notr', None, (), {'src/extra.ui': FORM.replace('Title', 'Extra').format(placeholder='Later')},
     None, 1, ['app_de.ts: missing: [Form] "Extra"', 'app_ja.ts: missing: [Form] "Extra"']),
    ('sources outside the folder', None, (), {'tests/other.cpp': 'void f() { QCoreApplication::translate("T", "X"); }'},
     None, 0, []),
    ('an empty translation that is meant', replaced(('Panel', 'Open', ''), ''), (), {},
     'Panel | Open | a key that shows nothing', 0, []),
    ('a meant empty text still unfinished', None, (('Panel', 'Open', ''),), {},
     'Panel | Open | a key that shows nothing', 1, ['app_de.ts: unfinished: [Panel] "Open"']),
    ('a meant empty text no longer there', None, (), {}, 'Panel | Gone | a key that shows nothing', 1,
     ['left-empty.txt: no longer in the sources: [Panel] "Gone"']),
]


def tree(folder, german, unfinished):
    """The script beside a source, a form and two catalogues; the catalogues' paths and texts."""
    os.makedirs(os.path.join(folder, 'scripts'))
    shutil.copy(os.path.join(_ROOT, 'scripts', 'check-translations.py'), os.path.join(folder, 'scripts'))
    write(folder, 'src/panel.cpp', SOURCE)
    # A placeholder that no catalogue holds: it is not for translation.
    write(folder, 'src/form.ui', FORM.format(placeholder='TextLabel'))
    catalogues = {'app_de.ts': catalogue('de', MESSAGES if german is None else german, unfinished),
                  'app_ja.ts': catalogue('ja', MESSAGES)}
    for name, text in catalogues.items():
        write(folder, os.path.join('resources', 'translations', name), text)
    return os.path.join(folder, 'scripts', 'check-translations.py'), catalogues


def read(folder, name):
    with open(os.path.join(folder, 'resources', 'translations', name), encoding='utf-8') as f:
        return f.read()


class CheckTranslations(unittest.TestCase):
    def test_missing_and_unfinished_texts_fail_and_are_named(self):
        for name, german, unfinished, files, listed, status, named in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                script, catalogues = tree(folder, german, unfinished)
                for relative, text in files.items():
                    write(folder, relative, text)
                arguments = []
                if listed is not None:
                    write(folder, 'left-empty.txt', '# reasons\n' + listed + '\n')
                    arguments = ['--left-empty', os.path.join(folder, 'left-empty.txt')]
                run = subprocess.run([sys.executable, script] + arguments, capture_output=True, text=True)
                output = run.stdout + run.stderr
                self.assertEqual(run.returncode, status, output)
                reported = sorted(line for line in run.stdout.splitlines() if ': missing: ' in line
                                  or ': unfinished: ' in line or 'no longer in the sources' in line)
                self.assertEqual(reported, sorted(named), output)
                for catalogue_name, text in catalogues.items():
                    self.assertEqual(read(folder, catalogue_name), text, catalogue_name + ' was written')

    def test_a_missing_lupdate_fails(self):
        with tempfile.TemporaryDirectory() as folder:
            script, _ = tree(folder, None, ())
            run = subprocess.run([sys.executable, script, '--lupdate', 'no-such-lupdate'], capture_output=True,
                                 text=True)
            self.assertEqual(run.returncode, 2, run.stdout + run.stderr)
            self.assertIn('is not installed', run.stderr)


if __name__ == '__main__':
    unittest.main()
